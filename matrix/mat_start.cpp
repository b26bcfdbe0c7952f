// qor_mat's start routine.
#include "matrix/mat_start.h"

#include "library/dos.h"
#include "library/fields.h"
#include "library/keys.h"
#include "library/messages.h"
#include "library/module_table.h"
#include "library/options.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "matrix/value_review.h"

namespace qor {

void qor_mat_start() {
  reset_shared_state();
  variant.build = side::module;
  variant.has_xspawn = false;
  load_matrix_input_data();
  load_program_table(false);
  reset_key_reader();
  interrupt_mode = 1;
  set_fkey_mask(0x777);
  uint32_t largest = largest_free_block();
  take_dos_save_area(largest < kMatrixWorkParagraphs ? largest : kMatrixWorkParagraphs);
  help_start = 1;
  program_code = code_qor_mat;
  system_init();
  install_qor_mat_hooks();
  if (window_stack.save_area_word < kMatrixWorkBytes) {
    beep_times(1);
    show_numbered_message(8);
    terminate_program(program_code);
  }
}

void install_qor_mat_hooks() {
  // A number field's F1 and the variable list's Zoom review all values of
  // the variable.
  review_all_values_hook = field_review;
  variable_list_hook = list_review;
}

}  // namespace qor
