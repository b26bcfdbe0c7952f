#include "library/launcher.h"

#include <cstring>
#include <string>

#include "library/bindings.h"
#include "library/fields.h"
#include "library/keys.h"
#include "library/messages.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/windows.h"
#include "platform/platform.h"

namespace qor {

namespace {
constexpr char kDialogTitle[] = "     Type DOS command";
constexpr int kCommandBuffer = 80;
}  // namespace

int run_dos_command(const char* counted) {
  int length = static_cast<uint8_t>(counted[0]) - 4;
  if (length > kCommandFieldLength) length = kCommandFieldLength;
  char command[kCommandBuffer] = {};
  if (length > 0) std::memcpy(command, counted + 4, static_cast<size_t>(length));
  // The interpreter's own "/c" is the shell's "-c"; the platform adds it.
  std::string line(command);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return plat::run_shell(line);
}

void shell_command_dialog(int& cursor, int& end, char* field) {
  int row = screen_rows() - 1;
  open_screen_window();
  put_char_at(row, 4, '>');
  int result = input_line_dialog(row, 5, kCommandFieldLength, kCommandFieldLength, field, cursor, end, 0, "", 0,
                                 row - 1, 1, kDialogTitle, static_cast<int>(sizeof kDialogTitle - 1), row + 1, 21);
  if (result == 1) {
    close_window();
    return;
  }
  clear_to_bottom(row);
  set_cursor(1, 1);
  set_attr(0x07);
  remove_break_trap();
  char counted[4 + kCommandFieldLength + 2] = {};
  counted[0] = static_cast<char>(end + 3);
  std::memcpy(counted + 1, "/c ", 3);
  std::memcpy(counted + 4, field, kCommandFieldLength);
  counted[4 + kCommandFieldLength] = ' ';
  run_dos_command(counted);
  install_break_trap();
  colour_normal();
  flush_input();
  press_any_key_at(screen_rows(), 1, true);
  clear_to_bottom(1);
  cursor_off_screen();
  close_window();
}

}  // namespace qor
