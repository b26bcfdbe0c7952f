/*
 * Checks the text screen layer by writing through its calls and then reading the emulated cell
 * memory, cursor, keyboard and clock behind them. Cells are two bytes, character then attribute,
 * in rows of 80, and calls count rows and columns from 1. The write position and current attribute
 * are shared state: a test sets them first, and many calls move the position as a side effect that
 * is checked too. The display fixture resets the screen around each test, while the tests of bits,
 * date, time, sound and exit need no screen.
 */
#include "library/screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "library/state.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "support/screen_cells.h"

using namespace qor;
using namespace screen_cells;

namespace {

// The row count is put back to 25 before the reset, so a test that switched to a long mode does
// not leave it to the next.
class Screen : public ::testing::Test {
 protected:
  void SetUp() override { reset_display(); }
  void TearDown() override {
    plat::set_display_rows(25);
    reset_display();
  }
};

// The offset is in bytes: ((row - 1) * 80 + column - 1) * 2. Row 25, column 80 gives (1920 + 79) *
// 2 = 3998.
TEST_F(Screen, WritePositionIsTheCellOffset) {
  struct Case {
    int row, column;
    long offset;
  } cases[] = {{1, 1, 0}, {1, 80, 158}, {2, 1, 160}, {25, 80, 3998}, {50, 80, 7998}};
  for (const Case& c : cases) {
    set_write_pos(c.row, c.column);
    EXPECT_EQ(screen_state.write_pos, c.offset) << c.row << "," << c.column;
  }
}

TEST_F(Screen, WritesUseTheCurrentAttributeAndWrapAtColumn80) {
  set_attr(0x1E);
  // Two cells are left on row 3, so "ab" fills them and "cd" goes on at row 4. The position ends
  // after the last character, where write_char continues.
  set_write_pos(3, 79);
  write_chars(4, "abcd");
  EXPECT_EQ(ch(3, 79), 'a');
  EXPECT_EQ(ch(3, 80), 'b');
  EXPECT_EQ(ch(4, 1), 'c');
  EXPECT_EQ(ch(4, 2), 'd');
  EXPECT_EQ(attr(4, 2), 0x1E);
  EXPECT_EQ(screen_state.write_pos, (3 * 80 + 2) * 2);
  write_char('e');
  EXPECT_EQ(ch(4, 3), 'e');
  EXPECT_EQ(attr(4, 3), 0x1E);
  EXPECT_EQ(screen_state.write_pos, (3 * 80 + 3) * 2);
}

// Unlike write_chars, the repeat call takes its attribute as an argument and leaves both the write
// position and the current attribute alone.
TEST_F(Screen, RepeatNamesItsAttributeAndKeepsThePosition) {
  set_attr(0x07);
  set_write_pos(2, 10);
  write_repeat_attr(3, 'x', 0x4F);
  for (int c = 10; c < 13; ++c) {
    EXPECT_EQ(ch(2, c), 'x');
    EXPECT_EQ(attr(2, c), 0x4F);
  }
  EXPECT_EQ(ch(2, 13), 0);
  EXPECT_EQ(screen_state.write_pos, (80 + 9) * 2);
  EXPECT_EQ(screen_state.attribute, 0x07);
}

// Zero and negative counts and a null text must leave the cells and the position as they were.
TEST_F(Screen, EmptyCountsWriteNothing) {
  std::vector<uint8_t> before = snapshot();
  set_write_pos(1, 1);
  write_chars(0, "abc");
  write_chars(-3, "abc");
  write_chars(2, nullptr);
  write_repeat_attr(0, 'x', 0x70);
  write_repeat_attr(-5, 'x', 0x70);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(screen_state.write_pos, 0);
}

TEST_F(Screen, WritesOutsideTheCellArrayAreDropped) {
  // Positions far below, above and left of the array: nothing but the cells
  // inside it change (the sanitizers check the rest).
  set_attr(0x70);
  set_write_pos(1000, 1);
  write_chars(5, "abcde");
  write_repeat_attr(200, 'x', 0x70);
  std::vector<uint8_t> before = snapshot();
  EXPECT_EQ(before, std::vector<uint8_t>(before.size(), 0));

  // Starting before row 1 the cells inside the array are still written.
  set_write_pos(0, 77);
  // Row 0, column 77 is four cells before the array. Of the six cells, four are dropped and two
  // land in columns 1 and 2 of row 1.
  write_repeat_attr(6, 'y', 0x1F);
  EXPECT_EQ(ch(1, 1), 'y');
  EXPECT_EQ(ch(1, 2), 'y');
  EXPECT_EQ(ch(1, 3), 0);
  set_write_pos(0, 80);
  // The start is one cell before the array, so 'p' is dropped but still used up: row 1 begins with
  // 'q', not 'p'.
  write_chars(3, "pqr");
  EXPECT_EQ(ch(1, 1), 'q');
  EXPECT_EQ(ch(1, 2), 'r');

  // The last cell of the slack is the last one written.
  int last_row = (plat::kVideoBytes + plat::kVideoSlack) / plat::kRowBytes;
  set_write_pos(last_row, 79);
  // Two cells are left in the slack, so 'A' and 'B' fit and 'C' and 'D' are dropped. The last
  // cell's character is the second byte from the end.
  write_chars(4, "ABCD");
  const uint8_t* end = plat::video() + plat::kVideoBytes + plat::kVideoSlack;
  EXPECT_EQ(end[-2], 'B');
}

TEST_F(Screen, ScrollUpMovesTheRegionAndBlanksItsBottomRow) {
  fill_pattern();
  std::vector<uint8_t> before = snapshot();
  // Reads the character byte of a cell from the copy taken before the scroll; the copy is laid out
  // like the screen, from row 1, column 1.
  auto old_cell = [&](int r, int c) { return before[((r - 1) * 80 + c - 1) * 2]; };
  set_attr(0x5A);
  // The arguments are left column, top row, width and height. Rows move up by one and the freed
  // row is blanked in the current attribute.
  scroll_up(3, 2, 4, 3);  // columns 3..6, rows 2..4
  for (int c = 3; c <= 6; ++c) {
    EXPECT_EQ(ch(2, c), old_cell(3, c));
    EXPECT_EQ(ch(3, c), old_cell(4, c));
    EXPECT_EQ(ch(4, c), ' ');
    EXPECT_EQ(attr(4, c), 0x5A);
  }
  // Outside the region nothing moves.
  for (int r = 1; r <= 5; ++r) {
    EXPECT_EQ(ch(r, 2), old_cell(r, 2));
    EXPECT_EQ(ch(r, 7), old_cell(r, 7));
  }
  for (int c = 3; c <= 6; ++c) {
    EXPECT_EQ(ch(1, c), old_cell(1, c));
    EXPECT_EQ(ch(5, c), old_cell(5, c));
  }
  // The scroll leaves the write position at the start of the blanked row, here row 4, column 3.
  EXPECT_EQ(screen_state.write_pos, (3 * 80 + 2) * 2);
}

TEST_F(Screen, ScrollDownMovesTheRegionAndBlanksItsTopRow) {
  fill_pattern();
  std::vector<uint8_t> before = snapshot();
  auto old_cell = [&](int r, int c) { return before[((r - 1) * 80 + c - 1) * 2]; };
  set_attr(0x2B);
  // The mirror case: row 10 is the one blanked, row 13 takes what row 12 held, and rows 9 and 14
  // just outside stay put. The position ends at the blanked row.
  scroll_down(1, 10, 80, 4);  // rows 10..13, full width
  for (int c = 1; c <= 80; ++c) {
    EXPECT_EQ(ch(10, c), ' ');
    EXPECT_EQ(attr(10, c), 0x2B);
    EXPECT_EQ(ch(11, c), old_cell(10, c));
    EXPECT_EQ(ch(13, c), old_cell(12, c));
    EXPECT_EQ(ch(14, c), old_cell(14, c));
    EXPECT_EQ(ch(9, c), old_cell(9, c));
  }
  EXPECT_EQ(screen_state.write_pos, 9 * 80 * 2);
}

TEST_F(Screen, SaveThenRestoreLeavesTheScreenAsItWas) {
  fill_pattern();
  std::vector<uint8_t> before = snapshot();
  // Seven columns by three rows at two bytes a cell, 42 bytes; the caller owns the buffer and must
  // size it this way.
  std::vector<uint8_t> buffer(7 * 3 * 2);
  set_attr(0x3C);
  // Saving also blanks the rectangle in the current attribute and moves the write position to its
  // top left cell.
  save_rect(buffer.data(), 10, 5, 7, 3);
  // The buffer holds the rows top first, two bytes a cell.
  EXPECT_EQ(buffer[0], before[((5 - 1) * 80 + 9) * 2]);
  EXPECT_EQ(buffer[1], before[((5 - 1) * 80 + 9) * 2 + 1]);
  EXPECT_EQ(buffer[7 * 2], before[((6 - 1) * 80 + 9) * 2]);
  // The last byte is the attribute of the bottom right cell, row 7, column 16.
  EXPECT_EQ(buffer.back(), before[((7 - 1) * 80 + 15) * 2 + 1]);
  for (int r = 5; r <= 7; ++r)
    for (int c = 10; c <= 16; ++c) {
      EXPECT_EQ(ch(r, c), ' ');
      EXPECT_EQ(attr(r, c), 0x3C);
    }
  EXPECT_EQ(ch(5, 9), before[((5 - 1) * 80 + 8) * 2]);
  EXPECT_EQ(ch(5, 17), before[((5 - 1) * 80 + 16) * 2]);
  EXPECT_EQ(screen_state.write_pos, (4 * 80 + 9) * 2);
  // Moves the position away, so the last check shows that restore_rect sets it itself and does not
  // just inherit it from the save.
  set_write_pos(1, 1);
  restore_rect(buffer.data(), 10, 5, 7, 3);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(screen_state.write_pos, (4 * 80 + 9) * 2);
}

TEST_F(Screen, RectanglesPastTheArrayAreClipped) {
  fill_pattern();
  std::vector<uint8_t> before = snapshot();
  int last_row = (plat::kVideoBytes + plat::kVideoSlack) / plat::kRowBytes;
  std::vector<uint8_t> buffer(80 * 4 * 2);
  // The rectangle starts one row above the last, so two of its four rows lie past the end. What
  // was saved of the rows inside must come back unchanged.
  save_rect(buffer.data(), 1, last_row - 1, 80, 4);
  restore_rect(buffer.data(), 1, last_row - 1, 80, 4);
  EXPECT_EQ(snapshot(), before);
  // The two scrolls have no expectations: one runs past the end, the other starts at row 0, and
  // they are here for the memory checks of a sanitizer build.
  scroll_up(1, last_row - 1, 80, 4);
  scroll_down(1, 0, 80, 3);
}

// The screen calls take column then row, counted from 1; the platform gives row then column,
// counted from 0. So (10, 5) is read back as row 4, column 9.
TEST_F(Screen, CursorTakesTheColumnFirst) {
  set_cursor(10, 5);
  int r = 0, c = 0;
  plat::get_cursor(r, c);
  EXPECT_EQ(r, 4);
  EXPECT_EQ(c, 9);
  set_cursor_shape(3, 7);
  int column = 0, row = 0, start = 0, end = 0;
  get_cursor(column, row, start, end);
  EXPECT_EQ(column, 10);
  EXPECT_EQ(row, 5);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 7);
}

