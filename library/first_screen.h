// A program's first screen while its main loop is being built: its title in
// a framed window, left with Esc through the normal termination.
#pragma once

namespace qor {

void run_first_screen(const char* program_name, int exit_value);

}  // namespace qor
