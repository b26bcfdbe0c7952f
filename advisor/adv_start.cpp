// qor_adv's entry: the platform, then the advisor program.
#include "advisor/adv_start.h"

#include "advisor/adv_screen.h"
#include "platform/platform.h"

namespace qor {

void qor_adv_start() { adv_start(); }

int qor_adv_main() {
  plat::init();
  adv_main();
  return 0;
}

}  // namespace qor
