#include "library/bindings.h"

#include <cstring>

#include "library/keys.h"
#include "library/messages.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/text.h"
#include "library/windows.h"

namespace qor {

namespace {
int text_length(const char* text) { return static_cast<int>(std::strlen(text)); }
constexpr int kTextBoxMax = 160;
constexpr int kTextBoxMarker = 0x11;
}  // namespace

void cui_cursor_overwrite() { cursor_overwrite_shape(); }
void cui_cursor_insert() { cursor_insert_shape(); }
void cui_set_write_pos(int row, int column) { set_write_pos(row, column); }

void cui_put_text(int row, int column, const char* text) {
  int n = text_length(text);
  // An empty text writes its terminating zero, which shows as a blank.
  put_text_at(row, column, n > 0 ? n : 1, text);
}

void cui_put_char(int row, int column, int character) { put_char_at(row, column, character); }

// The count is cut to the text's length, so nothing after the terminating zero is shown: n 10 with
// "ABC" writes 3 characters.
void cui_put_text_n(int row, int column, int n, const char* text) {
  int length = text_length(text);
  if (n > length) n = length;
  if (n <= 0)
    cui_put_char(row, column, ' ');
  else
    put_text_at(row, column, n, text);
}

void cui_repeat_char_attr(int count, int character, int attribute) { write_repeat_attr(count, character, attribute); }
void cui_fill_box(int row, int column, int width, int height, int attribute) {
  fill_box(row, column, width, height, attribute);
}
void cui_draw_hline(int left, int middle, int right, int row, int column, int width) {
  draw_hline(left, middle, right, row, column, width);
}
void cui_blank_at(int row, int column, int n) { blank_at(row, column, n); }
void cui_frame_box(int row, int column, int width, int height, int style) {
  frame_box(row, column, width, height, style);
}
int cui_open_clear_framed_window(int row, int column, int width, int height, int style) {
  return open_clear_framed_window(row, column, width, height, style);
}
void cui_fill_frame_box(int row, int column, int width, int height, int style) {
  fill_frame_box(row, column, width, height, style);
}
int cui_row_from_bottom(int n) { return row_from_bottom(n); }
void cui_set_cursor(int column, int row) { set_cursor(column, row); }
void cui_write_char(int character) { write_char(character); }

void cui_write_text(const char* text) {
  int n = text_length(text);
  if (n > 0)
    write_chars(n, text);
  else
    write_char(' ');
}

// Unlike cui_put_text_n this does not measure the text, so the caller must supply at least n
// readable characters.
void cui_write_text_n(const char* text, int n) {
  if (n > 0)
    write_chars(n, text);
  else
    write_char(' ');
}

int cui_open_window(int row, int column, int width, int height) { return open_window(row, column, width, height); }

void put_text_color(int row, int column, const char* text, int attribute) {
  set_attr(attribute);
  cui_put_text(row, column, text);
  colour_normal();
}

int read_key_signed() {
  int16_t key = 0;
  switch (get_key_code(key)) {
    case 1: return signed_code(static_cast<uint8_t>(key));  // an extended key
    case 2: return 0;     // Esc
    default: return key;  // a character, or 255 for a used-up hot key
  }
}

void put_label_reversed(int row, int column, const char* text, bool open) {
  int n = text_length(text);
  if (open) open_window(row, column, n, 1);
  colour_reversed();
  put_text_at(row, column, n, text);
  colour_normal();
}

void show_text_box(int row, int column, const char* text, int length, int width, bool marker) {
  if (length > kTextBoxMax) {
    show_message(0);
    return;
  }
  if (width < 1 || length < 0) return;
  colour_active_text();
  int at = 0, r = row, last = 0;
  while (at < length) {
    // A text of 25 characters at width 10 goes out as pieces of 10, 10 and 5 on three rows; last
    // keeps the final piece's length for the marker.
    last = length - at < width ? length - at : width;
    put_text_at(r, column, last, text + at);
    at += last;
    ++r;
  }
  if (marker) {
    // After the loop r is one row past the text, hence r - 1; with no text the marker goes to the
    // box's first position.
    int marker_row = length > 0 ? r - 1 : row;
    colour_frames();
    put_char_at(marker_row, column + last, kTextBoxMarker);
  }
  colour_normal();
}

void cursor_off_screen() { cui_set_cursor(1, screen_rows() + 1); }

void make_dir_mask(char* out, const char* mask) {
  int n = trim_right(path_settings.data_path, 31);
  std::memcpy(out, path_settings.data_path, static_cast<size_t>(n));
  std::strcpy(out + n, mask);
}

}  // namespace qor
