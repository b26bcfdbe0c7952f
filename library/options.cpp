#include "library/options.h"

#include "library/keys.h"
#include "library/screen.h"
#include "library/windows.h"
#include "library/state.h"

namespace qor {

void set_fkey_mask(int mask) {
  int magnitude = help_start < 0 ? -help_start : help_start;
  help_start = static_cast<int16_t>((mask & 1) ? magnitude : -magnitude);
  for (int k = 1; k <= 10; ++k)
    hot_key_context.fkey_table[k - 1] = (mask >> k & 1) ? kKeyAvailable : uint8_t{0};
}

namespace {
const char* const kHelpLines[4] = {
    " Enter (global) file name (or press <F1> to select file)    ",
    " Use F10 key to select variable by its name                 ",
    " Use F1 key to review ALL values of that variable           ",
    " Type global file name and use F1 key to select file        ",
};
}  // namespace

void show_help_line(int n) {
  if (n < 1 || n > 4) return;
  int attribute = inverse_attr(colour_table[3]);
  set_write_pos(screen_rows(), 1);
  write_repeat_attr(80, ' ', attribute);
  set_attr(attribute);
  write_chars(59, kHelpLines[n - 1]);
  colour_normal();
}

}  // namespace qor
