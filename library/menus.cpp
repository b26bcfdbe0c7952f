// Menus, grid movement, the pick list and their small drawing routines.
#include "library/menus.h"

#include <algorithm>
#include <cstring>

#include "library/dos.h"
#include "library/keys.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/windows.h"

namespace qor {

namespace {

// An "F" item's second character c answers to the function key c ("1" is
// F1, the scan code c + 10); a third character "0" makes it F10.
constexpr int kFunctionItemOffset = scan_f1 - '1';
// Width of selection_set. Shifting a 32-bit value by 32 or more is undefined, so both places that
// turn an item number into a bit test against this first.
constexpr int kSelectionBits = 32;

int16_t word(int value) { return static_cast<int16_t>(value); }

// ---------------------------------------------------------------- descriptor

struct menu_item {
  const char* text = nullptr;
  int length = 0;
  bool placed = false;  // inside one of the item columns
  int row = 0, column = 0;
};

// Reading past the end yields 0, so a truncated descriptor gives empty columns and zero lengths,
// and callers need no bounds tests of their own.
uint8_t byte_at(menu_descriptor d, size_t i) { return i < d.size() ? d[i] : 0; }

// The items of a descriptor.  Whatever the byte string lacks counts as
// empty: a length beyond its end is 0, a text that would run past it is an
// empty slot, items beyond the column counts are not drawn.
std::vector<menu_item> menu_items(menu_descriptor d) {
  // Without the four header bytes there is nothing to number, so the menu has no items. The texts
  // returned below point into the descriptor's own bytes and are valid only as long as those bytes
  // are.
  if (d.size() < 4) return {};
  const int first_row = d[0], step = d[1], n = d[2], k = d[3];
  std::vector<menu_item> items(static_cast<size_t>(n));
  // Two tables of k bytes each precede the lengths. With k = 2 and n = 5 the starts sit at 4 and
  // 5, the counts at 6 and 7, the lengths at 8 to 12, and the texts begin at 13.
  const size_t lengths_at = 4 + 2 * static_cast<size_t>(k);
  size_t text_at = lengths_at + static_cast<size_t>(n);
  for (int g = 0; g < n; ++g) {
    int length = byte_at(d, lengths_at + static_cast<size_t>(g));
    if (text_at + static_cast<size_t>(length) <= d.size()) {
      items[static_cast<size_t>(g)].text = reinterpret_cast<const char*>(d.data() + text_at);
      items[static_cast<size_t>(g)].length = length;
    }
    // Advanced even when the text did not fit. The offset then lies beyond the end, so every later
    // item stays empty too instead of picking up misaligned bytes.
    text_at += static_cast<size_t>(length);
  }
  int g = 0;
  // g runs on across the columns, which gives the column-by-column numbering. Counts adding up to
  // more than n are cut off at n; with a smaller sum the remaining items keep placed false, yet
  // hot_key_item can still find them.
  for (int i = 0; i < k && g < n; ++i) {
    const int start = byte_at(d, 4 + static_cast<size_t>(i));
    const int held = byte_at(d, 4 + static_cast<size_t>(k + i));
    for (int j = 0; j < held && g < n; ++j, ++g) {
      menu_item& it = items[static_cast<size_t>(g)];
      it.placed = true;
      // With first_row 5 and step 2, the third item of a column (j = 2) lands on row 9.
      it.row = first_row + j * step;
      it.column = start;
    }
  }
  return items;
}

// The length test comes first because an empty item has a null text.
bool is_function_item(const menu_item& it) { return it.length > 0 && it.text[0] == 'F'; }

// The function key an "F" item answers to; -1 for an "F" alone.
int function_item_key(const menu_item& it) {
  if (it.length < 2) return -1;
  if (it.length >= 3 && it.text[2] == '0') return scan_f10;
  return static_cast<uint8_t>(it.text[1]) + kFunctionItemOffset;
}

// The lowest item number answering to the key, or 0.
int hot_key_item(const std::vector<menu_item>& items, bool extended, int key) {
  // A function item answers to extended keys alone, so typing the letter F does not pick it. Any
  // other item answers to characters alone, compared exactly as stored. The index is turned into
  // the 1-based item number on return, leaving 0 free for no match.
  for (size_t g = 0; g < items.size(); ++g) {
    const menu_item& it = items[g];
    if (it.length == 0) continue;
    if (is_function_item(it) ? extended && function_item_key(it) == key
                             : !extended && static_cast<uint8_t>(it.text[0]) == key)
      return static_cast<int>(g) + 1;
  }
  return 0;
}

// ---------------------------------------------------------------- grid

int grid_cell(menu_grid grid, int rows, int cols, int r, int c) {
  // Positions are 1-based and stored column by column: with 3 rows, cell (2, 2) is byte 3 + 1 = 4.
  // Cells outside the grid, or beyond the bytes supplied, read as empty.
  if (r < 1 || r > rows || c < 1 || c > cols) return 0;
  size_t i = static_cast<size_t>(c - 1) * static_cast<size_t>(rows) + static_cast<size_t>(r - 1);
  return i < grid.size() ? grid[i] : 0;
}

// menu_select_drawn_by relies on this before it searches: a wrapping cursor would circle forever
// among empty cells. With no rows or no columns the loops do not run and the answer is false.
bool grid_has_item(menu_grid grid, int rows, int cols) {
  for (int c = 1; c <= cols; ++c)
    for (int r = 1; r <= rows; ++r)
      if (grid_cell(grid, rows, cols, r, c) != 0) return true;
  return false;
}

// ---------------------------------------------------------------- leaving a menu

// Which column of the leaving table a key falls in.
enum leave_case : int {
  leave_unmatched,   // unmatched function key, or the item has no cell
  leave_character,   // any other character key
  leave_up,          // extended Up, after rewriting
  leave_down,        // extended Down, after rewriting
  leave_extended,    // any other extended key
  leave_cases,
};

// What leave in menu_select_drawn_by does besides setting the result. Apart from restore, these
// leave the cursor's cell where the last move put it.
enum class leave_action {
  restore,     // the cursor's cell back, nothing drawn
  quiet,       // nothing drawn
  clear_draw,  // no item highlighted, drawn
  keep_draw,   // the current item kept, drawn
};

struct leave_rule {
  int16_t result;
  leave_action action;
};

// Rows are indexed by mode, 0 to 3, and columns by leave_case, so the order here must follow both
// enums. For example, Down off the end of a menu_vertical menu reads row 1, column leave_down: the
// result is menu_past_end and the highlight is cleared and redrawn.
constexpr leave_rule kLeavingTable[4][leave_cases] = {
    {{menu_other_key, leave_action::restore},
     {menu_other_key, leave_action::restore},
     {menu_other_key, leave_action::quiet},
     {menu_other_key, leave_action::quiet},
     {menu_other_key, leave_action::quiet}},
    {{menu_past_end, leave_action::clear_draw},
     {menu_past_end, leave_action::clear_draw},
     {menu_past_start, leave_action::clear_draw},
     {menu_past_end, leave_action::clear_draw},
     {menu_other_key, leave_action::keep_draw}},
    {{menu_past_end, leave_action::clear_draw},
     {menu_past_end, leave_action::clear_draw},
     {menu_past_start, leave_action::clear_draw},
     {menu_past_end, leave_action::clear_draw},
     {menu_stay, leave_action::keep_draw}},
    {{menu_other_key, leave_action::clear_draw},
     {menu_other_key, leave_action::clear_draw},
     {menu_past_start, leave_action::clear_draw},
     {menu_past_end, leave_action::clear_draw},
     {menu_stay, leave_action::clear_draw}},
};

struct key_rewrite {
  int from, to;
};

// Keys that leave a menu, as Up or Down.
constexpr key_rewrite kLeavingRewrites[] = {
    {scan_home, scan_up}, {scan_pgup, scan_up}, {scan_end, scan_down}, {scan_pgdn, scan_down}};
// Applied after kLeavingRewrites and in menu_horizontal alone, so Left off the start of a
// horizontal menu is reported as Up with menu_past_start.
constexpr key_rewrite kHorizontalRewrites[] = {{scan_right, scan_down}, {scan_left, scan_up}};

// A move that landed on an empty cell is repeated with another key, so that
// the cursor settles on the nearest item in reading order.
enum class at_column { any, first, last };
// One repeat rule: from is the key that just landed on an empty cell, where limits the rule to the
// first or last grid column, and to is the key for the next attempt.
struct empty_cell_rewrite {
  int from;
  at_column where;
  int to;
};
// Repeated keys must keep heading towards an edge or an item. Home, which lands in the top left
// cell, goes on as Down, and End, which lands in the bottom right one, goes on as Up.
constexpr empty_cell_rewrite kEmptyCellRewrites[] = {
    {scan_left, at_column::first, scan_up},  {scan_right, at_column::last, scan_down},
    {scan_pgup, at_column::any, scan_up},    {scan_end, at_column::any, scan_up},
    {scan_pgdn, at_column::any, scan_down},  {scan_home, at_column::any, scan_down},
    {scan_ctrl_left, at_column::any, scan_left}, {scan_ctrl_right, at_column::any, scan_right},
};

// Makes one substitution per call. Left on an empty cell in column 1 becomes Up, while in column 2
// it stays Left and the next move carries on to column 1.
int rewrite_in_empty_cell(int key, int col, int cols) {
  for (const auto& r : kEmptyCellRewrites) {
    if (r.from != key) continue;
    if (r.where == at_column::first && col != 1) continue;
    if (r.where == at_column::last && col != cols) continue;
    return r.to;
  }
  return key;
}

// The extended key as it leaves the menu, and its column of the table.
leave_case leaving_extended_key(int mode, int16_t& key) {
  // key is a reference, so the rewritten code reaches the caller of the menu. None of the
  // replacement codes appears as a source in these tables, so a key is changed at most once.
  for (const auto& r : kLeavingRewrites)
    if (key == r.from) key = word(r.to);
  if (mode == menu_horizontal)
    for (const auto& r : kHorizontalRewrites)
      if (key == r.from) key = word(r.to);
  if (key == scan_up) return leave_up;
  if (key == scan_down) return leave_down;
  return leave_extended;
}

bool is_function_key(bool extended, int key) { return extended && key >= scan_f1 && key <= scan_f10; }

}  // namespace

// ---------------------------------------------------------------- menu_select

void draw_menu(const menu_description& menu, const menu_cursor& cursor) {
  menu.drawer(cursor.current, cursor.selection, menu.descriptor, colour_table[slot_reversed],
              colour_table[slot_active_keys]);
}

menu_result menu_select(const menu_description& menu, menu_cursor& cursor, menu_key& pressed) {
  const int mode = menu.mode, rows = menu.rows, cols = menu.cols;
  const menu_grid grid = menu.grid;
  int16_t &row = cursor.row, &col = cursor.col, &current = cursor.current;
  const bool key_is_extended = pressed.extended;
  int16_t& key = pressed.code;
  const std::vector<menu_item> items = menu_items(menu.descriptor);
  auto draw = [&] { draw_menu(menu, cursor); };
  if (mode < menu_standalone || mode > menu_horizontal) return menu_other_key;
  // A refused call gives the result for leaving on its key and changes
  // nothing else: no cell to move to (an empty grid would be searched
  // forever), or no bit for the current item.
  auto refuse = [&](leave_case c) { return static_cast<menu_result>(kLeavingTable[mode][c].result); };
  if (!grid_has_item(grid, rows, cols)) {
    if (is_function_key(key_is_extended, key)) return refuse(leave_unmatched);
    if (key_is_extended) return refuse(leaving_extended_key(mode, key));
    return refuse(leave_character);
  }

  const int16_t saved_row = row, saved_col = col, saved_current = current;
  auto leave = [&](leave_case c) {
    const leave_rule& rule = kLeavingTable[mode][c];
    switch (rule.action) {
      case leave_action::restore:
        row = saved_row;
        col = saved_col;
        break;
      case leave_action::quiet:
        break;
      case leave_action::clear_draw:
        current = 0;
        draw();
        break;
      case leave_action::keep_draw:
        draw();
        break;
    }
    return static_cast<menu_result>(rule.result);
  };
  // The cursor goes to the first cell, row by row, that shows current.
  auto settle = [&] {
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= cols; ++c)
        if (grid_cell(grid, rows, cols, r, c) == current) {
          row = word(r);
          col = word(c);
          draw();
          return menu_stay;
        }
    row = saved_row;
    col = saved_col;
    current = saved_current;
    return leave(leave_unmatched);
  };

