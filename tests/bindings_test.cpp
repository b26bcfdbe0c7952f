#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/bindings.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/text.h"
#include "library/windows.h"
#include "platform/platform.h"
#include "support/fixture.h"

using namespace qor;
using qor_test::screen_row;

class Bindings : public qor_test::library_test {
 protected:
  void SetUp() override {
    library_test::SetUp();
    set_default_colours(false);
    // A row is 80 pairs of character and attribute bytes; the dots reveal any cell left unwritten.
    std::memset(plat::video(), '.', 160 * 25);
  }
};

TEST_F(Bindings, EmptyTextsStillWriteOneCell) {
  cui_put_text(1, 1, "");
  // The explicit length keeps the zero byte in the expected string.
  EXPECT_EQ(screen_row(1).substr(0, 2), std::string("\0.", 2));
  cui_put_text_n(2, 1, 5, "ab");
  EXPECT_EQ(screen_row(2).substr(0, 4), "ab..");
  cui_put_text_n(3, 1, 0, "ab");
  EXPECT_EQ(screen_row(3).substr(0, 2), " .");
  set_write_pos(4, 1);
  cui_write_text("");
  cui_write_text_n("xyz", -1);
  cui_write_text_n("xyz", 2);
  EXPECT_EQ(screen_row(4).substr(0, 5), "  xy.");
}

TEST_F(Bindings, TextBoxesWrapAtTheirWidthWithTheMarkerAfterTheEnd) {
  std::string text(100, 'q');
  show_text_box(5, 10, text.c_str(), 100, 40, true);
  EXPECT_EQ(screen_row(5).substr(9, 41), std::string(40, 'q') + ".");
  EXPECT_EQ(screen_row(6).substr(9, 41), std::string(40, 'q') + ".");
  // The 100 characters wrap as 40, 40 and 20, putting the marker at column 10 + 20 = 30.
  EXPECT_EQ(screen_row(7).substr(9, 22), std::string(20, 'q') + "\x11.");
  EXPECT_EQ(qor_test::cell_attr(7, 30), colour_table[4]);
  EXPECT_EQ(qor_test::cell_attr(7, 10), colour_table[2]);
}

TEST_F(Bindings, TheDirectoryMaskFollowsTheDataPath) {
  char out[64];
  std::memset(path_settings.data_path, ' ', 31);
  make_dir_mask(out, "*.*");
  EXPECT_STREQ(out, "*.*");
  std::memcpy(path_settings.data_path, "/data/", 6);
  make_dir_mask(out, "*.QOR");
  EXPECT_STREQ(out, "/data/*.QOR");
  // A zero byte at the end is trimmed like a blank.
  EXPECT_EQ(trim_right("ab  \0", 5), 2);
  EXPECT_EQ(trim_right("    ", 4), 0);
}

TEST_F(Bindings, KeysComeBackAsOneSignedNumber) {
  using namespace std::string_literals;
  // The literal is split because "\x1ba" would read as one hex escape. Zero then 0x3B returns -59,
  // and Escape returns 0.
  qor_test::script_keys("\r\0\x3B\x1b"s + "a");
  EXPECT_EQ(read_key_signed(), 13);
  EXPECT_EQ(read_key_signed(), -59);
  EXPECT_EQ(read_key_signed(), 0);
  EXPECT_EQ(read_key_signed(), 'a');
}
