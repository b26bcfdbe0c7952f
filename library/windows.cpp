// Colours, frames, boxes and the window stack.
#include "library/windows.h"

#include <cstring>

#include "library/messages.h"
#include "library/screen.h"
#include "library/state.h"

namespace qor {

// ---------------------------------------------------------------- colours

const uint8_t default_colours_mono[9] = {0, 0x07, 0x07, 0x0F, 0x07, 0x70, 0x70, 0x07, 0x07};
// Both arrays are indexed by colour_slot, so entry 0 only pads. The high digit is the background
// and the low one the foreground: 0x17 in slot 5 is white on blue.
const uint8_t default_colours_colour[9] = {0, 0x70, 0x79, 0x74, 0x7F, 0x17, 0x07, 0x07, 0x07};

// The copy length is the size of colour_table, so each default array must be at least that long.
void set_default_colours(bool monochrome) {
  std::memcpy(colour_table, monochrome ? default_colours_mono : default_colours_colour, sizeof colour_table);
}

// 0x74 gives (4 << 4) | 7 = 0x47. 0x79 gives 0x17, the same result as 0x71, because bit 3 is
// masked off; inverting twice therefore need not give the first attribute back.
int inverse_attr(int attribute) { return ((attribute & 0x07) << 4) | ((attribute & 0xFF) >> 4); }

void colour_normal() { set_attr(colour_table[slot_normal]); }
void colour_active_text() { set_attr(colour_table[slot_active_text]); }
void colour_active_keys() { set_attr(colour_table[slot_active_keys]); }
void colour_active_keys_inverse() { set_attr(inverse_attr(colour_table[slot_active_keys])); }
void colour_frames() { set_attr(colour_table[slot_frames]); }
void colour_window() { set_attr(colour_table[slot_window]); }
void colour_window_inverse() { set_attr(inverse_attr(colour_table[slot_window])); }
void colour_reversed() { set_attr(colour_table[slot_reversed]); }

// ---------------------------------------------------------------- frames

const uint8_t frame_style_table[kFrameStyles + 1][frame_parts] = {
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
    {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9, 0xC3, 0xB4, 0xC2, 0xC1},  // single
    {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC, 0xCC, 0xB9, 0xCB, 0xCA},  // double
    {0xD5, 0xCD, 0xB8, 0xB3, 0xD4, 0xBE, 0xC6, 0xB5, 0xD1, 0xCF},  // double horizontal
    {0xD6, 0xC4, 0xB7, 0xBA, 0xD3, 0xBD, 0xC7, 0xB6, 0xD2, 0xD0},  // double vertical
    {0xC5, 0xC4, 0xC5, 0xB3, 0xC5, 0xC5, 0xC5, 0xC5, 0xC2, 0xC1},  // crosses
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},  // blanks
};

namespace {

// A style outside 1..6 draws single lines rather than reading past the table.
const uint8_t* frame_chars(int style) {
  // Style 0 also falls back to single lines, so the blank row 0 of the table is never returned
  // here; a blank frame is style 6.
  return frame_style_table[style >= 1 && style <= kFrameStyles ? style : 1];
}

}  // namespace

// ---------------------------------------------------------------- window stack

uint8_t window_save_area[kWindowSaveAreaBytes];
window_stack_record window_stack;

namespace {

// What the window layer keeps besides the stack and its save area.
struct window_layer_state {
  int failure_count = 0;  // window-stack failures reported since the last reset
  // Set while a failure is being reported: the report itself may open a
  // window, and a second failure inside it must not report again.
  bool reporting = false;
  uint8_t message_line[kScreenRowBytes] = {};  // the bottom line a message covers
  bool message_line_saved = false;
};
window_layer_state layer;

enum class stack_failure { open, close };

void report_window_failure(stack_failure what) {
  if (module_side() && what == stack_failure::close) return;
  ++layer.failure_count;
  if (layer.reporting) return;
  layer.reporting = true;
  if (module_side()) {
    beep_times(1);
    show_numbered_message(19);
  } else if (variant.advisor) {
    message_box(" Internal QOR error.", 0, 0);
  } else {
    post_library_event(event_internal_error);
  }
  layer.reporting = false;
}

}  // namespace

int window_failure_count() { return layer.failure_count; }

