// The lowest layer of the library: the text screen as an array of cells, the
// hardware cursor and the line mode, the raw keyboard, the Ctrl-Break
// setting, the clock, the speaker and the process exit.
//
// Rows and columns are 1-based on an 80-column screen.  Most routines take
// (row, column); set_cursor and the rectangle and scroll routines take the
// column first.  Screen writes go to the cell array directly and never move
// the hardware cursor.  Nothing here checks positions against the visible
// screen; writes that would leave the cell array are dropped, so a bad
// position never corrupts memory.
#pragma once

#include <cstdint>

namespace qor {

constexpr int kScreenColumns = 80;
constexpr int kScreenRowBytes = kScreenColumns * 2;

constexpr uint16_t kMonoSegment = 0xB000;
constexpr uint16_t kColourSegment = 0xB800;

// Display classes, chosen by set_cursor_kind.
enum display_class_value : int {
  display_mono = 1,
  display_colour_long = 2,  // colour, more than 25 rows
  display_colour_25 = 3,
};

// The layer's own state.
struct screen_state_record {
  uint16_t segment = kColourSegment;  // B000h monochrome, B800h otherwise
  long write_pos = 0;                 // byte offset of the next cell, even
  uint8_t attribute = 0x07;           // current attribute
  int display_class = display_colour_25;
};
extern screen_state_record screen_state;

// Start and end scan lines by display class (1..3) and cursor kind (1
// insert, 2 overwrite); index 0 unused.
struct cursor_shape {
  uint8_t start, end;
};
extern const cursor_shape cursor_shape_table[4][3];

// Tests and start-up: the state above back to its initial values.
void reset_screen_state();

// ---------------------------------------------------------------- writes
void set_write_pos(int row, int column);
void set_attr(int attribute);
void write_char(int character);
// Writes count characters of text from the write position, which advances.
void write_chars(int count, const char* text);
// Writes {character, attribute} into count cells; the write position stays.
void write_repeat_attr(int count, int character, int attribute);
// Regions: column, row, width, height.  The vacated row is blanked in the
// current attribute.
void scroll_up(int column, int row, int width, int height);
void scroll_down(int column, int row, int width, int height);
// The saved-rectangle format: the rows top first, width cells of
// {character, attribute} each, nothing else (width x height x 2 bytes).
// save_rect also blanks the rectangle in the current attribute.
void save_rect(uint8_t* buffer, int column, int row, int width, int height);
void restore_rect(const uint8_t* buffer, int column, int row, int width, int height);

// ---------------------------------------------------------------- cursor, display
void set_cursor(int column, int row);
void get_cursor(int& column, int& row, int& start_line, int& end_line);
void set_cursor_shape(int start_line, int end_line);
// The equipment word's video bits (0..3); sets the screen segment.
int detect_video();
// Rows - 1 while a display with a long line mode is present, else 0.
int ega_screen_rows();
int screen_rows();
// screen_rows() - n; n = -1 names the row below the last one.
int row_from_bottom(int n);
// 25 without a long line mode, else 43 (for either long mode).
int line_mode_rows();
// Toggles between 25 lines and the long mode; the new row count.
int set_ega_lines();
// wanted non-zero: more than 25 lines.  Switches only when needed.
void set_line_mode(int wanted);
void set_cursor_kind(int kind);
void cursor_insert_shape();
void cursor_overwrite_shape();
void cursor_by_insert_flag(bool insert);

// ---------------------------------------------------------------- keyboard, bits
int key_read();
int key_peek();  // -1 when no key waits
int key_shifts();
int bit_test(int byte, int n);

// ---------------------------------------------------------------- DOS, speaker
int get_break_checking();
void set_break_checking(int state);
void get_date(int& weekday, int& year, int& month, int& day);
void get_time(int& hours, int& minutes, int& seconds, int& hundredths);
[[noreturn]] void process_exit(int code);
void speaker_tone(int divisor, int duration);

}  // namespace qor
