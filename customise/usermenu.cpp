#include "customise/usermenu.h"

#include <bit>
#include <string>
#include <vector>

#include "library/keys.h"
#include "library/messages.h"
#include "library/module_table.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/windows.h"

namespace qor {

namespace {

constexpr int kFirstRow = 6;
constexpr int kPerColumn = 15;
constexpr int kLeftColumn = 10;
constexpr int kRightColumn = 40;
constexpr int kPrefix = 4;  // the hot-key prefix of a module text, "d - "
constexpr int kListSize = 10;
constexpr uint8_t kCheckMark = 0xFB;

constexpr char kTitle[] = "QOR/3: P R O G R A M S";
constexpr char kInstruction[] = "Use <space bar> to mark up to 8 USER MENU programs";
constexpr char kTooMany[] = " More then 8 selected programs, use <space bar> to deselect ";
constexpr char kNone[] = " Select at least 1 program ";
constexpr int kTooManyColumn = 10;
constexpr int kNoneColumn = 26;

int text_length(const char* s) { return static_cast<int>(std::char_traits<char>::length(s)); }

struct picker_menu {
  std::vector<uint8_t> descriptor;
  std::vector<uint8_t> grid;
};

// The 30 module texts without their prefixes, two columns of 15; the grid
// leaves out the blank 30th entry.
picker_menu build_menu() {
  std::vector<menu_column_texts> columns{{kLeftColumn, {}}, {kRightColumn, {}}};
  for (int k = 1; k <= kPickerEntries; ++k) {
    std::string text = item_text(k);
    // A text of four characters or fewer becomes an empty one but is still added, so the entries
    // after it keep their numbers.
    columns[k <= kPerColumn ? 0 : 1].texts.push_back(text.size() > kPrefix ? text.substr(kPrefix) : std::string());
  }
  picker_menu m;
  m.descriptor = make_menu_descriptor(kFirstRow, 1, columns);
  m.grid.assign(kPerColumn * 2, 0);
  for (int k = 1; k <= kPickerPrograms; ++k) m.grid[static_cast<size_t>(k - 1)] = static_cast<uint8_t>(k);
  return m;
}

void draw_marks(uint32_t set) {
  for (int k = 1; k <= kPickerPrograms; ++k) {
    // Entry 16 falls on row 16 - 10 = 6, the first row again; the 10 equals kPerColumn + 1 -
    // kFirstRow and must change with them. The mark stands two columns left of the text, clear of
    // the blank that draw_usermenu_items writes one column left of it.
    int row = k <= kPerColumn ? kFirstRow - 1 + k : k - 10;
    int column = k <= kPerColumn ? kLeftColumn - 2 : kRightColumn - 2;
    if (set >> (k - 1) & 1u) {
      colour_active_keys();
      put_char_at(row, column, kCheckMark);
    } else {
      colour_normal();
      put_char_at(row, column, ' ');
    }
  }
  colour_normal();
}

void show_count_message(int count) {
  const int row = screen_rows();
  // Clearing comes first so that an earlier message disappears once the count is back within 1 to
  // 8.
  clear_prompt_line();
  if (count >= 1 && count <= kUserMenuMostMarks) return;
  set_attr(inverse_attr(colour_table[slot_active_keys]));
  if (count > kUserMenuMostMarks)
    put_text_at(row, kTooManyColumn, text_length(kTooMany), kTooMany);
  else
    put_text_at(row, kNoneColumn, text_length(kNone), kNone);
  colour_normal();
}

void draw_picker_frame() {
  colour_frames();
  frame_box(1, 1, 80, 3, 1);
  put_text_at(2, 30, text_length(kTitle), kTitle);
  colour_frames();
  frame_box(4, 1, 80, 20, 1);
  put_text_at(24, 15, text_length(kInstruction), kInstruction);
}

}  // namespace

usermenu_marks marks_of_user_menu() {
  usermenu_marks m;
  int count = program_table.user_menu_count;
  if (count > kUserMenuMax) count = kUserMenuMax;
  for (int i = 0; i < count; ++i) {
    int e = program_table.user_menu_entries[i];
    // A repeated entry sets the same bit again and so counts once.
    if (e >= 1 && e <= kPickerPrograms) m.set |= 1u << (e - 1);
  }
  rebuild_marked_list(m);
  return m;
}

void rebuild_marked_list(usermenu_marks& m) {
  m.count = std::popcount(m.set);
  int n = 0;
  // Slots past the last mark must be 0, because pick_user_menu stores them too. With bits 1 and 4
  // set, count is 2 and the list reads 2, 5, 0 and so on; with 12 marks count is 12 but the list
  // stops at 10.
  for (auto& b : m.list) b = 0;
  for (int k = 1; k <= kPickerEntries && n < kListSize; ++k)
    if (m.set >> (k - 1) & 1u) m.list[n++] = static_cast<uint8_t>(k);
}

void draw_usermenu_items(int current, selection_set, menu_descriptor descriptor, int current_attribute, int) {
  if (descriptor.size() < 4) return;
  const int first_row = descriptor[0], step = descriptor[1], n = descriptor[2], k = descriptor[3];
  // After the four header bytes come k start columns, k item counts, n text lengths and then the
  // texts without separators. For k = 2 and n = 30 the lengths start at 8 and the texts at 38.
  const size_t lengths_at = 4 + 2 * static_cast<size_t>(k);
  size_t text_at = lengths_at + static_cast<size_t>(n);
  int g = 0;
  for (int i = 0; i < k; ++i) {
    const int start = descriptor[4 + static_cast<size_t>(i)];
    const int held = descriptor[4 + static_cast<size_t>(k + i)];
    for (int j = 0; j < held && g < n; ++j) {
      ++g;
      const int length = descriptor[lengths_at + static_cast<size_t>(g - 1)];
      const char* text = reinterpret_cast<const char*>(descriptor.data() + text_at);
      text_at += static_cast<size_t>(length);
      // The number and the text offset have already moved on, so skipping an empty item does not
      // shift the ones behind it. A text that would run past the descriptor's end is not drawn.
      if (length == 0 || text_at > descriptor.size()) continue;
      set_write_pos(first_row + j * step, start - 1);
      if (g == current)
        set_attr(current_attribute);
      else
        colour_normal();
      write_char(' ');
      write_chars(length, text);
      write_char(' ');
      colour_normal();
    }
  }
}

menu_result usermenu_select(const menu_description& menu, menu_cursor& cursor, menu_key& key, bool draw_only) {
  menu_description own = menu;
  own.drawer = draw_usermenu_items;
  if (draw_only) {
    draw_menu(own, cursor);
    return menu_stay;
  }
  return menu_select(own, cursor, key);
}

int pick_user_menu() {
  const picker_menu menu = build_menu();
  colour_normal();
  if (open_screen_window() != 0) return program_table.user_menu_count;
  draw_picker_frame();
  usermenu_marks marks = marks_of_user_menu();

  // The menu's own selection set is not the marks: it is cleared before
  // every turn.
  const menu_description picker{.descriptor = menu.descriptor,
                                .grid = menu.grid,
                                .rows = kPerColumn,
                                .cols = 2,
                                .multi = kListSize};
  menu_cursor cursor{.current = 1};
  const int16_t& current = cursor.current;
  menu_key key;
  bool first = true;
  for (;;) {
    cursor.selection = 0;
    usermenu_select(picker, cursor, key, first);
    first = false;
    draw_marks(marks.set);
    rebuild_marked_list(marks);
    show_count_message(marks.count);

    int kind = get_key_code(key.code);
    key.extended = kind == 1;
    if (key.extended) continue;
    if (kind == 2) break;  // Esc: nothing is stored
    if (key.code == char_enter) {
      if (marks.count >= 1 && marks.count <= kUserMenuMostMarks) {
        program_table.user_menu_count = static_cast<uint8_t>(marks.count);
        for (int i = 0; i < kUserMenuMax; ++i) program_table.user_menu_entries[i] = marks.list[i];
        break;
      }
      beep_times(1);
    } else if (key.code == char_space) {
      if (current >= 1 && current <= kPickerPrograms) marks.set ^= 1u << (current - 1);
    }
  }
  close_window();
  return program_table.user_menu_count;
}

}  // namespace qor
