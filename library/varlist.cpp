#include "library/varlist.h"

#include <algorithm>
#include <cstring>

#include "library/dos.h"
#include "library/keys.h"
#include "library/menus.h"
#include "library/module_table.h"
#include "library/numbers.h"
#include "library/output.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/text.h"
#include "library/windows.h"

namespace qor {

long_label_source_record long_label_source;

namespace {

constexpr int kNamesPerRow = 6;
constexpr int kCellWidth = 13;
constexpr int kNameBytes = 8;
constexpr int kDataFileUnchecked = 3;
constexpr int32_t kZoomBlockBytes = 17408;
constexpr int32_t kZoomAreaBytes = 15000;
constexpr int kZoomColumn = 55;
constexpr char kPickerTitle[] = "  V A R I A B L E S  ";
static_assert(sizeof kPickerTitle - 1 == 21);

// The list's buffers, fixed parts of the library; neither carries anything
// from one call to the next, so no reset touches them.
struct variable_list_buffers {
  uint8_t label[kLongLabelReadBytes];  // the long-label scan's read
  // The case buffer handed to the review; it is filled only while a
  // selection is active, which the matrix editor never has.
  uint8_t cases[4096];
};
variable_list_buffers buffers;

// The variable-name list of the key reader's context, wherever it is kept.

bool in_matrix_editor() { return program_code == code_qor_mat; }
bool data_file_unchecked() { return shared_state.data_file_state == kDataFileUnchecked; }

// Gives -1 for a bad unit number as well as for a unit that is not open, so callers need only one
// test.
int16_t data_handle() {
  int unit = shared_state.data_unit;
  return bad_unit(unit) ? int16_t{-1} : unit_table.handle[unit];
}

bool data_unit_open() { return unit_table.handle[kDataUnit] != -1; }


enum class list_mode { grid, long_list };

struct browser {
  int top, height, bottom;
  const char* names;
  int count;
  int grid_rows;
  list_mode mode = list_mode::grid;
  int16_t first_row = 0, cursor_row = 1;

  const char* name_of(int k) const { return names + static_cast<size_t>(k - 1) * kNameBytes; }
  // Two rows go to the frame; the limit keeps a very small height from turning negative.
  int view_rows() const { return std::max(0, height - 2); }

  void draw_grid() const {
    const int rows = std::min(view_rows(), grid_rows);
    for (int r = 1; r <= rows; ++r) {
      const int row = top + r;
      // With first_row 1, the top row of the view shows variables 7 to 12.
      const int first = (first_row + r - 1) * kNamesPerRow + 1;
      const int last = std::min(count, (first_row + r) * kNamesPerRow);
      int after = 2;  // the column after the row's last cell
      for (int i = first; i <= last; ++i) {
        const int j = i - first;
        set_write_pos(row, 2 + kCellWidth * j);
        colour_normal();
        put_int2(static_cast<int16_t>(i));
        write_char('-');
        colour_active_text();
        put_text_trimmed(kNameBytes, name_of(i));
        put_char_at(row, 14 + kCellWidth * j, ' ');
        after = 14 + kCellWidth * j;
      }
      colour_normal();
      // Only the last drawn row can hold fewer than six names, so only there must old text be
      // cleared. With two names in it, after is 27 and columns 27 to 79 are blanked.
      if (r == rows) blank_at(row, after, 80 - after);
    }
  }

  void draw_long_row(int r) const {
    const int k = first_row + r;
    set_write_pos(top + r, 3);
    colour_normal();
    if (k > count) {
      write_blanks(75);
      return;
    }
    if (r == cursor_row)
      colour_reversed();
    write_chars(17, " Variable number ");
    put_int2(static_cast<int16_t>(k));
    write_char(':');
    colour_active_text();
    write_char(' ');
    write_chars(kNameBytes, name_of(k));
    colour_normal();
    // The fixed text takes 17 + 3 + 1 + 1 + 8 = 30 columns from column 3, so the label part starts
    // at 33.
    int column = 33;
    // In the matrix editor labels are read only while the data file is still unchecked; elsewhere
    // a label source and an open file are enough.
    if (long_label_source.present && (!in_matrix_editor() || data_file_unchecked()) && data_handle() != -1) {
      int length = 0;
      char text[kLongLabelChars];
      if (read_long_label(data_handle(), k, length, text) == 0 && length > 0) {
        put_text_at(top + r, 33, 3, " = ");
        colour_active_text();
        put_text_at(top + r, 36, length, text);
        colour_normal();
        column = 36 + length;
      }
    }
    // Clears up to column 78, so nothing remains of a longer label drawn here before.
    if (column <= 78) blank_at(top + r, column, 79 - column);
  }

