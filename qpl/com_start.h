#pragma once

namespace qor {

// qor_com's start routine, up to its menu bar: the screen height, the
// program code, the library start-up, the window save area, the verifier's
// data dictionary and task table, the program's files and its state file.
// The loop is main_menu_loop.
void qor_com_start();
// qor_com's hooks into the library and into the verifier, installed by its
// start before the library starts: the disk-output name prompt, the
// progress texts and the data dictionary.
void install_qor_com_hooks();

}  // namespace qor
