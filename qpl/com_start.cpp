// qor_com's start routine.
#include "platform/platform.h"

namespace qor {
int qor_com_main() {
  plat::init();
  plat::process_exit(211);
}
}  // namespace qor
