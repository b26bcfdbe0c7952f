#pragma once

namespace qor {

// qor_adv's start routine, up to its first question screen: the program
// code, the library start-up, the window save area and the question file;
// without a question file the program ends here.  The loop is advisor_loop.
void qor_adv_start();
// Its steps before the question file: the library start-up (the shared
// state, the program code, system_init, the window save area, an empty
// keyboard, the window stack), then the advisor's state reset.
void adv_start();
void adv_library_startup();
// The program after the platform is up: its start routine, then its loop
// (as run_program runs them); it ends through terminate_program.
void adv_main();

}  // namespace qor