  void draw_long_list() const {
    for (int r = 1; r <= bottom - top - 1; ++r) draw_long_row(r);
  }

  void draw() const {
    if (mode == list_mode::grid)
      draw_grid();
    else
      draw_long_list();
  }

  // Redraws the frame between its corners, which also wipes out the hint.
  void plain_bottom_line() const {
    colour_frames();
    const uint8_t h = frame_style_table[1][frame_horizontal];
    set_write_pos(bottom, 2);
    for (int c = 2; c <= 79; ++c) write_char(h);
    colour_normal();
  }

  void draw_hint() const {
    plain_bottom_line();
    const bool zoom = (mode == list_mode::grid || data_unit_open()) && (!in_matrix_editor() || data_file_unchecked());
    const char* hint = zoom ? " <cr>-Zoom  <esc> " : " <esc> ";
    const int length = static_cast<int>(std::strlen(hint));
    colour_reversed();
    put_text_at(bottom, 80 - length, length, hint);
    colour_normal();
  }

  // Into the other mode at its first row.
  void switch_mode(list_mode to) {
    // The two layouts put text in different columns, so the inside is cleared before the new one
    // is drawn.
    blank_box(top + 1, 2, 78, view_rows());
    mode = to;
    cursor_row = 1;
    first_row = 0;
    draw();
  }

  // True when the key moved the view or the cursor.
  bool move(uint8_t scan) {
    int16_t col = 1, first_col = 0;
    if (mode == list_mode::grid) {
      const int shown = std::min(view_rows(), grid_rows);
      if (scan == scan_down || scan == scan_pgdn) cursor_row = static_cast<int16_t>(shown);
      if (scan == scan_up || scan == scan_pgup) cursor_row = 1;
      return grid_move(scan, cursor_row, col, first_row, first_col, shown, 1, grid_rows, 1, false) == 0;
    }
    return grid_move(scan, cursor_row, col, first_row, first_col, std::min(view_rows(), count), 1, count, 1,
                     false) == 0;
  }

