// Helpers for tests that look at the cell array directly.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "library/screen.h"
#include "library/state.h"
#include "platform/internal.h"
#include "platform/platform.h"

namespace screen_cells {

inline uint8_t* cell(int row, int column) { return plat::video() + ((row - 1) * 80 + (column - 1)) * 2; }
inline uint8_t ch(int row, int column) { return cell(row, column)[0]; }
inline uint8_t attr(int row, int column) { return cell(row, column)[1]; }

inline void put(int row, int column, uint8_t character, uint8_t attribute) {
  cell(row, column)[0] = character;
  cell(row, column)[1] = attribute;
}

// Every visible cell a different (character, attribute) pair.
inline void fill_pattern(int rows = 50) {
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= 80; ++c)
      put(r, c, static_cast<uint8_t>('!' + (r * 7 + c) % 90), static_cast<uint8_t>((r + c * 3) & 0xFF));
}

inline std::vector<uint8_t> snapshot() {
  return std::vector<uint8_t>(plat::video(), plat::video() + plat::kVideoBytes + plat::kVideoSlack);
}

// A blank cell array, the layer's state reset and a 25-row colour display
// that has a 50-line mode.
inline void reset_display(int rows = 25, int long_rows = 50, bool mono = false) {
  std::memset(plat::video(), 0, plat::kVideoBytes + plat::kVideoSlack);
  qor::reset_shared_state();
  qor::reset_screen_state();
  plat::DisplayState& d = plat::display();
  d.rows = rows;
  d.long_rows = long_rows;
  d.mono = mono;
  plat::set_cursor(25, 0);
  plat::key_clear();
}

}  // namespace screen_cells
