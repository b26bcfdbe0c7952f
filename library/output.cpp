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

}  // namespace qor
