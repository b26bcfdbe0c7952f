// qor_com's start routine.
#include "qpl/com_start.h"

#include "library/fields.h"
#include "library/keys.h"
#include "library/module_table.h"
#include "library/progress.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "qpl/dictionary.h"
#include "qpl/file_services.h"
#include "qpl/program_files.h"
#include "qpl/tokens.h"
#include "qpl/verifier.h"
#include "qpl/verify_api.h"

namespace qor {

void qor_com_start() {
  init_screen();
  load_state_file();
}

void init_screen() {
  // The main menu's screen height, the cursor parked below it.
  program_state.screen_rows = static_cast<int16_t>(screen_rows());
  set_cursor(0, program_state.screen_rows + 1);
  reset_shared_state();
  load_command_language_data();
  load_program_table(false);
  reset_key_reader();
  program_code = code_qor_com;
  help_start = 1;
  install_qor_com_hooks();
  interrupt_mode = 1;
  system_init();
  alloc_window_save_area();
  flush_input();
  reset_windows();
  // The task table's reset opens the dictionary on the current data file.
  init_dictionary();
  reset_tasks();
  init_program_files();
}

void install_qor_com_hooks() {
  // The disk output file is named through qor_com's own prompt, and the
  // progress box shows qor_com's texts.
  output_file_prompt_hook = prompt_output_file_name;
  progress_text_hook = show_progress_text;
  // The verifier checks names against the data dictionary.
  find_variable_hook = find_variable;
  dictionary_hooks = {reset_dictionary,      free_dictionary,           open_dictionary,
                      variable_number_valid, dictionary_variable_count, find_alpha_value};
}

}  // namespace qor
