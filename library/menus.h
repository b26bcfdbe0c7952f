// Menus and pick lists: the menu engine (one key per call, the caller reads
// the keys), the cursor arithmetic of every scrolling grid, the pick list of
// fixed-length names in far memory, and the small drawing routines of the
// options panel and of the matrix editor's screens.
//
// Screen output goes through the write position, the current attribute and
// the colour slots; nothing here opens or closes a window.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qor {

// ---------------------------------------------------------------- records
// A menu's drawing model, one byte string (0-based positions):
//   0            screen row of the first item row
//   1            row step from one item row to the next (1 = adjacent)
//   2            n, the number of items
//   3            k, the number of item columns
//   4 .. 3+k     each item column's first screen column
//   4+k .. 3+2k  how many items each item column holds (they add up to n)
//   4+2k ..      the length of each item text, item 1 first (0: an empty
//                slot, not drawn, no hot key, still numbered)
//   then         the n texts back to back
// Items are numbered column by column.  A text's first character is its hot
// key (exact case); a text beginning with "F" answers instead to the
// function key of its second character ("F1".."F9", and "F10" when its third
// character is "0").
using menu_descriptor = std::span<const uint8_t>;
// A menu's navigation model: rows x cols bytes, column by column (cell
// (r, c) is byte (c - 1) x rows + r - 1); each the item shown there, 0 empty.
using menu_grid = std::span<const uint8_t>;
// Bit i - 1 set: item i is chosen (menus of at most 32 items).
using selection_set = uint32_t;
// Leading bytes: 1-based positions, inside the same string, of consecutive
// texts; text k runs from p(k) to p(k + 1) - 1 (m texts, m + 1 positions).
using option_text_table = std::span<const uint8_t>;

// ---------------------------------------------------------------- menu_select
// Modes: 0 a stand-alone menu whose arrows wrap; 1 and 2 vertical menus
// that hand the cursor on at their ends (2 keeps other extended keys); 3 a
// horizontal menu whose Left and Right act as Up and Down.
enum menu_mode : int {
  menu_standalone = 0,
  menu_vertical = 1,
  menu_vertical_keep = 2,
  menu_horizontal = 3,
};

// Results.
enum menu_result : int16_t {
  menu_stay = 0,        // the key was used inside the menu
  menu_past_end = 1,    // left past the end
  menu_past_start = 2,  // left past the start
  menu_other_key = 3,   // the caller handles the key
};

// Draws every item: the current one in current_attribute, chosen ones in
// chosen_attribute (each as a blank, the text and a blank), the others in
// slot 1 with their hot-key part in slot 3.
void draw_menu_items(int current, selection_set selection, menu_descriptor descriptor, int current_attribute,
                     int chosen_attribute);
// The drawing step of a menu, of draw_menu_items' form (a menu may draw its
// items its own way).
using menu_items_drawer = void (*)(int current, selection_set selection, menu_descriptor descriptor,
                                   int current_attribute, int chosen_attribute);

// What stays the same from one key to the next: how the menu behaves, its
// drawing model and its navigation model.  The caller keeps the two models
// consistent.
struct menu_description {
  int mode = menu_standalone;
  menu_descriptor descriptor;
  menu_grid grid;
  int rows = 0, cols = 0;  // the grid's size
  int multi = 1;           // above 1: Space toggles the current item in the selection set
  menu_items_drawer drawer = draw_menu_items;
};

// What the caller keeps between keys and the engine moves.
struct menu_cursor {
  int16_t row = 1, col = 1;  // the cursor's cell in the grid
  int16_t current = 0;       // the highlighted item, 0 none
  selection_set selection = 0;
};

// One key: a scan code when extended, else a character.  The engine may
// rewrite the code (Home and PgUp become Up, End and PgDn Down, in mode 3
// Right Down and Left Up) and callers read the rewritten value.
struct menu_key {
  bool extended = false;
  int16_t code = 0;
};

// Draws the menu as the cursor has it: its current item and its selection.
// A menu is drawn so before its first key.
void draw_menu(const menu_description& menu, const menu_cursor& cursor);

// Applies one key to a menu and redraws it.
//
// Refused, with the mode's result for leaving on that key and with nothing
// changed or drawn: a mode outside 0..3 (result 3); any key on a grid that
// holds no item; Space with multi > 1 when current is outside 1..32, since
// the item has no bit in the selection set.
menu_result menu_select(const menu_description& menu, menu_cursor& cursor, menu_key& key);

