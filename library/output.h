// Report output to the printer (unit 7) or a disk file (unit 6): the
// 220-column output line, page headers and separators, the translation of
// line-drawing characters for plain printers, the user's stop, a full disk
// and a printer that is not ready.  The line writer is shared with the
// configuration file.  Opening the device, and the dialogues after a write
// that failed, are output_device.h's.
#pragma once

#include <cstdint>

namespace qor {

// The unit of an output destination: the disk file (2) on unit 6, the
// printer (3) on unit 7.
constexpr int output_unit_for(int destination) { return destination + 4; }

// Set when the user stops output; while set, lines are dropped; cleared at
// every key read.
extern uint8_t output_stopped;

// The 20 characters for tables and frames in output, by semigraphics:
// corners, tees and cross (1-9), vertical (10), horizontal (11), double
// horizontal (12), then a box, a small mark and a shade.
extern char line_chars[20];
void select_line_chars();

// What a plain printer prints for the bytes 80h..FFh.
extern const char high_char_table[128];
void translate_high_char(char& c);

// ---------------------------------------------------------------- building and writing lines
// Copies length characters of text into the output line from the 1-based
// column; nothing for a length below 1 or outside the line.
void append_output_text(int column, int length, const char* text);
// The same at number_format.column, which advances by length.
void append_to_line(const char* text, int length);
void clear_output_lines();
// Writes the output line (trailing blanks cut), then one line end.
void flush_output_line();
// flush_output_line, then a new page when the page is full.
void end_output_line();
void advance_lines(int n);
// CR LF while output is on; 1 when the write failed or was stopped.
int write_line_end();
// unit_table.transfer_count bytes of text to the device: 0 written (or
// dropped because the output went OFF), 1 stopped or failed.
int write_output_text(const uint8_t* text);
int check_output_device(int destination, const uint8_t* text);
// unit_table.transfer_count bytes of text at the unit's position: 0 written,
// 1 stopped by the user or failed.
int write_output_line(int unit, const uint8_t* text);

// ---------------------------------------------------------------- the printer
// Sends text[sent .. count-1]; sent advances past every byte taken, so a
// retry resumes at the byte that failed.  0 all sent, 1 a bad status.
int print_via_bios(int port, const uint8_t* text, int count, int& sent);
bool printer_status_ok(int status);
int get_printer_status(int port);

// ---------------------------------------------------------------- paging
void new_page();
void center_title();
// date: "MM-DD-YY", time: "HH:MM:SS" (8 characters each, no terminator).
void format_date_time(char* date, char* time);

// ---------------------------------------------------------------- small helpers
// " WAIT: " and "printing ..." (kind 3) or "data transmitting ..." at
// (row, column).
void show_wait_message(int row, int column, int kind);
void show_wait_box(int row, int column, const char* text);
// The program editor calls it before printing; nothing to do here.
int output_hook();
bool is_line_end(int c);

// The layer's own state back to its start (tests).
void reset_output_state();

}  // namespace qor
