// The blanks around a text: names in fixed fields (padded on either side)
// and the words of the readable sources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/text.h"

using namespace qor;

TEST(Text, TrimmingDropsTheBlanksAtTheEndsAndKeepsThoseInside) {
  struct trim_case {
    std::string text, both, trailing;
  };
  const std::vector<trim_case> cases = {
      {"", "", ""},
      {"        ", "", ""},
      {"AGE     ", "AGE", "AGE"},
      {"     AGE", "AGE", "     AGE"},
      {"  a b   ", "a b", "  a b"},
      {"X", "X", "X"},
      {std::string("A\0 ", 3), std::string("A\0", 2), std::string("A\0", 2)},  // only blanks count
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(trim_blanks(c.text), c.both);
    EXPECT_EQ(trim_trailing_blanks(c.text), c.trailing);
  }
}