  if (is_function_key(key_is_extended, key)) {
    int g = hot_key_item(items, true, key);
    if (g == 0) return leave(leave_unmatched);
    current = word(g);
    return settle();
  }

  if (key_is_extended) {
    const bool wrap = mode == menu_standalone && pointer_settings.key_from_mouse == 0;
    // Ends: with a non-empty grid every key either stops at an edge or, with
    // wrap, comes round to an item.
    for (;;) {
      int16_t first_row = 0, first_col = 0;
      if (grid_move(key, row, col, first_row, first_col, rows, cols, rows, cols, wrap) != 0) break;
      current = word(grid_cell(grid, rows, cols, row, col));
      if (current != 0) return settle();
      key = word(rewrite_in_empty_cell(key, col, cols));
    }
    return leave(leaving_extended_key(mode, key));
  }

  if (int g = hot_key_item(items, false, key); g != 0) {
    current = word(g);
    return settle();
  }
  if (menu.multi > 1 && key == char_space) {
    if (current < 1 || current > kSelectionBits) return refuse(leave_character);
    cursor.selection ^= selection_set{1} << (current - 1);
    draw();
    return menu_stay;
  }
  return leave(leave_character);
}

void draw_menu_items(int current, selection_set selection, menu_descriptor descriptor, int current_attribute,
                     int chosen_attribute) {
  const std::vector<menu_item> items = menu_items(descriptor);
  for (size_t i = 0; i < items.size(); ++i) {
    const menu_item& it = items[i];
    if (!it.placed || it.length == 0) continue;
    const int g = static_cast<int>(i) + 1;
    // The range test must stay in front of the shift. Items numbered above 32 are drawn but cannot
    // appear chosen.
    const bool chosen = g <= kSelectionBits && ((selection >> (g - 1)) & 1u) != 0;
    // One column early, so that after the leading blank the text starts at it.column. Both
    // branches cover the same length + 2 cells, so redrawing an item wipes its former highlight.
    set_write_pos(it.row, it.column - 1);
    if (g == current || chosen) {
      // When an item is both current and chosen, the current attribute wins.
      set_attr(g == current ? current_attribute : chosen_attribute);
      write_char(' ');
      write_chars(it.length, it.text);
      write_char(' ');
      colour_normal();
    } else {
      colour_normal();
      write_char(' ');
      // The hot-key part is three characters for a function item, enough for F10, shortened when
      // the text itself is shorter; otherwise it is one character.
      write_span(is_function_item(it) ? std::min(3, it.length) : 1, it.length, it.text);
      write_char(' ');
    }
  }
}

