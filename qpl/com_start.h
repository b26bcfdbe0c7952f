#pragma once

namespace qor {

// Program code, the library start-up and the window save area.
void qor_com_start();
int qor_com_main();

}  // namespace qor
