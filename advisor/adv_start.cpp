// qor_adv's start routine.
#include "platform/platform.h"

namespace qor {
int qor_adv_main() {
  plat::init();
  plat::process_exit(211);
}
}  // namespace qor
