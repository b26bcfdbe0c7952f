// A small program on the library for the tests that run the launcher, the
// options panel and the file chooser as a user would: it starts as qor_com
// does, fills the screen with a pattern, opens the options panel on F9 and
// ends on Esc.
#include <cstdio>
#include <string>

#include "library/keys.h"
#include "library/module_table.h"
#include "library/options.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/platform.h"

int main() {
  using namespace qor;
  plat::init();
  reset_shared_state();
  load_command_language_data();
  load_program_table(false);
  reset_key_reader();
  program_code = 27;
  help_start = 1;
  interrupt_mode = 1;
  system_init();
  alloc_window_save_area();
  flush_input();
  reset_windows();

  for (int row = 1; row <= screen_rows(); ++row) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d ", row % 100);
    std::string line = std::string("DEMO SCREEN row ") + number;
    line.resize(80, '.');
    colour_normal();
    put_text_at(row, 1, 80, line.c_str());
  }
  for (;;) {
    uint8_t b = 0;
    key_reader(b);
    if (b == 27) terminate_program(27);
    if (b != 0) continue;
    key_reader(b);
    if (b == 0x43) options_panel();  // F9
  }
}
