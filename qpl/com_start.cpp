// qor_com's start routine.
#include "library/fields.h"
#include "library/keys.h"
#include "library/module_table.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/platform.h"
#include "qpl/com_start.h"
#include "qpl/dictionary.h"
#include "qpl/file_services.h"
#include "qpl/com_menus.h"

namespace qor {

void qor_com_start() {
  reset_shared_state();
  load_command_language_data();
  load_program_table(false);
  reset_key_reader();
  program_code = 27;
  help_start = 1;
  // The disk output file is named through qor_com's own prompt.
  output_file_prompt_hook = prompt_output_file_name;
  interrupt_mode = 1;
  system_init();
  alloc_window_save_area();
  flush_input();
  reset_windows();
  init_dictionary();
}

int qor_com_main() {
  plat::init();
  main_menu_loop();
  return 0;
}

}  // namespace qor
