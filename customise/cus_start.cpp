// qor_cus's start routine.
#include "customise/cus_start.h"

#include "customise/settings.h"
#include "library/keys.h"
#include "library/module_table.h"
#include "library/state.h"

namespace qor {

// The state is cleared before customiser_start fills in the display type and system figures, which
// the first pass needs for its colours and information box.
void qor_cus_start() {
  reset_shared_state();
  variant.build = side::module;
  variant.launcher_package_step = false;
  load_matrix_input_data();
  load_program_table(true);
  reset_key_reader();
  customiser_state = customiser_state_record{};
  customiser_start();
  customiser_pass(false);
}

void customise_main() {
  qor_cus_start();
  customiser_key_loop();
}

}  // namespace qor
