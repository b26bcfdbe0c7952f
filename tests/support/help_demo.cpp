// The help viewer alone on a real terminal, for the tmux test: qor_com's
// library with its help (start word 1), the package directory from QOR.
// Ends with exit status 0 when the viewer returns.
#include "library/help.h"
#include "library/keys.h"
#include "library/module_table.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/platform.h"

int main() {
  plat::init();
  qor::reset_shared_state();
  qor::load_command_language_data();
  qor::load_program_table(false);
  qor::reset_key_reader();
  qor::program_code = 27;
  qor::set_default_colours(false);
  const auto rows = static_cast<uint8_t>(qor::screen_rows());
  qor::shared_state.screen_lines[0] = qor::shared_state.screen_lines[1] = rows;
  qor::record_window_save_area(qor::window_save_area, qor::kWindowSaveAreaBytes);
  qor::put_text_at(3, 3, 20, "behind the help     ");
  int16_t start = 1;
  qor::help_viewer(start);
  qor::put_text_at(1, 1, 12, "viewer ended");
  plat::key_read();  // shows the screen the viewer left
  plat::process_exit(0);
}