// With a long mode available, ega_screen_rows is one less than the rows shown, and it is 0 without
// one. line_mode_rows depends on the mode being available, not on it being active: 43 even while
// 25 rows show.
TEST_F(Screen, DisplayRowsByLineMode) {
  struct Case {
    int long_rows, rows;
    int ega, screen, line_mode;
  } cases[] = {
      {0, 25, 0, 25, 25},   // no long line mode
      {43, 25, 24, 25, 43}, {43, 43, 42, 43, 43},
      {50, 25, 24, 25, 43}, {50, 50, 49, 50, 43},  // 43 also for the 50-line mode
  };
  for (const Case& c : cases) {
    plat::display().long_rows = c.long_rows;
    plat::display().rows = c.rows;
    EXPECT_EQ(ega_screen_rows(), c.ega) << c.long_rows << "/" << c.rows;
    EXPECT_EQ(screen_rows(), c.screen) << c.long_rows << "/" << c.rows;
    EXPECT_EQ(line_mode_rows(), c.line_mode) << c.long_rows << "/" << c.rows;
    // Counts upwards from the last row, so 0 is the last row itself and -1 the row just below the
    // screen.
    EXPECT_EQ(row_from_bottom(-1), c.screen + 1);
    EXPECT_EQ(row_from_bottom(0), c.screen);
  }
}

