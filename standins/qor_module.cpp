// qor_module: the analysis-module stand-in, written so that a QPL run can be
// played end to end.  One program serves every module: the main menu passes
// the module's letter as the one argument.  It carries the module side of
// the library, so its start-up reopens a playing stream and takes the task
// header record; it shows what it was given (the module, the data file, the
// task header record's settings, the job header and report style, every key
// it receives in the notation of the macro files).  On a terminal it paces
// the keys so that a person can follow a run: QOR_MODULE_PACE milliseconds a
// key (default 33; 0 none), and its last screen stays half a second; headless
// it never waits.  F1 asks for a data file; one that cannot be opened sounds
// the error tone, which during a QPL run reports the failure back to the
// command language.  It cannot know how deep a real module's menus go, so it
// leaves at an Esc that the stream does not follow with another Esc.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "library/dos.h"
#include "library/keys.h"
#include "library/macros.h"
#include "library/messages.h"
#include "library/module_table.h"
#include "library/paths.h"
#include "library/runlink.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/platform.h"
#include "standins/key_notation.h"
#include "standins/modules.h"

namespace {

using namespace qor;

// A received key: a character, or kExtended + the scan code.
constexpr int kExtended = 0x100;

const char* const kStyleNames[] = {"", "BRIEF", "", "", "LONG"};

// Screen rows.
constexpr int kHeaderRow = 3, kStyleRow = 5, kRunRow = 6, kDataRow = 7, kRecordRow = 8, kLogTitleRow = 11,
              kLogFirstRow = 12;

// Pacing on a terminal: milliseconds a key, and how long the last screen
// stays before the module ends.
constexpr int kDefaultPaceMs = 33;
constexpr int kLastScreenMs = 500;

// The largest header a task header record carries (the record: FFh,
// n = m + 2, the style, m, then the m bytes of the header).
constexpr int kHeaderRecordMax = 40;

const standin::module_entry kUnknownModule = {'?', 0, "QOR_???", "unknown ", "Unknown module"};

// The task header record the start-up took from the stream, if any.
struct header_record {
  bool taken = false;
  int style = 0;
  std::string header;
};

// What the stand-in keeps for its run.
struct module_state {
  const standin::module_entry* entry = &kUnknownModule;  // the module it stands in for
  int pace_ms = 0;  // 0: no pacing (headless, or QOR_MODULE_PACE=0)
  header_record record;
  int log_row = kLogFirstRow, log_column = 2;  // where the next key's text goes
  // Once the stream has been played to its end the run row says so, and how
  // to leave.
  bool stream_end_shown = false;
};
module_state the_module;

int pace_from_environment() {
  if (plat::headless()) return 0;
  const char* v = std::getenv("QOR_MODULE_PACE");
  if (!v || !*v) return kDefaultPaceMs;
  char* end = nullptr;
  long ms = std::strtol(v, &end, 10);
  if (*end != '\0' || ms < 0 || ms > 10000) return kDefaultPaceMs;
  return static_cast<int>(ms);
}

// Lets the person watching see the screen as it stands for ms.
void hold(int ms) {
  if (the_module.pace_ms == 0 || ms <= 0) return;
  plat::present();
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The start-up moved the stream past a task header record when one stood
// at the module's first position: it ends just where the stream now is.
header_record find_taken_record() {
  header_record r;
  if (!macro_state.playing || (shared_state.qpl_run_state & 1) == 0) return r;
  const int16_t handle = unit_table.handle[kMacroUnit];
  const int32_t at = unit_table.position[kMacroUnit];
  for (int m = 0; m <= kHeaderRecordMax; ++m) {
    const int32_t start = at - (m + 4);
    if (start < 0) break;
    uint8_t head[4 + kHeaderRecordMax];
    if (seek_and_read(handle, head, start, m + 4) != 0) continue;
    if (head[0] != 0xFF || head[1] != m + 2 || head[3] != m) continue;
    r.taken = true;
    r.style = head[2];
    r.header.assign(reinterpret_cast<const char*>(head + 4), static_cast<size_t>(m));
    break;
  }
  last_dos_error = 0;
  return r;
}

void put_line(int row, int column, const std::string& text) {
  put_text_at(row, column, static_cast<int>(text.size() > 79 ? 79 : text.size()), text.c_str());
}

int last_log_row() { return screen_rows() - 2; }

// Appends one key's text to the log, starting a new row when it does not
// fit and scrolling the log when the rows are used up.
void log_key(const std::string& text) {
  int width = static_cast<int>(text.size());
  if (the_module.log_column + width > 80) {
    the_module.log_column = 2;
    ++the_module.log_row;
  }
  if (the_module.log_row > last_log_row()) {
    scroll_up(1, kLogFirstRow, 80, last_log_row() - kLogFirstRow + 1);
    the_module.log_row = last_log_row();
  }
  put_line(the_module.log_row, the_module.log_column, text);
  the_module.log_column += width;
}

// One key from the key reader, logged and, on a terminal, held for the
// pace: a character, or kExtended + scan.
int next_key() {
  for (;;) {
    int16_t key = 0;
    int kind = get_key_code(key);
    if (kind != 1 && key == kConsumedKey) continue;
    int code = kind == 1 ? kExtended + (key & 0xFF) : key & 0xFF;
    log_key(standin::key_notation(kind == 1, static_cast<uint8_t>(key & 0xFF)) + " ");
    hold(the_module.pace_ms);
    return code;
  }
}

// True when a stream plays and every one of its keys has been taken: the
// next key is the user's.
bool stream_played_out() {
  return macro_state.playing && unit_table.position[kMacroUnit] >= plat::file_size(unit_table.handle[kMacroUnit]);
}

void draw_stream_end() {
  bool run = (shared_state.qpl_run_state & 1) != 0;
  std::string text = std::string(run ? "The QPL run is complete" : "The macro has been played") +
                     ": Esc goes back to the main menu";
  put_line(kRunRow, 2, std::string(78, ' '));
  colour_reversed();
  put_line(kRunRow, 2, " " + text + " ");
  colour_normal();
}

void show_stream_end() {
  if (the_module.stream_end_shown || !stream_played_out()) return;
  the_module.stream_end_shown = true;
  draw_stream_end();
}

// True when the stream plays on and its next byte is another Esc: the
// module's own menus take that one.
bool stream_goes_on_with_esc() {
  if (!macro_state.playing) return false;
  uint8_t next = 0;
  return seek_and_read(unit_table.handle[kMacroUnit], &next, unit_table.position[kMacroUnit], 1) == 0 &&
         next == char_esc;
}

void show_given() {
  colour_normal();
  clear_to_bottom(1);
  colour_reversed();
  put_line(1, 1, std::string(80, ' '));
  char title[80];
  std::snprintf(title, sizeof title, " qor_module %c - %s (%s), analysis-module stand-in ", the_module.entry->letter,
                the_module.entry->title, the_module.entry->code);
  put_line(1, 1, title);
  colour_normal();
  put_line(kHeaderRow, 2, "Job header:");
  put_line(kHeaderRow + 1, 2, std::string(shared_state.job_header, 78));
  int style = shared_state.report_style;
  char line[80];
  std::snprintf(line, sizeof line, "Report style: %d %s", style, style >= 1 && style <= 4 ? kStyleNames[style] : "");
  put_line(kStyleRow, 2, line);
  bool run = (shared_state.qpl_run_state & 1) != 0;
  if (macro_state.playing)
    std::snprintf(line, sizeof line, "%s: %.40s from byte %d", run ? "QPL run" : "Macro",
                  name_to_asciiz(macro_state.file_name).c_str(), static_cast<int>(unit_table.position[kMacroUnit]));
  else
    std::snprintf(line, sizeof line, "%s", run ? "QPL run under way, no stream playing" : "No QPL run");
  put_line(kRunRow, 2, line);
  if (the_module.stream_end_shown) draw_stream_end();
  put_line(kDataRow, 2, "Data file: " + name_to_asciiz(shared_state.data_file_name));
  const header_record& record = the_module.record;
  if (record.taken) {
    // A 0 style or an empty header keeps the setting the module had.
    put_line(kRecordRow, 2,
             "Task header record: report style " +
                 (record.style == 0 ? std::string("kept") : std::to_string(record.style)));
    put_line(kRecordRow + 1, 4, record.header.empty() ? "job header kept" : "job header \"" + record.header + "\"");
  } else {
    put_line(kRecordRow, 2, "Task header record: none in the stream");
  }
  put_line(kLogTitleRow, 2, "Keys received:");
  colour_active_keys_inverse();
  put_line(screen_rows(), 1, std::string(80, ' '));
  put_line(screen_rows(), 2, "F1 - data file    Esc - leave");
  colour_normal();
}

// F1: the data file's name up to Enter (Esc gives up), then its opening.
void ask_data_file() {
  std::string name;
  for (;;) {
    put_line(kDataRow, 2, std::string(78, ' '));
    put_line(kDataRow, 2, "Data file: " + name + "_");
    int code = next_key();
    if (code == char_esc) {
      show_given();
      return;
    }
    if (code == char_enter) break;
    if (code == char_backspace) {
      if (!name.empty()) name.pop_back();
    } else if (code < kExtended && code >= 32 && name.size() < static_cast<size_t>(kDataNameMax)) {
      name += static_cast<char>(code);
    }
  }
  char field[kDataNameField + 1] = {};
  set_field(field, kDataNameField, name.c_str());
  bool named = fix_data_file_name(field) == 0;
  std::string file = name_to_asciiz(field);
  last_dos_error = 0;
  int16_t handle = named ? file_open(file.c_str()) : int16_t{-1};
  put_line(kDataRow, 2, std::string(78, ' '));
  if (handle > 0 && last_dos_error == 0) {
    char line[100];
    std::snprintf(line, sizeof line, "Data file: %.40s opened, %lld bytes", file.c_str(),
                  static_cast<long long>(plat::file_size(handle)));
    put_line(kDataRow, 2, line);
    file_close(handle);
    std::memcpy(shared_state.data_file_name, field, 40);
    return;
  }
  last_dos_error = 0;
  put_line(kDataRow, 2, "Data file: " + file + " cannot be opened");
  hold(kLastScreenMs);  // during a QPL run the module ends with the tone
  // The error tone marks the error; during a QPL run the message's wait
  // reports it to the command language and the module ends there.
  beep_times(1);
  std::string text = " Cannot open data file " + file.substr(0, 40) + " ";
  show_line_message(text.c_str(), static_cast<int>(text.size()), true);
}

void module_start() {
  reset_shared_state();
  variant.build = side::module;
  variant.has_xspawn = false;
  load_matrix_input_data();
  std::string title = std::string("QOR/PC: ") + the_module.entry->title;
  set_field(shared_state.program_title, 50, title.c_str());
  shared_state.program_title_length = static_cast<int16_t>(title.size() > 50 ? 50 : title.size());
  // The titles' second words: the module's name and code.
  char lower[25], upper[25];
  std::snprintf(lower, sizeof lower, "qor/pc: %-8.8s        ", the_module.entry->name8);
  std::snprintf(upper, sizeof upper, "QOR/PC: %-8.8s        ", the_module.entry->code);
  std::memcpy(shared_state.module_title_lower, lower, 24);
  std::memcpy(shared_state.module_title_upper, upper, 24);
  load_program_table(false);
  reset_key_reader();
  interrupt_mode = 1;
  program_code = static_cast<int16_t>(the_module.entry->number);
  system_init();
  alloc_window_save_area();
}

}  // namespace

int main(int argc, char** argv) {
  plat::init();
  if (argc > 1) {
    if (const standin::module_entry* m = standin::module_for_letter(argv[1][0])) the_module.entry = m;
  }
  the_module.pace_ms = pace_from_environment();
  module_start();
  the_module.record = find_taken_record();
  show_given();
  for (;;) {
    show_stream_end();
    int code = next_key();
    if (code == kExtended + scan_f1) {
      ask_data_file();
    } else if (code == char_esc && !stream_goes_on_with_esc()) {
      break;
    }
  }
  hold(kLastScreenMs);
  terminate_program(program_code);
}
