#include "qpl/editor.h"

#include <cstring>

#include "library/bindings.h"
#include "library/keys.h"
#include "library/messages.h"
#include "library/numbers.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/windows.h"
#include "qpl/editor_blocks.h"
#include "qpl/editor_help.h"

namespace qor {

namespace {

constexpr char kLimitMessage[] = " Text size limit exceeded.";
constexpr char kStatusTemplate[] =
    "File:              Line:     Column:                                    F9-Help ";
static_assert(sizeof kStatusTemplate - 1 == kScreenColumns);
constexpr int kStatusNameColumn = 6;
constexpr int kStatusNameWidth = 13;  // up to the blank before "Line:"
constexpr int kStatusLineColumn = 25;
constexpr int kStatusColumnColumn = 37;
constexpr int kStatusModeColumn = 41;
constexpr int kStatusNumberFlags = nc_no_point | nc_left | nc_full_advance;  // 38
constexpr int kF9Switch = 8;  // F9's byte in the options panel's table
constexpr int kTabBlanks = 5;

int line_length(int n) { return line_record(n).length; }
// The last column the cursor may take on line n: just past its end, at most 80.
int max_column(int n) {
  // A line of 30 characters allows column 31, where typing appends; a full line stops at 80.
  int c = line_length(n) + 1;
  return c > kEditorLineChars ? kEditorLineChars : c;
}
int text_rows() { return last_text_row() - first_text_row() + 1; }
bool insert_on() { return (editor.flags & editor_insert_mode) != 0; }

void clamp_column() {
  int m = max_column(editor.current_line);
  if (editor.current_column > m) editor.current_column = static_cast<int16_t>(m);
  if (editor.current_column < 1) editor.current_column = 1;
}

void clear_record(editor_line& r) { std::memset(&r, 0, sizeof r); }

// Opens n empty records after line `after` (0: at the top); the caller has
// checked the limit.
void open_records(int after, int n) {
  editor_line* store = editor.text_store;
  std::memmove(store + after + n, store + after, sizeof(editor_line) * static_cast<size_t>(editor.line_count - after));
  for (int i = 0; i < n; ++i) clear_record(store[after + i]);
  editor.line_count = static_cast<int16_t>(editor.line_count + n);
}

void limit_message(bool tone) {
  if (tone) sound_tones();
  message_box(kLimitMessage, 0, 0);
}

void draw_all_text() { draw_text_rows(first_text_row(), last_text_row()); }

// The row of a text line, or 0 when it is not on the screen.
int row_of_line(int line) {
  int row = first_text_row() + line - editor.first_shown_line;
  return row >= first_text_row() && row <= last_text_row() ? row : 0;
}

// Redraws lines from..to that are on the screen.
void draw_lines(int from, int to) {
  for (int n = from; n <= to; ++n)
    if (int row = row_of_line(n)) draw_text_line(row, n);
}

// Redraws from the line's row to the foot of the text area.
void draw_from_line(int line) {
  int row = first_text_row() + line - editor.first_shown_line;
  if (row < first_text_row()) row = first_text_row();
  if (row <= last_text_row()) draw_text_rows(row, last_text_row());
}

// Scrolls by one line when the cursor has just left the text area, or
// redraws the area around it after a larger jump.
void keep_cursor_shown() {
  int rows = text_rows();
  int top = editor.first_shown_line;
  int line = editor.current_line;
  if (top < 1) {
    editor.first_shown_line = 1;
    draw_all_text();
    top = 1;
  }
  if (line < top) {
    editor.first_shown_line = static_cast<int16_t>(line);
    if (top - line == 1)
      scroll_text_rows(first_text_row(), last_text_row(), line, 1);
    else
      draw_all_text();
  } else if (line > top + rows - 1) {
    editor.first_shown_line = static_cast<int16_t>(line - rows + 1);
    if (line - (top + rows - 1) == 1)
      scroll_text_rows(first_text_row(), last_text_row(), line, 0);
    else
      draw_all_text();
  }
}

// ---------------------------------------------------------------- keys

void type_character(int c) {
  if (c == kEndOfText) {
    sound_tones();  // refused as a key without a use
    return;
  }
  int line = editor.current_line, column = editor.current_column;
  if (insert_on()) {
    int touched = insert_char(line, column, c);
    if (touched == 0) return;
    mark_text_changed();
    draw_lines(line, line + touched - 1);
    if (column < kEditorLineChars)
      ++editor.current_column;
    else if (line < editor.line_count) {
      ++editor.current_line;
      editor.current_column = 1;
    }
    return;
  }
  editor_line& r = line_record(line);
  if (column == r.length + 1) r.length = static_cast<uint8_t>(r.length + 1);
  r.chars[column - 1] = static_cast<char>(c);
  mark_text_changed();
  draw_lines(line, line);
  if (column < kEditorLineChars) {
    ++editor.current_column;
    return;
  }
  if (line == editor.line_count) {
    if (editor.line_count >= editor.line_limit) return;
    open_records(editor.line_count, 1);
  }
  ++editor.current_line;
  editor.current_column = 1;
}

void tab_key() {
  static const char blanks[kTabBlanks] = {' ', ' ', ' ', ' ', ' '};
  int line = editor.current_line;
  int touched = insert_string(line, editor.current_column, blanks, kTabBlanks);
  if (touched == 0) return;
  mark_text_changed();
  draw_lines(line, line + touched - 1);
  int column = editor.current_column + kTabBlanks;
  // From column 78 the five blanks lead to 83, which is column 3 of the next line. Without a next
  // line the cursor stops at 80.
  if (column > kEditorLineChars) {
    if (line < editor.line_count) {
      ++editor.current_line;
      column -= kEditorLineChars;
    } else {
      column = kEditorLineChars;
    }
  }
  editor.current_column = static_cast<int16_t>(column);
}

void enter_key() {
  // Checked before anything changes, because the split needs one more record in every case.
  if (editor.line_count >= editor.line_limit) {
    limit_message(false);
    return;
  }
  int line = editor.current_line, column = editor.current_column;
  // The new line takes over the indent left of the cursor. For "    abc def" with the cursor on
  // the d, column 9, g is 4 and the tail is 3: the old line keeps 8 characters, the new one is
  // four blanks and "def", and the cursor lands in column 5. As g counts only blanks before the
  // cursor, g plus the tail cannot exceed the old length.
  int g = leading_blanks(line_record(line).chars, column);
  if (block_marked()) adjust_block_marks(line, column, edit_split);
  open_records(line, 1);
  editor_line& old = line_record(line);
  editor_line& fresh = line_record(line + 1);
  int tail = old.length - (column - 1);
  std::memset(fresh.chars, ' ', static_cast<size_t>(g));
  if (tail > 0) std::memcpy(fresh.chars + g, old.chars + column - 1, static_cast<size_t>(tail));
  fresh.length = static_cast<uint8_t>(g + (tail > 0 ? tail : 0));
  if (tail > 0) std::memset(old.chars + column - 1, 0, static_cast<size_t>(tail));
  old.length = static_cast<uint8_t>(column - 1);
  mark_text_changed();
  editor.current_line = static_cast<int16_t>(line + 1);
  editor.current_column = static_cast<int16_t>(g + 1);
  draw_from_line(line);
}

void del_key() {
  int line = editor.current_line, column = editor.current_column;
  editor_line& r = line_record(line);
  if (column <= r.length) {
    if (block_marked()) adjust_block_marks(line, column, edit_delete_char);
    // In "abcd" with the cursor on the b two characters move left and give "acd"; the byte left
    // over at the end is cleared.
    std::memmove(r.chars + column - 1, r.chars + column, static_cast<size_t>(r.length - column));
    r.chars[r.length - 1] = 0;
    r.length = static_cast<uint8_t>(r.length - 1);
    mark_text_changed();
    draw_lines(line, line);
    return;
  }
  if (line >= editor.line_count) return;
  if (block_marked()) adjust_block_marks(line, column, edit_delete_char);
  // 1 means that the next line is gone and the rows below move up. 0 means that only a part of it
  // fitted, so just these two lines changed.
  if (join_lines(line))
    draw_from_line(line);
  else
    draw_lines(line, line + 1);
  mark_text_changed();
}

void left_key() {
  if (editor.current_column > 1) {
    --editor.current_column;
  } else if (editor.current_line > 1) {
    --editor.current_line;
    editor.current_column = static_cast<int16_t>(max_column(editor.current_line));
  }
}

void backspace_key() {
  // In overwrite mode Backspace moves the cursor and deletes nothing.
  if (!insert_on()) {
    left_key();
    return;
  }
  if (editor.current_column == 1) {
    if (editor.current_line == 1) return;
    --editor.current_line;
    editor.current_column = static_cast<int16_t>(max_column(editor.current_line));
  } else {
    --editor.current_column;
  }
  // The cursor may now be on a line above the window, so the window follows before del_key works
  // out which rows to draw.
  keep_cursor_shown();
  del_key();
}

void delete_line_key() {
  int line = editor.current_line;
  if (block_marked()) adjust_block_marks(line, 1, edit_delete_line);
  delete_text_line(line);
  mark_text_changed();
  // When the last line is deleted the cursor goes to the new last one, and the redraw from there
  // also blanks the row the old line had.
  if (editor.current_line > editor.line_count) editor.current_line = editor.line_count;
  clamp_column();
  draw_from_line(line < editor.current_line ? line : editor.current_line);
}

void ins_key() {
  editor.flags ^= editor_insert_mode;
  cursor_by_insert_flag(insert_on());
}

void right_key() {
  if (editor.current_column < max_column(editor.current_line)) {
    ++editor.current_column;
  } else if (editor.current_line < editor.line_count) {
    ++editor.current_line;
    editor.current_column = 1;
  }
}

void up_key() {
  if (editor.current_line > 1) --editor.current_line;
  // The wanted column is not remembered: passing through a short line leaves the cursor at that
  // line's last column.
  clamp_column();
}

void down_key() {
  if (editor.current_line < editor.line_count) ++editor.current_line;
  clamp_column();
}

void home_key() { editor.current_column = 1; }
void end_key() { editor.current_column = static_cast<int16_t>(max_column(editor.current_line)); }

void pgup_key() {
  if (editor.current_line == 1) return;
  int rows = text_rows();
  int first = editor.first_shown_line - rows, line = editor.current_line - rows;
  editor.first_shown_line = static_cast<int16_t>(first < 1 ? 1 : first);
  editor.current_line = static_cast<int16_t>(line < 1 ? 1 : line);
  clamp_column();
  draw_all_text();
}

void pgdn_key() {
  if (editor.current_line >= editor.line_count) return;
  int rows = text_rows();
  int line = editor.current_line + rows;
  if (line > editor.line_count) line = editor.line_count;
  int first = editor.first_shown_line + rows;
  // The last page has the last line in the bottom row: 50 lines in 24 rows give 27. A text shorter
  // than the window gives a value below 1, which becomes 1.
  int last_first = editor.line_count - rows + 1;
  if (first > last_first) first = last_first;
  if (first < 1) first = 1;
  editor.current_line = static_cast<int16_t>(line);
  editor.first_shown_line = static_cast<int16_t>(first);
  clamp_column();
  draw_all_text();
}

void ctrl_pgup_key() {
  if (editor.current_line == 1) return;
  editor.current_line = 1;
  editor.current_column = 1;
  editor.first_shown_line = 1;
  draw_all_text();
}

void ctrl_pgdn_key() {
  int last = editor.line_count;
  int first = last - text_rows() + 1;
  if (first < 1) first = 1;
  if (editor.current_line == last && editor.first_shown_line == first && editor.current_column == max_column(last))
    return;
  editor.current_line = static_cast<int16_t>(last);
  editor.current_column = static_cast<int16_t>(max_column(last));
  editor.first_shown_line = static_cast<int16_t>(first);
  draw_all_text();
}

void review_key() {
  if (editor.review_callback) editor.review_callback();
}

void print_key() {
  if (shared_state.output_destination == 1)
    show_message(13);  // " Select output: printer or disk file     (press F9 key)."
  else
    print_text();
}

void help_toggle_key() { toggle_help(); }
void help_scroll_key_action() { help_scroll_key(); }

// Declared ahead because the F9 action passes keys on to act_on_key, which in turn finds that
// action in the table below.
void act_on_key(int key);

void key_help_key() {
  // Another F9 shows the panel again, Esc just leaves it, and any other key is carried out as if
  // pressed in the text. F9 is never passed on from here, so the calls nest only once.
  int key = editor_key_help();
  while (key == key_f9) key = editor_key_help();
  if (key != key_esc) act_on_key(key);
}

struct key_action {
  int key;
  void (*action)();
};

// Every key of the editor but the characters that are typed into the text.
const key_action kKeyActions[] = {
    {key_tab, tab_key},
    {key_enter, enter_key},
    {key_backspace, backspace_key},
    {key_ctrl_backspace, delete_line_key},
    {key_del, del_key},
    {key_ins, ins_key},
    {key_left, left_key},
    {key_right, right_key},
    {key_up, up_key},
    {key_down, down_key},
    {key_home, home_key},
    {key_end, end_key},
    {key_pgup, pgup_key},
    {key_pgdn, pgdn_key},
    {key_ctrl_pgup, ctrl_pgup_key},
    {key_ctrl_pgdn, ctrl_pgdn_key},
    {key_f1, help_toggle_key},
    {key_alt_l, help_toggle_key},
    {key_alt_h, help_scroll_key_action},
    {key_f2, search_key},
    {key_alt_s, search_key},
    {key_f3, replace_key},
    {key_alt_r, replace_key},
    {key_f4, copy_block_key},
    {key_alt_p, copy_block_key},
    {key_f5, move_block_key},
    {key_alt_m, move_block_key},
    {key_f6, delete_block_key},
    {key_alt_d, delete_block_key},
    {key_f7, mark_block_key},
    {key_alt_b, mark_block_key},
    {key_f8, clear_block_key},
    {key_alt_c, clear_block_key},
    {key_f9, key_help_key},
    {key_f10, review_key},
    {key_alt_v, review_key},
    {key_alt_t, print_key},
};

// A snapshot of the block flags and marks, compared before and after a key to see whether the
// highlighting must be redrawn.
struct block_view {
  uint8_t bits;
  int16_t begin_line, begin_column, end_line, end_column;
  bool operator==(const block_view&) const = default;
};
block_view current_block_view() {
  return {static_cast<uint8_t>(editor.flags & kBlockMarked), editor.block_begin_line, editor.block_begin_column,
          editor.block_end_line, editor.block_end_column};
}

void act_on_key(int key) {
  block_view before = current_block_view();
  void (*action)() = nullptr;
  for (const key_action& k : kKeyActions)
    if (k.key == key) action = k.action;
  if (action) {
    action();
  } else if (key >= 1 && key < key_hot_key_used) {
    // A character is typed; a key the key reader used up (255) and any
    // other extended key do nothing.
    type_character(key);
  } else {
    return;
  }
  // Marks that an edit moved or cleared show on every row they reach.
  if (!(current_block_view() == before)) draw_all_text();
  // Done here for every key that is acted on, so an action such as down_key need only set the
  // cursor.
  keep_cursor_shown();
}

}  // namespace

// ---------------------------------------------------------------- set-up and state

void editor_setup(editor_line* store, int16_t line_limit, const char* const* help_table, int16_t help_count,
                  review_callback_fn review) {
  // The store stays the caller's and must have room for the number of lines that the limit allows;
  // a limit above kEditorLineLimit is cut to it.
  editor.text_store = store;
  editor.line_limit = static_cast<int16_t>(line_limit > kEditorLineLimit ? kEditorLineLimit : line_limit);
  editor.help_table = help_table;
  editor.help_count = static_cast<int16_t>(help_table ? help_count : 0);
  editor.review_callback = review;
  editor.line_count = 0;
  editor.first_shown_line = 0;
  editor.help_position = -1;
  editor.current_line = 1;
  editor.current_column = 1;
  editor.flags = editor_insert_mode;
}

void editor_new_text() {
  // The count comes first, because editor_goto clips the line to it and edit_text returns at once
  // when it is 0.
  editor.line_count = 1;
  clear_record(line_record(1));
  editor_goto(1, 1);
  // A plain assignment, which also drops the block and insert bits; edit_text turns insert mode on
  // again.
  editor.flags = editor_text_present | editor_text_saved;
  edit_text();
}

void editor_set_name(const char* name, int16_t line_count) {
  // Only the pointer is kept, so the name must stay valid as long as the status line shows it. The
  // text of the counted lines is not touched here; it is for the caller to put it in the store.
  editor.file_name = name;
  if (line_count < 0) line_count = 0;
  if (line_count > editor.line_limit) line_count = editor.line_limit;
  editor.line_count = line_count;
}

bool text_present() { return (editor.flags & editor_text_present) != 0; }
bool text_saved() { return (editor.flags & editor_text_saved) != 0; }
void set_text_flags(uint8_t bits) { editor.flags |= bits; }
void clear_text_flags(uint8_t bits) { editor.flags = static_cast<uint8_t>(editor.flags & ~bits); }
void mark_text_changed() { editor.flags = static_cast<uint8_t>(editor.flags & ~editor_text_saved); }

void editor_goto(int16_t line_wanted, int16_t column_wanted) {
  int line = line_wanted, column = column_wanted;
  if (line > editor.line_count) line = editor.line_count;
  if (line < 1) line = 1;
  int limit = editor.line_count >= 1 ? max_column(line) : 1;
  if (column > limit) column = limit;
  if (column < 1) column = 1;
  editor.current_line = static_cast<int16_t>(line);
  editor.current_column = static_cast<int16_t>(column);
  editor.first_shown_line = static_cast<int16_t>(line >= 10 ? line - 9 : 1);
}

void enter_editor() { edit_text(); }

void edit_text() {
  if (editor.line_count < 1) return;  // no text to edit
  // F9's entry is 0 while the loop runs and is set to kKeyAvailable afterwards, whatever it was
  // before. Esc is the only way out of the loop; another exit would have to set the entry as well.
  hot_key_context.fkey_table[kF9Switch] = 0;
  std::memset(editor.search_text, 0, sizeof editor.search_text);
  std::memset(editor.replace_text, 0, sizeof editor.replace_text);
  editor.flags |= editor_insert_mode;
  clear_block();
  cui_cursor_insert();
  // editor_set_name can change the line count without moving the cursor, so the position is
  // brought back into the text before anything is drawn.
  if (editor.current_line < 1 || editor.current_line > editor.line_count) editor_goto(editor.current_line, 1);
  clamp_column();
  redraw_editor();
  // This follows the full redraw, because a scroll by one line shifts what is already on the
  // screen.
  keep_cursor_shown();
  for (;;) {
    draw_editor_status(screen_rows());
    place_editor_cursor();
    int key = read_key_signed();
    if (key == key_esc) break;
    act_on_key(key);
  }
  bool was_marked = block_marked();
  clear_block();
  if (was_marked) draw_all_text();
  cursor_off_screen();
  hot_key_context.fkey_table[kF9Switch] = kKeyAvailable;
}

void redraw_editor() {
  if (editor.help_position > 0) {
    draw_help_frame();
    draw_help_lines();
  }
  if (editor.first_shown_line < 1) editor.first_shown_line = 1;
  draw_all_text();
  draw_editor_status(screen_rows());
}

// ---------------------------------------------------------------- editing routines

int insert_room(int line) {
  if (line < 1 || line > editor.line_count) return 0;
  int room = (editor.line_limit - editor.line_count) * kEditorLineChars;
  for (int n = line; n <= editor.line_count; ++n) room += kEditorLineChars - line_length(n);
  return room;
}

// Returns how many lines took a character, 0 when the insert is refused. Each pass puts one
// character into one line; if that line was full, its last character is carried to column 1 of the
// next line, and so on until a line has a free place.
int insert_char(int line, int column, int character) {
  if (line < 1 || line > editor.line_count) return 0;
  // An insert that would push a character past the last line the text may
  // have is refused whole, so no character of the text is ever dropped.
  if (insert_room(line) < 1) {
    limit_message(true);
    return 0;
  }
  int touched = 0;
  char c = static_cast<char>(character);
  for (;;) {
    if (block_marked()) {
      if (touched == 0)
        adjust_block_marks(line, column, edit_insert_char);
      else
        adjust_block_marks_for_carry(line);
    }
    editor_line& r = line_record(line);
    int length = r.length;
    int highest = length < kEditorLineChars ? length + 1 : kEditorLineChars;
    if (column > highest) column = highest;
    if (column < 1) column = 1;
    if (length == kEditorLineChars) r.overflow = r.chars[kEditorLineChars - 1];
    // In a full line with column 10 the 70 characters from 10 to 79 move right by one; just past
    // the end of a line nothing moves.
    int moved = (length < kEditorLineChars ? length : kEditorLineChars - 1) - (column - 1);
    if (moved > 0) std::memmove(r.chars + column, r.chars + column - 1, static_cast<size_t>(moved));
    r.chars[column - 1] = c;
    ++touched;
    int grown = length + 1;
    if (grown < kEditorLineChars) {
      r.length = static_cast<uint8_t>(grown);
      return touched;
    }
    r.length = kEditorLineChars;
    if (line == editor.line_count) {
      if (editor.line_count >= editor.line_limit) {
        // Only a line that has just become exactly full gets here (the room
        // check above keeps an overflowing one out): it is kept whole.
        limit_message(true);
        return touched;
      }
      // A last line that is now exactly full also gets an empty line after it, so that typing can
      // go on there.
      open_records(editor.line_count, 1);
    }
    if (grown == kEditorLineChars) return touched;
    c = r.overflow;
    r.overflow = 0;
    ++line;
    column = 1;
  }
}

int insert_string(int line, int column, const char* text, int n) {
  if (n <= 0 || line < 1 || line > editor.line_count) return 0;
  // All or nothing: with room for n characters none of the single inserts below can be refused.
  if (insert_room(line) < n) {
    limit_message(true);
    return 0;
  }
  int most = 0;
  // Each character goes in at the same column and pushes the earlier ones right, so working
  // backwards leaves the text in order. The column must be at most one past the line's end,
  // because insert_char clips it anew for each character.
  for (int i = n - 1; i >= 0; --i) {
    int touched = insert_char(line, column, static_cast<unsigned char>(text[i]));
    if (touched > most) most = touched;
  }
  return most;
}

void delete_text_line(int line) {
  if (line < 1 || line > editor.line_count) return;
  // A text keeps at least one line, so a sole line is emptied instead of removed. The cursor and
  // the marks are left to the caller.
  if (editor.line_count == 1) {
    clear_record(line_record(1));
    return;
  }
  editor_line* store = editor.text_store;
  std::memmove(store + line - 1, store + line, sizeof(editor_line) * static_cast<size_t>(editor.line_count - line));
  clear_record(store[editor.line_count - 1]);
  --editor.line_count;
}

int join_lines(int line) {
  if (line < 1 || line >= editor.line_count) return 0;
  editor_line& a = line_record(line);
  editor_line& b = line_record(line + 1);
  int room = kEditorLineChars - a.length;
  // A line of 70 followed by one of 25 takes 10 characters; the other 15 move to the front of the
  // second line, which stays, and the answer is 0.
  int take = b.length < room ? b.length : room;
  if (take > 0) std::memcpy(a.chars + a.length, b.chars, static_cast<size_t>(take));
  a.length = static_cast<uint8_t>(a.length + take);
  if (take == b.length) {
    delete_text_line(line + 1);
    return 1;
  }
  int rest = b.length - take;
  std::memmove(b.chars, b.chars + take, static_cast<size_t>(rest));
  std::memset(b.chars + rest, 0, static_cast<size_t>(take));
  b.length = static_cast<uint8_t>(rest);
  return 0;
}

int leading_blanks(const char* characters, int column) {
  int n = 0;
  while (n < column - 1 && n < kEditorLineChars && characters[n] == ' ') ++n;
  return n;
}

// ---------------------------------------------------------------- screen

int first_text_row() { return editor.help_position > 0 ? kHelpWindowRows + 1 : 1; }
// The bottom row is left for the status line.
int last_text_row() { return screen_rows() - 1; }

void draw_text_line(int row, int line) {
  if (row < 1 || row >= screen_rows()) return;
  int normal = colour_table[slot_normal];
  set_write_pos(row, 1);
  // The whole row is blanked first, so the rest of a longer line disappears and a row past the end
  // of the text stays empty.
  write_repeat_attr(kScreenColumns, ' ', normal);
  if (line < 1 || line > editor.line_count) return;
  const editor_line& r = line_record(line);
  int block = inverse_attr(colour_table[slot_active_keys]);
  bool marked = block_marked();
  set_write_pos(row, 1);
  for (int c = 1; c <= r.length; ++c) {
    set_attr(marked && compare_with_block(line, c) == 0 ? block : normal);
    write_char(static_cast<unsigned char>(r.chars[c - 1]));
  }
  // An end mark just past the last character shows as one marked blank.
  if (marked && line == editor.block_end_line && editor.block_end_column == r.length + 1 &&
      r.length < kEditorLineChars && compare_with_block(line, r.length + 1) == 0) {
    set_attr(block);
    write_char(' ');
  }
  // A begun block shows its first mark until the second one is set.
  if ((editor.flags & kBlockMarked) == editor_block_begun && line == editor.block_begin_line &&
      editor.block_begin_column >= 1 && editor.block_begin_column <= kEditorLineChars) {
    int c = editor.block_begin_column;
    set_write_pos(row, c);
    set_attr(block);
    write_char(c <= r.length ? static_cast<unsigned char>(r.chars[c - 1]) : ' ');
  }
  set_attr(normal);
}

void draw_text_rows(int first_row, int last_row) {
  for (int row = first_row; row <= last_row; ++row)
    draw_text_line(row, editor.first_shown_line + row - first_text_row());
}

void scroll_text_rows(int first_row, int last_row, int line, int direction) {
  scroll_area(first_row, 1, kScreenColumns, last_row - first_row + 1, direction);
  // Scrolling up frees the bottom row and scrolling down the top one, so only that row needs
  // drawing.
  draw_text_line(direction <= 0 ? last_row : first_row, line);
}

void scroll_area(int row, int column, int width, int height, int direction) {
  if (width <= 0 || height <= 0) return;
  colour_normal();
  if (height == 1) {
    set_write_pos(row, column);
    write_repeat_attr(width, ' ', colour_table[slot_normal]);
  } else if (direction <= 0) {
    scroll_up(column, row, width, height);
  } else {
    scroll_down(column, row, width, height);
  }
}

void draw_editor_status(int row) {
  char status[kScreenColumns + 1];
  std::memcpy(status, kStatusTemplate, sizeof status);
  if (const char* name = editor.file_name) {
    // Only the part after the last \, / or : is shown, so C:\DATA\JOB.TXT gives JOB.TXT. It is cut
    // after 13 characters to stay clear of "Line:".
    const char* last = name;
    for (const char* p = name; *p; ++p)
      if (*p == '\\' || *p == '/' || *p == ':') last = p + 1;
    for (int i = 0; i < kStatusNameWidth && last[i]; ++i) status[kStatusNameColumn - 1 + i] = last[i];
  }
  int16_t position = kStatusLineColumn;
  std::memset(status + kStatusLineColumn - 1, ' ', 3);
  // The format names the buffer and the position for int_to_text, so it is set anew before each
  // number.
  set_number_format(kStatusNumberFlags, 5, 0, status, kScreenColumns, &position, 7);
  int_to_text(editor.current_line);
  position = kStatusColumnColumn;
  std::memset(status + kStatusColumnColumn - 1, ' ', 2);
  set_number_format(kStatusNumberFlags, 5, 0, status, kScreenColumns, &position, 7);
  int_to_text(editor.current_column);
  // A begun block takes precedence over the insert state. Each text has five characters, the
  // length copied below.
  const char* mode = (editor.flags & kBlockMarked) == editor_block_begun ? "Block"
                     : insert_on()                                       ? "     "
                                                                         : "Ovr  ";
  std::memcpy(status + kStatusModeColumn - 1, mode, 5);
  set_attr(colour_table[slot_reversed]);
  put_text_at(row, 1, kScreenColumns, status);
  colour_normal();
}

void place_editor_cursor() {
  // The row lies in the text area only once keep_cursor_shown has brought the current line into
  // the window.
  int row = first_text_row() + editor.current_line - editor.first_shown_line;
  cui_set_cursor(editor.current_column, row);
}

}  // namespace qor