// ---------------------------------------------------------------- step_in_view and grid_move

view_outcome step_in_view(view_step s, int16_t& pos, int16_t& first, int shown, int total, bool scroll) {
  switch (s) {
    case view_step::back:
      if (first + pos == 1) return view_outcome::start_edge;
      if (scroll && first > 0) {
        --first;
      } else if (--pos == 0) {
        pos = 1;
        --first;
      }
      return view_outcome::moved;
    case view_step::forward:
      if (first + pos == total) return view_outcome::end_edge;
      if (scroll && first + shown < total) {
        ++first;
      } else if (++pos > shown) {
        ++first;
        pos = word(shown);
      }
      return view_outcome::moved;
    case view_step::page_back:
      if (scroll && first > 0) {
        first = word(std::max(0, first - shown));
      } else if (pos != 1) {
        pos = 1;
      } else if (first == 0) {
        return view_outcome::start_edge;
      } else {
        first = word(std::max(0, first - shown + 1));
        pos = 1;
      }
      return view_outcome::moved;
    case view_step::page_forward:
      if (scroll && first + shown < total) {
        first = word(std::min(first + shown, total - shown));
      } else if (pos != shown) {
        pos = word(shown);
      } else if (total - shown <= first) {
        return view_outcome::end_edge;
      } else {
        first = word(std::min(total - shown, first + shown - 1));
        pos = word(shown);
      }
      return view_outcome::moved;
  }
  return view_outcome::moved;
}