// ---------------------------------------------------------------- step_in_view
// One step of a cursor along a line of total places seen through a view of
// shown places (at most total): pos is the cursor's place in the view (from
// 1), first how many places lie before the view.  back and forward move the
// cursor one place, the view following it past an edge; page_back and
// page_forward move it to the view's edge, and from there the view by a
// page less one.  With scroll the view moves instead while it can.  At the
// line's start or end nothing changes and the outcome says which.
enum class view_step { back, forward, page_back, page_forward };
enum class view_outcome { moved, start_edge, end_edge };
view_outcome step_in_view(view_step step, int16_t& pos, int16_t& first, int shown, int total, bool scroll);

// ---------------------------------------------------------------- grid_move
// Cursor movement in a grid seen through a view.  row and col are the
// cursor's cell inside the view, first_row and first_col how many grid rows
// and columns lie above and left of it.  0: the key moved the cursor or the
// view; 1: not a movement key, or the move would leave the grid (nothing
// changes).  With Scroll Lock on and no wrap the view moves and the cursor
// stays.  A view larger than the grid counts as the grid's size; a cursor
// outside the view moves only with Home and End.
int grid_move(int key, int16_t& row, int16_t& col, int16_t& first_row, int16_t& first_col, int shown_rows,
              int shown_cols, int total_rows, int total_cols, bool wrap);

// ---------------------------------------------------------------- list_select
// A pick list of count names of name_length bytes each at the far address
// names, laid out row by row in the area (top_row, left_col, width, height).
// index: 0 on the first call; on return the picked name's number (1-based),
// its negation when Space ended the list, 0 when Esc ended it.  A call with
// index non-zero goes on with the previous call's cursor and scroll
// position.  An area too small for one name, or an empty list, gives 0 at
// once without drawing.
void list_select(int top_row, int left_col, int width, int height, const char* names, int name_length, int count,
                 int16_t& index);
// Forgets the list's cursor and scroll position (tests, start-up).
void reset_list_select();

// ---------------------------------------------------------------- small drawing routines
// Text k of an option table as an option line's value, highlighted (slot 6)
// on the row being worked on (progress_row), else slot 2.  A k that names no
// text of the table shows an empty value.
void draw_option_value(int row, int col, int width, int k, option_text_table table);
// Blanks characters from .. from + count - 1 (1-based) of text; nothing
// when count < 1; never outside the text.
void blank_field_range(std::span<char> text, int from, int count);

// Used by the module side (qor_mat and qor_cus).
// An option row showing text 2 or 3 for those choices, else text 1 (each
// at most 40 characters); highlighted on the row being worked on.
void show_choice_row(int row, int col, int width, int choice, int length1, const char* text1, int length2,
                     const char* text2, int length3, const char* text3);
// A framed window with a rule under its title rows (row + top_rule) and,
// near its foot (row + height - bottom_rule), a second tee rule (style < 0)
// or the end of one box and the start of the next (style > 0).  |style| > 10
// leaves out the module tag; otherwise windows 79 or more wide show it on
// their second row.
void draw_frame_window(int row, int col, int width, int height, int top_rule, int bottom_rule, int style);
// The key hint "F9 - help   <esc> ".
void draw_subwindow(int row, int col);
// The column beside a scrolling list (2 rows, or 4 when count > 1): bars
// while the list is inactive, arrows while it is active.
void draw_bar_marker(int row, int col, int count);
void draw_double_bar_marker(int row, int col, int count);
void draw_scroll_arrows(int row, int col, int count);

// ---------------------------------------------------------------- building menus
// One item column of a menu: its first screen column and its item texts
// (an empty text is an empty slot).
struct menu_column_texts {
  int start_column;
  std::vector<std::string> texts;
};
// The descriptor of a menu whose item columns are given left to right.
std::vector<uint8_t> make_menu_descriptor(int first_row, int row_step, const std::vector<menu_column_texts>& columns);
// The grid that mirrors a descriptor: item column i is grid column i, its
// j-th item grid row j; rows is the longest column, shorter columns end in
// empty cells.
std::vector<uint8_t> make_menu_grid(menu_descriptor descriptor, int& rows, int& cols);

}  // namespace qor
