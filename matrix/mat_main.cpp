// qor_mat's program: the main menu, the Create box, the runs and the exit.
#include "matrix/mat_main.h"

#include <cstring>
#include <vector>

#include "library/dos.h"
#include "library/fields.h"
#include "library/keys.h"
#include "library/menus.h"
#include "library/module_table.h"
#include "library/messages.h"
#include "library/numbers.h"
#include "library/options.h"
#include "library/paths.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "matrix/mat_matrix.h"

namespace qor {

namespace {

constexpr int kMainMenuMask = 1015;  // F1, F2 and F4..F9
constexpr int kMainProgressRow = 12;
constexpr int kMatrixDecimals = 6;
// With kWindowRow at 10 the prompts stand on row 14 and the entries start on row 16; both move
// with the window row.
constexpr int kEntryRow = kWindowRow + 6;
constexpr int kPromptRow = kWindowRow + 4;

constexpr int kLeft = bios_word(scan_left), kRight = bios_word(scan_right);

enum input_source : int16_t { source_raw = 1, source_keyboard = 2 };

// The raw matrix file's progress through the Create box.
enum raw_file_state : int {
  // These values are stored in the shared data-file state. Only raw_accepted lets draw_create_box
  // check the matrix size and offer to start.
  raw_keyboard = 0,
  raw_to_be_named = 1,
  raw_named = 2,
  raw_accepted = 3,
};

// The run's choices, and the package's data-file state to give back.
struct session_state {
  int16_t type = type_correlations;
  int16_t source = source_keyboard;
  bool create = false;
  int16_t package_data_file_state = 1;
};
session_state session;

// The raw matrix file's state is the shared data-file state, which tells
// the library's variable list and quick view that the named file is open.
int16_t& raw_state() { return shared_state.data_file_state; }

// Entry k - 1 belongs to option value k, so the order must follow matrix_type and input_source.
const char* const kTypeTexts[] = {" Dissimilarities ", " Similarities ", " Correlations "};
const char* const kSourceTexts[] = {" QOR RAW MATRIX file ", " Keyboard "};

// The package's data-file name, its state and the job header, which the
// editor uses as its own fields, go back as they were at start on every way
// out.
void restore_package_settings() {
  shared_state.data_file_state = session.package_data_file_state;
  std::memcpy(shared_state.data_file_name, shared_state.work_file_name, sizeof shared_state.data_file_name);
  std::memcpy(shared_state.job_header, shared_state.job_header_saved, sizeof shared_state.job_header);
}

void put(int row, int col, const char* text) { put_text_at(row, col, static_cast<int>(std::strlen(text)), text); }

int to_lower(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// ---------------------------------------------------------------- main menu

void prepare_main_menu() {
  shared_state.progress_row = kMainProgressRow;
  number_format.decimals = kMatrixDecimals;
  set_fkey_mask(kMainMenuMask);
  session.source = source_keyboard;
  session.type = type_correlations;
  raw_state() = raw_keyboard;
  unit_close(kDataUnit);
  unit_close(kMatrixOutputUnit);
  reset_windows();
  blank_box(2, 2, 78, 21);
  draw_frame_window(1, 1, 80, 23, 2, 3, -2);
  put(2, 4, "QOR/3:  MATRIX EDITOR");
  blank_box(4, 2, 78, 16);
  clear_prompt_line();
  colour_frames();
  frame_box(5, 4, 14, 9, 1);
  colour_reversed();
  put(11, 4, " <cr>-execute ");
  put(13, 10, " <esc> ");
  colour_normal();
}

// 1 Create, 2 Update, 0 Esc.
int main_menu_choice() {
  const std::vector<uint8_t> descriptor = make_menu_descriptor(7, 2, {{6, {"c - Create", "u - Update"}}});
  int rows = 0, cols = 0;
  const std::vector<uint8_t> grid = make_menu_grid(descriptor, rows, cols);
  const menu_description menu{.descriptor = descriptor, .grid = grid, .rows = rows, .cols = cols};
  menu_cursor cursor{.current = 1};
  const int16_t& current = cursor.current;
  draw_menu(menu, cursor);
  for (;;) {
    key_press k = read_key_press();
    if (!k.extended) {
      int c = to_lower(k.code);
      if (c == char_esc) return 0;
      if (c == 'c') return 1;
      if (c == 'u') return 2;
      if ((c == char_enter || c == char_space) && current >= 1) return current;
    }
    menu_key key{.extended = k.extended, .code = k.code};
    menu_select(menu, cursor, key);
  }
}

// ---------------------------------------------------------------- the runs

void coefficient_prompt(int type, bool update) {
  // The buffer is filled with blanks and never terminated, as put_text_at is given the length. The
  // longest prompt, "Update dissimilarity coefficients ", takes 34 of the 52 columns shown.
  char prompt[53];
  std::memset(prompt, ' ', sizeof prompt);
  const char* text = type == type_correlations ? "Enter  correlation coefficients"
                     : type == type_similarities ? "Enter similarity coefficients "
                                                 : "Enter dissimilarity coefficients ";
  if (update) {
    // "Update" and one blank in place of "Enter" and its blanks: the
    // similarity prompts have one blank only, which "Update" would cover.
    const char* words = text + 5;
    while (*words == ' ') ++words;
    // "Enter  correlation coefficients" becomes "Update correlation coefficients": the 7
    // characters written first include the blank, and words starts at the first letter after the
    // old blanks.
    std::memcpy(prompt, "Update ", 7);
    std::memcpy(prompt + 7, words, std::strlen(words));
  } else {
    std::memcpy(prompt, text, std::strlen(text));
  }
  blank_at(kPromptRow, 6, 60);
  put_text_at(kPromptRow, 6, 52, prompt);
}

char type_code(int type) { return type == type_correlations ? 'R' : type == type_similarities ? 'S' : 'D'; }

// The names and the coefficients screens: true done, false left at the
// first name.
bool names_and_coefficients(int type, bool update, bool blank_names) {
  matrix_record& m = the_matrix;
  for (;;) {
    show_title_and_prompt(type, update);
    // Names are blanked on the first pass only. Coming back from the coefficients screen keeps
    // what was typed.
    if (blank_names) std::memset(m.names, ' ', sizeof m.names);
    blank_names = false;
    if (edit_names_means(type, kEntryRow, type == type_correlations, m.n, m.names, m.means, m.sds)) return false;
    coefficient_prompt(type, update);
    // A result other than 0 leads back to the names screen, so leaving the coefficients does not
    // end the run.
    if (edit_coefficients(kEntryRow, type_code(type), m.n, m.names, m.packed, m.lower, m.upper) == 0) return true;
  }
}

void start_create() {
  matrix_record& m = the_matrix;
  shared_state.progress_row = kWindowRow;
  blank_box(kWindowRow + 1, 2, 78, 9);
  set_coefficient_bounds(session.type);
  for (;;) {
    if (session.type == type_correlations && enter_case_count()) return;
    if (session.source == source_raw) {
      if (read_raw_matrix(session.type)) save_matrix(session.type, true);
      return;
    }
    for (;;) {
      if (enter_matrix_size()) break;
      if (session.type == type_correlations) {
        for (int v = 1; v <= kMaxMatrixSize; ++v) {
          m.means[v] = 0.0f;
          m.sds[v] = 1.0f;
        }
        number_the_variables();
        for (float& p : m.packed) p = 0.0f;
      }
      if (!names_and_coefficients(session.type, false, true)) continue;
      save_matrix(session.type, true);
      return;
    }
    if (session.type != type_correlations) return;
  }
}

void run_update() {
  session.create = false;
  int type = type_correlations;
  if (!read_matrix_file(type)) return;
  set_coefficient_bounds(type);
  shared_state.progress_row = kWindowRow;
  blank_at(12, 6, 70);
  put(12, 6, "Matrix file name: ");
  colour_active_text();
  write_chars(kDataNameMax, shared_state.data_file_name);
  colour_normal();
  if (!names_and_coefficients(type, true, false)) return;
  save_matrix(type, false);
}

// ---------------------------------------------------------------- the Create box

void raw_file_name_entry() {
  char* name = shared_state.data_file_name;
  for (;;) {
    clear_to_bottom(24);
    int end = kDataNameMax + 1, cursor = 1;
    hot_key_context.file_field_end = &end;
    show_help_line(4);
    // The byte after the name is a blank while the field is edited, since the field is one longer
    // than the name. It becomes the terminator again before either way out.
    name[kDataNameMax] = ' ';
    static const char kHint[] = "Enter RAW MATRIX file name";
    int esc = input_line_dialog(9, 24, kDataNameMax + 1, kDataNameMax + 1, name, cursor, end, 0, nullptr, 0, 24, 1,
                                kHint, static_cast<int>(sizeof kHint - 1), 22, 6);
    name[kDataNameMax] = '\0';
    if (esc) {
      clear_prompt_line();
      return;
    }
    if (check_file_name(name)) continue;
    // The name counts as given before the file is opened. If opening fails the state stays
    // raw_named and the name is asked again; only success moves it to raw_accepted.
    raw_state() = raw_named;
    if (!open_raw_matrix()) continue;
    raw_state() = raw_accepted;
    return;
  }
}

// Draws the box; true when it may start.
bool draw_create_box(int16_t current, const std::vector<uint8_t>& descriptor, const std::vector<uint8_t>& grid) {
  static const int kRows[] = {5, 7, 9};
  shared_state.progress_row = static_cast<int16_t>(kRows[current >= 1 && current <= 3 ? current - 1 : 0]);
  draw_menu({.descriptor = descriptor, .grid = grid, .rows = 3, .cols = 1},
            menu_cursor{.row = current, .current = current});
  set_write_pos(5, 24);
  show_option_row(3, session.type, kTypeTexts);
  set_write_pos(7, 24);
  show_option_row(2, session.source, kSourceTexts);
  blank_at(9, 24, kDataNameMax);
  if (session.source == source_raw) {
    if (raw_state() == raw_accepted) colour_active_text();
    put_text_at(9, 24, kDataNameMax, shared_state.data_file_name);
    colour_normal();
  }
  bool ready = session.source == source_keyboard;
  if (session.source == source_raw && raw_state() == raw_accepted) ready = raw_matrix_size_check() == 0;
  show_choice_row(12, 5, 18, ready ? 1 : 2, 17, "<cr> - execute   ", 17, "define DATA FILE ", 0, "");
  draw_subwindow(22, 6);
  return ready;
}

void run_create() {
  session.create = true;
  clear_matrix();
  blank_box(4, 2, 78, 16);
  const std::vector<uint8_t> descriptor =
      make_menu_descriptor(5, 2, {{6, {"m - matrix of:", "i - input from:", "f - file name:"}}});
  menu_cursor cursor{.current = 1};
  int16_t &current = cursor.current, &row = cursor.row;
  for (;;) {
    const std::vector<uint8_t> grid = {1, 2, static_cast<uint8_t>(session.source == source_raw ? 3 : 0)};
    const bool ready = draw_create_box(current, descriptor, grid);
    key_press k = read_key_press();
    const int key = k.extended ? bios_word(k.code) : to_lower(k.code);
    const bool option_row = current == 1 || current == 2;
    if (key == char_esc) return;
    if (option_row && (key == kLeft || key == kRight || key == char_space)) {
      if (current == 1) {
        cycle_option(session.type, 3, key);
      } else {
        int16_t before = session.source;
        cycle_option(session.source, 2, key);
        if (session.source != before) raw_state() = session.source == source_raw ? raw_to_be_named : raw_keyboard;
      }
      continue;
    }
    if (key == 'm' || key == 'i') {
      current = row = static_cast<int16_t>(key == 'm' ? 1 : 2);
      continue;
    }
    if (key == 'f') {
      if (session.source != source_raw) continue;
      current = row = 3;
      draw_create_box(current, descriptor, grid);
      raw_file_name_entry();
      continue;
    }
    if (key == char_enter || (key == char_space && current == 3)) {
      if (ready) {
        start_create();
        return;
      }
      if (current == 3) raw_file_name_entry();
      continue;
    }
    if (k.extended) {
      menu_key scan{.extended = true, .code = k.code};
      menu_select({.descriptor = descriptor, .grid = grid, .rows = 3, .cols = 1}, cursor, scan);
      if (current < 1) current = row;
    }
  }
}

[[noreturn]] void exit_editor() {
  restore_package_settings();
  blank_at(11, 4, 14);
  colour_reversed();
  put(11, 4, "   Wait ...   ");
  colour_normal();
  terminate_program(code_qor_mat);
  for (;;) {
  }
}

}  // namespace

void cycle_option(int16_t& value, int maximum, int key) {
  if (key == char_space || key == kRight) --value;
  if (key == kLeft) ++value;
  if (value < 1) value = static_cast<int16_t>(maximum);
  if (value > maximum) value = 1;
}

void show_option_row(int count, int chosen, const char* const* texts) {
  for (int k = count; k >= 1; --k) {
    if (k == chosen)
      colour_reversed();
    else
      colour_normal();
    write_chars(static_cast<int>(std::strlen(texts[k - 1])), texts[k - 1]);
  }
  colour_normal();
}

void set_matrix_title(int type, int& length) {
  const char* title = type == type_correlations ? "Correlation matrix:"
                      : type == type_similarities ? "Similarity matrix:"
                                                  : "Dissimilarity matrix:";
  // The length leaves out the blanks that fill the rest of the line, so the caller can append
  // directly after the title.
  length = static_cast<int>(std::strlen(title));
  std::memset(output_line, ' ', kOutputLineLength);
  std::memcpy(output_line, title, static_cast<size_t>(length));
}

void matrix_main() {
  // The package's settings that the editor's fields overwrite.
  std::memcpy(shared_state.job_header_saved, shared_state.job_header, sizeof shared_state.job_header);
  std::memcpy(shared_state.work_file_name, shared_state.data_file_name, sizeof shared_state.work_file_name);
  session.package_data_file_state = shared_state.data_file_state;
  termination_hook = restore_package_settings;
  for (;;) {
    prepare_main_menu();
    int item = main_menu_choice();
    if (item == 0) exit_editor();
    if (item == 1)
      run_create();
    else
      run_update();
  }
}

void reset_matrix_main() { session = {}; }

}  // namespace qor