namespace {

struct movement_key {
  int key;
  bool on_rows;
  view_step step;
};
constexpr movement_key kMovementKeys[] = {
    {scan_up, true, view_step::back},          {scan_down, true, view_step::forward},
    {scan_pgup, true, view_step::page_back},   {scan_pgdn, true, view_step::page_forward},
    {scan_left, false, view_step::back},       {scan_right, false, view_step::forward},
    {scan_ctrl_left, false, view_step::page_back}, {scan_ctrl_right, false, view_step::page_forward},
};

}  // namespace

int grid_move(int key, int16_t& row, int16_t& col, int16_t& first_row, int16_t& first_col, int shown_rows,
              int shown_cols, int total_rows, int total_cols, bool wrap) {
  if (total_rows < 1 || total_cols < 1 || shown_rows < 1 || shown_cols < 1) return 1;
  const int vr = std::min(shown_rows, total_rows), vc = std::min(shown_cols, total_cols);
  const bool scroll = shared_state.scroll_lock_on != 0 && !wrap;
  if (key == scan_home) {
    first_row = first_col = 0;
    row = col = 1;
    return 0;
  }
  if (key == scan_end) {
    first_row = word(total_rows - vr);
    first_col = word(total_cols - vc);
    row = word(vr);
    col = word(vc);
    return 0;
  }
  const movement_key* m = nullptr;
  for (const auto& k : kMovementKeys)
    if (k.key == key) m = &k;
  if (m == nullptr) return 1;
  // A cursor or view outside the grid has no neighbour to go to.
  if (row < 1 || row > vr || col < 1 || col > vc || first_row < 0 || first_row > total_rows - vr ||
      first_col < 0 || first_col > total_cols - vc)
    return 1;

  view_outcome o = m->on_rows ? step_in_view(m->step, row, first_row, vr, total_rows, scroll)
                              : step_in_view(m->step, col, first_col, vc, total_cols, scroll);
  if (o == view_outcome::moved) return 0;
  if (!wrap) return 1;
  // Wrapping goes on in the neighbouring column (rows) or row (columns).
  if (m->on_rows) {
    if (o == view_outcome::start_edge) {
      col = word(col == 1 ? vc : col - 1);
      row = word(vr);
    } else {
      col = word(col == vc ? 1 : col + 1);
      row = 1;
    }
  } else {
    if (o == view_outcome::start_edge) {
      row = word(row == 1 ? vr : row - 1);
      col = word(vc);
    } else {
      row = word(row == vr ? 1 : row + 1);
      col = 1;
    }
  }
  return 0;
}

