// qor_com's full-screen program editor: the key loop, the editing routines
// on the line records, the text area and the status line.
//
// Screen: the text area is rows 1..rows-1 while the split-screen help is
// hidden and rows 13..rows-1 while it is shown; the last row is the status
// line.  Text line n stands on row first text row + n - first shown line.
#pragma once

#include <cstdint>

#include "library/keys.h"
#include "qpl/editor_text.h"

namespace qor {

// Signed key codes as read_key_signed gives them: a character is its code,
// an extended key the negative of its scan code, Esc 0.
enum editor_key : int {
  key_esc = 0,
  key_backspace = char_backspace,
  key_tab = char_tab,
  key_enter = char_enter,
  key_ctrl_backspace = char_ctrl_backspace,
  key_hot_key_used = kConsumedKey,  // the key reader used the key up itself
  key_alt_r = signed_code(scan_alt_r), key_alt_t = signed_code(scan_alt_t), key_alt_p = signed_code(scan_alt_p),
  key_alt_s = signed_code(scan_alt_s), key_alt_d = signed_code(scan_alt_d), key_alt_h = signed_code(scan_alt_h),
  key_alt_l = signed_code(scan_alt_l), key_alt_c = signed_code(scan_alt_c), key_alt_v = signed_code(scan_alt_v),
  key_alt_b = signed_code(scan_alt_b), key_alt_m = signed_code(scan_alt_m),
  key_f1 = signed_code(scan_f1), key_f2 = signed_code(scan_f2), key_f3 = signed_code(scan_f3),
  key_f4 = signed_code(scan_f4), key_f5 = signed_code(scan_f5), key_f6 = signed_code(scan_f6),
  key_f7 = signed_code(scan_f7), key_f8 = signed_code(scan_f8), key_f9 = signed_code(scan_f9),
  key_f10 = signed_code(scan_f10),
  key_home = signed_code(scan_home), key_up = signed_code(scan_up), key_pgup = signed_code(scan_pgup),
  key_left = signed_code(scan_left), key_right = signed_code(scan_right), key_end = signed_code(scan_end),
  key_down = signed_code(scan_down), key_pgdn = signed_code(scan_pgdn), key_ins = signed_code(scan_ins),
  key_del = signed_code(scan_del),
  key_ctrl_pgdn = signed_code(scan_ctrl_pgdn), key_ctrl_pgup = signed_code(scan_ctrl_pgup),
};

// The help window takes rows 1..12 while shown.
constexpr int kHelpWindowRows = 12;

// ---------------------------------------------------------------- set-up and state
// Stores the store, the limit, the help lines and the review callback; no
// lines, cursor at 1/1, help hidden (it starts at help line 1), insert mode.
void editor_setup(editor_line* store, int16_t line_limit, const char* const* help_table, int16_t help_count,
                  review_callback_fn review);
// One empty line, present and saved, then the editor.
void editor_new_text();
// The status-line name (kept by pointer) and the line count.
void editor_set_name(const char* name, int16_t line_count);
bool text_present();
bool text_saved();
// The program files set and clear the flag bits (present, saved).
void set_text_flags(uint8_t bits);
void clear_text_flags(uint8_t bits);
// The cursor on (line, column), both clamped to the text; the line is shown
// on the tenth text row.
void editor_goto(int16_t line, int16_t column);

// The key loop, until Esc.
void edit_text();
void enter_editor();
// The help window when shown, the text rows and the status line.
void redraw_editor();

// ---------------------------------------------------------------- editing routines
// Each keeps a marked block's marks on their characters.
// Inserts one character; lines touched (0: refused, the text is full).
int insert_char(int line, int column, int character);
// Inserts n characters at one position so that they read in order; the
// largest number of lines touched.  All or nothing: 0 when the text has no
// room for all n.
int insert_string(int line, int column, const char* text, int n);
// Characters that can still be inserted at the line before the text would
// need more than its line limit.
int insert_room(int line);
// Removes the line; the only line of a text is emptied instead.
void delete_text_line(int line);
// Appends what fits of the next line; 1 when the next line moved whole and
// was removed, 0 when part of it stays.
int join_lines(int line);
// Leading blanks among the first column-1 characters.
int leading_blanks(const char* characters, int column);
// Clears the saved flag.
void mark_text_changed();

// ---------------------------------------------------------------- screen
int first_text_row();
int last_text_row();
void draw_text_line(int row, int line);
void draw_text_rows(int first_row, int last_row);
// Scrolls the text rows by one and draws the line on the vacated row;
// direction <= 0 up, otherwise down.
void scroll_text_rows(int first_row, int last_row, int line, int direction);
// Up when direction <= 0, down otherwise; a one-row area is blanked.
void scroll_area(int row, int column, int width, int height, int direction);
void draw_editor_status(int row);
// Puts the hardware cursor on the cursor's cell.
void place_editor_cursor();

}  // namespace qor