// Any open windows are forgotten without being restored. With 16000 bytes free_top[1] is 15999.
// With size 0 it is -1, so even an empty rectangle is refused by open_window.
void record_window_save_area(uint8_t* start, int32_t size, uint32_t linear) {
  if (size < 0 || start == nullptr) size = 0;
  window_stack.save_area_word = static_cast<uint32_t>(size);
  window_stack.save_area_start = start;
  window_stack.save_area_linear = linear;
  window_stack.free_top[1] = size - 1;
  window_stack.depth = 1;
}

// The free part runs from the area's start up to the current top, since windows are saved from the
// top downwards. Data put there is overwritten once a later window reaches down to it.
uint8_t* window_free_space(int32_t& bytes) {
  int32_t top = window_stack.free_top[window_stack.depth];
  bytes = top > 0 ? top : 0;
  return window_stack.save_area_start;
}

void reset_window_stack() {
  window_stack = {};
  layer = {};
}

int open_window(int row, int column, int width, int height) {
  window_stack_record& ws = window_stack;
  int d = ws.depth;
  // An empty rectangle saves nothing but still takes its place on the stack,
  // so that the caller's close stays paired with it.
  int64_t bytes = width > 0 && height > 0 ? int64_t{width} * height * 2 : 0;
  // Done in 64 bits so that a huge rectangle goes negative instead of wrapping round. From 15999,
  // an 80 by 25 window takes 4000 bytes and gives 11999.
  int64_t new_top = int64_t{ws.free_top[d]} - bytes;
  // All checks come before the first write to the stack, so a refused window leaves it as it was.
  // d is 1 with nothing open, so d = 9 means that eight windows are open.
  if (d > kMaxWindows || new_top < 0 || (bytes > 0 && ws.save_area_start == nullptr)) {
    report_window_failure(stack_failure::open);
    return 1;
  }
  ws.rectangles[d] = {static_cast<int16_t>(column), static_cast<int16_t>(row), static_cast<int16_t>(width),
                      static_cast<int16_t>(height)};
  ws.free_top[d + 1] = static_cast<int32_t>(new_top);
  // A cell takes two bytes, character and attribute, and the saved block starts exactly at the new
  // top, where close_window looks for it.
  if (bytes > 0) save_rect(ws.save_area_start + new_top, column, row, width, height);
  ws.depth = static_cast<uint8_t>(d + 1);
  return 0;
}

int close_window() {
  window_stack_record& ws = window_stack;
  if (ws.depth <= 1) {
    report_window_failure(stack_failure::close);
    return 1;
  }
  // The decrement comes first: depth then equals the index open_window used for this rectangle,
  // and its cells begin at free_top[d + 1]. Nothing has to be freed, because the lower depth
  // selects the higher top again.
  int d = --ws.depth;
  const window_rectangle& r = ws.rectangles[d];
  if (r.width > 0 && r.height > 0)
    restore_rect(ws.save_area_start + ws.free_top[d + 1], r.column, r.row, r.width, r.height);
  return 0;
}

// Open windows are dropped without restoring what they covered; the whole screen is blanked
// instead.
void reset_windows() {
  window_stack.depth = 1;
  clear_to_bottom(1);
}

// Leaves the window colour current, whereas open_clear_framed_window leaves the normal colour.
int open_framed_window(int row, int column, int width, int height, int style) {
  if (open_window(row, column, width, height) != 0) return 1;
  fill_frame_box(row, column, width, height, style);
  return 0;
}

int open_clear_framed_window(int row, int column, int width, int height, int style) {
  if (open_window(row, column, width, height) != 0) return 1;
  blank_box(row, column, width, height);
  // Must precede frame_box, which draws in whatever attribute is current.
  colour_frames();
  frame_box(row, column, width, height, style);
  return 0;
}

int open_screen_window() { return open_window(1, 1, kScreenColumns, shared_state.screen_lines[0]); }

// The rows are saved as a window and not blanked here, so a close_window must follow. Row 20 of 25
// gives a height of 6.
int clear_rows_from(int row) { return open_window(row, 1, kScreenColumns, screen_rows() - row + 1); }

// ---------------------------------------------------------------- boxes, lines, texts

void frame_box(int row, int column, int width, int height, int style) {
  const uint8_t* f = frame_chars(style);
  int v = f[frame_vertical];
  draw_hline(f[frame_top_left], f[frame_horizontal], f[frame_top_right], row, column, width);
  // The verticals leave out the corner rows: at row 5 with height 4 the horizontals lie in rows 5
  // and 8, the verticals in 6 and 7. A height below 3 draws no verticals.
  draw_vline(v, v, v, row + 1, column + width - 1, height - 2);
  draw_hline(f[frame_bottom_left], f[frame_horizontal], f[frame_bottom_right], row + height - 1, column, width);
  draw_vline(v, v, v, row + 1, column, height - 2);
  colour_normal();
}

