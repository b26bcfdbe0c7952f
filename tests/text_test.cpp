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

// A field padded with blanks or zero bytes keeps a zero byte that stands
// before other characters; a zero-ended name ends at it.
TEST(Text, FieldLengthsPaddedAndZeroEnded) {
  struct field_case {
    std::string field;
    int padded, zero_ended;
  };
  const std::vector<field_case> cases = {
      {"", 0, 0},
      {"AGE     ", 3, 3},
      {std::string("AGE\0\0\0", 6), 3, 3},
      {std::string("AGE \0 ", 6), 3, 3},
      {std::string("AB\0CD  ", 7), 5, 2},
      {std::string("\0AGE", 4), 4, 0},
      {"  a b ", 5, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    const int count = static_cast<int>(c.field.size());
    EXPECT_EQ(trim_right(c.field.data(), count), c.padded);
    int n = 0;
    len_trim(c.field.data(), count, n);
    EXPECT_EQ(n, c.padded + 1);
    EXPECT_EQ(trimmed_length(c.field.data(), count), c.zero_ended);
    EXPECT_EQ(trimmed_name(c.field.data(), count), c.field.substr(0, static_cast<size_t>(c.zero_ended)));
  }
  int n = 0;
  len_trim("AB", -1, n);
  EXPECT_EQ(n, 1);
}