// Each call switches to the other mode and returns the new row count. With no long mode, both
// calls stay at 25.
TEST_F(Screen, EgaLinesToggle) {
  struct Case {
    int long_rows;
    int first, second;
  } cases[] = {{50, 50, 25}, {43, 43, 25}, {0, 25, 25}};
  for (const Case& c : cases) {
    plat::display().long_rows = c.long_rows;
    plat::display().rows = 25;
    EXPECT_EQ(set_ega_lines(), c.first);
    EXPECT_EQ(plat::display_rows(), c.first);
    EXPECT_EQ(set_ega_lines(), c.second);
    EXPECT_EQ(plat::display_rows(), c.second);
  }
}

TEST_F(Screen, LineModeSwitchesOnlyWhenNeeded) {
  fill_pattern();
  // A marker value: set_line_mode stores the row count here when it really switches, so 77 still
  // being there shows that nothing was done.
  shared_state.screen_lines[0] = 77;
  set_cursor(5, 5);
  std::vector<uint8_t> before = snapshot();
  set_line_mode(0);  // already 25 lines
  EXPECT_EQ(plat::display_rows(), 25);
  EXPECT_EQ(shared_state.screen_lines[0], 77);
  int r = 0, c = 0;
  plat::get_cursor(r, c);
  EXPECT_EQ(r, 4);
  EXPECT_EQ(c, 4);
  EXPECT_EQ(snapshot(), before);

  set_line_mode(1);
  EXPECT_EQ(plat::display_rows(), 50);
  EXPECT_EQ(shared_state.screen_lines[0], 50);
  plat::get_cursor(r, c);
  // After a switch the cursor is parked out of sight; row 50 counted from 0 is the 51st row of a
  // 50-row screen.
  EXPECT_EQ(r, 50);  // column 1 of the row below the last
  EXPECT_EQ(c, 0);

  shared_state.screen_lines[0] = 77;
  set_line_mode(1);  // already long
  EXPECT_EQ(shared_state.screen_lines[0], 77);
  set_line_mode(0);
  EXPECT_EQ(plat::display_rows(), 25);
  EXPECT_EQ(shared_state.screen_lines[0], 25);
  plat::get_cursor(r, c);
  EXPECT_EQ(r, 25);
}

