#pragma once

namespace qor {

// qor_adv's start routine, up to its first question screen: the program
// code, the library start-up, the window save area and the question file;
// without a question file the program ends here.  The loop is advisor_loop.
void qor_adv_start();

}  // namespace qor
