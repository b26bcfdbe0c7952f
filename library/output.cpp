// The output line, its writing to the device, the printer service and the
// page headers.
#include "library/output.h"
#include "library/output_device.h"

#include <cstring>

#include "library/dos.h"
#include "library/keys.h"
#include "library/messages.h"
#include "library/numbers.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/platform.h"

namespace qor {

uint8_t output_stopped;
char line_chars[20];

namespace {

const char kPlainLineChars[20] = {'+', '+', '+', '+', '+', '+', '+', '+', '+', '|', '-', '=', '*', '+', '#',
                                  ' ', ' ', ' ', ' ', ' '};
const char kIbmLineChars[20] = {'\xDA', '\xC3', '\xC0', '\xBF', '\xB4', '\xD9', '\xC2', '\xC1', '\xC5', '\xB3',
                                '\xC4', '\xCD', '\xFE', '\x7F', '\xB2', ' ',    ' ',    ' ',    ' ',    ' '};

const uint8_t kLineEnd[2] = {'\r', '\n'};
const char kTerminated[] = "Terminated by user";
constexpr int kTerminatedLength = 18;

// The first page break of a program on page 1 starts the report, so it gets
// a line end instead of the separator.
bool g_page_started = false;

bool output_on() { return shared_state.output_destination == 2 || shared_state.output_destination == 3; }

// Columns 1..n as the device gets them: NUL as a blank, and for a plain
// printer the high characters replaced.
void prepare_line(int n) {
  for (int i = 0; i < n; ++i) {
    if (output_line[i] == '\0') output_line[i] = ' ';
    if (output_settings.semigraphics == 1 && static_cast<uint8_t>(output_line[i]) >= 0x80)
      translate_high_char(output_line[i]);
  }
}

int write_counted(const uint8_t* text, int count) {
  unit_table.transfer_count = count;
  return write_output_text(text);
}

// Writes count bytes of text followed by CR LF as one transfer, so that a
// line costs the device one write: 1 when that failed.
int write_with_line_end(const uint8_t* text, int count) {
  uint8_t line[kOutputLineLength + 2];
  if (count < 0) count = 0;
  if (count > kOutputLineLength) count = kOutputLineLength;
  std::memcpy(line, text, static_cast<size_t>(count));
  std::memcpy(line + count, kLineEnd, 2);
  return write_counted(line, count + 2);
}

// Writes the output line at the page width and its line end: 1 when that
// failed.
int write_full_line_and_end() {
  prepare_line(output_settings.page_width);
  return write_with_line_end(reinterpret_cast<const uint8_t*>(output_line), output_settings.page_width);
}

// Two digits with a leading zero.
void two_digits(char* out, int value) {
  value %= 100;
  if (value < 0) value = -value;
  out[0] = static_cast<char>('0' + value / 10);
  out[1] = static_cast<char>('0' + value % 10);
}

int page_width() {
  int w = output_settings.page_width;
  return w < 79 ? 79 : w > kOutputLineLength ? kOutputLineLength : w;
}

// True when n more lines leave the page short of its end, so that the page
// moves on by line ends rather than by a new page.
bool page_has_room(int n) {
  return static_cast<int16_t>(output_settings.page_line + n) < output_settings.page_length;
}

// The page moved on by n lines: n line ends while it has room, else a new
// page.  first_end_written: the line's text went with its line end in one
// write, which flush_output_line does only when the page had room for it.
void move_page_on(int n, bool first_end_written) {
  const bool room = first_end_written || page_has_room(n);
  output_settings.page_line = static_cast<int16_t>(output_settings.page_line + n);
  if (!room) {
    new_page();
    return;
  }
  for (int i = first_end_written ? 1 : 0; i < n; ++i)
    if (write_line_end()) return;
}

// The printer's bad status while a line is sent.
bool ask_printer_not_ready() {
  if (module_side()) {
    static const char kText[] = " Printer not ready. Try again? (Y/N)";
    return ask_on_line(static_cast<int>(sizeof kText - 1), kText, true) == 1;
  }
  return message_box(" Printer not ready. Try again?", 0, 6) == 1;
}

}  // namespace

// The plain printer's stand-ins for 80h..FFh, sixteen a row.
const char high_char_table[128] = {
    'C', 'u', 'e', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'i', 'i', 'i', 'A', 'A',  //
    'E', 'a', 'A', 'o', 'o', 'o', 'u', 'u', 'u', 'O', 'U', 'C', 'L', 'Y', 'P', 'f',  //
    'a', 'i', 'o', 'u', 'n', 'N', 'a', 'o', '?', '-', '-', '2', '4', '!', '<', '>',  //
    'O', 'O', 'O', '|', '+', '+', '+', '+', '+', '+', '|', '+', '+', '+', '+', '+',  //
    '+', '+', '+', '+', '-', '+', '+', '+', '+', '+', '+', '+', '+', '-', '+', '+',  //
    '+', '+', '+', '+', '+', '+', '+', '+', '+', '+', '+', 'O', 'O', 'O', 'O', 'O',  //
    'a', 'b', 'G', 'p', 'S', 's', 'm', 'g', 'P', 'P', 'O', 'd', 'i', 'P', 'E', 'O',  //
    '=', '+', '>', '<', 'I', 'I', '/', '=', '.', '.', '.', 'R', 'n', '2', 'o', ' ',  //
};

void translate_high_char(char& c) {
  auto b = static_cast<uint8_t>(c);
  if (b >= 0x80) c = high_char_table[b - 0x80];
}

void select_line_chars() {
  std::memcpy(line_chars, output_settings.semigraphics == 2 ? kIbmLineChars : kPlainLineChars, sizeof line_chars);
  set_number_fill_char(line_chars[10]);  // missing-value code 4 fills with the horizontal line
  int unit = output_settings.output_unit;
  if (unit >= 1 && unit <= kUnits && unit_table.handle[unit] == 0) {
    set_cursor(1, row_from_bottom(-1));
    unit_table.handle[unit] = -1;  // abandoned output can be opened again
  }
}

// ---------------------------------------------------------------- building lines

void append_output_text(int column, int length, const char* text) {
  if (length < 1 || column < 1 || column > kOutputLineLength) return;
  if (length > kOutputLineLength - column + 1) length = kOutputLineLength - column + 1;
  std::memmove(output_line + column - 1, text, static_cast<size_t>(length));
}

void append_to_line(const char* text, int length) {
  if (length < 1) return;
  append_output_text(number_format.column, length, text);
  number_format.column = static_cast<int16_t>(number_format.column + length);
}

void clear_output_lines() { std::memset(output_line, ' ', kOutputLineLength); }

// ---------------------------------------------------------------- writing lines

void flush_output_line() {
  if (!output_on()) return;
  if (output_stopped) {
    clear_output_lines();  // dropped: nothing of it may reach a later line
    return;
  }
  int n = page_width();
  while (n >= 1 && output_line[n - 1] == ' ') --n;
  if (n < 1) n = page_width();  // a blank line is written at full width
  prepare_line(n);
  // The line end goes with the text, so that a line costs the device one
  // write; a line that ends the page goes alone, and the new page follows.
  const bool with_line_end = page_has_room(1);
  const auto* text = reinterpret_cast<const uint8_t*>(output_line);
  if (with_line_end ? write_with_line_end(text, n) : write_counted(text, n)) {
    clear_output_lines();
    return;
  }
  move_page_on(1, with_line_end);
  clear_output_lines();
}

void end_output_line() {
  flush_output_line();
  if (output_settings.page_line > output_settings.page_length) new_page();
}

void advance_lines(int n) { move_page_on(n, false); }

int write_line_end() {
  if (!output_on()) return 0;
  return write_counted(kLineEnd, 2);
}

int write_output_text(const uint8_t* text) { return check_output_device(shared_state.output_destination, text) ? 1 : 0; }

int check_output_device(int destination, const uint8_t* text) {
  if (destination != 2 && destination != 3) return 0;
  if (check_interrupt()) {
    shared_state.output_destination = 1;
    return 0;
  }
  if (destination == 2) {
    if (output_settings.output_unit == kDiskOutputUnit && unit_table.handle[kDiskOutputUnit] > 0)
      return write_output_line(kDiskOutputUnit, text);
    system_error(1);
    return 1;
  }
  const int port = launch_settings.printer_port;
  const int count = unit_table.transfer_count;
  int sent = 0;
  for (;;) {
    if (printer_status_ok(get_printer_status(port))) {
      if (print_via_bios(port, text, count, sent) == 0) return 0;
      continue;  // a bad status while sending: ask the status again
    }
    if (ask_printer_not_ready()) continue;
    if (module_side())
      close_output_on_error(kPrinterUnit);
    else
      shared_state.output_destination = 1;
    return 0;
  }
}

int write_output_line(int unit, const uint8_t* text) {
  if (check_interrupt()) {
    if (unit == kDiskOutputUnit || unit == kPrinterUnit) {
      const int32_t count = unit_table.transfer_count;
      unit_table.transfer_count = 2;
      int failed = unit_write_block(unit, kLineEnd);
      if (!failed) {
        unit_table.transfer_count = kTerminatedLength;
        failed = unit_write_block(unit, reinterpret_cast<const uint8_t*>(kTerminated));
      }
      unit_table.transfer_count = count;
      output_stopped = 1;
      if (failed) reset_output(unit);
    }
    return 1;
  }
  if (unit_write_block(unit, text) == 0) return 0;
  if (unit != kDiskOutputUnit && unit != kPrinterUnit) return 1;

  // The redirect dialogue may use the line buffer and the transfer count;
  // the line that failed is kept aside and written again as it was.
  const int32_t count = unit_table.transfer_count;
  uint8_t kept[kOutputLineLength + 4];
  const bool fits = count >= 0 && count <= static_cast<int32_t>(sizeof kept);
  if (fits) std::memcpy(kept, text, static_cast<size_t>(count));
  const uint8_t* line = fits ? kept : text;
  for (;;) {
    if (ask_redirect_output(unit)) return 1;
    // A new-file dialogue that was cancelled left the output OFF: the line
    // has nowhere to go.
    if (shared_state.output_destination != 2 && shared_state.output_destination != 3) return 1;
    unit = output_settings.output_unit;
    unit_table.transfer_count = count;
    if (unit_write_block(unit, line) == 0) return 0;
  }
}

// ---------------------------------------------------------------- the printer

int print_via_bios(int port, const uint8_t* text, int count, int& sent) {
  while (sent < count) {
    int taken = 0;
    uint8_t status = plat::printer_write(port, text + sent, count - sent, taken);
    sent += taken;
    if (!printer_status_ok(status)) return 1;
  }
  return 0;
}

bool printer_status_ok(int status) { return ((status & 0x50) || (status & 0x80)) && !(status & 0x29); }

int get_printer_status(int port) { return plat::printer_status(port); }

// ---------------------------------------------------------------- paging

void format_date_time(char* date, char* time) {
  int weekday = 0, year = 0, month = 0, day = 0;
  get_date(weekday, year, month, day);
  int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
  get_time(hours, minutes, seconds, hundredths);
  two_digits(time, hours);
  time[2] = ':';
  two_digits(time + 3, minutes);
  time[5] = ':';
  two_digits(time + 6, seconds);
  two_digits(date, month);
  date[2] = '-';
  two_digits(date + 3, day);
  date[5] = '-';
  two_digits(date + 6, year % 100);
}

void center_title() {
  const int w = page_width();
  int column = (shared_state.header_flags & 4) ? (w - 79) / 2 + 1 : 1;
  append_output_text(column, 79, shared_state.job_header);
  if (!(shared_state.header_flags & 4)) std::memset(output_line + 79, ' ', 127 - 79);
}

void new_page() {
  output_settings_record& o = output_settings;
  if (o.page_line == 4 || !output_on()) return;

  // The separator's two bytes, low byte first: CR FF or CR LF.
  uint8_t separator[2] = {static_cast<uint8_t>(o.page_separator & 0xFF),
                          static_cast<uint8_t>((o.page_separator >> 8) & 0xFF)};
  if (!g_page_started && o.page_number == 1) std::memcpy(separator, kLineEnd, 2);
  g_page_started = true;
  if (write_with_line_end(separator, 2)) return;
  clear_output_lines();

  if (shared_state.report_style == 1) {
    if (write_line_end() || write_line_end()) return;
  } else {
    const int w = page_width();
    std::memcpy(output_line, shared_state.program_title, 50);
    char date[8], time[8];
    format_date_time(date, time);
    if (!(shared_state.header_flags & 1)) std::memcpy(output_line + 49, date, 8);
    if (!(shared_state.header_flags & 2)) std::memcpy(output_line + 59, time, 8);
    std::memcpy(output_line + w - 8, "PAGE", 4);
    int16_t start = 0, column = static_cast<int16_t>(w - 2);
    format_int(o.page_number, 3, start, column, nf_line);
    if (write_full_line_and_end()) return;
    clear_output_lines();
    center_title();
    if (write_full_line_and_end()) return;
    clear_output_lines();
  }
  if (write_line_end()) return;
  o.page_number = static_cast<int16_t>(o.page_number % 999 + 1);
  o.page_line = 4;
}

// ---------------------------------------------------------------- small helpers

void show_wait_message(int row, int column, int kind) {
  show_wait_box(row, column, kind == 3 ? "printing ...           " : "data transmitting ...  ");
}

void show_wait_box(int row, int column, const char* text) {
  colour_reversed();
  put_text_at(row, column, 7, " WAIT: ");
  put_text_at(row, column + 7, 23, text);
  colour_normal();
}

int output_hook() { return 0; }

bool is_line_end(int c) { return c == '\n' || c == '\r'; }

void reset_output_state() {
  output_stopped = 0;
  g_page_started = false;
  std::memset(line_chars, 0, sizeof line_chars);
  progress_finish_hook = nullptr;
}

}  // namespace qor
