// qor_cus's start routine.
#include "customise/cus_start.h"

#include "library/dos.h"
#include "library/first_screen.h"
#include "library/keys.h"
#include "library/messages.h"
#include "library/module_table.h"
#include "library/options.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/platform.h"

namespace qor {

void qor_cus_start() {
  reset_shared_state();
  variant.build = side::module;
  variant.launcher_package_step = false;
  load_matrix_input_data();
  load_program_table(true);
  reset_key_reader();
  interrupt_mode = 1;
  program_code = 29;
  set_fkey_mask(0x373);
  system_init();
  uint32_t largest = largest_free_block();
  if (largest < kCustomiserReserveParagraphs + kCustomiserWorkParagraphs) {
    beep_times(1);
    show_numbered_message(8);
    terminate_program(program_code);
    return;
  }
  take_dos_save_area(kCustomiserWorkParagraphs);
}

int qor_cus_main() {
  plat::init();
  qor_cus_start();
  run_first_screen("qor_cus", 29);
  return 0;
}

}  // namespace qor
