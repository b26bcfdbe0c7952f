#pragma once

namespace qor {

// qor_com's start routine, up to its menu bar: the screen height, the
// program code, the library start-up, the window save area, the verifier's
// data dictionary and task table, the program's files and its state file.
// The loop is main_menu_loop.
void qor_com_start();
// The start before the state file: the screen height with the cursor parked
// below it, the library start-up, the dictionary and task table, the
// program's files.  qor_com_start then loads the state its last run left.
void init_screen();
// qor_com's hooks into the library and into the verifier, installed by its
// start before the library starts: the disk-output name prompt, the
// progress texts and the data dictionary.
void install_qor_com_hooks();

}  // namespace qor
