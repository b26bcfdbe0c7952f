// The menu engine as qor_com uses it.  The engine itself lives in the
// library (library/menus.h); until it is part of this tree its calls are
// declared here with the same names and arguments.
#pragma once

#if __has_include("library/menus.h")
#include "library/menus.h"
#else
#include <cstdint>
#include <span>

namespace qor {

using menu_descriptor = std::span<const uint8_t>;
using menu_grid = std::span<const uint8_t>;
using selection_set = uint32_t;

// Mode 0: a stand-alone menu whose arrows wrap.  result 0: the key was used
// inside the menu; 3: the caller handles it.
void menu_select(int mode, bool draw_only, bool key_is_extended, int16_t& key, int16_t& row, int16_t& col,
                 int rows, int cols, int multi, menu_descriptor descriptor, menu_grid grid,
                 selection_set& selection, int16_t& current, int16_t& result);

}  // namespace qor
#endif
