// Colours, frames, lines and boxes, and the last-in-first-out stack of
// windows whose screen contents are kept in one save area.
//
// Rectangles are (row, column, width, height), 1-based.  Drawing goes
// through the write position and the current attribute of the screen layer.
#pragma once

#include <cstdint>

namespace qor {

// ---------------------------------------------------------------- colours
// colour_table (state.h) slots: 1 normal, 2 active text, 3 active keys,
// 4 frames, 5 windows, 6 reversed, 7 spare, 8 window background.
enum colour_slot : int {
  slot_normal = 1,
  slot_active_text = 2,
  slot_active_keys = 3,
  slot_frames = 4,
  slot_window = 5,
  slot_reversed = 6,
  slot_spare = 7,
  slot_window_background = 8,
};

// The defaults of slots 1..8 (index 0 unused).
extern const uint8_t default_colours_mono[9];
extern const uint8_t default_colours_colour[9];
// Loads one of the default sets into colour_table.
void set_default_colours(bool monochrome);

void colour_normal();
void colour_active_text();
void colour_active_keys();
void colour_active_keys_inverse();
void colour_frames();
void colour_window();
void colour_window_inverse();
void colour_reversed();
// Background and foreground exchanged; the blink bit becomes the bright bit
// and the bright bit is dropped.
int inverse_attr(int attribute);

// ---------------------------------------------------------------- frames
enum frame_part : int {
  frame_top_left,
  frame_horizontal,
  frame_top_right,
  frame_vertical,
  frame_bottom_left,
  frame_bottom_right,
  frame_left_tee,
  frame_right_tee,
  frame_top_tee,
  frame_bottom_tee,
  frame_parts,
};
constexpr int kFrameStyles = 6;
// Styles 1..6 (index 0 unused): single, double, double horizontal with
// single vertical, single horizontal with double vertical, crosses, blanks.
extern const uint8_t frame_style_table[kFrameStyles + 1][frame_parts];

// ---------------------------------------------------------------- window stack
constexpr int kMaxWindows = 8;
// The fixed save area of qor_com and qor_adv.
constexpr int32_t kWindowSaveAreaBytes = 16000;
extern uint8_t window_save_area[kWindowSaveAreaBytes];

struct window_rectangle {
  int16_t column, row, width, height;
};

// Addresses in the save area are kept as byte offsets from its start.
struct window_stack_record {
  uint32_t save_area_word = 0;        // size of a recorded area in bytes; 0: none yet
  uint8_t* save_area_start = nullptr;  // the lowest byte saved screens may use
  uint32_t save_area_linear = 0;      // DOS linear address of an area taken from DOS
  // 1..9: the top of the free part with d - 1 windows open; saved
  // rectangles lie from their entry upwards.
  int32_t free_top[kMaxWindows + 2] = {};
  window_rectangle rectangles[kMaxWindows + 1] = {};  // 1..8
  uint8_t depth = 1;                                  // open windows + 1
};
extern window_stack_record window_stack;

// Records a save area: start and size in bytes; the top of free space is
// start + size - 1 and the depth 1.  linear is the DOS address of an area
// taken from DOS (0 for the program's own area), kept for its release.
void record_window_save_area(uint8_t* start, int32_t size, uint32_t linear = 0);
// The free part of the save area below the open windows: its start and the
// number of bytes that a new window may use.
uint8_t* window_free_space(int32_t& bytes);
// Window-stack failures reported since the last reset.
int window_failure_count();
// Forgets the save area, every window, the failure count and the saved
// bottom line (tests).
void reset_window_stack();

// 0 opened; 1 the window-stack failure was reported and nothing changed.
int open_window(int row, int column, int width, int height);
// 0 closed; 1 none was open.
int close_window();
void reset_windows();
// These draw only when the window opened; the result is open_window's.
int open_framed_window(int row, int column, int width, int height, int style);
int open_clear_framed_window(int row, int column, int width, int height, int style);
int open_screen_window();
int clear_rows_from(int row);

// ---------------------------------------------------------------- boxes, lines, texts
void frame_box(int row, int column, int width, int height, int style);
void fill_box(int row, int column, int width, int height, int attribute);
void fill_frame_box(int row, int column, int width, int height, int style);
void blank_at(int row, int column, int count);
void blank_box(int row, int column, int width, int height);
void write_blanks(int count);
void draw_hline(int left, int middle, int right, int row, int column, int width);
void draw_vline(int top, int middle, int bottom, int row, int column, int height);
void draw_hline_attr(int left, int middle, int right, int row, int column, int width, int attribute);
void put_char_at(int row, int column, int character);
void put_text_at(int row, int column, int count, const char* text);
void write_span(int key_count, int total_count, const char* text);
void put_text_span(int row, int column, int key_count, int total_count, const char* text);
void show_field(int row, int column);

// ---------------------------------------------------------------- clearing
void clear_screen_line(int n);
void clear_lines(int row, int n);
void clear_to_bottom(int row);

// ---------------------------------------------------------------- bottom line (module side)
void save_message_line();
void restore_message_line();
void clear_prompt_line();

}  // namespace qor
