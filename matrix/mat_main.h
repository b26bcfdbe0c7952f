// qor_mat, the matrix editor: its main Create/Update menu, the Create box
// with its three option rows, the runs that come back to the menu, and the
// exit.
#pragma once

#include <cstdint>

namespace qor {

// The program after its start routine; ends only through the termination.
[[noreturn]] void matrix_main();

// Steps an option by a key (a character, or 256 x scan code): Space or
// Right one down, Left one up; 0 becomes maximum and maximum + 1 becomes 1.
void cycle_option(int16_t& value, int maximum, int key);
// From the write position texts count .. 1, the chosen one reversed.
void show_option_row(int count, int chosen, const char* const* texts);
// The title of a matrix type into the output line from column 1.
void set_matrix_title(int type, int& length);

// The program's own state back to its start (tests).
void reset_matrix_main();

}  // namespace qor
