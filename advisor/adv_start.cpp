// qor_adv's start routine.
#include "advisor/adv_start.h"
#include "library/first_screen.h"
#include "library/keys.h"
#include "library/module_table.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/platform.h"

namespace qor {

void qor_adv_start() {
  reset_shared_state();
  variant.advisor = true;
  load_command_language_data();
  load_program_table(false);
  reset_key_reader();
  program_code = 26;
  interrupt_mode = 1;
  system_init();
  alloc_window_save_area();
  flush_input();
  reset_windows();
}

int qor_adv_main() {
  plat::init();
  qor_adv_start();
  run_first_screen("qor_adv", 26);
  return 0;
}

}  // namespace qor
