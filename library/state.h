// The library's settings records and hand-over words, held by every program
// and carried from one program to the next in "conf_qor".
#pragma once

#include <cstdint>

#include "library/dos.h"

namespace qor {

// Which side of the library a program carries; chosen by each program's
// start routine, so that one binary (the tests) can run both.
enum class side : uint8_t {
  main_menu,  // qor_com and qor_adv: message boxes, no task header record
  module,     // qor_mat, qor_cus and the analysis modules: bottom-line messages
};

struct library_variant {
  side build = side::main_menu;
  // qor_adv's library shows the texts of its events instead of numbers and
  // keeps recorded macros in the package directory.
  bool advisor = false;
  // qor_mat has no swapping launcher.
  bool has_xspawn = true;
  // qor_cus looks for programs only as named and along PATH.
  bool launcher_package_step = true;
};
extern library_variant variant;

inline bool module_side() { return variant.build == side::module; }

// Every field not given a value here starts at zero.
struct shared_state_record {
  char scratch_path[10];
  int16_t scratch_mode;
  int16_t output_destination;  // 1 off, 2 disk file, 3 printer
  int16_t data_file_state;     // 1 none, 2 checked, 3 named but not checked
  int16_t selection_state;     // 1 none, 2 named but off, 3 on
  int16_t weight_variable;
  int16_t report_style;  // 1 BRIEF .. 4 LONG
  int16_t macro_key_check;
  int16_t qpl_run_state;  // bit value 1 run under way, 2 a module failed
  int16_t header_flags;
  int16_t from_main_menu;
  int16_t speed_click_beep;
  uint8_t screen_lines[2];  // read and written as one word
  int16_t last_exit_value;
  int16_t macro_mode;  // 0 none, 1 playing, 2 recording
  int16_t data_unit = kDataUnit;
  int16_t variable_count;
  int32_t case_count;
  int16_t progress_row;
  int16_t progress_column;
  uint8_t scroll_lock_on;
  char program_title[50];
  int16_t program_title_length;
  char module_tag[50];
  int16_t module_tag_length;
  char data_file_name[41];
  char work_file_name[41];
  char selection_file_name[41];
  // A text as the job header is: blank-padded, so that a header typed into
  // it (a matrix file's) is saved and printed with blanks after it.
  char header_text[80] = "                                        "  // 79 blanks
                         "                                       ";
  char job_header_saved[80];
  char job_header[80];
  char module_title_lower[24];  // three words of 8; the second is module_name
  char module_title_upper[24];  // three words of 8; the second is module_code
};
static_assert(shared_state_record{}.header_text[78] == ' ' && shared_state_record{}.header_text[79] == 0);
extern shared_state_record shared_state;

// The second word of the lower-case module title.
inline const char* module_name() { return shared_state.module_title_lower + 8; }
// The second word of the upper-case module title.
inline const char* module_code() { return shared_state.module_title_upper + 8; }
bool module_code_is_vfq();

struct output_settings_record {
  int16_t page_width;      // 79..220
  int16_t page_line;       // 4: a page header was just written
  int16_t page_number;
  int16_t page_separator;  // 0x0C0D CR FF, or 0x0A0D CR LF
  int16_t semigraphics;    // 1 ASCII frame characters, 2 IBM
  int16_t page_length;
  int16_t output_unit;     // output_destination + 4; not stored
};
extern output_settings_record output_settings;

// Slots 1..8 (index 0 unused); slots 1..7 are stored.
extern uint8_t colour_table[9];

struct launch_settings_record {
  int16_t printer_port;
  int16_t launch_mode;  // 0 automatic, 1 always swap, 2 always direct
  int16_t launch_reserved;
};
extern launch_settings_record launch_settings;

struct path_settings_record {
  char data_path[31];  // 30 stored
  char vfq_data_file_name[41];
};
extern path_settings_record path_settings;

struct pointer_settings_record {
  uint8_t pointer_present;
  uint8_t pointer_hidden;  // cleared when the mouse is present
  uint8_t key_from_mouse;
  int16_t click_delay;
  int16_t speed_x;
  int16_t speed_y;
};
extern pointer_settings_record pointer_settings;

extern float tone_factor;

// Set by the start-up when the display is monochrome.
extern bool monochrome_display;

struct weight_setting_record {
  uint8_t weight_on;
  uint8_t weight_on_copy;
  int16_t weight_variable;  // 1 when off
  float case_weight4;       // module side: the current case's weight
  double case_weight8;
};
extern weight_setting_record weight_setting;

extern char output_file_name[42];

// The library's 127-character line buffer; one "conf_qor" record occupies
// its columns 1..81, and it is the start of the 220-column output line.
constexpr int kOutputLineLength = 220;
extern char output_line[kOutputLineLength + 4];
inline char* const config_line = output_line;

// The program's row in the module table: qor_adv 26, qor_com 27, qor_mat 28,
// qor_cus 29.
extern int16_t program_code;
// 1: the options panel starts the help viewer on the module's own help.
extern int16_t help_start;

// Sets every record above to its state before a program's initial data:
// zero bytes, the library's own initial values, and the main-menu side.
void reset_shared_state();

// The initial data of the two families of programs.
void load_command_language_data();  // qor_com and qor_adv
void load_matrix_input_data();      // qor_mat and qor_cus

// Helpers for blank-padded text fields.
void set_field(char* field, int width, const char* text);
bool field_is_blank(const char* field, int width);

}  // namespace qor
