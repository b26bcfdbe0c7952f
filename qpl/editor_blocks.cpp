#include "qpl/editor_blocks.h"

#include <cstring>

#include "library/bindings.h"
#include "library/fields.h"
#include "library/messages.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/windows.h"
#include "qpl/editor.h"
#include "qpl/editor_text.h"

namespace qor {

namespace {

constexpr char kOntoItself[] = " Cannot copy/move block onto itself.";
constexpr char kLimitMessage[] = " Text size limit exceeded.";
constexpr char kNotFound[] = " Search string not found.";
constexpr char kDeleteQuestion[] = " Delete block?";
constexpr char kReplaceQuestion[] = " Replace?";
constexpr char kSearchLabel[] = " Search for: ";
constexpr char kReplaceLabel[] = " Replace with: ";
constexpr char kCaseYes[] = " F1-Case:YES";
constexpr char kCaseNo[] = " F1-Case:NO ";

// message_box modes: error colours, then the wait.
constexpr int kErrorAnyKey = 2;
constexpr int kErrorYesNo = 2 | 4;
constexpr int kErrorYesNoEsc = 2 | 8;

constexpr int kPromptField = 76;  // characters of the search prompt's field

// These four return references into the editor record, so assigning to Lb() or Ce() moves the mark
// itself.
int16_t& Lb() { return editor.block_begin_line; }
int16_t& Cb() { return editor.block_begin_column; }
int16_t& Le() { return editor.block_end_line; }
int16_t& Ce() { return editor.block_end_column; }

int line_length(int n) { return line_record(n).length; }
int16_t to16(int v) { return static_cast<int16_t>(v); }

void redraw_text() { draw_text_rows(first_text_row(), last_text_row()); }

// Stops at kEditorSearchChars as well as at a zero byte, so a text that fills its whole array
// needs no terminator.
int pattern_length(const char* text) {
  int n = 0;
  while (n < kEditorSearchChars && text[n]) ++n;
  return n;
}

// Folds only a to z; every other character, accented letters included, is compared as it stands.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// The position just after a match or a replacement that ends at `column`:
// beyond column 80 it goes on on the next line, or stays at 80 on the last.
void step_past(int& line, int& column) {
  if (column <= kEditorLineChars) return;
  if (line < editor.line_count) {
    ++line;
    column -= kEditorLineChars;
  } else {
    column = kEditorLineChars;
  }
}

// The adjustments for each kind of edit at (a, b); the block is marked.
void adjust_for_split(int a, int b) {
  int where = compare_with_block(a, b);
  if (where > 0) return;
  // The split-off part is indented by the old line's leading blanks, so a mark that moves with it
  // shifts by that number too.
  int g = leading_blanks(line_record(a).chars, b);
  if (where < 0 || (a == Lb() && b == Cb())) {
    if (a == Lb()) Cb() = to16(Cb() - b + 1 + g);
    Lb() = to16(Lb() + 1);
  }
  if (a == Le()) Ce() = to16(Ce() - b + 1 + g);
  Le() = to16(Le() + 1);
}

// Moves the marks for one character about to be removed from line a. The caller has already turned
// away positions behind the block, so where is -1 (before it) or 0 (inside it).
void adjust_for_char_delete(int a, int where) {
  int length = line_length(a);
  if (where < 0) {
    if (a == Lb()) {
      if (Lb() == Le()) Ce() = to16(Ce() - 1);
      Cb() = to16(Cb() - 1);
    }
    return;
  }
  bool on_end_line = a == Le();
  if (on_end_line) {
    Ce() = to16(Ce() - 1);
    // The block held just this one character, so nothing is left to mark.
    if (Lb() == Le() && Ce() < Cb()) {
      clear_block();
      return;
    }
    // The end mark stood on column 1 and its character goes, so the block now ends with the last
    // character of the line above.
    if (Ce() == 0) {
      Le() = to16(Le() - 1);
      Ce() = to16(line_length(Le()));
    }
  }
  // The character removed is the last one of the line and also the block's first, so the block now
  // begins with the next line.
  if (a == Lb() && !on_end_line && Cb() == length) {
    Lb() = to16(Lb() + 1);
    Cb() = 1;
  }
}

// Follows the characters of line a + 1 that join_lines will append to line a. With 70 characters
// on line a the room is 10: a mark at column 4 of the next line goes to column 74 of line a, and
// one at column 15 stays on its line at column 5.
void adjust_for_join(int a) {
  if (a >= editor.line_count) return;
  int length = line_length(a);
  int room = kEditorLineChars - length;
  bool fits = line_length(a + 1) <= room;
  // The whole block lies below the joined pair, so only its line numbers change, and only when the
  // next line disappears.
  if (a + 1 < Lb()) {
    if (fits) {
      Lb() = to16(Lb() - 1);
      Le() = to16(Le() - 1);
    }
    return;
  }
  if (a + 1 == Lb()) {
    if (Cb() > room) {
      Cb() = to16(Cb() - room);
    } else {
      Lb() = to16(Lb() - 1);
      Cb() = to16(Cb() + length);
    }
  }
  if (a + 1 == Le()) {
    if (Ce() > room) {
      Ce() = to16(Ce() - room);
    } else {
      Ce() = to16(Ce() + length);
      Le() = to16(Le() - 1);
    }
    return;
  }
  // The end mark stands past the line's last character here; stepping it back keeps the text that
  // is joined on out of the block.
  if (a == Le()) {
    Ce() = to16(Ce() - 1);
    return;
  }
  // The pair lies above the end line, which moves up only if line a + 1 is removed whole.
  if (fits) Le() = to16(Le() - 1);
}

// Called while line a still exists. If the first line of a longer block goes, the begin keeps its
// line number, which then names the following line, and starts at column 1; if the last line goes,
// the end falls back to the end of the line above.
void adjust_for_line_delete(int a) {
  if (a > Le()) return;
  if (a < Lb()) {
    Lb() = to16(Lb() - 1);
    Le() = to16(Le() - 1);
  } else if (a == Lb() && a == Le()) {
    clear_block();
  } else if (a == Lb()) {
    Cb() = 1;
    Le() = to16(Le() - 1);
  } else if (a < Le()) {
    Le() = to16(Le() - 1);
  } else {
    Ce() = to16(line_length(a - 1));
    Le() = to16(Le() - 1);
  }
}

// Moves the marks for a character inserted at (a, b). A character typed on the begin mark becomes
// part of the block, whereas one carried over from the line above pushes the begin mark right,
// since it was not in front of the block by the user's choice of position but by overflow.
void adjust_for_insert(int a, int b, bool carried) {
  bool after = compare_with_block(a, b) > 0;
  // An insert behind the block leaves it alone, unless a mark is waiting at column 81 to be taken
  // to the next line.
  if (after && Cb() <= kEditorLineChars && Ce() <= kEditorLineChars) return;
  if (a < Lb()) return;
  // A mark pushed to column 81 by an insert into a full line follows its
  // character to column 1 of the next line on the next step of the cascade.
  if (Cb() == kEditorLineChars + 1) {
    Lb() = to16(Lb() + 1);
    Cb() = 1;
  } else if (a == Lb() && (b < Cb() || (carried && b == Cb()))) {
    Cb() = to16(Cb() + 1);
  }
  if (Ce() == kEditorLineChars + 1) {
    Le() = to16(Le() + 1);
    Ce() = 1;
  } else if (a == Le()) {
    Ce() = to16(Ce() + 1);
  }
}

// The block's text, one record per block line, taken before the text moves.
editor_line g_block_copy[kEditorLineLimit];

// Cuts columns from..to out of a line into a zeroed record, clipped to the line's length. Columns
// 5 to 80 of a 12-character line give 8 characters; a start past the end gives an empty record.
void take_piece(editor_line& out, int line, int from, int to) {
  std::memset(&out, 0, sizeof out);
  const editor_line& r = line_record(line);
  if (to > r.length) to = r.length;
  if (from < 1) from = 1;
  int n = to - from + 1;
  if (n <= 0) return;
  std::memcpy(out.chars, r.chars + from - 1, static_cast<size_t>(n));
  out.length = static_cast<uint8_t>(n);
}

// Marks that lie inside the text and in order; anything else is dropped.
bool block_usable() {
  if (!block_marked()) return false;
  // An end column of 0 is accepted, as it arises when the end mark falls back onto an empty line;
  // take_piece then yields an empty record.
  if (Lb() >= 1 && Lb() <= Le() && Le() <= editor.line_count && Cb() >= 1 && Ce() >= 0) return true;
  clear_block();
  return false;
}

void case_label() {
  put_text_color(1, 67, (editor.flags & editor_case_search) ? kCaseYes : kCaseNo, colour_table[slot_reversed]);
}

}  // namespace

// ---------------------------------------------------------------- marks

bool block_marked() { return (editor.flags & kBlockMarked) == kBlockMarked; }

// Also drops a block that has only been begun, because both flag bits are cleared.
void clear_block() {
  Lb() = Cb() = Le() = Ce() = 0;
  editor.flags = static_cast<uint8_t>(editor.flags & ~kBlockMarked);
}

// Gives -1 before the block, 0 on it with both marks included, and 1 behind it. It expects the
// marks to be in order.
int compare_with_block(int line, int column) {
  if (line < Lb() || (line == Lb() && column < Cb())) return -1;
  if (line > Le() || (line == Le() && column > Ce())) return 1;
  return 0;
}

void normalise_block() {
  if (Le() < Lb()) {
    int16_t l = Lb(), c = Cb();
    Lb() = Le();
    Cb() = Ce();
    Le() = l;
    Ce() = c;
  } else if (Le() == Lb() && Ce() < Cb()) {
    int16_t c = Cb();
    Cb() = Ce();
    Ce() = c;
  }
  if (Cb() > line_length(Lb())) {
    if (Lb() >= editor.line_count) {
      clear_block();
      return;
    }
    Lb() = to16(Lb() + 1);
    Cb() = 1;
  }
  if (Ce() > line_length(Le())) {
    Ce() = to16(Ce() - 1);
    if (Ce() == 0) {
      if (Le() == 1) {
        clear_block();
        return;
      }
      Le() = to16(Le() - 1);
      Ce() = to16(line_length(Le()));
    }
  }
  if (Le() < Lb()) clear_block();
}

// Must run before the edit it describes. For edit_delete_char, a column past the line's end means
// that the next line is joined on.
void adjust_block_marks(int line, int column, int kind) {
  if (!block_marked() || line < 1 || line > editor.line_count) return;
  switch (kind) {
    case edit_split:
      adjust_for_split(line, column);
      break;
    case edit_delete_char: {
      int where = compare_with_block(line, column);
      if (where > 0) return;
      if (column <= line_length(line))
        adjust_for_char_delete(line, where);
      else
        adjust_for_join(line);
      break;
    }
    case edit_delete_line:
      adjust_for_line_delete(line);
      break;
    case edit_insert_char:
      adjust_for_insert(line, column, false);
      break;
    default:
      break;
  }
}

// One step of an insert's overflow: a character pushed out of the line above arrives at column 1
// of this line.
void adjust_block_marks_for_carry(int line) {
  if (!block_marked() || line < 1 || line > editor.line_count) return;
  adjust_for_insert(line, 1, true);
}

// ---------------------------------------------------------------- copy, delete

int copy_block(int a, int b) {
  // The result is 1 when nothing was copied and 0 on success, which the key handlers test before
  // they change anything else.
  if (!block_usable() || a < 1 || a > editor.line_count) return 1;
  int where = compare_with_block(a, b);
  if (where == 0) {
    message_box(kOntoItself, 0, kErrorAnyKey);
    return 1;
  }
  int k = Le() - Lb() + 1;
  bool past_end = b > line_length(a);
  // A cursor inside line a needs one more record for the rest of that line. All n must fit under
  // the limit, even though the joins below may give some back.
  int n = past_end ? k : k + 1;
  if (editor.line_count + n > editor.line_limit) {
    message_box(kLimitMessage, 0, kErrorAnyKey);
    return 1;
  }
  // The block's text, read with the marks as they are.
  if (k == 1) {
    // The text is taken out first because the shift below moves the block's own lines when they
    // lie after line a.
    take_piece(g_block_copy[0], Lb(), Cb(), Ce());
  } else {
    take_piece(g_block_copy[0], Lb(), Cb(), kEditorLineChars);
    for (int i = 1; i < k - 1; ++i) take_piece(g_block_copy[i], Lb() + i, 1, kEditorLineChars);
    take_piece(g_block_copy[k - 1], Le(), 1, Ce());
  }
  // n empty records after line a.
  editor_line* store = editor.text_store;
  std::memmove(store + a + n, store + a, sizeof(editor_line) * static_cast<size_t>(editor.line_count - a));
  std::memset(store + a, 0, sizeof(editor_line) * static_cast<size_t>(n));
  editor.line_count = to16(editor.line_count + n);
  if (where < 0) {
    // A mark on line a itself lies in the part of the line from the cursor
    // on, which becomes the last new record: it moves there with its
    // column counted from the cursor.
    if (Lb() == a && !past_end) {
      Lb() = to16(a + n);
      Cb() = to16(Cb() - b + 1);
    } else if (Lb() > a) {
      Lb() = to16(Lb() + n);
    }
    if (Le() == a && !past_end) {
      Le() = to16(a + n);
      Ce() = to16(Ce() - b + 1);
    } else if (Le() > a) {
      Le() = to16(Le() + n);
    }
  }
  for (int i = 0; i < k; ++i) line_record(a + 1 + i) = g_block_copy[i];
  if (!past_end) {
    editor_line& target = line_record(a);
    editor_line& rest = line_record(a + n);
    int tail = target.length - (b - 1);
    std::memcpy(rest.chars, target.chars + b - 1, static_cast<size_t>(tail));
    rest.length = static_cast<uint8_t>(tail);
    std::memset(target.chars + b - 1, 0, static_cast<size_t>(tail));
    target.length = static_cast<uint8_t>(b - 1);
    int last = a + k;
    // The rest is joined to the copy's last line before the copy's first line is joined to line a;
    // the other order could remove a line and make last point one too far.
    adjust_block_marks(last, line_length(last) + 1, edit_delete_char);
    join_lines(last);
  }
  adjust_block_marks(a, line_length(a) + 1, edit_delete_char);
  join_lines(a);
  return 0;
}

// Removes the marked text, drops the marks and puts the cursor where its character now stands. In
// a block of several lines the kept start of the first line and the kept rest of the last line
// stay separate lines.
void delete_block() {
  if (!block_usable()) return;
  int where = compare_with_block(editor.current_line, editor.current_column);
  // Copies are used from here on, because delete_text_line moves the marks as it removes lines.
  int lb = Lb(), cb = Cb(), le = Le(), ce = Ce();
  int count_before = editor.line_count;
  int width = 0;
  if (lb == le) {
    editor_line& r = line_record(lb);
    if (ce == r.length + 1) --ce;
    if (ce > r.length) ce = r.length;
    width = ce - cb + 1;
    if (width > 0) {
      std::memmove(r.chars + cb - 1, r.chars + ce, static_cast<size_t>(r.length - ce));
      std::memset(r.chars + r.length - width, 0, static_cast<size_t>(width));
      r.length = static_cast<uint8_t>(r.length - width);
    } else {
      width = 0;
    }
    if (r.length == 0) delete_text_line(lb);
  } else {
    // The work runs from the end line upwards, so the line numbers still to be used stay valid.
    editor_line& end = line_record(le);
    if (ce >= end.length) {
      delete_text_line(le);
    } else if (ce > 0) {
      int rest = end.length - ce;
      std::memmove(end.chars, end.chars + ce, static_cast<size_t>(rest));
      std::memset(end.chars + rest, 0, static_cast<size_t>(ce));
      end.length = static_cast<uint8_t>(rest);
    }
    // The line number stays the same in each pass, because the following line moves up into its
    // place.
    for (int i = lb + 1; i < le; ++i) delete_text_line(lb + 1);
    if (cb <= 1) {
      delete_text_line(lb);
    } else {
      editor_line& first = line_record(lb);
      if (cb - 1 < first.length) {
        std::memset(first.chars + cb - 1, 0, static_cast<size_t>(first.length - (cb - 1)));
        first.length = static_cast<uint8_t>(cb - 1);
      }
    }
  }
  int removed = count_before - editor.line_count;
  int line = editor.current_line, column = editor.current_column;
  if (where == 0) {
    line = lb;
    column = cb;
  } else if (where > 0) {
    // For a block from 3/5 to 5/4 with the cursor at 5/9, one line is removed and the cursor goes
    // to 4/5.
    if (lb != le) {
      if (line == le) column -= ce;
      line -= removed;
    } else if (line == lb) {
      column -= width;
    } else {
      line -= removed;  // the lines below a removed empty line move up
    }
  }
  clear_block();
  editor_goto(to16(line), to16(column));
}

// ---------------------------------------------------------------- search

int find_text(const char* pattern, int& line, int& column) {
  int p = pattern_length(pattern);
  if (p == 0) return 0;  // an empty text is never found
  bool exact = (editor.flags & editor_case_search) != 0;
  char wanted[kEditorSearchChars];
  for (int i = 0; i < p; ++i) wanted[i] = exact ? pattern[i] : upper(pattern[i]);
  char copy[kEditorLineChars];
  for (int n = line < 1 ? 1 : line; n <= editor.line_count; ++n) {
    const editor_line& r = line_record(n);
    for (int i = 0; i < r.length; ++i) copy[i] = exact ? r.chars[i] : upper(r.chars[i]);
    // The given column counts only on the first line; one past that line's end simply moves the
    // search to the next line.
    int start = n == line ? column : 1;
    if (start < 1) start = 1;
    for (int c = start; c + p - 1 <= r.length; ++c) {
      if (std::memcmp(copy + c - 1, wanted, static_cast<size_t>(p)) == 0) {
        line = n;
        column = c;
        return 1;
      }
    }
  }
  return 0;
}

// Returns the number of lines touched, at least 1, or 0 when nothing was changed. It leaves the
// removal out of the block marks, so replace_key drops them first.
int replace_text(int line, int column, int length, const char* replacement) {
  if (line < 1 || line > editor.line_count) return 0;
  editor_line& r = line_record(line);
  if (column < 1 || column > r.length) return 0;
  if (length > r.length - column + 1) length = r.length - column + 1;
  if (length < 0) length = 0;
  int n = pattern_length(replacement);
  // The found text goes only when all of the replacement has room.
  if (insert_room(line) + length < n) {
    sound_tones();
    message_box(kLimitMessage, 0, 0);
    return 0;
  }
  std::memmove(r.chars + column - 1, r.chars + column - 1 + length, static_cast<size_t>(r.length - (column - 1) - length));
  std::memset(r.chars + r.length - length, 0, static_cast<size_t>(length));
  r.length = static_cast<uint8_t>(r.length - length);
  int touched = n > 0 ? insert_string(line, column, replacement, n) : 0;
  return touched > 0 ? touched : 1;
}

int prompt_search(int row, const char* label, char* text) {
  cui_open_clear_framed_window(row, 1, kScreenColumns, 3, 1);
  put_text_color(row, 2, label, colour_table[slot_reversed]);
  case_label();
  char field[kPromptField + 1] = {};
  int n = pattern_length(text);
  if (n > kPromptField) n = kPromptField;
  std::memcpy(field, text, static_cast<size_t>(n));
  int result = 0;
  int start = 0;
  for (;;) {
    int key = edit_input_field(true, 0, start, row + 1, 3, field, kPromptField + 1);
    if (key == char_enter) {
      // A byte that ends a program file's text is dropped (with a beep): a
      // replacement must not put one into the text.
      std::memset(text, 0, kEditorSearchChars);
      int kept = 0;
      bool dropped = false;
      for (const char* c = field; *c; ++c) {
        if (static_cast<uint8_t>(*c) == kEndOfText)
          dropped = true;
        else
          text[kept++] = *c;
      }
      if (dropped) sound_tones();
      result = 1;
      break;
    }
    if (key == char_esc) break;
    if (key == scan_f1) {
      editor.flags ^= editor_case_search;
      put_text_color(1, 76, (editor.flags & editor_case_search) ? "YES" : "NO ", colour_table[slot_reversed]);
    }
    // Editing goes on with the cursor after the text.
    start = static_cast<int>(std::strlen(field));
  }
  cui_put_char(row + 1, 79, ' ');
  cursor_by_insert_flag((editor.flags & editor_insert_mode) != 0);
  return result;
}

// ---------------------------------------------------------------- keys

void mark_block_key() {
  int line = editor.current_line, column = editor.current_column;
  // Only the first mark is set, so this press completes the block; normalise_block may still drop
  // it as empty.
  if ((editor.flags & kBlockMarked) == editor_block_begun) {
    Le() = to16(line);
    Ce() = to16(column);
    editor.flags |= kBlockMarked;
    normalise_block();
    redraw_text();
    return;
  }
  if (block_marked()) {
    clear_block();
    redraw_text();
  }
  editor.flags |= editor_block_begun;
  Lb() = Le() = to16(line);
  Cb() = Ce() = to16(column);
  // The first mark shows where the block begins.
  int row = first_text_row() + line - editor.first_shown_line;
  draw_text_line(row, line);
}

void clear_block_key() {
  // Either bit is enough, so a block that was begun but not ended can be cancelled as well.
  if (!(editor.flags & kBlockMarked)) return;
  clear_block();
  redraw_text();
}

void copy_block_key() {
  if (!block_marked()) return;
  if (copy_block(editor.current_line, editor.current_column) != 0) return;
  mark_text_changed();
  redraw_text();
}

void move_block_key() {
  if (!block_marked()) return;
  // The copy comes first and keeps the marks on the original, which delete_block then removes. A
  // move therefore needs room for both at once and is refused when the text is too full for that.
  if (copy_block(editor.current_line, editor.current_column) != 0) return;
  delete_block();
  mark_text_changed();
  editor_goto(editor.current_line, editor.current_column);
  redraw_text();
}

void delete_block_key() {
  if (!block_marked()) return;
  if (message_box(kDeleteQuestion, 0, kErrorYesNo) != 1) return;
  delete_block();
  mark_text_changed();
  editor_goto(editor.current_line, editor.current_column);
  redraw_text();
}

void search_key() {
  int accepted = prompt_search(1, kSearchLabel, editor.search_text);
  close_window();
  if (!accepted) return;
  int line = editor.current_line, column = editor.current_column;
  if (!find_text(editor.search_text, line, column)) {
    message_box(kNotFound, 0, kErrorAnyKey);
    return;
  }
  // The cursor lands just behind the match, so repeating the search finds the next one.
  column += pattern_length(editor.search_text);
  step_past(line, column);
  editor_goto(to16(line), to16(column));
  redraw_text();
}

void replace_key() {
  if (!prompt_search(1, kSearchLabel, editor.search_text)) {
    close_window();
    return;
  }
  // The search text was stored when its own prompt was accepted, so it is kept even if this second
  // prompt is left with Esc.
  if (!prompt_search(4, kReplaceLabel, editor.replace_text)) {
    close_window();
    close_window();
    return;
  }
  clear_block();
  close_window();
  close_window();
  int found = pattern_length(editor.search_text);
  int given = pattern_length(editor.replace_text);
  // (line, column) is where the next search starts; it may stand past the
  // end of the last line, so that a match there is not found again.
  int line = editor.current_line, column = editor.current_column;
  while (find_text(editor.search_text, line, column)) {
    editor_goto(to16(line), to16(column));
    redraw_text();
    draw_editor_status(screen_rows());
    place_editor_cursor();
    int answer = message_box(kReplaceQuestion, 0, kErrorYesNoEsc);
    // A negative answer ends the whole run, 1 replaces this match and any other answer skips it.
    if (answer < 0) break;
    if (answer == 1) {
      if (replace_text(line, column, found, editor.replace_text) == 0) break;
      mark_text_changed();
      // Going on behind the inserted text keeps a replacement that contains the search text, such
      // as "aa" for "a", from being found again.
      column += given;
    } else {
      column += found;
    }
    // A 6-character replacement at column 77 gives 83, which is column 3 of the next line.
    if (column > kEditorLineChars && line < editor.line_count) {
      ++line;
      column -= kEditorLineChars;
    }
    editor.current_line = to16(line);
    // Only the cursor is held to column 80; the search position keeps its larger value.
    editor.current_column = to16(column > kEditorLineChars ? kEditorLineChars : column);
  }
  editor_goto(editor.current_line, editor.current_column);
  redraw_text();
}

}  // namespace qor
