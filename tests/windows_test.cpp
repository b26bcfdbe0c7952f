#include "library/windows.h"

#include <gtest/gtest.h>

#include "support/fixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "library/messages.h"
#include "library/screen.h"
#include "library/state.h"
#include "support/screen_cells.h"

using namespace qor;
using namespace screen_cells;

namespace {

enum class build { com, adv, module };

// Starts from a default variant so that a flag set by an earlier loop round does not linger. The
// com build is that default with neither flag changed.
void choose_build(build b) {
  variant = library_variant{};
  if (b == build::adv) variant.advisor = true;
  if (b == build::module) variant.build = side::module;
}

class Windows : public qor_test::library_test {
 protected:
  void SetUp() override {
    library_test::SetUp();
    qor_test::script_keys(std::string(40, '\r'));  // the failure notices wait for a key
    reset_display();
    reset_window_stack();
    qor_test::screen_as_started();
    error_pending = 0;
  }
  void TearDown() override {
    plat::set_display_rows(25);
    reset_window_stack();
    reset_display();
    library_test::TearDown();
  }
};

// Every cell of a rectangle holds the character and the attribute.
::testing::AssertionResult box_is(int row, int column, int width, int height, uint8_t character, uint8_t attribute) {
  // Rows and columns count from 1. The first mismatch ends the check and is reported with its
  // position, and a rectangle of no width or height passes. The int braces print the cell values
  // as numbers rather than characters.
  for (int r = row; r < row + height; ++r)
    for (int c = column; c < column + width; ++c)
      if (ch(r, c) != character || attr(r, c) != attribute)
        return ::testing::AssertionFailure() << "cell " << r << "," << c << " is " << int{ch(r, c)} << "/"
                                             << int{attr(r, c)};
  return ::testing::AssertionSuccess();
}

std::string row_text(int row, int column, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += static_cast<char>(ch(row, column + i));
  return s;
}

// The inverse swaps the two hex digits and clears the top bit: 0x8F becomes 0xF8 and then 0x78,
// while 0x17 becomes 0x71.
TEST(Colours, InverseAttribute) {
  struct Case {
    int in, out;
  } cases[] = {{0x17, 0x71}, {0x8F, 0x78}, {0x70, 0x07}, {0x07, 0x70}, {0xFF, 0x7F}, {0x00, 0x00}};
  for (const Case& c : cases) EXPECT_EQ(inverse_attr(c.in), c.out) << std::hex << c.in;
}

TEST_F(Windows, SelectorsSetTheirSlot) {
  // Each slot gets a value that names it, such as 0x44 for slot 4, so the resulting attribute
  // shows which slot a selector read.
  for (int s = 1; s <= 8; ++s) colour_table[s] = static_cast<uint8_t>(0x11 * s);
  struct Case {
    void (*select)();
    int attribute;
  } cases[] = {
      {colour_normal, 0x11},          {colour_active_text, 0x22}, {colour_active_keys, 0x33},
      {colour_active_keys_inverse, 0x33}, {colour_frames, 0x44},  {colour_window, 0x55},
      {colour_window_inverse, 0x55},  {colour_reversed, 0x66},
  };
  for (const Case& c : cases) {
    c.select();
    int expected = c.select == colour_active_keys_inverse || c.select == colour_window_inverse
                       ? inverse_attr(c.attribute)
                       : c.attribute;
    EXPECT_EQ(screen_state.attribute, expected);
  }
}

TEST_F(Windows, DefaultColoursBySet) {
  // The fixture has already loaded the colour set, so the mono set goes first and both calls have
  // to change the table. Entry 0 is 0 in both sets.
  set_default_colours(true);
  const uint8_t mono[9] = {0, 0x07, 0x07, 0x0F, 0x07, 0x70, 0x70, 0x07, 0x07};
  EXPECT_EQ(std::memcmp(colour_table, mono, 9), 0);
  set_default_colours(false);
  const uint8_t colour[9] = {0, 0x70, 0x79, 0x74, 0x7F, 0x17, 0x07, 0x07, 0x07};
  EXPECT_EQ(std::memcmp(colour_table, colour, 9), 0);
}

TEST_F(Windows, HorizontalLineByWidth) {
  struct Case {
    int width;
    const char* drawn;  // the cells from the line's column, '.' untouched
  } cases[] = {{0, "......"}, {1, "L....."}, {2, "LR...."}, {3, "LMR..."}, {5, "LMMMR."}};
  // One table serves both directions, since the vertical line follows the same rule. The first end
  // is drawn first, then the last end, and middles appear from width 3 on: width 3 gives LMR and
  // width 1 just L.
  for (const Case& c : cases) {
    reset_display();
    for (int i = 0; i < 6; ++i) put(4, 10 + i, '.', 0);
    draw_hline('L', 'M', 'R', 4, 10, c.width);
    EXPECT_EQ(row_text(4, 10, 6), c.drawn) << c.width;
    reset_display();
    for (int i = 0; i < 6; ++i) put(4 + i, 10, '.', 0);
    draw_vline('L', 'M', 'R', 4, 10, c.width);
    std::string down;
    for (int i = 0; i < 6; ++i) down += static_cast<char>(ch(4 + i, 10));
    EXPECT_EQ(down, c.drawn) << c.width;
  }
}

TEST_F(Windows, HorizontalLineInAnAttributeKeepsTheCurrentOne) {
  set_attr(0x1E);
  draw_hline_attr('<', '-', '>', 2, 2, 4, 0x4F);
  EXPECT_EQ(row_text(2, 2, 4), "<-->");
  // The two middle cells carry the passed attribute, while the current one, 0x1E, is back in place
  // after the call.
  EXPECT_TRUE(box_is(2, 3, 2, 1, '-', 0x4F));
  EXPECT_EQ(screen_state.attribute, 0x1E);
}

TEST_F(Windows, FrameBoxEdgesAndCorners) {
  set_attr(0x2A);
  // Width and height include the border, so this box covers rows 3 to 6 and columns 5 to 10, the
  // last column being 5 + 6 - 1.
  frame_box(3, 5, 6, 4, 2);  // double
  EXPECT_EQ(row_text(3, 5, 6), "\xC9\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(row_text(6, 5, 6), "\xC8\xCD\xCD\xCD\xCD\xBC");
  for (int r = 4; r <= 5; ++r) {
    EXPECT_EQ(ch(r, 5), 0xBA);
    EXPECT_EQ(ch(r, 10), 0xBA);
    EXPECT_EQ(attr(r, 10), 0x2A);
    EXPECT_TRUE(box_is(r, 6, 4, 1, 0, 0));  // the inside is left alone
  }
  // The frame is drawn in the attribute current at the call, but afterwards the normal slot is
  // selected, so a caller that needs its own colour must set it again.
  EXPECT_EQ(screen_state.attribute, colour_table[slot_normal]);
}

TEST_F(Windows, FrameBoxOfHeightTwoDrawsOnlyTopAndBottom) {
  frame_box(3, 5, 4, 2, 1);
  EXPECT_EQ(row_text(3, 5, 4), "\xDA\xC4\xC4\xBF");
  EXPECT_EQ(row_text(4, 5, 4), "\xC0\xC4\xC4\xD9");
  // The bottom edge falls on row 3 + 2 - 1 = 4, so rows 5 and 2 must still hold the zero cells of
  // the cleared display.
  EXPECT_TRUE(box_is(5, 5, 4, 1, 0, 0));
  EXPECT_TRUE(box_is(2, 5, 4, 1, 0, 0));
}

TEST_F(Windows, FrameStyleOutsideTheTableDrawsSingleLines) {
  frame_box(1, 1, 3, 3, 9);
  EXPECT_EQ(row_text(1, 1, 3), "\xDA\xC4\xBF");
  // Style 6 is accepted and draws with spaces. It goes over the single-line frame just drawn, so
  // the spaces prove that cells were really written.
  frame_box(1, 1, 3, 3, 6);
  EXPECT_EQ(row_text(1, 1, 3), "   ");
}

// Unlike frame_box, the filled version picks its own colour for both border and inside, and leaves
// that colour current.
TEST_F(Windows, FilledFrameBoxUsesTheWindowColour) {
  fill_frame_box(2, 2, 5, 4, 1);
  uint8_t w = colour_table[slot_window];
  EXPECT_TRUE(box_is(3, 3, 3, 2, ' ', w));
  EXPECT_EQ(ch(2, 2), 0xDA);
  EXPECT_EQ(attr(2, 2), w);
  EXPECT_EQ(attr(5, 6), w);
  EXPECT_EQ(screen_state.attribute, w);
}

TEST_F(Windows, BlanksUseSlotOneAndKeepPositionAndAttribute) {
  fill_pattern();
  set_attr(0x5C);
  blank_box(4, 10, 3, 2);
  EXPECT_TRUE(box_is(4, 10, 3, 2, ' ', colour_table[slot_normal]));
  EXPECT_NE(ch(4, 13), ' ');
  EXPECT_EQ(screen_state.attribute, 0x5C);
  blank_at(8, 20, 4);
  // Blanking leaves the write position at the first blank, not after the last. Row 8, column 20 is
  // cell 7 * 80 + 19 = 579, and two bytes per cell give 1158.
  EXPECT_EQ(screen_state.write_pos, (7 * 80 + 19) * 2);
  std::vector<uint8_t> before = snapshot();
  // A zero or negative count writes nothing.
  write_blanks(0);
  write_blanks(-2);
  EXPECT_EQ(snapshot(), before);
  write_blanks(2);
  EXPECT_TRUE(box_is(8, 20, 2, 1, ' ', colour_table[slot_normal]));
}

TEST_F(Windows, SpanWritesHotKeysInSlotThree) {
  set_attr(0x5C);
  // The capital P comes out in the active-keys slot and the other four letters in the normal one.
  // The earlier attribute 0x5C is neither used nor restored.
  put_text_span(6, 4, 1, 5, "Print");
  EXPECT_EQ(row_text(6, 4, 5), "Print");
  EXPECT_EQ(attr(6, 4), colour_table[slot_active_keys]);
  for (int c = 5; c <= 8; ++c) EXPECT_EQ(attr(6, c), colour_table[slot_normal]);
  EXPECT_EQ(screen_state.attribute, colour_table[slot_normal]);
  // The position ends just past the text, at column 9: (5 * 80 + 8) * 2 = 816.
  EXPECT_EQ(screen_state.write_pos, (5 * 80 + 8) * 2);
}

TEST_F(Windows, FieldLegend) {
  show_field(10, 20);
  // The legend is exactly 40 cells, columns 20 to 59. The space after each hex escape also ends
  // it; a hex digit placed directly there would be read as part of the escape.
  EXPECT_EQ(row_text(10, 20, 40), " \x1B E H \x1A   <Ctrl><Bksp>  <esc>  <cr>-OK ");
  for (int c = 20; c < 60; ++c) EXPECT_EQ(attr(10, c), colour_table[slot_reversed]);
  EXPECT_EQ(ch(10, 60), 0);
  EXPECT_EQ(screen_state.attribute, colour_table[slot_normal]);
}

TEST_F(Windows, ClearingToTheBottomFollowsTheScreenLines) {
  fill_pattern();
  shared_state.screen_lines[0] = 25;
  clear_to_bottom(20);
  // With 25 screen lines, clearing from row 20 covers 25 - 20 + 1 = 6 rows. Row 26 exists in
  // display memory and must keep its pattern.
  EXPECT_TRUE(box_is(20, 1, 80, 6, ' ', colour_table[slot_normal]));
  EXPECT_NE(ch(19, 80), ' ');
  EXPECT_NE(ch(26, 1), ' ');
  clear_lines(3, 2);
  EXPECT_TRUE(box_is(3, 1, 80, 2, ' ', colour_table[slot_normal]));
  EXPECT_NE(ch(5, 1), ' ');
  std::vector<uint8_t> before = snapshot();
  clear_to_bottom(30);  // below the last line: nothing
  EXPECT_EQ(snapshot(), before);
}

TEST_F(Windows, OpenBlanksInTheCurrentAttributeAndCloseRestoresExactly) {
  fill_pattern();
  std::vector<uint8_t> before = snapshot();
  // Opening blanks in whatever attribute is current. Closing brings back the cells but not the
  // attribute, which is why 0x13 is still set at the end.
  set_attr(0x4E);
  ASSERT_EQ(open_window(5, 10, 20, 6), 0);
  EXPECT_TRUE(box_is(5, 10, 20, 6, ' ', 0x4E));
  EXPECT_EQ(window_stack.depth, 2);
  set_attr(0x13);
  ASSERT_EQ(close_window(), 0);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(screen_state.attribute, 0x13);
  EXPECT_EQ(window_stack.depth, 1);
}

TEST_F(Windows, EightWindowsOpenTheNinthFailsAndClosesComeBackInReverse) {
  for (build b : {build::com, build::adv, build::module}) {
    SCOPED_TRACE(static_cast<int>(b));
    choose_build(b);
    reset_window_stack();
    record_window_save_area(window_save_area, kWindowSaveAreaBytes);
    error_pending = 0;
    fill_pattern();
    std::vector<std::vector<uint8_t>> before;
    for (int i = 0; i < kMaxWindows; ++i) {
      before.push_back(snapshot());
      ASSERT_EQ(open_window(2 + i, 3 + 2 * i, 30, 8), 0);
      put_text_at(2 + i, 3 + 2 * i, 1, "#");
    }
    EXPECT_EQ(window_stack.depth, 9);
    std::vector<uint8_t> full = snapshot();
    std::vector<int32_t> kept_tops(window_stack.free_top, window_stack.free_top + kMaxWindows + 2);
    EXPECT_EQ(open_window(1, 1, 2, 2), 1);
    EXPECT_EQ(snapshot(), full);
    EXPECT_EQ(window_stack.depth, 9);
    EXPECT_EQ(std::vector<int32_t>(window_stack.free_top, window_stack.free_top + kMaxWindows + 2), kept_tops);
    EXPECT_EQ(window_failure_count(), 1);
    for (int i = kMaxWindows - 1; i >= 0; --i) {
      ASSERT_EQ(close_window(), 0);
      EXPECT_EQ(snapshot(), before[static_cast<size_t>(i)]) << "window " << i + 1;
    }
    EXPECT_EQ(window_stack.depth, 1);
  }
}

TEST_F(Windows, CapacityEndsExactlyAtTheSaveAreaStart) {
  // The area's last byte is never used: size - 1 bytes hold saved screens.
  struct Case {
    int32_t size;
    bool opens;
  } cases[] = {{10 * 3 * 2 + 1, true}, {10 * 3 * 2, false}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    choose_build(build::com);
    reset_window_stack();
    std::vector<uint8_t> area(static_cast<size_t>(c.size) + 16, 0xEE);
    record_window_save_area(area.data() + 8, c.size);
    fill_pattern();
    std::vector<uint8_t> before = snapshot();
    EXPECT_EQ(open_window(4, 4, 10, 3), c.opens ? 0 : 1);
    EXPECT_EQ(window_stack.depth, c.opens ? 2 : 1);
    EXPECT_EQ(window_failure_count(), c.opens ? 0 : 1);
    if (c.opens) {
      EXPECT_EQ(window_stack.free_top[2], 0);
      int32_t free_bytes = -1;
      EXPECT_EQ(window_free_space(free_bytes), area.data() + 8);
      EXPECT_EQ(free_bytes, 0);
      close_window();
    }
    EXPECT_EQ(snapshot(), before);
    // Nothing was written outside the recorded area.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(area[static_cast<size_t>(i)], 0xEE);
    EXPECT_EQ(area[area.size() - 8], 0xEE);
  }
}

TEST_F(Windows, SecondWindowFailsWhenTheAreaIsUsedUp) {
  std::vector<uint8_t> area(101);
  record_window_save_area(area.data(), 101);
  int32_t free_bytes = 0;
  window_free_space(free_bytes);
  EXPECT_EQ(free_bytes, 100);
  ASSERT_EQ(open_window(1, 1, 10, 4), 0);  // 80 bytes
  window_free_space(free_bytes);
  EXPECT_EQ(free_bytes, 20);
  // The refused window takes no space: the 20 bytes left after the first one are still there for
  // the exact fit that follows.
  EXPECT_EQ(open_window(1, 1, 11, 1), 1);  // 22 bytes
  ASSERT_EQ(open_window(1, 1, 10, 1), 0);  // 20 bytes
  EXPECT_EQ(window_stack.depth, 3);
}

TEST_F(Windows, EmptyRectanglesTakeNoSpace) {
  std::vector<uint8_t> area(61);
  record_window_save_area(area.data(), 61);
  // A width of zero or less counts as empty and saves nothing, yet the window still takes a place
  // on the stack and needs its own close.
  ASSERT_EQ(open_window(3, 3, -4, 5), 0);
  ASSERT_EQ(open_window(3, 3, 0, 5), 0);
  EXPECT_EQ(open_window(3, 3, 10, 3), 0);  // still exactly 60 bytes left
  EXPECT_EQ(open_window(3, 3, 1, 1), 1);
  EXPECT_EQ(close_window(), 0);
  EXPECT_EQ(close_window(), 0);
  EXPECT_EQ(close_window(), 0);
  EXPECT_EQ(window_stack.depth, 1);
}

TEST_F(Windows, NoSaveAreaRecordedOpensNothing) {
  // Discards the area that the fixture recorded.
  reset_window_stack();
  fill_pattern();
  std::vector<uint8_t> before = snapshot();
  EXPECT_EQ(open_window(1, 1, 5, 5), 1);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(window_stack.depth, 1);
}

TEST_F(Windows, CloseWithNoneOpenByBuild) {
  struct Case {
    build b;
    int reported;
  } cases[] = {{build::com, 1}, {build::adv, 1}, {build::module, 0}};
  for (const Case& c : cases) {
    choose_build(c.b);
    reset_window_stack();
    error_pending = 0;
    fill_pattern();
    std::vector<uint8_t> before = snapshot();
    EXPECT_EQ(close_window(), 1);
    EXPECT_EQ(window_stack.depth, 1);
    EXPECT_EQ(window_failure_count(), c.reported);
    EXPECT_EQ(error_pending, 0);
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(Windows, ResetWindowsBlanksTheScreenAndForgetsThem) {
  choose_build(build::com);
  fill_pattern();
  ASSERT_EQ(open_window(2, 2, 10, 5), 0);
  ASSERT_EQ(open_window(4, 4, 10, 5), 0);
  reset_windows();
  EXPECT_EQ(window_stack.depth, 1);
  EXPECT_TRUE(box_is(1, 1, 80, 25, ' ', colour_table[slot_normal]));
  EXPECT_NE(ch(26, 1), ' ');
  std::vector<uint8_t> blank = snapshot();
  EXPECT_EQ(close_window(), 1);
  EXPECT_EQ(window_failure_count(), 1);
  EXPECT_EQ(snapshot(), blank);
  // The whole area is free again.
  int32_t free_bytes = 0;
  window_free_space(free_bytes);
  EXPECT_EQ(free_bytes, kWindowSaveAreaBytes - 1);
}

TEST_F(Windows, FramedWindowsDrawOnlyWhenOpened) {
  fill_pattern();
  std::vector<uint8_t> before = snapshot();
  ASSERT_EQ(open_clear_framed_window(5, 5, 8, 4, 1), 0);
  EXPECT_TRUE(box_is(6, 6, 6, 2, ' ', colour_table[slot_normal]));
  EXPECT_EQ(ch(5, 5), 0xDA);
  EXPECT_EQ(attr(5, 5), colour_table[slot_frames]);
  EXPECT_EQ(attr(8, 12), colour_table[slot_frames]);
  EXPECT_EQ(screen_state.attribute, colour_table[slot_normal]);
  ASSERT_EQ(open_framed_window(10, 10, 6, 3, 2), 0);
  EXPECT_EQ(ch(10, 10), 0xC9);
  EXPECT_EQ(attr(11, 11), colour_table[slot_window]);
  close_window();
  close_window();
  EXPECT_EQ(snapshot(), before);

  // Only 19 of these bytes are usable while a 10 by 10 window needs 200. A refused window must not
  // leave a frame behind, since no close would remove it.
  std::vector<uint8_t> area(20);
  record_window_save_area(area.data(), 20);
  EXPECT_EQ(open_framed_window(1, 1, 10, 10, 1), 1);
  EXPECT_EQ(open_clear_framed_window(1, 1, 10, 10, 1), 1);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(Windows, ClearRowsFromUsesTheRealRowCount) {
  struct Case {
    int rows, from;
  } cases[] = {{25, 20}, {50, 20}, {50, 50}, {25, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    // Only the display's row count changes; the library's own screen_lines stays at 25. From row
    // 20 of 50 the window is therefore 50 - 20 + 1 = 31 rows high.
    plat::display().rows = c.rows;
    reset_window_stack();
    record_window_save_area(window_save_area, kWindowSaveAreaBytes);
    fill_pattern();
    std::vector<uint8_t> before = snapshot();
    set_attr(0x1F);
    ASSERT_EQ(clear_rows_from(c.from), 0);
    EXPECT_TRUE(box_is(c.from, 1, 80, c.rows - c.from + 1, ' ', 0x1F));
    EXPECT_EQ(window_stack.rectangles[1].height, c.rows - c.from + 1);
    // Starting at row 1 leaves no row above to check.
    if (c.from > 1) {
      EXPECT_NE(ch(c.from - 1, 80), ' ');
    }
    EXPECT_NE(ch(c.rows + 1, 1), ' ');
    close_window();
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(Windows, ScreenWindowSavesTheScreenLines) {
  // Both row counts are set to 50, so the window needs 80 * 50 * 2 = 8000 bytes of the save area.
  plat::display().rows = 50;
  shared_state.screen_lines[0] = 50;
  fill_pattern();
  std::vector<uint8_t> before = snapshot();
  ASSERT_EQ(open_screen_window(), 0);
  EXPECT_TRUE(box_is(1, 1, 80, 50, ' ', screen_state.attribute));
  close_window();
  EXPECT_EQ(snapshot(), before);
}

TEST_F(Windows, MessageLineSaveAndRestore) {
  choose_build(build::module);
  for (int rows : {25, 50}) {
    SCOPED_TRACE(rows);
    plat::display().rows = rows;
    fill_pattern();
    std::vector<uint8_t> before = snapshot();
    set_attr(0x1E);
    save_message_line();
    // The message row is the display's last real row, even at 50 rows. Its colour is the inverse
    // of the active-keys slot, 0x74 in the default colours, which gives 0x47, not the current
    // 0x1E.
    EXPECT_TRUE(box_is(rows, 1, 80, 1, ' ', static_cast<uint8_t>(inverse_attr(colour_table[slot_active_keys]))));
    EXPECT_NE(ch(rows - 1, 1), ' ');
    put_text_at(rows, 1, 5, "Sure?");
    restore_message_line();
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(Windows, RestoreWithoutASavedLineChangesNothing) {
  fill_pattern();
  std::vector<uint8_t> before = snapshot();
  restore_message_line();
  EXPECT_EQ(snapshot(), before);
}

TEST_F(Windows, PromptLineClearsTheLastRow) {
  fill_pattern();
  shared_state.screen_lines[0] = 25;
  clear_prompt_line();
  EXPECT_TRUE(box_is(25, 1, 80, 1, ' ', colour_table[slot_normal]));
  EXPECT_NE(ch(24, 80), ' ');
}

}  // namespace