// ---------------------------------------------------------------- list_select

namespace {

struct list_position {
  bool active = false;
  int16_t row = 1, col = 1;              // the cursor inside the view
  int16_t first_row = 0, first_col = 0;  // rows and columns above and left of it
};
// Outlives a call of list_select so that a later call can resume. It is a single copy, so all pick
// lists share one position.
list_position g_list;

struct list_layout {
  int top_row, cell_width, columns, first_column, shown_rows, all_rows;
  const char* names;
  int name_length, count;
};

// With 4 columns and first_row 2, the third cell of the top shown row is (2 + 1 - 1) * 4 + 3 = 11.
int list_number(const list_layout& l, int shown_row, int column) {
  return (g_list.first_row + shown_row - 1) * l.columns + column;
}

// Draws every shown cell; false when the cursor's cell holds no name.
bool draw_list_cells(const list_layout& l, int16_t& index) {
  const int normal = colour_table[slot_window], cursor = inverse_attr(normal);
  bool on_name = false;
  for (int i = 1; i <= l.shown_rows; ++i) {
    for (int j = 1; j <= l.columns; ++j) {
      const int number = list_number(l, i, j);
      const bool at_cursor = i == g_list.row && j == g_list.col;
      set_write_pos(l.top_row + i, l.first_column + (j - 1) * l.cell_width);
      set_attr(at_cursor ? cursor : normal);
      // Cells after the last name are still painted, to cover what stood there before. If the
      // cursor is on one, index is not set and the function returns false.
      if (number > l.count) {
        write_repeat_attr(l.name_length, ' ', at_cursor ? cursor : normal);
        continue;
      }
      std::memset(output_line, ' ', static_cast<size_t>(l.name_length));
      // The cast comes before the multiplication, so the offset is computed in ptrdiff_t and not
      // in int.
      std::memcpy(output_line, l.names + static_cast<ptrdiff_t>(number - 1) * l.name_length,
                  static_cast<size_t>(l.name_length));
      write_chars(l.name_length, output_line);
      if (at_cursor) {
        index = word(number);
        on_name = true;
      }
    }
  }
  return on_name;
}

void draw_list(const list_layout& l, int16_t& index) {
  if (draw_list_cells(l, index)) return;
  // Past the last name: onto the last name, in the last row.
  g_list.first_row = word(l.all_rows - l.shown_rows);
  g_list.row = word(l.shown_rows);
  // With 10 names in 4 columns there are 3 rows, and the last name is in column 10 - 2 * 4 = 2.
  // The second drawing then finds a name under the cursor and sets index.
  g_list.col = word(l.count - (l.all_rows - 1) * l.columns);
  draw_list_cells(l, index);
}

}  // namespace

