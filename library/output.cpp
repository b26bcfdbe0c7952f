#include "library/output.h"

#include <cstring>

#include "library/dos.h"
#include "library/keys.h"
#include "library/numbers.h"
#include "library/state.h"

namespace qor {

uint8_t output_stopped;
char line_chars[20];

namespace {
// Corners, tees and cross (1-9), vertical, horizontal, double horizontal,
// then a box, a small mark and a shade; blanks after.
const char kPlainLineChars[20] = {'+', '+', '+', '+', '+', '+', '+', '+', '+', '|', '-', '=', '*', '+', '#',
                                  ' ', ' ', ' ', ' ', ' '};
const char kIbmLineChars[20] = {'\xDA', '\xC3', '\xC0', '\xBF', '\xB4', '\xD9', '\xC2', '\xC1', '\xC5', '\xB3',
                                '\xC4', '\xCD', '\xFE', '\x7F', '\xB2', ' ',    ' ',    ' ',    ' ',    ' '};
}  // namespace

void select_line_chars() {
  std::memcpy(line_chars, output_settings.semigraphics == 2 ? kIbmLineChars : kPlainLineChars, sizeof line_chars);
  set_number_fill_char(line_chars[10]);  // missing-value code 4 fills with the horizontal line
  int unit = output_settings.output_unit;
  if (unit >= 1 && unit <= kUnits && unit_table.handle[unit] == 0) unit_table.handle[unit] = -1;
}

int write_output_line(int unit, const uint8_t* text) {
  if (check_interrupt()) return 1;
  return unit_write_block(unit, text) ? 1 : 0;
}

// ---------------------------------------------------------------- lines
// Plain forms: the printer and disk-file dialogues, paging and headers are
// not here; a device that is not open leaves the output OFF.

namespace {
bool output_on() { return shared_state.output_destination == 2 || shared_state.output_destination == 3; }
}  // namespace

void open_output_device() {
  select_line_chars();
  if (!output_on()) return;
  output_settings.output_unit = static_cast<int16_t>(shared_state.output_destination + 4);
  if (unit_table.handle[output_settings.output_unit] <= 0) shared_state.output_destination = 1;
}

void append_output_text(int column, int length, const char* text) {
  if (length < 1 || column < 1 || column + length - 1 > kOutputLineLength) return;
  std::memcpy(output_line + column - 1, text, static_cast<size_t>(length));
}

void clear_output_lines() { std::memset(output_line, ' ', kOutputLineLength); }

void flush_output_line() {
  if (!output_on() || output_stopped) return;
  int width = output_settings.page_width;
  if (width < 1 || width > kOutputLineLength) width = kOutputLineLength;
  int n = width;
  while (n >= 1 && output_line[n - 1] == ' ') --n;
  if (n == 0) n = width;
  for (int i = 0; i < n; ++i)
    if (output_line[i] == 0) output_line[i] = ' ';
  unit_table.transfer_count = n;
  if (write_output_line(output_settings.output_unit, reinterpret_cast<const uint8_t*>(output_line))) return;
  advance_lines(1);
  clear_output_lines();
}

void end_output_line() {
  flush_output_line();
  if (output_settings.page_line > output_settings.page_length) new_page();
}

int write_line_end() {
  if (!output_on()) return 0;
  static const uint8_t kLineEnd[2] = {13, 10};
  unit_table.transfer_count = 2;
  return write_output_line(output_settings.output_unit, kLineEnd);
}

void advance_lines(int n) {
  output_settings.page_line = static_cast<int16_t>(output_settings.page_line + n);
  for (int i = 0; i < n; ++i)
    if (write_line_end()) return;
}

void new_page() {
  if (!output_on() || output_settings.page_line == 4) return;
  output_settings.page_line = 4;
}

int output_hook() { return 0; }

}  // namespace qor
