#pragma once

namespace qor {

// Program code, the library start-up and the window save area.
void qor_com_start();
// qor_com's hooks into the library and into the verifier, installed by its
// start before the library starts: the disk-output name prompt, the
// progress texts and the data dictionary.
void install_qor_com_hooks();
int qor_com_main();

}  // namespace qor
