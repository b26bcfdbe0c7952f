// qor_adv's start routine.
#include "advisor/adv_start.h"

#include "advisor/adv_data.h"
#include "advisor/adv_screen.h"
#include "library/bindings.h"
#include "library/keys.h"
#include "library/module_table.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"

namespace qor {

void adv_library_startup() {
  reset_shared_state();
  variant.advisor = true;
  load_command_language_data();
  load_program_table(false);
  reset_key_reader();
  program_code = code_qor_adv;
  interrupt_mode = 1;
  system_init();
  alloc_window_save_area();
  flush_input();
  reset_windows();
}

void adv_start() {
  adv_library_startup();
  adv_reset_state();
}

void qor_adv_start() {
  adv_start();
  if (load_advisor_data() != 0) adv_leave();
  if (screen_rows() != 25) set_ega_lines();
  adv_reset_state();
  reset_windows();
  set_cursor(1, adv_state.rows_on_screen + 1);
  adv_draw_frame();
}

void adv_main() {
  qor_adv_start();
  advisor_loop();
}

}  // namespace qor