// Clears active as well, so the next list_select starts at the first name even when index is not
// zero.
void reset_list_select() { g_list = list_position{}; }

void list_select(int top_row, int left_col, int width, int height, const char* names, int name_length, int count,
                 int16_t& index) {
  const int16_t code_on_entry = last_key_code;
  const int cell_width = name_length + 1;
  const int columns = cell_width > 1 ? (width - 1) / cell_width : 0;
  if (count < 1 || name_length < 1 || name_length > kOutputLineLength || columns < 1 || height < 3) {
    index = 0;
    return;
  }
  list_layout l{};
  l.top_row = top_row;
  l.cell_width = cell_width;
  l.columns = columns;
  l.first_column = left_col + (width - columns * cell_width) / 2 + 1;
  l.all_rows = (count - 1) / columns + 1;
  // More rows shown than the list has would let the cursor off its end.
  l.shown_rows = std::min(height - 2, l.all_rows);
  l.names = names;
  l.name_length = name_length;
  l.count = count;

  if (index == 0 || !g_list.active) g_list = list_position{true, 1, 1, 0, 0};
  g_list.first_row = word(std::clamp<int>(g_list.first_row, 0, l.all_rows - l.shown_rows));
  g_list.first_col = 0;
  g_list.row = word(std::clamp<int>(g_list.row, 1, l.shown_rows));
  g_list.col = word(std::clamp<int>(g_list.col, 1, l.columns));

  bool redraw = true;
  for (;;) {
    if (redraw) draw_list(l, index);
    redraw = false;
    uint16_t key = 0;
    while (read_raw_key(key) != 0) {
    }
    const int character = word_char(key), scan = word_scan(key);
    last_key_code = word(character != 0 ? character : scan);
    if (character == 0) {
      if (code_on_entry < 0 && scan == scan_del) break;
      redraw = grid_move(scan, g_list.row, g_list.col, g_list.first_row, g_list.first_col, l.shown_rows,
                         l.columns, l.all_rows, l.columns, false) == 0;
      continue;
    }
    if (character == char_esc) {
      index = 0;
      break;
    }
    if (character == char_space) {
      index = word(-index);
      break;
    }
    if (character == char_enter) break;
    redraw = true;
  }
  // The names were drawn through the output line; it is left blank.
  std::memset(output_line, ' ', kOutputLineLength);
  flush_input();
}

// ---------------------------------------------------------------- small drawing routines

namespace {

int highlight_attribute(int row) {
  return colour_table[row == shared_state.progress_row ? slot_reversed : slot_active_text];
}

}  // namespace

