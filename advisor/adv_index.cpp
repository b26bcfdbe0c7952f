#include "advisor/adv_index.h"

#include <algorithm>
#include <cstring>

#include "advisor/adv_screen.h"
#include "library/bindings.h"
#include "library/keys.h"
#include "library/line_editor.h"
#include "library/menus.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/text.h"
#include "library/windows.h"

namespace qor {

// Each line is 36 characters and a zero, the width adv_show_help_box writes.
const char kAdvIndexHelp[5][37] = {
    "review pages         <cr> or <space>",
    "Search                       <Alt> S",
    "jump to letter...               a..z",
    "return to QUESTION             <esc>",
    "  \x1B\x18\x19\x1A <Home> <End> <PgUp> <PgDn>   ",
};

namespace {

constexpr int kPlaceChars = 37;
constexpr int kLeftColumn = 3, kRightColumn = 42;
constexpr int kSearchField = 37;
constexpr int kSearchColumn = 22;
constexpr int kMessageNotFound = 10;
constexpr int kEndMark = 0x11;
// The widest term box; wider lines are wrapped.
constexpr int kBoxColumns = 80;

// Loops and wraps here run over the shown terms, which may be fewer than header.n_terms.
int terms() { return adv_data.index.entry_count; }
int page_rows() { return adv_state.index_rows; }
int screen_last_row() { return adv_state.rows_on_screen; }

// Gives width when no zero is found, so a completely filled edit field needs no terminator.
int text_length(const char* buffer, int width) {
  const void* zero = std::memchr(buffer, 0, static_cast<size_t>(width));
  return zero ? static_cast<int>(static_cast<const char*>(zero) - buffer) : width;
}

int term_length(int term) { return text_length(adv_term_text(term), kAdvTermChars); }

int raise(int c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

int16_t& top() { return adv_state.index_top; }
int16_t& current() { return adv_state.index_current; }

void set_top(int t) { top() = static_cast<int16_t>(t); }
void set_current(int c) { current() = static_cast<int16_t>(c); }

}  // namespace

// Both ends belong to the range: for 10 to 20, page 9 gives -1, pages 10 and 20 give 0, and page
// 21 gives 1.
int range_compare(int page, const adv_page_range& range) {
  if (page < range.first) return -1;
  if (page > range.last) return 1;
  return 0;
}

// Searches the categories in turn by halving, so the first category with a matching range wins.
// The halving relies on each category's ranges being in ascending order without overlap.
int page_category(int page) {
  for (int c = 0; c < kAdvCategories; ++c) {
    int lo = 0, hi = adv_data.index.range_count[c] - 1;
    while (lo <= hi) {
      int mid = lo + (hi - lo) / 2;
      int r = range_compare(page, adv_data.ranges[c][mid]);
      if (r == 0) return c;
      if (r < 0)
        hi = mid - 1;
      else
        lo = mid + 1;
    }
  }
  // A page in no range is counted to the first category, so a reference is never dropped from the
  // box.
  return 0;
}

void draw_index_page() {
  const int r = page_rows(), n = terms(), t = top(), c = current();
  char blanks[kPlaceChars];
  std::memset(blanks, ' ', sizeof blanks);
  adv_set_colour(4);
  for (int column = 0; column < 2; ++column) {
    int at = column == 0 ? kLeftColumn : kRightColumn;
    for (int row = 0; row < r; ++row) {
      // Terms run down the left column and then down the right: with 11 rows and top 5, the third
      // place of the right column holds term 5 + 11 + 2 = 18.
      int term = t + column * r + row;
      set_write_pos(row + 2, at);
      if (term < n) {
        int length = term_length(term);
        write_chars(length, adv_term_text(term));
        // The blanks continue where the term ended and wipe what a longer term left there.
        if (length < kPlaceChars) write_chars(kPlaceChars - length, blanks);
      } else {
        write_chars(kPlaceChars, blanks);
      }
    }
  }
  // The current term is written a second time in inverse. With 11 rows, a term 13 places after the
  // top lands in row 13 % 11 + 2 = 4 of the right column.
  if (n > 0 && c >= t && c < t + 2 * r && c < n) {
    colour_window_inverse();
    put_text_at((c - t) % r + 2, c - t < r ? kLeftColumn : kRightColumn, term_length(c), adv_term_text(c));
  }
  adv_set_colour(0);
}

// The letter must already be a capital. Without a match the answer is the last term, and with no
// terms it is -1, so the caller first makes sure there are some.
int index_find_letter(int letter) {
  for (int i = 0; i < terms(); ++i)
    if (raise(static_cast<unsigned char>(adv_term_text(i)[0])) == letter) return i;
  return terms() - 1;
}

std::vector<std::string> term_box_lines(int entry, int width) {
  std::string line[kAdvCategories];
  // Each category starts its line here, so one without pages still appears in the box with its
  // bare name.
  for (int c = 0; c < kAdvCategories; ++c) line[c] = std::string(" ") + adv_data.index.category_name[c] + ":";
  const adv_index_entry& e = adv_data.entries[entry];
  for (int k = 0; k < e.ref_count; ++k) {
    int page = adv_data.page_refs[e.first_ref + k];
    line[page_category(page)] += " " + std::to_string(page);
  }
  std::vector<std::string> out;
  for (const std::string& l : line) {
    if (static_cast<int>(l.size()) <= width) {
      out.push_back(l);
      continue;
    }
    // Cut before a page number; the continuation is indented under the
    // first page of the line.
    const size_t indent = std::min(l.find(':') + 1, static_cast<size_t>(width / 2));
    std::string rest = l;
    bool first = true;
    while (!rest.empty()) {
      std::string lead = first ? "" : std::string(indent, ' ');
      size_t room = static_cast<size_t>(width) - lead.size();
      if (rest.size() <= room) {
        out.push_back(lead + rest);
        break;
      }
      // A blank exactly at room may be the cut, which gives a full piece. The blank itself stays
      // at the front of the rest. If that leading blank is the only one found, cutting there would
      // make no progress and loop for ever, so the text is cut at room instead.
      size_t cut = rest.rfind(' ', room);
      if (cut == std::string::npos || cut == 0) cut = room;
      out.push_back(lead + rest.substr(0, cut));
      rest = rest.substr(cut);
      first = false;
    }
  }
  return out;
}

void show_term_box(int entry) {
  if (entry < 0 || entry >= terms()) return;
  const int r = page_rows();
  const char* t = adv_term_text(entry);
  const int length = term_length(entry);
  if (adv_data.entries[entry].ref_count == 0) {
    // A title of a single character gets no box and waits for no key.
    if (length == 1) return;
    open_clear_framed_window(r - 1, 26, 27, 4, 1);
    adv_set_colour(0);
    cui_put_text(r, 29, "This is a title term.");
    cui_put_text(r + 1, 28, "See pages for subterms.");
  } else {
    // The box is at most 80 columns wide: W + 3 <= 80.
    std::vector<std::string> lines = term_box_lines(entry, kBoxColumns - 3);
    int w = length + 1;
    for (const auto& l : lines) w = std::max(w, static_cast<int>(l.size()));
    const int width = w + 3;
    // The title and the two frame rows make the 3 added to the lines.
    int height = static_cast<int>(lines.size()) + 3;
    // Below the index page when it fits, else as low as the screen allows.
    int box_top = std::min(r - 3, screen_last_row() - height);
    // When the lines need more than the screen has, the box runs from row 1 to the row above the
    // status line, and the loop below leaves out the lines that do not fit.
    if (box_top < 1) {
      box_top = 1;
      height = screen_last_row() - 1;
    }
    const int left = std::max(1, (80 - width) / 2);
    open_clear_framed_window(box_top, left, width, height, 1);
    adv_set_colour(1);
    put_text_at(box_top + 1, left + (width - length) / 2, length, t);
    adv_set_colour(0);
    for (int i = 0; i < static_cast<int>(lines.size()) && i < height - 3; ++i)
      put_text_at(box_top + 2 + i, left + 1, static_cast<int>(lines[i].size()), lines[i].c_str());
  }
  wait_key();
  close_window();
}

// ---------------------------------------------------------------- search

int find_term(const char* pattern, int from) {
  char wanted[kAdvSearchBytes] = {};
  int n = 0;
  while (n < kAdvSearchBytes - 1 && pattern[n] != 0) {
    wanted[n] = static_cast<char>(raise(static_cast<unsigned char>(pattern[n])));
    ++n;
  }
  if (n == 0) return -1;
  const int count = terms();
  char text[kAdvTermChars];
  for (int step = 1; step < count; ++step) {
    int i = (from + step) % count;
    int length = term_length(i);
    if (length < n) continue;
    const char* t = adv_term_text(i);
    for (int k = 0; k < length; ++k) text[k] = static_cast<char>(raise(static_cast<unsigned char>(t[k])));
    for (int k = 0; k + n <= length; ++k)
      if (text[k] == wanted[0] && std::memcmp(text + k, wanted, static_cast<size_t>(n)) == 0) return i;
  }
  return -1;
}

// Treats the text as rows of width characters and brings a cursor moved by one step back to a
// valid place. Stepping off a row's left edge goes to the end of the row above, off the right edge
// to the start of the next.
void clamp_edit_cursor(int& x, int& y, int length, int width) {
  if (length <= 0) {
    x = 0;
    y = 0;
    return;
  }
  // r is the number of characters in the last row, from 1 to width, and last is that row's number.
  // With width 4, length 10 gives r 2 and last 2, while length 8 gives r 4 and last 1.
  int r = length % width;
  if (r == 0) r = width;
  int last = length / width;
  if (r == width) --last;
  if (x < 0) {
    if (y > 0) {
      x = width - 1;
      --y;
    } else {
      x = 0;
    }
  } else if (x > width - 1) {
    if (y != last) {
      x = 0;
      ++y;
    } else {
      // On a full last row this is width itself, the place behind the last character, where
      // backspace still works but typing has no effect.
      x = r;
    }
  }
  if (y < 0) y = 0;
  if (y > last) y = last;
  if (y == last && x > r) x = r;
}

namespace {
// The edit line's cursor and insert mode, kept from one call to the next;
// a first call starts from these.
struct edit_line_state {
  int x = 0, y = 0;
  bool insert = true;
};
edit_line_state edit_line;
}  // namespace

int adv_edit_line(int first, int row, int col, int width, char* buffer) {
  if (first) edit_line = {};
  int& x = edit_line.x;
  int& y = edit_line.y;
  line_editor line(buffer, width, edit_line.insert);
  if (first) line.arm_replace();  // typing first replaces the offered text
  bool redraw = true;
  for (;;) {
    if (redraw) {
      put_text_at(row, col, width, buffer);
      put_char_at(row, col + width, kEndMark);
      redraw = false;
    }
    set_cursor(col + x, row + y);
    int key = adv_get_key();
    if (key == adv_key_esc) return adv_key_esc;
    if (line.first_key() && key >= 0x20 && key <= 0x7E) line.edit(line_key::clear);
    const int p = y * width + x;
    line.place(p);
    if (key > 0) {
      switch (key) {
        case adv_key_ctrl_backspace:
          line.edit(line_key::clear);
          x = y = 0;
          redraw = true;
          break;
        case adv_key_backspace:
          if (line.edit(line_key::backspace)) {
            --x;
            redraw = true;
          }
          break;
        case adv_key_enter: return adv_key_enter;
        default:
          if (line.type(static_cast<char>(key))) {
            ++x;
            redraw = true;
          }
      }
    } else {
      // The cursor moves over the rows of the field; clamp_edit_cursor keeps
      // it inside the text after every key.
      switch (key) {
        case adv_key_home: x = y = 0; break;
        case adv_key_up: --y; break;
        case adv_key_down: ++y; break;
        case adv_key_left: --x; break;
        case adv_key_right: ++x; break;
        case adv_key_ctrl_left: x = 0; break;
        case adv_key_ctrl_right: x = width - 1; break;
        case adv_key_end: {
          int n = trim_right(buffer, width);
          x = n % width;
          y = n / width;
          if (x == 0) {
            x = width - 1;
            --y;
          }
          break;
        }
        case adv_key_ins: line.edit(line_key::insert_mode); break;
        case adv_key_del:
          if (p < width) {
            line.edit(line_key::del);
            redraw = true;
          }
          break;
        default:
          return -key;
      }
    }
    clamp_edit_cursor(x, y, line.end(), width);
  }
}

// The editor works on a copy, so Esc leaves the stored search text as it was. Other returned keys
// simply go back into the editor.
int prompt_search_text() {
  const int row = screen_last_row();
  char line[81];
  std::memset(line, ' ', 80);
  line[80] = 0;
  std::memcpy(line, " Enter search text: ", 20);
  adv_set_colour(4);
  put_text_at(row, 1, 80, line);
  char field[kSearchField + 1] = {};
  std::memcpy(field, adv_state.search_text, kSearchField);
  int first = 1;
  for (;;) {
    int key = adv_edit_line(first, row, kSearchColumn, kSearchField, field);
    first = 0;
    if (key == adv_key_enter) {
      std::memcpy(adv_state.search_text, field, kSearchField);
      adv_state.search_text[kSearchField] = 0;
      set_cursor(1, row + 1);
      adv_set_colour(0);
      return 1;
    }
    if (key == adv_key_esc) {
      set_cursor(1, row + 1);
      adv_set_colour(0);
      return 0;
    }
  }
}

void search_index() {
  if (prompt_search_text() == 0) return;
  if (adv_state.search_text[0] == 0) return;
  // Starting from the current term makes a repeated search with the same text move on to the next
  // match.
  int i = find_term(adv_state.search_text, current());
  if (i < 0) {
    adv_show_message(kMessageNotFound);
    return;
  }
  set_current(i);
  const int page = 2 * page_rows();
  // The page moves only when the match is not on it. With 100 terms and a page of 22, a match at
  // 95 gives top 78, which keeps the last page full.
  if (i < top() || i > top() + page - 1) set_top(std::max(0, std::min(i, terms() - page)));
}

int show_index_help(int row) { return adv_show_help_box(row, kAdvIndexHelp, 5); }

namespace {

// The index is a line of terms seen through its page of two columns of r
// rows: Up and Down step along it as the library's views do (Scroll Lock
// does not move the index), so that the page follows the cursor a term at
// a time.
void step_term(view_step step, int page) {
  const int n = terms();
  int16_t pos = static_cast<int16_t>(current() - top() + 1), first = top();
  if (step_in_view(step, pos, first, std::min(page, n), n, false) != view_outcome::moved) return;
  set_top(first);
  set_current(first + pos - 1);
}

// The movement keys: Left and Right jump a column on the page (from its
// first or last place a step, from a column that has no place there the
// page's first or last term), PgUp and PgDn a page, Home and End to the ends.
void move_over_index(int key, int r) {
  const int n = terms(), page = 2 * r, c = current(), t = top();
  switch (key) {
    case adv_key_up:
      step_term(view_step::back, page);
      break;
    case adv_key_down:
      step_term(view_step::forward, page);
      break;
    case adv_key_left:
      if (c - t >= r)
        set_current(c - r);
      else if (c == t)
        step_term(view_step::back, page);
      else
        set_current(t);
      break;
    case adv_key_right:
      if (c - t < r)
        set_current(std::min(c + r, n - 1));
      else if (c == t + page - 1)
        step_term(view_step::forward, page);
      else
        set_current(std::min(t + page - 1, n - 1));
      break;
    case adv_key_pgdn:
      if (c < n - 1) {
        set_current(std::min(c + page, n - 1));
        set_top(std::max(0, std::min(t + page, n - page)));
      }
      break;
    case adv_key_pgup:
      if (c > 0) {
        set_current(std::max(0, c - page));
        set_top(std::max(0, t - page));
      }
      break;
    case adv_key_home:
      if (c > 0) {
        set_current(0);
        set_top(0);
      }
      break;
    case adv_key_end:
      if (c < n - 1) {
        set_current(n - 1);
        set_top(std::max(0, n - page));
      }
      break;
    default:
      break;
  }
}

// A letter goes to the first term that begins with it, on a page as early
// as the last page allows.
void jump_to_letter(int key, int r) {
  if (!((key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z'))) return;
  int i = index_find_letter(raise(key));
  set_current(i);
  set_top(std::max(0, std::min(i, terms() - 2 * r)));
}

// The keys that do more than move: a term's pages, the search, the key
// help.  The key that closed the help, unless Esc, is the next key.
int index_command(int key) {
  if (key == adv_key_enter || key == adv_key_space) {
    show_term_box(current());
  } else if (key == adv_key_alt_s) {
    search_index();
    adv_draw_status_line(screen_last_row(), 2);
    draw_index_page();
  } else if (key == adv_key_f9) {
    int k = show_index_help(screen_last_row());
    adv_draw_status_line(screen_last_row(), 2);
    if (k != adv_key_esc) return k;
  }
  return 0;
}

// The window over the history, rows 1 .. r + 2, with the current term on
// the page and the index's status line.
void open_index_window(int r) {
  adv_state.index_rows = static_cast<int16_t>(r);
  set_top(std::max(0, std::min<int>(top(), current() - 2 * r + 1)));
  cui_open_window(1, 1, 80, r + 2);
  cui_fill_frame_box(1, 1, 80, r + 2, 2);
  adv_set_colour(4);
  cui_put_text(1, 37, " INDEX ");
  adv_draw_status_line(screen_last_row(), 2);
  draw_index_page();
}

}  // namespace

void index_screen() {
  const int r = adv_state.history_height;
  open_index_window(r);
  int pending = 0;
  for (;;) {
    int key = pending != 0 ? pending : adv_get_key();
    pending = 0;
    if (key == adv_key_esc) break;
    const int c = current(), t = top();
    if (terms() > 0) {
      move_over_index(key, r);
      jump_to_letter(key, r);
    }
    pending = index_command(key);
    if (current() != c || top() != t) draw_index_page();
  }
  close_window();
}

}  // namespace qor
