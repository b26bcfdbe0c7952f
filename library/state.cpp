#include "library/state.h"

#include <cstring>

namespace qor {

library_variant variant;
shared_state_record shared_state;
output_settings_record output_settings;
uint8_t colour_table[9];
launch_settings_record launch_settings;
path_settings_record path_settings;
pointer_settings_record pointer_settings;
float tone_factor;
bool monochrome_display;
weight_setting_record weight_setting;
char output_file_name[42];
char output_line[kOutputLineLength + 4];
int16_t program_code;
int16_t help_start;

// Text longer than width is cut and shorter text is padded with blanks; no terminator is written.
// Width 5 with "ab" gives "ab" and three blanks.
void set_field(char* field, int width, const char* text) {
  size_t n = std::strlen(text);
  if (n > static_cast<size_t>(width)) n = static_cast<size_t>(width);
  std::memcpy(field, text, n);
  std::memset(field + n, ' ', static_cast<size_t>(width) - n);
}

// Zero bytes count as blank too, so a field fresh from reset_shared_state passes as well as a
// padded one.
bool field_is_blank(const char* field, int width) {
  for (int i = 0; i < width; ++i)
    if (field[i] != ' ' && field[i] != 0) return false;
  return true;
}

bool module_code_is_vfq() { return std::memcmp(module_code(), "VFQ     ", 8) == 0; }

void reset_shared_state() {
  variant = {};
  shared_state = {};
  output_settings = {};
  std::memset(colour_table, 0, sizeof colour_table);
  launch_settings = {};
  path_settings = {};
  pointer_settings = {};
  tone_factor = 0.0f;
  monochrome_display = false;
  weight_setting = {};
  std::memset(output_file_name, 0, sizeof output_file_name);
  std::memset(output_line, ' ', sizeof output_line);
  program_code = 0;
  help_start = 0;
}

namespace {

void load_titles(const char* title, int16_t title_length, const char* tag, const char* file_name, const char* lower,
                 const char* upper) {
  shared_state.program_title_length = title_length;
  set_field(shared_state.program_title, 50, title);
  shared_state.module_tag_length = static_cast<int16_t>(std::strlen(tag));
  set_field(shared_state.module_tag, 50, tag);
  set_field(shared_state.data_file_name, 40, file_name);
  set_field(shared_state.work_file_name, 40, file_name);
  // Exactly 24 bytes are copied, so both titles must be padded to three full words of eight.
  std::memcpy(shared_state.module_title_lower, lower, 24);
  std::memcpy(shared_state.module_title_upper, upper, 24);
}

}  // namespace

void load_command_language_data() {
  load_titles("QOR/3: C O M M A N D  L A N G U A G E", 38, "[qor/3:  data management]", "noname",
              "qor/3:  data    manager ", "QOR/3:  DATA    MANAGER ");
}

// The middle word of the lower-case title is "matrix" padded to eight, which makes
// check_data_file_kind expect a matrix file.
void load_matrix_input_data() {
  load_titles("QOR/PC:   MATRIX INPUT", 22, "[qor/pc: matrix input]", "matrix.xxx",
              "qor/pc: matrix  input   ", "QOR/PC: MATRIX  INPUT   ");
}

}  // namespace qor
