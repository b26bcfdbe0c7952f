#include "library/messages.h"

#include <cstring>
#include <string>

#include "library/keys.h"
#include "library/module_table.h"
#include "library/numbers.h"
#include "library/runlink.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/text.h"
#include "library/windows.h"

namespace qor {

int16_t error_pending;

namespace {

// qor_com's notices, numbered from 0; 19..25 and 27..33 are the bare number.
const char* const kInfoMessages[] = {
    " Internal QOR error.",
    " Cannot find file.",
    " Invalid pathname.",
    " Too many files open.",
    " Access denied (read-only file).",
    " This is not a QOR data file.",
    " Cannot create file.",
    " Internal read error.",
    " Internal write error.",
    " Disk full.",
    " Memory allocation problem.",
    " First load/create program.",
    " O.K. Program saved.",
    " Select output: printer or disk file     (press F9 key).",
    " Probably non-text file.",
    " First verify program.",
    " Last screen not available.",
    " Output file not available.",
    " Cannot execute any programs. Run QOR:   COMMAND LANGUAGE from QOR main menu.",
    " 19", " 20", " 21", " 22", " 23", " 24", " 25",
    " This option is not available now.",
    " 27", " 28", " 29", " 30", " 31", " 32", " 33",
    " Program not selected.",
    " File INFORM.QOR was not found.",
};
// Taken from the table, so the bounds tests follow when rows are added at the end. Event numbers
// index the same table, so a row inserted in the middle would give later events the wrong text.
constexpr int kInfoCount = sizeof kInfoMessages / sizeof kInfoMessages[0];

// qor_com's Y/N questions, numbered from 0.
const char* const kQuestions[] = {
    " File exists. Overwrite?",
    " 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8",
    " Disk output file full, redirect output  to a NEW file?",
    " Interrupt reading/writing?",
};
constexpr int kQuestionCount = sizeof kQuestions / sizeof kQuestions[0];

// qor_com's Y/N/Esc question.
const char* const kEscQuestions[] = {" Program not saved. Save?"};

// The module side's messages, numbered from 1 (qor_cus has the first 25).
const char* const kModuleMessages[] = {
    " Invalid file name ",
    " File not found on specified disk ",
    " This file is not a standard QOR data file",
    " Empty file ",
    " Internal read error ",
    " Internal write error ",
    " First select a data file  ",
    " Out of DOS work space ",
    " This option not available now ",
    " NOT Executed ",
    " Internal QOR error ",
    " Set printer (or disk file) ",
    " Unable to open work file ",
    " No file to save ",
    " Do not overwrite ",
    " You will see the end of current output, press <ESC> to cont. ",
    " File for print cannot be opened ",
    " File HELP.INF was not found ",
    " Insufficient space for next window ",
    " No program selected ",
    " File operation error",
    " Disk full",
    " Insufficient disk space for next file.  Save current file and try again ",
    " NO CASES in this subset ",
    " 25",
    " Correlation(s) out of range (-1.0, 1.0)",
    " Negative standard deviation(s)",
    " Matrix too large; max. 100 rows and columns",
    " Unequal number of rows+1 and columns",
    " MATRIX saved",
};

// The module side's questions, numbered from 1; "? (Y/N)" follows each.
const char* const kModuleQuestions[] = {
    " OK",
    " All input will be lost",
    " All updates will be lost",
    " \"Rename\" not executed. Copy",
    " Break current action",
    " Disk output file full, redirect output to a NEW file",
    " Do you want to exit this program",
    " All your output will be lost",
    " Do you want to save the selection conditions",
    " Printer is not available, redirect output to a disk file",
    " save MATRIX",
};

int module_message_count() { return program_code == code_qor_cus ? 25 : 30; }

const char* module_question(int n) {
  if (n < 1 || n > 11) return " ";
  if (n == 11 && program_code == code_qor_cus) return " ";
  return kModuleQuestions[n - 1];
}

// How each build shows a library event.
struct event_form {
  int event;
  const char* advisor_text;  // qor_adv shows the text itself
  int module_message;        // qor_mat, qor_cus: numbered message
  bool module_beeps;         // ... after one error tone
};
// Event 9, for example, is the box " Disk full." on the main-menu side, but one tone and message
// 6, " Internal write error ", on the module side. module_message counts from 1, while event
// counts from 0 as kInfoMessages does.
const event_form kEventForms[] = {
    {event_internal_error, " Internal QOR error.", 19, false},
    {event_cannot_create, " Cannot create file.", 1, true},
    {event_read_error, " Internal read error.", 5, true},
    {event_write_error, " Disk full.", 6, true},
    {event_not_available, " This option is now not available.", 8, false},
    {event_no_module_help, " Program not selected.", 20, false},
};

// ---- message box of the main-menu side
constexpr int kBoxColumn = 39, kBoxWidth = 42;

// Y/N from the BIOS keyboard, folded to upper case.
bool wait_yes_no_plain() {
  for (;;) {
    int c = key_read() & 0xFF;
    if (c > 96) c -= 32;
    last_key_code = static_cast<int16_t>(c);
    if (c == 'Y' || c == char_enter) return true;
    if (c == 'N' || c == char_esc) return false;
  }
}

bool wait_yes_no_reader() {
  flush_input();
  for (;;) {
    uint8_t b = 0;
    key_reader(b);
    if (b == kExtendedPrefix) {  // an extended key: its scan code follows and is ignored
      key_reader(b);
      continue;
    }
    uint8_t c = 0;
    key_to_lower(b, c);
    last_key_code = c;
    if (c == 'y' || c == char_enter) return true;
    if (c == 'n' || c == char_esc) return false;
  }
}

int read_yes_no_esc_keys() {
  for (;;) {
    wait_key();
    int c = last_key_code;
    if (c == 'y' || c == 'Y' || c == char_enter) return 1;
    if (c == 'n' || c == 'N') return 0;
    if (c == char_esc) return -1;
  }
}

}  // namespace

// ---- bottom line of the module side
void show_line_message(const char* text, int length, bool use_reader) {
  if (length > 77) length = 77;
  if (length < 0) length = 0;
  save_message_line();
  set_attr(inverse_attr(colour_table[3]));
  int row = screen_rows();
  int trimmed = trim_right(text, length);
  set_write_pos(row, 1);
  if (trimmed > 0) write_chars(trimmed, text);
  flush_input();
  int blanks = 80 - (length + 2);
  for (int i = 0; i < blanks; ++i) write_char(' ');
  if (length + 2 <= 63)
    put_text_at(row, 64, 17, " Press any key...");
  else
    put_text_at(row, 76, 5, " ... ");
  colour_normal();
  press_any_key_at(row, 80, use_reader);
  colour_normal();
  restore_message_line();
}

// ---------------------------------------------------------------- main-menu side

int message_box(const char* text, int length, int mode) {
  // A positive length lets a caller pass a field that has no terminating zero; otherwise the text
  // is measured. The limit of 80 is two rows of 40.
  if (length <= 0) length = static_cast<int>(std::strlen(text));
  if (length > 80) length = 80;
  bool from_bios = (mode & 1) != 0;
  bool error_colours = (mode & 2) != 0;
  int wait = (mode >> 2) & 3;
  // On a 25-row screen the box covers rows 20 to 22, or 20 to 23 when the text passes 40
  // characters. Its columns are 39 to 80, which leaves 40 between the borders.
  int top = screen_rows() - 5;
  int height = length > 40 ? 4 : 3;

  // What the box covers is kept per call, so a box shown inside another
  // box's key wait puts back what lay under it.
  uint8_t covered[kBoxWidth * 4 * 2];
  save_rect(covered, kBoxColumn, top, kBoxWidth, height);
  int fill = error_colours ? inverse_attr(colour_table[1]) : inverse_attr(colour_table[3]);
  int ink = error_colours ? colour_table[6] : inverse_attr(colour_table[3]);
  fill_box(top, kBoxColumn, kBoxWidth, height, fill);
  set_attr(ink);
  frame_box(top, kBoxColumn, kBoxWidth, height, 1);
  set_attr(ink);
  put_text_at(top + 1, kBoxColumn + 1, length < 40 ? length : 40, text);
  if (length > 40) put_text_at(top + 2, kBoxColumn + 1, length - 40, text + 40);
  flush_input();

  int bottom = top + height - 1;
  int result = 0;
  switch (wait) {
    case 0:
      put_text_at(bottom, 65, 15, " press any key ");
      colour_normal();
      if (from_bios)
        key_read();
      else
        wait_key();
      break;
    case 1:
      put_text_at(bottom, 72, 7, " (Y/N) ");
      colour_normal();
      result = (from_bios ? wait_yes_no_plain() : wait_yes_no_reader()) ? 1 : 0;
      break;
    case 2:
      put_text_at(bottom, 66, 13, " (Y/N/<esc>) ");
      colour_normal();
      result = read_yes_no_esc_keys();
      break;
    default:
      colour_normal();
      break;
  }
  restore_rect(covered, kBoxColumn, top, kBoxWidth, height);
  return result;
}

void show_message(int n) {
  if (n < 0 || n >= kInfoCount) return;
  message_box(kInfoMessages[n], 0, 0);
}

int ask_message_yes_no(int n) {
  if (n < 0 || n >= kQuestionCount) return 0;
  return message_box(kQuestions[n], 0, 4);
}

int ask_message_yes_no_esc(int n) {
  if (n != 0) return -1;
  return message_box(kEscQuestions[n], 0, 8);
}

void show_message_ref(int n) { show_message(n); }

void ask_yes_no_box(const char* question40, int& answer) {
  // The question is written with a fixed length of 40, so the caller must supply that many
  // characters. On a 25-row screen the window covers rows 22 to 24.
  int row = screen_rows() - 3;
  open_clear_framed_window(row, 1, 45, 3, 1);
  colour_active_text();
  put_text_at(row + 1, 3, 40, question40);
  colour_reversed();
  put_text_at(row, 3, 18, " OVERWRITE? (Y/N) ");
  colour_normal();
  answer = wait_yes_no_reader() ? 1 : 0;
  close_window();
}
int ask_yes_no_ref(int n) { return ask_message_yes_no(n); }

// ---------------------------------------------------------------- module side

void press_any_key_at(int row, int column, bool use_reader) {
  if (column < 80) {
    static const char kText[] = "press any key to continue";
    // Clips the prompt at column 80: from column 56 all 25 characters fit, from column 70 only 11
    // are written.
    int count = 81 - column < 25 ? 81 - column : 25;
    put_text_at(row, column, count, kText);
  }
  colour_normal();
  if (error_pending == 1) {
    // Cleared before the report, so that a key wait reached from inside report_module_error finds
    // nothing pending and does not start a second report.
    error_pending = 0;
    report_module_error();
  }
  if (use_reader)
    wait_key();
  else
    key_read();
}

void press_key_and_clear(int row, int column) {
  press_any_key_at(row, column, true);
  blank_at(row, column, 25);
}

void show_numbered_message(int n, bool use_reader) {
  if (n < 1 || n > module_message_count()) return;
  const char* text = kModuleMessages[n - 1];
  show_line_message(text, static_cast<int>(std::strlen(text)), use_reader);
}

int ask_on_line(int length, const char* text, bool use_reader) {
  save_message_line();
  set_attr(inverse_attr(colour_table[3]));
  put_text_at(screen_rows(), 1, length, text);
  bool yes = use_reader ? wait_yes_no_reader() : wait_yes_no_plain();
  restore_message_line();
  colour_normal();
  return yes ? 1 : 0;
}

int ask_message_as_question(int n) {
  std::string q = std::string(module_question(n)) + "? (Y/N)";
  return ask_on_line(static_cast<int>(q.size()), q.c_str(), true);
}

void report_read_error() {
  beep_times(1);
  show_numbered_message(5);
}

void report_write_error() {
  beep_times(1);
  show_numbered_message(6);
}

// ---------------------------------------------------------------- both

void post_library_event(int event, bool from_bios) {
  const event_form* form = nullptr;
  for (const event_form& f : kEventForms)
    if (f.event == event) form = &f;
  // The main-menu side can show an event that has no row in kEventForms, as long as its number
  // lies within kInfoMessages. The module side has no such fallback and drops it.
  if (!module_side()) {
    int mode = from_bios ? 1 : 0;
    if (variant.advisor && form)
      message_box(form->advisor_text, 0, mode);
    else if (event >= 0 && event < kInfoCount)
      message_box(kInfoMessages[event], 0, mode);
    return;
  }
  if (!form) return;
  // The tone goes first because it sets error_pending, which the key wait inside
  // show_numbered_message then acts on. In the other order the flag would stay up until some later
  // prompt.
  if (form->module_beeps) beep_times(1);
  show_numbered_message(form->module_message, !from_bios);
}

void show_two_line_text(int length, const char* text) {
  if (length > 80) length = 80;
  put_text_at(2, 2, length < 40 ? length : 40, text);
  if (length > 40) put_text_at(3, 2, length - 40, text + 40);
}

void press_any_key_line() {
  put_text_at(screen_rows(), 1, 15, " press any key ");
  key_read();
}

void post_read_error() { post_library_event(event_read_error); }
void post_disk_full() { post_library_event(event_write_error); }

int memory_error_check(int flag) {
  if (!flag) return 0;
  post_library_event(event_not_available);
  return 1;
}

void system_error(int n) {
  open_framed_window(1, 1, 30, 4, 2);
  colour_window();
  put_text_at(2, 3, 21, "QOR: system error no ");
  // format_int needs both variables, but their results are not used. With nf_screen alone the
  // digits are built in number_scratch and written at the current write position, so this call
  // must follow the text it completes.
  int16_t start = 0, column = 1;
  format_int(n, 5, start, column, nf_screen);
  put_text_at(3, 3, 13, "Press any key");
  colour_normal();
  wait_key();
  close_window();
  terminate_program(0);
}

namespace {
constexpr int kToneDivisors[5] = {1720, 880, 440, 220, 1720};
constexpr double kToneLength = 32760.0;
}  // namespace

void beep_times(int n) {
  // Set even when n is 0 or tone_factor silences the tones, so the next press_any_key_at still
  // makes its report.
  error_pending = 1;
  for (int i = 0; i < n; ++i) sound_tones();
}

void sound_tones() {
  if (tone_factor <= 0.0f) return;
  for (int divisor : kToneDivisors) {
    // The cap comes before the doubling: a factor of 0.5 passes on 32760, and a factor of 1 or
    // more passes on 65520.
    double length = kToneLength * tone_factor;
    if (length > kToneLength) length = kToneLength;
    speaker_tone(divisor, 2 * static_cast<int>(length));
  }
}

}  // namespace qor