void fill_box(int row, int column, int width, int height, int attribute) {
  for (int r = 0; r < height; ++r) {
    set_write_pos(row + r, column);
    write_repeat_attr(width, ' ', attribute);
  }
}

void fill_frame_box(int row, int column, int width, int height, int style) {
  fill_box(row, column, width, height, colour_table[slot_window]);
  colour_window();
  frame_box(row, column, width, height, style);
  // Needed again because frame_box ends in the normal colour; text written next then matches the
  // window.
  colour_window();
}

void blank_at(int row, int column, int count) {
  set_write_pos(row, column);
  write_repeat_attr(count, ' ', colour_table[slot_normal]);
}

void blank_box(int row, int column, int width, int height) {
  for (int r = 0; r < height; ++r) blank_at(row + r, column, width);
}

void write_blanks(int count) {
  if (count <= 0) return;
  write_repeat_attr(count, ' ', colour_table[slot_normal]);
}

// A width of 1 draws only the left character, 2 both ends with no middle, and 0 or less nothing.
void draw_hline(int left, int middle, int right, int row, int column, int width) {
  set_write_pos(row, column);
  if (width > 0) write_char(left);
  for (int i = 0; i < width - 2; ++i) write_char(middle);
  if (width >= 2) write_char(right);
}

void draw_vline(int top, int middle, int bottom, int row, int column, int height) {
  if (height > 0) put_char_at(row, column, top);
  for (int i = 1; i < height - 1; ++i) put_char_at(row + i, column, middle);
  if (height >= 2) put_char_at(row + height - 1, column, bottom);
}

// The current attribute is put back afterwards, unlike frame_box, which always ends in normal.
void draw_hline_attr(int left, int middle, int right, int row, int column, int width, int attribute) {
  uint8_t kept = screen_state.attribute;
  set_attr(attribute);
  draw_hline(left, middle, right, row, column, width);
  set_attr(kept);
}

void put_char_at(int row, int column, int character) {
  set_write_pos(row, column);
  write_char(character);
}

void put_text_at(int row, int column, int count, const char* text) {
  set_write_pos(row, column);
  write_chars(count, text);
}

void write_span(int key_count, int total_count, const char* text) {
  colour_active_keys();
  write_chars(key_count, text);
  colour_normal();
  // The guard keeps text + key_count from pointing before the text or being formed from null. With
  // 3 and 10, three characters are in the key colour and seven in normal.
  if (key_count >= 0 && text != nullptr) write_chars(total_count - key_count, text + key_count);
}

void put_text_span(int row, int column, int key_count, int total_count, const char* text) {
  set_write_pos(row, column);
  write_span(key_count, total_count, text);
}

void show_field(int row, int column) {
  static const char legend[] = " \x1B E H \x1A   <Ctrl><Bksp>  <esc>  <cr>-OK ";
  // Ties the literal to the count of 40 passed below; the 1 taken off is the terminating zero. The
  // space after \x1B also matters, since a following E would be read as another hex digit.
  static_assert(sizeof legend - 1 == 40);
  colour_reversed();
  put_text_at(row, column, 40, legend);
  colour_normal();
}

// ---------------------------------------------------------------- clearing

void clear_screen_line(int n) {
  // More rows than the cell array holds would only be clipped.
  if (n > 64) n = 64;
  if (n > 0) write_repeat_attr(n * kScreenColumns, ' ', colour_table[slot_normal]);
  colour_normal();
}

void clear_lines(int row, int n) {
  set_write_pos(row, 1);
  clear_screen_line(n);
}

// A row below the last line gives a count of 0 or less, and nothing is blanked.
void clear_to_bottom(int row) { clear_lines(row, shared_state.screen_lines[0] - row + 1); }

// ---------------------------------------------------------------- bottom line

void save_message_line() {
  int row = row_from_bottom(0);
  save_rect(layer.message_line, 1, row, kScreenColumns, 1);
  layer.message_line_saved = true;
  set_write_pos(row, 1);
  write_repeat_attr(kScreenColumns, ' ', inverse_attr(colour_table[slot_active_keys]));
}

void restore_message_line() {
  if (layer.message_line_saved) restore_rect(layer.message_line, 1, row_from_bottom(0), kScreenColumns, 1);
}

void clear_prompt_line() { clear_to_bottom(row_from_bottom(0)); }

}  // namespace qor
