// Output to the printer (unit 7) or a disk file (unit 6), and the line
// writer that the configuration file shares.
#pragma once

#include <cstdint>

namespace qor {

// Set when the user stops output; cleared at every key read.
extern uint8_t output_stopped;

// The 20 characters for tables and frames in output, by semigraphics.
extern char line_chars[20];
void select_line_chars();

// Writes unit_table.transfer_count bytes of text at the unit's position:
// 0 written, 1 stopped by the user or failed.
int write_output_line(int unit, const uint8_t* text);

}  // namespace qor
