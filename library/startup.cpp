#include "library/startup.h"

#include <cstring>

#include "library/chooser.h"
#include "library/conf.h"
#include "library/dos.h"
#include "library/fields.h"
#include "library/help.h"
#include "library/keys.h"
#include "library/launcher.h"
#include "library/menus.h"
#include "library/output.h"
#include "library/progress.h"
#include "library/numbers.h"
#include "library/options.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/varlist.h"
#include "library/windows.h"
#include "platform/platform.h"
#include "library/datafile_sections.h"

namespace qor {

saved_dos_state_record saved_dos_state;
int16_t break_flag_word;

namespace {

void no_error_hook() {}
// The variable list calls its hook without a null test, so the default has to be a function that
// can be called; it leaves result as it was.
void no_variable_list_hook(int, int, int, const char*, uint8_t*, uint32_t, int32_t, int, int, int, uint8_t&) {}

// True while terminate_program runs, so that a nested call from the hook or from shutdown returns
// at once.
bool g_terminating = false;

// ---- the critical-error box: rows 11..14, columns 24..49
constexpr int kBoxRow = 11, kBoxColumn = 24, kBoxWidth = 26, kBoxHeight = 4;
constexpr uint8_t kBoxAttribute = 0x70;
constexpr char kErrorLine[] = " devicexx I/O error ( ) ";
constexpr char kAnswerLine[] = " Answer:   Retry   Fail ";
constexpr char kAccessLine[] = "Access denied-try again?";
constexpr int kAccessDeniedCode = 12;
// The answers are the keys R and F, with Shift, Ctrl or Alt or without.
constexpr uint8_t kScanR = scan_of_char('r'), kScanF = scan_of_char('f');

// Makes no bounds check; it relies on the fixed box position, which lies inside a 25-row screen.
uint8_t* box_cell(int row, int column) {
  return plat::video() + ((row - 1) * 80 + (column - 1)) * 2;
}

// Draws one box row of 26 cells. A null middle repeats fill between the two edges; otherwise
// middle must hold at least 24 characters.
void box_row(int row, uint8_t left, const char* middle, uint8_t fill, uint8_t right) {
  uint8_t* p = box_cell(row, kBoxColumn);
  p[0] = left;
  p[1] = kBoxAttribute;
  for (int i = 0; i < kBoxWidth - 2; ++i) {
    p[2 + i * 2] = middle ? static_cast<uint8_t>(middle[i]) : fill;
    p[3 + i * 2] = kBoxAttribute;
  }
  p[(kBoxWidth - 1) * 2] = right;
  p[(kBoxWidth - 1) * 2 + 1] = kBoxAttribute;
}

int handle_critical_error(bool disk, int drive, const char* device8, int code) {
  uint8_t saved[kBoxHeight][kBoxWidth * 2];
  for (int r = 0; r < kBoxHeight; ++r) std::memcpy(saved[r], box_cell(kBoxRow + r, kBoxColumn), kBoxWidth * 2);

  char line[sizeof kErrorLine];
  std::memcpy(line, kErrorLine, sizeof kErrorLine);
  if (disk) {
    std::memcpy(line + 1, "Disc x: ", 8);
    line[6] = static_cast<char>('A' + drive);
  } else {
    std::memcpy(line + 1, device8, 8);
  }
  line[21] = static_cast<char>(code < 10 ? '0' + code : 'A' + (code - 10));
  const char* message = code == kAccessDeniedCode ? kAccessLine : line;

  box_row(kBoxRow, 0xC9, nullptr, 0xCD, 0xBB);
  box_row(kBoxRow + 1, 0xBA, message, ' ', 0xBA);
  box_row(kBoxRow + 2, 0xBA, kAnswerLine, ' ', 0xBA);
  box_row(kBoxRow + 3, 0xC8, nullptr, 0xCD, 0xBC);

  int answer = 0;
  while (!answer) {
    uint8_t scan = word_scan(static_cast<uint16_t>(plat::key_read()));
    if (scan == kScanR) answer = 1;
    if (scan == kScanF) answer = 3;
  }
  for (int r = 0; r < kBoxHeight; ++r) std::memcpy(box_cell(kBoxRow + r, kBoxColumn), saved[r], kBoxWidth * 2);
  return answer;
}

}  // namespace

void (*error_hook)() = no_error_hook;
void (*termination_hook)() = nullptr;
variable_list_fn variable_list_hook = no_variable_list_hook;

int critical_error_handler(bool disk, int drive, const char* device8, int code) {
  return handle_critical_error(disk, drive, device8, code);
}

void install_error_handler() { plat::set_critical_handler(critical_error_handler); }

void install_break_trap() { plat::install_break_trap(&break_flag_word); }
void remove_break_trap() { plat::remove_break_trap(); }

void check_data_file_kind() {
  shared_state_record& s = shared_state;
  bool matrix = std::memcmp(module_name(), "multidim", 8) == 0 || std::memcmp(module_name(), "matrix  ", 8) == 0;
  int32_t expected = matrix ? kMatrixFile : kRawDataFile;
  if (s.data_file_state != 3) return;
  s.data_file_state = 1;
  std::string name = name_to_asciiz(s.data_file_name);
  int16_t handle = file_open_read(name.c_str());
  if (handle == -1 || last_dos_error) return;
  uint8_t type[4] = {};
  if (read_block_checked(handle, 4, type, 4) == 0) {
    int32_t value = static_cast<int32_t>(static_cast<uint32_t>(type[0]) | static_cast<uint32_t>(type[1]) << 8 |
                                         static_cast<uint32_t>(type[2]) << 16 | static_cast<uint32_t>(type[3]) << 24);
    if (value == expected) s.data_file_state = 2;
  }
  file_close(handle);
}

void alloc_window_save_area() {
  // A non-zero word means an area is already recorded, so whichever of this routine and
  // take_dos_save_area succeeds first keeps its area.
  if (window_stack.save_area_word != 0) return;
  record_window_save_area(window_save_area, kWindowSaveAreaBytes);
}

void take_dos_save_area(uint32_t paragraphs) {
  if (window_stack.save_area_word != 0) return;
  uint32_t linear = mem_alloc(paragraphs);
  if (linear == 0) return;
  // A paragraph is 16 bytes, so 1,300 of them are recorded as 20,800 bytes.
  record_window_save_area(far_ptr(linear), static_cast<int32_t>(paragraphs * 16), linear);
}

int run_program(void (*start)(), void (*loop)()) {
  plat::init();
  start();
  loop();
  return 0;
}

int system_init() {
  // Display class and its colours.
  monochrome_display = detect_video() == 3;
  set_default_colours(monochrome_display);
  // A terminal short of colours tells the highlights from normal text.
  plat::set_normal_text_attribute(&colour_table[slot_normal]);

  // Cursor: the insert shape, parked below the last row.
  cursor_insert_shape();
  shared_state.screen_lines[0] = shared_state.screen_lines[1] = 25;
  set_cursor(1, row_from_bottom(-1));

  // The DOS state, saved to be put back at the exit.
  saved_dos_state.break_checking = static_cast<int16_t>(get_break_checking());
  if (saved_dos_state.cursor_start == 0 && saved_dos_state.cursor_end == 0) {
    int column = 0, row = 0, start = 0, end = 0;
    get_cursor(column, row, start, end);
    saved_dos_state.cursor_start = static_cast<int16_t>(start);
    saved_dos_state.cursor_end = static_cast<int16_t>(end);
  }
  set_break_checking(0);
  install_error_handler();
  // The library's links across its own layers, the same in every program.
  install_chooser_hooks();
  install_variable_picker();

  // The keyboard buffer is emptied, then the mouse is reset and detected.
  while (key_peek() >= 0) key_read();
  pointer_settings.pointer_present = 0;
  if (init_mouse() == 0) {
    pointer_settings.pointer_present = 1;
    set_mouse_text_cursor();
    pointer_settings.pointer_hidden = 0;
  }

  last_dos_error = 0;
  int result = read_conf();
  unit_close(kConfUnit);
  install_break_trap();
  return result;
}

// The configuration is written first, while the units are still open and the memory blocks still
// allocated. The break setting and cursor shape come from saved_dos_state, so system_init must
// have run before.
void shutdown() {
  write_conf();
  delete_scratch_files();
  for (int unit = 1; unit <= kUnits; ++unit) unit_close(unit);
  set_break_checking(saved_dos_state.break_checking);
  set_cursor_shape(saved_dos_state.cursor_start, saved_dos_state.cursor_end);
  free_all_blocks();
  free_save_area();
}

void terminate_program(int value) {
  if (g_terminating) return;
  g_terminating = true;
  if (termination_hook) termination_hook();
  shared_state.last_exit_value = static_cast<int16_t>(value);
  int16_t started_from_menu = shared_state.from_main_menu;
  shared_state.from_main_menu = 0;
  shutdown();
  if (started_from_menu == 0) {
    uint8_t* v = plat::video();
    const int cells = screen_rows() * 80;
    for (int i = 0; i < cells; ++i) {
      v[i * 2] = ' ';
      v[i * 2 + 1] = 0x07;
    }
    set_cursor(1, 1);
  }
  remove_break_trap();
  g_terminating = false;
  process_exit(211);
}

void reset_library() {
  reset_shared_state();
  reset_dos_layer();
  reset_key_reader();
  reset_startup_state();
  reset_window_stack();
  reset_screen_state();
  reset_number_state();
  reset_list_select();
  reset_output_state();
  reset_field_editors();
  reset_help_viewer();
  reset_variable_list();
  reset_progress();
  reset_launcher();
  reset_options_panel();
}

// error_hook and variable_list_hook get callable defaults, while termination_hook goes back to
// null, which terminate_program tests for. The platform's handler and trap are detached, so
// system_init has to run again before the next program.
void reset_startup_state() {
  saved_dos_state = saved_dos_state_record{};
  break_flag_word = 0;
  g_terminating = false;
  error_hook = no_error_hook;
  termination_hook = nullptr;
  variable_list_hook = no_variable_list_hook;
  // What the start routine handed the platform goes with the rest.
  plat::set_critical_handler(nullptr);
  remove_break_trap();
}

}  // namespace qor
