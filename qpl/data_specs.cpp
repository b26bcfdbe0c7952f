// The current data file's variable names for the editor: read once at
// start into qor_com's names area and shown on F10 and Alt+V in a window of
// ten rows, six names to a row, with a one-per-row list on Enter.
#include <cstring>
#include <string>

#include "library/bindings.h"
#include "library/dos.h"
#include "library/keys.h"
#include "library/menus.h"
#include "library/messages.h"
#include "library/numbers.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/windows.h"
#include "qpl/com_messages.h"
#include "qpl/dictionary.h"
#include "qpl/file_services.h"
#include "qpl/program_files.h"

namespace qor {

namespace {

constexpr int16_t kNoDataFile = 1;
constexpr int kReviewTop = 1;
constexpr int kReviewHeight = 10;

// ---------------------------------------------------------------- the list
constexpr int kGridColumns = 6;
constexpr int kCellWidth = 13;
constexpr int kLastColumn = 79;
constexpr int kLongListColumn = 3;
constexpr char kVariableNumber[] = " Variable number ";
constexpr char kZoomHint[] = " <cr>-Zoom ";
constexpr char kEscHint[] = " <esc> ";
// The unit of the open data file, whose long labels the list would show.
constexpr int kDataUnit = 3;
constexpr int16_t kEnterKey = 13;

enum class list_mode { grid, long_list };

struct list_view {
  int top, height, bottom, count, grid_rows;
  const char* names;
  list_mode mode;
  int16_t cursor_row, cursor_col, first_row, first_col;
};

void use_slot(int slot) { set_attr(colour_table[slot]); }

// A 3-position number at the write position.
void put_number(int value) {
  int16_t start = 0, column = 1;
  format_int(value, 3, start, column, nf_screen);
}

// n cells blanked in slot 1 (the write position stays), then the name from
// its first to its last non-blank character in the current colour.
void put_text_trimmed(int n, const char* text) {
  int first = 0, last = n - 1;
  while (first < n && text[first] == ' ') ++first;
  while (last >= first && text[last] == ' ') --last;
  write_repeat_attr(n, ' ', colour_table[slot_normal]);
  if (last >= first) write_chars(last - first + 1, text + first);
}

const char* name_of(const list_view& v, int k) { return v.names + static_cast<std::ptrdiff_t>(k - 1) * kSpecsNameChars; }

int shown_rows(const list_view& v) {
  const int inside = v.height - 2;
  const int total = v.mode == list_mode::grid ? v.grid_rows : v.count;
  return inside < total ? inside : total;
}

void draw_grid(const list_view& v) {
  const int rows = shown_rows(v);
  int last_cells = 0;
  for (int r = 1; r <= rows; ++r) {
    const int first = (v.first_row + r - 1) * kGridColumns + 1;
    const int last = (v.first_row + r) * kGridColumns < v.count ? (v.first_row + r) * kGridColumns : v.count;
    last_cells = last - first + 1;
    for (int i = first; i <= last; ++i) {
      const int column = 2 + kCellWidth * (i - first);
      set_write_pos(v.top + r, column);
      use_slot(slot_normal);
      put_number(i);
      write_char('-');
      use_slot(slot_active_text);
      set_write_pos(v.top + r, column + 4);
      put_text_trimmed(kSpecsNameChars, name_of(v, i));
      set_write_pos(v.top + r, column + 12);
      write_char(' ');
    }
  }
  use_slot(slot_normal);
  if (rows > 0) {
    const int from = 1 + kCellWidth * last_cells;
    if (from <= kLastColumn) blank_at(v.top + rows, from, kLastColumn - from + 1);
  }
}

void draw_long_list(const list_view& v) {
  for (int r = 1; r <= v.height - 2; ++r) {
    const int k = v.first_row + r;
    set_write_pos(v.top + r, kLongListColumn);
    use_slot(slot_normal);
    if (k > v.count) {
      write_blanks(75);
      continue;
    }
    if (r == v.cursor_row)
      colour_reversed();
    write_chars(static_cast<int>(sizeof kVariableNumber - 1), kVariableNumber);
    put_number(k);
    write_char(':');
    use_slot(slot_active_text);
    write_char(' ');
    write_chars(kSpecsNameChars, name_of(v, k));
    use_slot(slot_normal);
    // qor_com has no data file open on the data unit: no long labels.
    const int end = kLongListColumn + static_cast<int>(sizeof kVariableNumber - 1) + 3 + 1 + 1 + kSpecsNameChars;
    blank_at(v.top + r, end, 78 - end + 1);
  }
}

void draw_page(const list_view& v) {
  if (v.mode == list_mode::grid)
    draw_grid(v);
  else
    draw_long_list(v);
}

bool data_unit_open() { return unit_table.handle[kDataUnit] != -1; }

void draw_bottom_line(const list_view& v) {
  draw_hline_attr(frame_style_table[1][frame_horizontal], frame_style_table[1][frame_horizontal],
                  frame_style_table[1][frame_horizontal], v.bottom, 2, kLastColumn - 1, colour_table[slot_frames]);
}

void draw_hint(const list_view& v) {
  draw_bottom_line(v);
  std::string hint = v.mode == list_mode::grid || data_unit_open() ? std::string(kZoomHint) + kEscHint : kEscHint;
  colour_reversed();
  put_text_at(v.bottom, kLastColumn - static_cast<int>(hint.size()) + 1, static_cast<int>(hint.size()), hint.c_str());
}

// Into the other mode with the view at the top.
void switch_mode(list_view& v, list_mode mode) {
  blank_box(v.top + 1, 2, 78, v.height - 2);
  v.mode = mode;
  v.cursor_row = 1;
  v.cursor_col = 1;
  v.first_row = 0;
  v.first_col = 0;
  draw_page(v);
  draw_hint(v);
}

// The variable list over rows top .. top + height - 1, framed; Esc leaves.
void browse_names(int top, int height, const char* names, int count) {
  const int grid_rows = count > 0 ? (count - 1) / kGridColumns + 1 : 0;
  list_view v{top, height, top + height - 1, count, grid_rows, names, list_mode::grid, 1, 1, 0, 0};
  clear_lines(top, height);
  use_slot(slot_frames);
  frame_box(top, 1, 80, height, 1);
  draw_page(v);
  draw_hint(v);
  for (;;) {
    int16_t key = 0;
    const int kind = get_key_code(key);
    if (kind == 2) {  // Esc
      if (v.mode == list_mode::grid) {
        draw_bottom_line(v);
        return;
      }
      switch_mode(v, list_mode::grid);
      continue;
    }
    if (kind == 0 && key == kEnterKey) {
      // The long list's Zoom (the review of a variable's values) has no
      // data file to read in qor_com.
      if (v.mode == list_mode::grid && count > 0) switch_mode(v, list_mode::long_list);
      continue;
    }
    if (kind != 1 || count < 1) continue;
    if (v.mode == list_mode::grid) {
      if (key == scan_down || key == scan_pgdn) v.cursor_row = static_cast<int16_t>(shown_rows(v));
      if (key == scan_up || key == scan_pgup) v.cursor_row = 1;
    }
    const int total = v.mode == list_mode::grid ? v.grid_rows : v.count;
    if (grid_move(key, v.cursor_row, v.cursor_col, v.first_row, v.first_col, shown_rows(v), 1, total, 1, false) == 0)
      draw_page(v);
  }
}

}  // namespace

void read_specs_header() {
  program_state.specs_read = 0;
  if (shared_state.data_file_state == kNoDataFile) return;
  const std::string name = name_to_asciiz(shared_state.data_file_name);
  int16_t handle = file_open(name.c_str());
  if (handle == -1 || last_dos_error != 0) {
    last_dos_error = 0;
    close_file(handle);
    return;
  }
  uint8_t header[kDictHeaderBytes] = {};
  raw_file_sections sections;
  const int64_t file_bytes = file_size(handle);
  if (file_bytes >= kDictHeaderBytes && read_file_block(handle, header, 0, kDictHeaderBytes) == 0 &&
      decode_raw_header(header, file_bytes, sections) == 0) {
    // Names past the area (more than 300 variables) are not kept; the area
    // is never read past, whatever the section table says.
    std::memset(program_state.variable_names, ' ', sizeof program_state.variable_names);
    int32_t count = sections.size[kDictNamesSection];
    if (count > kSpecsNameBytes) count = kSpecsNameBytes;
    if (count == 0 || read_file_block(handle, reinterpret_cast<uint8_t*>(program_state.variable_names),
                                      static_cast<int32_t>(sections.start[kDictNamesSection]), count) == 0) {
      shared_state.variable_count = sections.variables;
      shared_state.case_count = sections.cases;
      program_state.specs_read = 1;
    }
  }
  close_file(handle);
}

void review_specs() {
  if (program_state.specs_read != 1) {
    show_message(msg_not_available);
    return;
  }
  if (open_window(kReviewTop, 1, 80, kReviewHeight) != 0) return;
  cursor_off_screen();
  int count = shared_state.variable_count;
  if (count > kSpecsNames) count = kSpecsNames;
  if (count < 0) count = 0;
  browse_names(kReviewTop, kReviewHeight, program_state.variable_names, count);
  close_window();
}

}  // namespace qor