// Monochrome decides the class first, then the row count: above 25 is the long class. The
// overwrite cursor starts higher than the insert cursor in every class, so it looks taller.
TEST_F(Screen, CursorKindsByDisplayClass) {
  struct Case {
    bool mono;
    int rows;
    int display_class;
    uint16_t segment;
    int insert_start, insert_end, over_start, over_end;
  } cases[] = {
      {true, 25, display_mono, kMonoSegment, 12, 13, 9, 13},
      {false, 43, display_colour_long, kColourSegment, 4, 4, 1, 5},
      {false, 50, display_colour_long, kColourSegment, 4, 4, 1, 5},
      {false, 25, display_colour_25, kColourSegment, 6, 7, 3, 7},
  };
  for (const Case& c : cases) {
    plat::display().mono = c.mono;
    // A 43-row case needs a 43-row long mode; the 25-row cases still get one, so their class comes
    // from the rows in use.
    plat::display().long_rows = c.rows > 25 ? c.rows : 50;
    plat::display().rows = c.rows;
    int start = 0, end = 0;
    // Setting a cursor shape also works out the display class and the segment, with no separate
    // detection call before it.
    cursor_insert_shape();
    EXPECT_EQ(screen_state.display_class, c.display_class);
    EXPECT_EQ(screen_state.segment, c.segment);
    plat::get_cursor_shape(start, end);
    EXPECT_EQ(start, c.insert_start);
    EXPECT_EQ(end, c.insert_end);
    cursor_by_insert_flag(false);
    plat::get_cursor_shape(start, end);
    EXPECT_EQ(start, c.over_start);
    EXPECT_EQ(end, c.over_end);
    cursor_by_insert_flag(true);
    plat::get_cursor_shape(start, end);
    EXPECT_EQ(start, c.insert_start);
  }
}

