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

// Opens the device of output_destination; a refusal leaves the output OFF.
void open_output_device();
// Copies length characters of text into the output line from the 1-based
// column; nothing for a length below 1 or outside the line.
void append_output_text(int column, int length, const char* text);
void clear_output_lines();
// Writes the output line (trailing blanks cut), then one line end.
void flush_output_line();
// flush_output_line, then a new page when the page is full.
void end_output_line();
void advance_lines(int n);
// CR LF while output is on; 1 when the write failed or was stopped.
int write_line_end();
void new_page();
// The program editor calls it before printing; nothing to do here.
int output_hook();

}  // namespace qor
