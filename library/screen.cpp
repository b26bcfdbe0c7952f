// The text screen, cursor, line mode, keyboard, clock and speaker on the
// platform layer's stand-ins for the PC.
#include "library/screen.h"

#include <algorithm>
#include <cstring>

#include "library/state.h"
#include "platform/platform.h"

namespace qor {

// One shared record holds the write position, the attribute and the last detected display. The
// write routines read and advance it, so their calls depend on what ran before them.
screen_state_record screen_state;

const cursor_shape cursor_shape_table[4][3] = {
    {{0, 0}, {0, 0}, {0, 0}},
    {{0, 0}, {12, 13}, {9, 13}},  // monochrome
    {{0, 0}, {4, 4}, {1, 5}},     // colour, 43 or 50 rows
    {{0, 0}, {6, 7}, {3, 7}},     // colour, 25 rows
};

void reset_screen_state() { screen_state = screen_state_record{}; }

namespace {

// The slack behind the video bytes counts as part of the array, so a cell that lands there is
// still stored and read, not dropped.
constexpr long kArrayBytes = plat::kVideoBytes + plat::kVideoSlack;
constexpr uint8_t kBlank = ' ';

// Turns a 1-based position into a byte offset at two bytes a cell: row 2, column 1 gives 160, and
// row 25, column 80 gives 3998. Row 0 gives a negative offset, and column 81 lands on the first
// cell of the next row, so the callers test the result with span_inside or leave that to put_cell
// and fill_cells.
long cell_offset(int row, int column) {
  return (static_cast<long>(row - 1) * kScreenColumns + (column - 1)) * 2;
}

bool span_inside(long offset, long bytes) { return offset >= 0 && offset + bytes <= kArrayBytes; }

void put_cell(long offset, uint8_t character, uint8_t attribute) {
  if (!span_inside(offset, 2)) return;
  uint8_t* v = plat::video();
  v[offset] = character;
  v[offset + 1] = attribute;
}

// Fills count cells from offset, dropping those outside the array.
void fill_cells(long offset, long count, uint8_t character, uint8_t attribute) {
  if (count <= 0) return;
  long first = offset < 0 ? (-offset + 1) / 2 : 0;
  // Cells past the end of the array are dropped.
  long room = kArrayBytes - offset;
  long end = room < 2 ? 0 : std::min(count, room / 2);
  if (first >= end) return;
  // Copied from a run of cells made once: a full screen is 4,000 cells.
  constexpr long kRunCells = 128;
  uint8_t run[kRunCells * 2];
  const long run_cells = std::min(end - first, kRunCells);
  for (long i = 0; i < run_cells; ++i) {
    run[i * 2] = character;
    run[i * 2 + 1] = attribute;
  }
  uint8_t* v = plat::video();
  for (long i = first; i < end; i += run_cells)
    std::memcpy(v + offset + i * 2, run, static_cast<size_t>(std::min(end - i, run_cells) * 2));
}

// Copies one row of a region from the cell at `from` to the cell at `to`.
void move_row(long to, long from, int width) {
  long bytes = static_cast<long>(width) * 2;
  uint8_t* v = plat::video();
  // The usual case moves the row in one piece. memmove is needed because a width above 80 makes
  // neighbouring rows overlap.
  if (span_inside(to, bytes) && span_inside(from, bytes)) {
    std::memmove(v + to, v + from, static_cast<size_t>(bytes));
    return;
  }
  // A row partly outside the array goes cell by cell: targets outside are skipped, and sources
  // outside arrive as blanks in the current attribute.
  for (long i = 0; i < bytes; i += 2) {
    if (!span_inside(to + i, 2)) continue;
    if (span_inside(from + i, 2)) {
      v[to + i] = v[from + i];
      v[to + i + 1] = v[from + i + 1];
    } else {
      v[to + i] = kBlank;
      v[to + i + 1] = screen_state.attribute;
    }
  }
}

uint8_t byte_of(int value) { return static_cast<uint8_t>(value & 0xFF); }

}  // namespace

// ---------------------------------------------------------------- writes

void set_write_pos(int row, int column) { screen_state.write_pos = cell_offset(row, column); }

void set_attr(int attribute) { screen_state.attribute = byte_of(attribute); }

// The position advances even when put_cell drops the cell, so the rest of a run keeps its columns.
void write_char(int character) {
  put_cell(screen_state.write_pos, byte_of(character), screen_state.attribute);
  screen_state.write_pos += 2;
}

void write_chars(int count, const char* text) {
  if (count <= 0 || text == nullptr) return;
  for (int i = 0; i < count; ++i)
    put_cell(screen_state.write_pos + i * 2L, static_cast<uint8_t>(text[i]),
             screen_state.attribute);
  screen_state.write_pos += count * 2L;
}

void write_repeat_attr(int count, int character, int attribute) {
  fill_cells(screen_state.write_pos, count, byte_of(character), byte_of(attribute));
}

// Rows are copied from the top down, each from the row below it, so no row is overwritten before
// it has been copied. With row 5 and height 3, row 6 goes to 5, 7 goes to 6, and 7 is blanked. The
// write position ends at the start of the blanked row.
void scroll_up(int column, int row, int width, int height) {
  if (width <= 0 || height <= 0) return;
  for (int r = row; r < row + height - 1; ++r) move_row(cell_offset(r, column), cell_offset(r + 1, column), width);
  int bottom = row + height - 1;
  fill_cells(cell_offset(bottom, column), width, kBlank, screen_state.attribute);
  set_write_pos(bottom, column);
}

// The mirror of scroll_up, working from the bottom up for the same reason: with row 5 and height
// 3, row 5 goes to 6 only after 6 has gone to 7.
void scroll_down(int column, int row, int width, int height) {
  if (width <= 0 || height <= 0) return;
  for (int r = row + height - 1; r > row; --r) move_row(cell_offset(r, column), cell_offset(r - 1, column), width);
  fill_cells(cell_offset(row, column), width, kBlank, screen_state.attribute);
  set_write_pos(row, column);
}

void save_rect(uint8_t* buffer, int column, int row, int width, int height) {
  if (buffer == nullptr || width <= 0 || height <= 0) return;
  const uint8_t* v = plat::video();
  long bytes = static_cast<long>(width) * 2;
  for (int r = 0; r < height; ++r) {
    long from = cell_offset(row + r, column);
    uint8_t* to = buffer + r * bytes;
    if (span_inside(from, bytes)) {
      std::memcpy(to, v + from, static_cast<size_t>(bytes));
    } else {
      // Cells outside the array are stored as blanks, so the buffer is filled completely whatever
      // the position.
      for (long i = 0; i < bytes; i += 2) {
        bool inside = span_inside(from + i, 2);
        to[i] = inside ? v[from + i] : kBlank;
        to[i + 1] = inside ? v[from + i + 1] : screen_state.attribute;
      }
    }
    // Blanking has to follow the copy of the same row, or the blanks would be saved.
    fill_cells(from, width, kBlank, screen_state.attribute);
  }
  set_write_pos(row, column);
}

void restore_rect(const uint8_t* buffer, int column, int row, int width, int height) {
  if (buffer == nullptr || width <= 0 || height <= 0) return;
  uint8_t* v = plat::video();
  long bytes = static_cast<long>(width) * 2;
  for (int r = 0; r < height; ++r) {
    long to = cell_offset(row + r, column);
    const uint8_t* from = buffer + r * bytes;
    if (span_inside(to, bytes)) {
      std::memcpy(v + to, from, static_cast<size_t>(bytes));
    } else {
      // Cells that fall outside are skipped, but the index still advances in the buffer, so the
      // remaining cells keep their places.
      for (long i = 0; i < bytes; i += 2)
        if (span_inside(to + i, 2)) {
          v[to + i] = from[i];
          v[to + i + 1] = from[i + 1];
        }
    }
  }
  set_write_pos(row, column);
}

// ---------------------------------------------------------------- cursor, display

void set_cursor(int column, int row) { plat::set_cursor(row - 1, column - 1); }

// The platform counts rows and columns from 0 and takes the row first; one is added here, just as
// set_cursor subtracts it.
void get_cursor(int& column, int& row, int& start_line, int& end_line) {
  int r = 0, c = 0;
  plat::get_cursor(r, c);
  row = r + 1;
  column = c + 1;
  plat::get_cursor_shape(start_line, end_line);
}

void set_cursor_shape(int start_line, int end_line) { plat::set_cursor_shape(start_line, end_line); }

// Only the value 3 selects the monochrome segment. set_cursor_kind calls this too, so each change
// of cursor shape also refreshes the segment.
int detect_video() {
  int bits = plat::equipment_video_bits() & 3;
  screen_state.segment = bits == 3 ? kMonoSegment : kColourSegment;
  return bits;
}

int ega_screen_rows() { return plat::display_long_rows() == 0 ? 0 : plat::display_rows() - 1; }

// ega_screen_rows is one less than the row count, or 0 without a long mode: 43 rows come in as 42
// and go out as 43, and 0 becomes 25.
int screen_rows() {
  int r = ega_screen_rows();
  return r == 0 ? 25 : r + 1;
}

int row_from_bottom(int n) { return screen_rows() - n; }

int line_mode_rows() { return ega_screen_rows() <= 0 ? 25 : 43; }

// 43 or 50 rows go back to 25, and any other count goes to the platform's long mode. Without a
// long mode nothing is changed and 25 is returned.
int set_ega_lines() {
  int r = ega_screen_rows();
  if (r == 0) return 25;
  if (r + 1 == 43 || r + 1 == 50) {
    plat::set_display_rows(25);
    return 25;
  }
  plat::set_display_rows(plat::display_long_rows());
  // The count is read back from the platform, so the caller gets the rows actually in force.
  return plat::display_rows();
}

void set_line_mode(int wanted) {
  int rows = screen_rows();
  // set_ega_lines toggles, so it may be called only when the present state differs from the wanted
  // one: 43 rows with wanted 1 must return here, or the screen would drop to 25.
  bool switch_mode = (rows > 25 && wanted == 0) || (rows <= 25 && wanted != 0);
  if (!switch_mode) return;
  shared_state.screen_lines[0] = byte_of(set_ega_lines());
  // The row below the last one has moved with the mode, for example from 26 to 44, so the cursor
  // is parked again.
  set_cursor(1, row_from_bottom(-1));
}

// The class is worked out afresh on each call, so the shape follows a changed line mode. A kind
// other than 2 gets the insert shape.
void set_cursor_kind(int kind) {
  if (detect_video() == 3)
    screen_state.display_class = display_mono;
  else if (screen_rows() > 25)
    screen_state.display_class = display_colour_long;
  else
    screen_state.display_class = display_colour_25;
  const cursor_shape& shape = cursor_shape_table[screen_state.display_class][kind == 2 ? 2 : 1];
  set_cursor_shape(shape.start, shape.end);
}

void cursor_insert_shape() { set_cursor_kind(1); }
void cursor_overwrite_shape() { set_cursor_kind(2); }
void cursor_by_insert_flag(bool insert) {
  if (insert)
    cursor_insert_shape();
  else
    cursor_overwrite_shape();
}

// ---------------------------------------------------------------- keyboard, bits

int key_read() { return plat::key_read(); }
int key_peek() { return plat::key_peek(); }
int key_shifts() { return plat::key_shifts(); }

// Returns the masked bit itself, not 1: bit_test(0x0A, 3) gives 8. Bit numbers outside 0..15 give
// 0.
int bit_test(int byte, int n) {
  if (n < 0 || n > 15) return 0;
  return byte & (1 << n);
}

// ---------------------------------------------------------------- DOS, speaker

int get_break_checking() { return plat::break_checking(); }
void set_break_checking(int state) { plat::set_break_checking(state); }

void get_date(int& weekday, int& year, int& month, int& day) {
  // The clock is read once, so all four fields belong to the same moment.
  plat::DateTime t = plat::now();
  weekday = t.weekday;
  year = t.year;
  month = t.month;
  day = t.day;
}

void get_time(int& hours, int& minutes, int& seconds, int& hundredths) {
  plat::DateTime t = plat::now();
  hours = t.hour;
  minutes = t.minute;
  seconds = t.second;
  hundredths = t.hundredths;
}

// Only the low byte of the code is passed on: 259 becomes 3.
void process_exit(int code) { plat::process_exit(code & 0xFF); }

void speaker_tone(int divisor, int duration) { plat::speaker_tone(divisor, duration); }

}  // namespace qor
