#include "library/launcher.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "library/dos.h"
#include "library/fields.h"
#include "library/keys.h"
#include "library/paths.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/platform.h"

namespace qor {

launcher_state_record launcher_state;

namespace {

constexpr const char* kDefaultInterpreter = "/bin/sh";
// The DOS command dialog's texts.
constexpr char kCommandTitle[] = "     Type DOS command";
constexpr int kCommandTitleLength = sizeof kCommandTitle - 1;
constexpr char kPressAnyKey[] = " press any key ";
constexpr int kPressAnyKeyLength = sizeof kPressAnyKey - 1;
constexpr int kCommandColumn = 5;  // the field, after the ">" at column 4
constexpr int kLegendColumn = 41;
// The command copied out of the counted text, with its zero.
constexpr int kCommandBuffer = 80;

bool copy_out(const std::string& s, char* out, std::size_t out_size) {
  if (s.empty() || s.size() > static_cast<std::size_t>(kProgramPathMax) || s.size() >= out_size) return false;
  std::memcpy(out, s.data(), s.size());
  out[s.size()] = 0;
  return true;
}

// The executable named by a path that holds a directory part.
std::string executable_at(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  return plat::find_executable(dir, path.substr(slash + 1));
}

// The command of a counted text: (byte 0 - 4) characters from byte 4, at
// most the field's 75, zero-terminated.
void command_of(const char* counted, char (&out)[kCommandBuffer]) {
  int n = static_cast<uint8_t>(counted[0]) - 4;
  if (n < 0) n = 0;
  if (n > kCommandFieldLength) n = kCommandFieldLength;
  std::memcpy(out, counted + 4, static_cast<std::size_t>(n));
  out[n] = 0;
}

int start_child(const char* path, const char* argument) {
  int error = 0;
  std::vector<std::string> argv{path};
  if (argument) {
    // The argument is a file name: one beginning with "-" would reach the
    // program as an option, so it goes as a path in the current directory.
    std::string name = argument;
    if (!name.empty() && name[0] == '-') name = "./" + name;
    argv.push_back(name);
  }
  return plat::spawn_wait(path, argv, error, plat::ChildScreen::hand_back);
}

// The interpreter's run of a command on the program's screen: its result,
// -1 when it cannot start (error set).
int run_interpreter(const char* command, int& error) {
  char interpreter[kProgramPathMax + 1];
  if (!command_interpreter(interpreter, sizeof interpreter)) {
    error = 2;
    return -1;
  }
  // "/c" of the DOS interpreter is "-c" of a Unix shell.
  std::vector<std::string> argv{interpreter, "-c", command};
  return plat::spawn_wait(interpreter, argv, error, plat::ChildScreen::in_place);
}

}  // namespace

void reset_launcher() { launcher_state = launcher_state_record{}; }

int find_program(const char* name, char* out, std::size_t out_size) {
  if (out_size > 0) out[0] = 0;
  if (!name || !*name) return 0;
  std::string wanted = name;
  if (wanted.find('/') != std::string::npos) return copy_out(executable_at(wanted), out, out_size) ? 1 : 0;

  if (variant.launcher_package_step) {
    char dir[kPackageDirMax + 1];
    if (get_home_env(dir) > 0 && copy_out(plat::find_executable(dir, wanted), out, out_size)) return 1;
  }
  // Only absolute entries of PATH: a relative one would name the current
  // directory, where a planted program must not run.
  const char* path = std::getenv("PATH");
  if (!path) return 0;
  std::string_view rest = path;
  while (!rest.empty()) {
    std::size_t colon = rest.find(':');
    std::string entry(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (entry.empty() || entry[0] != '/') continue;
    if (copy_out(plat::find_executable(entry, wanted), out, out_size)) return 1;
  }
  return 0;
}

const char* command_interpreter(char* out, std::size_t out_size) {
  const char* comspec = std::getenv("COMSPEC");
  if (comspec && *comspec) {
    std::string named = comspec;
    if (named.find('/') == std::string::npos) return find_program(comspec, out, out_size) ? out : nullptr;
    // Started as named, so that a missing interpreter fails to start.
    if (named.size() >= out_size) return nullptr;
    std::memcpy(out, named.c_str(), named.size() + 1);
    return out;
  }
  return copy_out(executable_at(kDefaultInterpreter), out, out_size) ? out : nullptr;
}

int has_free_memory(int32_t bytes) {
  int64_t free_bytes = static_cast<int64_t>(largest_free_block()) * 16;
  return free_bytes > bytes ? 1 : 0;
}

void set_swap_path() {
  if (shared_state.scratch_mode != 2) return;
  char* list = launcher_state.swap_list;
  int n = 0;
  const int width = static_cast<int>(sizeof shared_state.scratch_path);
  while (n < width && static_cast<uint8_t>(shared_state.scratch_path[n]) > 32) {
    list[n] = shared_state.scratch_path[n];
    ++n;
  }
  list[n++] = ';';
  list[n++] = '.';
  list[n] = 0;
}

int run_program(const char* name, const char* argument) {
  launcher_state.last_route = route_none;
  char found[kProgramPathMax + 1];
  if (!find_program(name, found, sizeof found)) return 1;
  remove_break_trap();
  int route = route_none;
  switch (launch_settings.launch_mode) {
    case 0: route = has_free_memory(kDirectStartBytes) ? route_direct : route_swapped; break;
    case 1: route = route_swapped; break;
    case 2: route = route_direct; break;
    default: break;  // an unknown mode starts nothing
  }
  int result = -1;
  if (route == route_swapped) set_swap_path();
  // Both routes start the child alike; only the swapping launcher's list
  // tells them apart.
  if (route != route_none) result = start_child(found, argument);
  launcher_state.last_route = route;
  install_break_trap();
  return result;
}

int run_dos_command(const char* counted) {
  char command[kCommandBuffer];
  command_of(counted, command);
  set_swap_path();
  launcher_state.last_route = route_swapped;
  int error = 0;
  return run_interpreter(command, error);
}

int run_program_plain(const char* name, const char* argument, int32_t bytes) {
  launcher_state.last_route = route_none;
  char found[kProgramPathMax + 1];
  if (!find_program(name, found, sizeof found)) return 1;
  if (bytes != 0 && static_cast<int64_t>(largest_free_block()) * 16 < bytes) return 1;
  launcher_state.last_route = route_direct;
  return start_child(found, argument);
}

int run_shell_direct(const char* tail) {
  char interpreter[kProgramPathMax + 1];
  if (!command_interpreter(interpreter, sizeof interpreter)) return kNoInterpreter;
  char command[kCommandBuffer];
  command_of(tail, command);
  launcher_state.last_route = route_direct;
  int error = 0;
  int result = run_interpreter(command, error);
  return result < 0 ? error : 0;
}

void shell_command_dialog(int16_t& cursor16, int16_t& end16, char* command) {
  int cursor = cursor16, end = end16;
  int row = screen_rows() - 1;
  open_screen_window();
  clear_lines(row - 1, 3);
  put_char_at(row, 4, '>');
  int answer = input_line_dialog(row, kCommandColumn, kCommandFieldLength, kCommandFieldLength, command, cursor, end,
                                 0, nullptr, 0, row - 1, 1, kCommandTitle, kCommandTitleLength, row + 1,
                                 kLegendColumn);
  cursor16 = static_cast<int16_t>(cursor);
  end16 = static_cast<int16_t>(end);
  if (answer == 1) {
    close_window();
    return;
  }
  clear_to_bottom(row);
  set_cursor(1, 1);
  set_attr(0x07);
  remove_break_trap();
  char counted[kCountedCommandLength];
  counted[0] = static_cast<char>(end + 3);
  std::memcpy(counted + 1, "/c ", 3);
  std::memcpy(counted + 4, command, kCommandFieldLength);
  counted[kCountedCommandLength - 1] = ' ';
  if (variant.has_xspawn)
    run_dos_command(counted);
  else
    run_shell_direct(counted);
  install_break_trap();
  colour_normal();
  flush_input();
  put_text_at(screen_rows(), 1, kPressAnyKeyLength, kPressAnyKey);
  key_read();
  // The command wrote over the terminal: all of it is drawn again.
  plat::invalidate();
  clear_to_bottom(1);
  set_cursor(1, row_from_bottom(-1));
  close_window();
}

}  // namespace qor
