// qor_com's start routine.
#include "library/fields.h"
#include "library/keys.h"
#include "library/progress.h"
#include "library/module_table.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/platform.h"
#include "qpl/com_start.h"
#include "qpl/dictionary.h"
#include "qpl/verifier.h"
#include "qpl/verify_api.h"
#include "qpl/file_services.h"
#include "qpl/com_menus.h"

namespace qor {

void qor_com_start() {
  reset_shared_state();
  load_command_language_data();
  load_program_table(false);
  reset_key_reader();
  program_code = code_qor_com;
  help_start = 1;
  // The disk output file is named through qor_com's own prompt.
  output_file_prompt_hook = prompt_output_file_name;
  progress_text_hook = show_progress_text;
  interrupt_mode = 1;
  system_init();
  alloc_window_save_area();
  flush_input();
  reset_windows();
  // The verifier checks names against the data dictionary, which the task
  // table's reset opens on the current data file.
  init_dictionary();
  dictionary_hooks = {reset_dictionary,      free_dictionary,           open_dictionary,
                      variable_number_valid, dictionary_variable_count, find_alpha_value};
  reset_tasks();
}

int qor_com_main() {
  plat::init();
  main_menu_loop();
  return 0;
}

}  // namespace qor