void draw_option_value(int row, int col, int width, int k, option_text_table table) {
  const int attribute = highlight_attribute(row);
  blank_at(row, col, width);
  const char* text = nullptr;
  int length = 0;
  // The first byte is where text 1 starts, right after the m + 1 position bytes, so it equals m +
  // 2. A first byte of 5 therefore means 3 texts.
  const int texts = table.empty() ? 0 : table[0] - 2;
  // Reading text k also needs position k + 1, stored at index k, so k must lie inside the table
  // itself.
  if (k >= 1 && k <= texts && static_cast<size_t>(k) < table.size()) {
    const int from = table[static_cast<size_t>(k - 1)], to = table[static_cast<size_t>(k)];
    // Positions are 1-based and to is one past the text, so to - 1 is its last byte and may equal
    // the table size. A pair out of order or out of range leaves the value empty.
    if (from >= 1 && to >= from && static_cast<size_t>(to - 1) <= table.size()) {
      text = reinterpret_cast<const char*>(table.data()) + from - 1;
      length = to - from;
    }
  }
  set_attr(attribute);
  write_char(' ');
  write_chars(length, text);
  write_char(' ');
  colour_normal();
}

void blank_field_range(std::span<char> text, int from, int count) {
  const int size = static_cast<int>(text.size());
  // Clipped at both ends: from -1 with count 4 covers -1 to 2 and blanks characters 1 and 2.
  for (int i = std::max(from, 1); i < from + count && i <= size; ++i) text[static_cast<size_t>(i - 1)] = ' ';
}

void show_choice_row(int row, int col, int width, int choice, int length1, const char* text1, int length2,
                     const char* text2, int length3, const char* text3) {
  constexpr int kChoiceText = 40;
  const int attribute = highlight_attribute(row);
  set_attr(attribute);
  set_write_pos(row, col);
  write_repeat_attr(width, ' ', attribute);
  write_char(' ');
  const char* text = choice == 2 ? text2 : choice == 3 ? text3 : text1;
  // Repeats the choice test of the line above; the two must stay in step or a text would be
  // written with another text's length.
  const int length = choice == 2 ? length2 : choice == 3 ? length3 : length1;
  // A negative length writes nothing, and a longer text is cut to 40 characters.
  write_chars(std::clamp(length, 0, kChoiceText), text);
  colour_normal();
}

void draw_frame_window(int row, int col, int width, int height, int top_rule, int bottom_rule, int style) {
  constexpr int kNoTag = 10;
  // The sign and the size of style carry separate choices. -12 gives frame 2 without the tag and a
  // tee rule at the foot; the sign is tested again further down on style itself.
  int s = style < 0 ? -style : style;
  if (s > kNoTag) {
    s -= kNoTag;
  } else if (width >= 79) {
    // Limited to the size of the array, so a stored length that is too large cannot read beyond
    // the tag.
    const int length = std::clamp<int>(shared_state.module_tag_length, 0, sizeof shared_state.module_tag);
    // Right-aligned with one column between tag and frame: for col 1, width 80 and length 10 the
    // tag covers columns 69 to 78.
    put_text_at(row + 1, col + width - length - 2, length, shared_state.module_tag);
  }
  // Anything outside the table, including a style of 0, is drawn as frame style 1.
  if (s < 1 || s > kFrameStyles) s = 1;
  const uint8_t* f = frame_style_table[s];
  colour_frames();
  frame_box(row, col, width, height, s);
  draw_hline(f[frame_left_tee], f[frame_horizontal], f[frame_right_tee], row + top_rule, col, width);
  // With row 1, height 25 and bottom_rule 3 the foot rule is on row 23, while the frame's own
  // bottom line is on row 25.
  const int foot = row + height - bottom_rule;
  if (style < 0) {
    draw_hline(f[frame_left_tee], f[frame_horizontal], f[frame_right_tee], foot, col, width);
  } else {
    // One box closes on the row above foot and the next opens on foot itself, so this form takes
    // two rows where the tee rule takes one.
    draw_hline(f[frame_bottom_left], f[frame_horizontal], f[frame_bottom_right], foot - 1, col, width);
    draw_hline(f[frame_top_left], f[frame_horizontal], f[frame_top_right], foot, col, width);
  }
  colour_normal();
}

void draw_subwindow(int row, int col) {
  // The counts 2 and 5 mark the leading characters shown as the key part, F9 here and esc with its
  // brackets in the next call, which continues from the current write position.
  put_text_span(row, col, 2, 12, "F9 - help   ");
  write_span(5, 6, "<esc> ");
}

