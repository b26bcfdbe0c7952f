// qor: the package's main menu, a stand-in written so that the system can be
// run.  It starts the four programs and, through the analysis-module
// stand-in, the package's modules; before each start "conf_qor" says that the
// program was started from here, and after it the menu reads the exit value
// the program left there.  While "conf_qor" names a playing macro (a QPL
// run's stream, for one) its keys drive the menu: a module letter starts
// that module, "4" starts qor_com, and the end of the stream ends the run.
//
// Programs are looked for in the package directory (QOR) and along PATH,
// never in the current directory.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "library/conf.h"
#include "library/dos.h"
#include "library/keys.h"
#include "library/macros.h"
#include "library/module_table.h"
#include "library/paths.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/platform.h"
#include "standins/modules.h"

namespace {

using namespace qor;

constexpr char kModuleProgram[] = "qor_module";
constexpr int kNormalEnd = 211;  // the DOS return code of every program

struct program_entry {
  char key;
  const char* title;
  const char* program;
  int normal_end;  // the exit value it leaves at a normal end
};
const program_entry kPrograms[] = {
    {'3', "Statistical advisor", "qor_adv", 26},
    {'4', "Command language", "qor_com", 27},
    {'5', "Matrix editor", "qor_mat", 28},
    {'6', "Customiser", "qor_cus", 29},
};

// The exit values a program leaves in conf_qor, besides its own at a
// normal end.
constexpr int kInterruptValue = 0;     // an interrupt or a system error
constexpr int kModuleFailureValue = 1;  // a module that failed in a QPL run
constexpr int kModuleFailedBit = 2;     // of qpl_run_state

constexpr int kProgramsRow = 4;
constexpr int kModulesRow = 10;
constexpr int kModulesPerColumn = 11;
constexpr int kUserMenuRow = 21;
constexpr int kLastExitRow = 22;
constexpr int kNoticeRow = 23;

// What the menu keeps from one program's start to the next.
struct menu_state {
  std::string notice;  // the notice row's text
  int last_status = -2;  // the last program's exit status; -2: nothing started yet
  int last_normal_end = -1;  // the exit value of the last program's normal end
};
menu_state menu;

// The exit value the last program left, in words ("" when it is none of
// those a program leaves).  A module whose normal end is 1 leaves the same
// value when it fails, but then the run state says so.
const char* exit_value_words(int value) {
  bool failed = (shared_state.qpl_run_state & kModuleFailedBit) != 0;
  if (value == kModuleFailureValue && failed) return "module failure";
  if (value == menu.last_normal_end) return "normal end";
  if (value == kInterruptValue) return "interrupt or system error";
  if (value == kModuleFailureValue) return "module failure";
  return "";
}

void put_line(int row, int column, const std::string& text) {
  put_text_at(row, column, static_cast<int>(text.size()), text.c_str());
}

// The Linux name of a regular file at path (found whatever its case), or
// empty.
std::string program_file(const std::string& path) {
  int error = 0;
  std::string real = plat::resolve_name(path, false, error);
  if (error != 0 || real.empty() || !plat::file_exists(real) || plat::is_directory(real)) return {};
  return real;
}

// The program in the package directory, else in the first absolute PATH
// directory that holds it; empty when there is none.
std::string find_program(const char* program) {
  std::vector<std::string> dirs;
  char home[kPackageDirMax + 1];
  if (get_home_env(home) > 0) dirs.push_back(home);
  const char* path = std::getenv("PATH");
  std::string entries = path ? path : "";
  size_t at = 0;
  while (at <= entries.size()) {
    size_t colon = entries.find(':', at);
    if (colon == std::string::npos) colon = entries.size();
    std::string dir = entries.substr(at, colon - at);
    if (!dir.empty() && dir[0] == '/') dirs.push_back(dir);  // a relative entry names the current directory
    at = colon + 1;
  }
  for (const std::string& dir : dirs) {
    std::string found = program_file(dir + (dir.back() == '/' ? "" : "/") + program);
    if (!found.empty()) return found;
  }
  return {};
}

bool stream_at_end() {
  return unit_table.position[kMacroUnit] >= plat::file_size(unit_table.handle[kMacroUnit]);
}

void draw_menu() {
  colour_normal();
  clear_to_bottom(1);
  colour_reversed();
  put_line(1, 1, std::string(80, ' '));
  put_line(1, 28, " QOR/3 main menu (stand-in) ");
  colour_normal();
  put_line(3, 3, "Programs");
  int row = kProgramsRow;
  for (const program_entry& p : kPrograms)
    put_line(row++, 5, std::string(1, p.key) + " - " + p.title + "  (" + p.program + ")");
  put_line(kModulesRow - 1, 3, "Analysis modules  (" + std::string(kModuleProgram) + ")");
  for (int i = 0; i < standin::kModuleCount; ++i) {
    const standin::module_entry& m = standin::kModules[i];
    put_line(kModulesRow + i % kModulesPerColumn, 5 + 38 * (i / kModulesPerColumn),
             std::string(1, m.letter) + " - " + m.title);
  }
  // The user menu that conf_qor carries (the customiser picks it): the
  // module code of each of its module numbers.
  std::string user_menu = "User menu:";
  for (int i = 0; i < program_table.user_menu_count && i < kUserMenuMax; ++i) {
    std::string code = module_code_of(program_table.user_menu_entries[i]);
    code.erase(0, code.find_first_not_of(' '));
    user_menu += " " + code;
  }
  put_line(kUserMenuRow, 3, user_menu.substr(0, 77));
  if (menu.last_status != -2) {
    char line[80];
    // Only a program that ended through its termination left the value.
    const char* words = menu.last_status == kNormalEnd ? exit_value_words(shared_state.last_exit_value) : "";
    std::snprintf(line, sizeof line, "Last program: exit status %d, last exit value %d%s%s%s", menu.last_status,
                  shared_state.last_exit_value, *words ? " (" : "", words, *words ? ")" : "");
    put_line(kLastExitRow, 3, line);
  }
  if (macro_state.playing) {
    char line[80];
    std::snprintf(line, sizeof line, "Playing %.40s at byte %d", name_to_asciiz(macro_state.file_name).c_str(),
                  static_cast<int>(unit_table.position[kMacroUnit]));
    menu.notice = line;
  }
  put_line(kNoticeRow, 3, menu.notice.substr(0, 77));
  colour_active_keys_inverse();
  put_line(screen_rows(), 1, std::string(80, ' '));
  put_line(screen_rows(), 2, "letter or digit - start    Esc - leave");
  colour_normal();
}

// Starts a program and waits for it; conf_qor carries the hand-over both
// ways.
void start(const char* program, const char* argument, int normal_end) {
  std::string path = find_program(program);
  if (path.empty()) {
    menu.notice = std::string(program) + " is neither in the package directory (QOR) nor along PATH";
    if (macro_state.playing) macro_stop_playback(true);
    return;
  }
  shared_state.from_main_menu = 1;
  write_conf();  // the playing stream's position goes into record 8
  std::vector<std::string> argv = {path};
  if (argument) argv.emplace_back(argument);
  int error = 0;
  menu.last_normal_end = normal_end;
  menu.last_status = plat::spawn_wait(path, argv, error);
  last_dos_error = 0;
  read_conf();
  unit_close(kConfUnit);
  shared_state.from_main_menu = 0;
  menu.notice.clear();
  if (menu.last_status == -1) {
    char line[80];
    std::snprintf(line, sizeof line, "%s could not be started (DOS error %d)", program, error);
    menu.notice = line;
  }
  // A program that did not end normally left the stream where it found it:
  // its keys must not be played to the menu.
  if (menu.last_status != kNormalEnd && macro_state.playing && !stream_at_end()) {
    macro_stop_playback(true);
    menu.notice += menu.notice.empty() ? "The run stopped: the program did not end normally"
                                 : "; the run stopped";
  }
}

// One key: a program or module to start, or the end of the menu.
bool take_key(uint8_t key) {
  for (const program_entry& p : kPrograms)
    if (key == static_cast<uint8_t>(p.key)) {
      start(p.program, nullptr, p.normal_end);
      return true;
    }
  if (const standin::module_entry* m = standin::module_for_letter(static_cast<char>(key))) {
    const char argument[2] = {m->letter, 0};
    start(kModuleProgram, argument, m->number);
    return true;
  }
  // Esc leaves, except while a stream plays: its Esc keys belong to the
  // programs it drives.
  return !(key == char_esc && !macro_state.playing);
}

void main_menu_start() {
  reset_shared_state();
  load_command_language_data();
  set_field(shared_state.program_title, 50, "QOR/3: M A I N  M E N U");
  shared_state.program_title_length = 23;
  load_program_table(false);
  reset_key_reader();
  interrupt_mode = 1;
  system_init();
  alloc_window_save_area();
  reset_windows();
}

}  // namespace

int main() {
  plat::init();
  main_menu_start();
  for (;;) {
    // The end of the stream ends the run: the menu is the user's again.
    if (macro_state.playing && stream_at_end()) {
      macro_stop_playback(true);
      menu.notice = "The run has ended: every key of the stream was played";
    }
    draw_menu();
    int16_t key = 0;
    int kind = get_key_code(key);
    if (kind == 1 || key == kConsumedKey) continue;  // an extended key or a used-up hot key
    if (!take_key(static_cast<uint8_t>(key))) break;
  }
  shared_state.from_main_menu = 0;
  shutdown();
  plat::process_exit(0);
}