// A result of 3 means monochrome. Detection also stores the segment, and runs afresh on each call,
// so the second one switches back to colour.
TEST_F(Screen, MonochromeDetection) {
  plat::display().mono = true;
  EXPECT_EQ(detect_video(), 3);
  EXPECT_EQ(screen_state.segment, kMonoSegment);
  plat::display().mono = false;
  EXPECT_NE(detect_video(), 3);
  EXPECT_EQ(screen_state.segment, kColourSegment);
}

// Peeking gives -1 when no key waits and leaves a waiting key in place; key_read takes it out.
TEST_F(Screen, KeyPeekOnAnEmptyBufferConsumesNothing) {
  EXPECT_EQ(key_peek(), -1);
  plat::key_push(0x1E61);
  EXPECT_EQ(key_peek(), 0x1E61);
  EXPECT_EQ(key_peek(), 0x1E61);
  EXPECT_EQ(key_read(), 0x1E61);
  EXPECT_EQ(key_peek(), -1);
}

// Bit numbers outside the value, such as -1 and 40, must give false even with all eight bits set.
TEST(ScreenBits, BitTest) {
  struct Case {
    int byte, n;
    bool set;
  } cases[] = {{0x10, 4, true}, {0x10, 3, false}, {0x01, 0, true}, {0x80, 7, true}, {0xFF, -1, false}, {0xFF, 40, false}};
  for (const Case& c : cases) EXPECT_EQ(bit_test(c.byte, c.n) != 0, c.set) << c.byte << " bit " << c.n;
}

TEST(ScreenDos, DateAndTimeComeInTheirOrder) {
  // Fixes the clock the two calls read, so the expected values do not depend on when the test
  // runs.
  ASSERT_EQ(setenv("QOR_NOW", "2024-02-29 13:45:07", 1), 0);
  int weekday = -1, year = 0, month = 0, day = 0;
  get_date(weekday, year, month, day);
  // Starting hundredths at -1 shows that the expected 0 was really stored.
  int hours = 0, minutes = 0, seconds = 0, hundredths = -1;
  get_time(hours, minutes, seconds, hundredths);
  unsetenv("QOR_NOW");
  EXPECT_EQ(weekday, 4);  // a Thursday
  EXPECT_EQ(year, 2024);
  EXPECT_EQ(month, 2);
  EXPECT_EQ(day, 29);
  EXPECT_EQ(hours, 13);
  EXPECT_EQ(minutes, 45);
  EXPECT_EQ(seconds, 7);
  EXPECT_EQ(hundredths, 0);
}

TEST(ScreenDos, BreakCheckingAndTone) {
  // The setting outlives the test, so the value found here is put back afterwards.
  int kept = get_break_checking();
  set_break_checking(1);
  EXPECT_EQ(get_break_checking(), 1);
  set_break_checking(0);
  EXPECT_EQ(get_break_checking(), 0);
  set_break_checking(kept);
  long tones = plat::tone_count();
  speaker_tone(1193, 100);
  EXPECT_EQ(plat::tone_count(), tones + 1);
}

// Thrown by the exit hook, so that process_exit unwinds into the test and does not end the test
// program.
struct ExitCalled {
  int code;
};

TEST(ScreenDos, ProcessExitPassesTheCodeByte) {
  plat::set_exit_hook([](int code) { throw ExitCalled{code}; });
  int seen = -1;
  try {
    // Only the low byte is passed on: 0x1D3 is 467, and its low byte 0xD3 is 211.
    process_exit(0x1D3);
  } catch (const ExitCalled& e) {
    seen = e.code;
  }
  plat::set_exit_hook(nullptr);
  EXPECT_EQ(seen, 211);
}

}  // namespace