namespace {

// The array sizes match the loops in draw_marker, one byte per screen row from the top down.
struct marker_look {
  int slot;
  uint8_t two[2];   // a count of 1 or less
  uint8_t four[4];  // a count above 1
};
constexpr marker_look kBarMarker = {slot_frames, {0xB3, 0xB3}, {0xB3, 0xB3, 0xB3, 0xB3}};
constexpr marker_look kDoubleBarMarker = {slot_frames, {0xBA, 0xBA}, {0xBA, 0xBA, 0xBA, 0xBA}};
constexpr marker_look kScrollArrows = {slot_reversed, {0x18, 0x19}, {0x18, 0x1A, 0x1B, 0x19}};

// count only chooses between the two heights: 0 and 1 both paint 2 rows, and 5 paints 4 just as 2
// does.
void draw_marker(const marker_look& look, int row, int col, int count) {
  set_attr(colour_table[look.slot]);
  if (count > 1)
    for (int i = 0; i < 4; ++i) put_char_at(row + i, col, look.four[i]);
  else
    for (int i = 0; i < 2; ++i) put_char_at(row + i, col, look.two[i]);
  colour_normal();
}

}  // namespace

// The three markers share one geometry, so for the same count each overwrites another cell by cell
// when a list changes state.
void draw_bar_marker(int row, int col, int count) { draw_marker(kBarMarker, row, col, count); }
void draw_double_bar_marker(int row, int col, int count) { draw_marker(kDoubleBarMarker, row, col, count); }
void draw_scroll_arrows(int row, int col, int count) { draw_marker(kScrollArrows, row, col, count); }

// ---------------------------------------------------------------- building menus

std::vector<uint8_t> make_menu_descriptor(int first_row, int row_step, const std::vector<menu_column_texts>& columns) {
  // Values above 255 are stored as 255. A negative row or column also ends up as 255, because it
  // becomes a huge size_t first.
  auto byte = [](size_t v) { return static_cast<uint8_t>(std::min<size_t>(v, 255)); };
  // The third byte is a placeholder for the item count, filled in once the columns have been added
  // up.
  std::vector<uint8_t> d{byte(static_cast<size_t>(first_row)), byte(static_cast<size_t>(row_step)), 0,
                         byte(columns.size())};
  size_t n = 0;
  // The order of these loops is the layout menu_items reads back. Columns of 2 and 1 texts put
  // starts at 4 and 5, counts at 6 and 7, lengths at 8 to 10 and texts from 11.
  for (const auto& c : columns) d.push_back(byte(static_cast<size_t>(c.start_column)));
  for (const auto& c : columns) {
    d.push_back(byte(c.texts.size()));
    n += c.texts.size();
  }
  d[2] = byte(n);
  for (const auto& c : columns)
    for (const auto& t : c.texts) d.push_back(byte(t.size()));
  for (const auto& c : columns)
    for (const auto& t : c.texts) d.insert(d.end(), t.begin(), t.begin() + std::min<size_t>(t.size(), 255));
  return d;
}

std::vector<uint8_t> make_menu_grid(menu_descriptor descriptor, int& rows, int& cols) {
  const int k = byte_at(descriptor, 3);
  rows = 0;
  // The longest column sets the number of rows. With no columns, rows and cols are 0 and the grid
  // is empty, which menu_select refuses.
  for (int i = 0; i < k; ++i) rows = std::max<int>(rows, byte_at(descriptor, 4 + static_cast<size_t>(k + i)));
  cols = k;
  std::vector<uint8_t> grid(static_cast<size_t>(rows) * static_cast<size_t>(cols), 0);
  int g = 0;
  for (int i = 0; i < k; ++i) {
    const int held = byte_at(descriptor, 4 + static_cast<size_t>(k + i));
    // Uses the numbering of menu_items and the cell order of grid_cell: columns of 2 and 1 items
    // give the bytes 1, 2, 3, 0. Empty slots take a number too, so later items keep theirs.
    for (int j = 0; j < held; ++j) grid[static_cast<size_t>(i * rows + j)] = static_cast<uint8_t>(++g);
  }
  return grid;
}

}  // namespace qor
