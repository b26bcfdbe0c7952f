#include "library/first_screen.h"

#include <cstring>

#include "library/keys.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"

namespace qor {

void run_first_screen(const char* program_name, int exit_value) {
  colour_normal();
  clear_to_bottom(1);
  open_clear_framed_window(8, 15, 50, 7, 2);
  int name_length = static_cast<int>(std::strlen(program_name));
  put_text_at(9, 40 - name_length / 2, name_length, program_name);
  int title_length = shared_state.program_title_length;
  put_text_at(11, 40 - title_length / 2, title_length, shared_state.program_title);
  colour_reversed();
  put_text_at(13, 34, 13, " <esc> - exit ");
  colour_normal();
  for (;;) {
    uint8_t byte = 0;
    key_reader(byte);
    if (byte == char_esc) break;
    if (byte == kExtendedPrefix) key_reader(byte);  // the scan code of an extended key
  }
  terminate_program(exit_value);
}

}  // namespace qor