  void zoom() {
    const int k = first_row + cursor_row;
    if (k < 1 || k > count) return;
    plain_bottom_line();
    uint32_t block = 0;
    if (alloc_block(kZoomBlockBytes, block) != 0) {
      switch_mode(list_mode::grid);
      return;
    }
    uint8_t result = 0;
    variable_list_hook(0, 0, k, name_of(k), buffers.cases, block, kZoomAreaBytes, top + 1, kZoomColumn, 23 - top,
                       result);
    free_blocks(true);
    draw_long_list();
  }
};

}  // namespace

int read_long_label(int16_t handle, int variable, int& length, char* text40) {
  const int32_t area = long_label_source.size;
  int32_t offset = 0;
  while (offset < area) {
    const int32_t left = area - offset;
    if (left < 3) break;
    const int count = static_cast<int>(std::min<int32_t>(kLongLabelReadBytes, left));
    if (read_block_checked(handle, long_label_source.start + offset, buffers.label, count) != 0) break;
    const int16_t number = static_cast<int16_t>(buffers.label[0] | (buffers.label[1] << 8));
    const int label_length = buffers.label[2];
    if (3 + label_length > left) break;  // an entry must lie inside the area
    if (number == variable) {
      const int shown = std::min(label_length, kLongLabelChars);
      std::memset(text40, ' ', kLongLabelChars);
      std::memcpy(text40, buffers.label + 3, static_cast<size_t>(shown));
      length = shown;
      return 0;
    }
    offset += 3 + label_length;
  }
  std::memset(text40, ' ', kLongLabelChars);
  length = 1;
  return 1;
}

void put_text_trimmed(int n, const char* text) {
  if (n < 1) return;
  // write_repeat_attr leaves the write position alone, so the text written next starts on the
  // first of these blanks. Leading blanks are dropped as well, which moves the name to the left
  // edge.
  write_repeat_attr(n, ' ', colour_table[slot_normal]);
  int first = 0, last = n - 1;
  while (first < n && text[first] == ' ') ++first;
  while (last >= first && text[last] == ' ') --last;
  if (first <= last) write_chars(last - first + 1, text + first);
}

void variable_list_browser(int top, int height, const char* names, int count, bool display_only) {
  if (names == nullptr || count < 0) count = 0;
  browser b{top, height, top + height - 1, names, count, (count - 1) / kNamesPerRow + 1};
  clear_lines(top, height);
  colour_frames();
  frame_box(top, 1, 80, height, 1);
  number_format.flags = nf_screen;
  number_format.width = 3;
  b.draw();
  if (display_only) return;
  for (;;) {
    b.draw_hint();
    key_press k = read_key_press();
    if (!k.extended) {
      if (k.code == char_esc) {
        if (b.mode == list_mode::grid) {
          b.plain_bottom_line();
          return;
        }
        b.switch_mode(list_mode::grid);
      } else if (k.code == char_enter) {
        if (b.mode == list_mode::grid) {
          if (!in_matrix_editor() || data_file_unchecked()) b.switch_mode(list_mode::long_list);
        } else if (data_unit_open() && (!in_matrix_editor() || data_file_unchecked())) {
          b.zoom();
        }
      }
      continue;
    }
    if (b.move(k.code)) b.draw();
  }
}

void review_variables() {
  // The list is drawn even when no window could be opened; close_window is then skipped, as there
  // is nothing of ours to close.
  const bool saved = open_screen_window() == 0;
  put_text_at(2, 28, 24, "V A R I A B L E  L I S T");
  colour_frames();
  frame_box(1, 1, 80, 3, 2);
  variable_list_browser(4, 19, hot_key_context.variable_names, shared_state.variable_count, false);
  if (saved) close_window();
}

// Appends at number_format.column, which the caller must have set, and ends the line. The longest
// result is 2 + 7 + 12 + 3 + 12 = 36 columns.
void append_case_counts(int32_t cases, int16_t variables) {
  number_format.flags = nf_line | nf_left;
  number_format.width = 7;
  append_to_line("[ ", 2);
  put_int4(cases);
  append_to_line(" cases with ", 12);
  number_format.width = 3;
  put_int2(variables);
  append_to_line(" variables ]", 12);
  end_output_line();
}

void print_data_file_line() {
  new_page();
  advance_lines(1);
  constexpr int kLineColumns = 127;
  std::memset(config_line, ' ', kLineColumns);
  std::memcpy(config_line, "data file: ", 11);
  std::memcpy(config_line + 11, shared_state.data_file_name, 40);
  int end = 0;
  len_trim(config_line, 55, end);
  number_format.column = static_cast<int16_t>(end + 3);
  // 36 is the longest count text. A 40-character name ends at 51, so the counts would start at 54
  // and need 90; on a 79-column page they go to a line of their own, starting under the name.
  if (number_format.column + 36 > output_settings.page_width) {
    end_output_line();
    number_format.column = 12;
  }
  append_case_counts(shared_state.case_count, shared_state.variable_count);
  std::memset(config_line, ' ', kLineColumns);
  std::memcpy(config_line, shared_state.header_text, 79);
  end_output_line();
  advance_lines(1);
}

// ---------------------------------------------------------------- the F10 picker

int variable_picker() {
  int count = shared_state.variable_count;
  int lines = (count - 1) / 8 + 1;
  if (lines > 23) lines = 23;
  if (lines < 1) lines = 1;
  int rows = lines + 2;
  int top = screen_rows() + 1 - rows;
  if (top < 1) top = 1;
  macro_state.rows = static_cast<int16_t>(rows);
  macro_state.top_row = static_cast<int16_t>(top);
  if (clear_rows_from(top)) return 0;
  set_cursor(1, row_from_bottom(-1));  // hidden below the last row
  fill_frame_box(top, 1, 80, screen_rows() + 1 - top, 2);
  colour_window_inverse();
  put_text_at(top, 30, 21, kPickerTitle);
  colour_normal();
  int16_t index = 0;
  do {
    list_select(top, 1, 80, rows, hot_key_context.variable_names, 8, count, index);
  } while (index < 0);
  close_window();
  macro_state.result = index;
  if (index > 0 && hot_key_context.variable_field_end != nullptr) {
    *hot_key_context.variable_field_end = 4;
    if (hot_key_context.field_text != nullptr) {
      int16_t start = 0, column = 1;
      format_int(index, 3, start, column, 0);
      std::memcpy(hot_key_context.field_text, number_scratch(), 3);
    }
  }
  return index > 0 ? index : 0;
}

void install_variable_picker() { variable_picker_hook = variable_picker; }

void reset_variable_list() { long_label_source = long_label_source_record{}; }

}  // namespace qor
