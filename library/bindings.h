// The by-value layer through which the command language and the advisor
// reach the screen and key routines: small integers and zero-terminated
// texts, with lengths supplied here.
#pragma once

namespace qor {

void cui_cursor_overwrite();
void cui_cursor_insert();
void cui_set_write_pos(int row, int column);
void cui_put_text(int row, int column, const char* text);
void cui_put_char(int row, int column, int character);
void cui_put_text_n(int row, int column, int n, const char* text);
void cui_repeat_char_attr(int count, int character, int attribute);
void cui_fill_box(int row, int column, int width, int height, int attribute);
void cui_draw_hline(int left, int middle, int right, int row, int column, int width);
void cui_blank_at(int row, int column, int n);
void cui_frame_box(int row, int column, int width, int height, int style);
int cui_open_clear_framed_window(int row, int column, int width, int height, int style);
void cui_fill_frame_box(int row, int column, int width, int height, int style);
int cui_row_from_bottom(int n);
// The only binding that takes the column first.
void cui_set_cursor(int column, int row);
void cui_write_char(int character);
void cui_write_text(const char* text);
void cui_write_text_n(const char* text, int n);
int cui_open_window(int row, int column, int width, int height);

void put_text_color(int row, int column, const char* text, int attribute);
// One key: a character's code, the negative scan code of an extended key,
// 0 for Esc, 255 for a consumed hot key.
int read_key_signed();
void put_label_reversed(int row, int column, const char* text, bool open);
void show_text_box(int row, int column, const char* text, int length, int width, bool marker);
void cursor_off_screen();
// The data path (trailing blanks cut) followed by the mask; out holds at
// least 31 + the mask's length + 1 bytes.
void make_dir_mask(char* out, const char* mask);

}  // namespace qor
