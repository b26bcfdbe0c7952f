#include "library/options.h"

#include "library/keys.h"
#include "library/state.h"

namespace qor {

void set_fkey_mask(int mask) {
  int magnitude = help_start < 0 ? -help_start : help_start;
  help_start = static_cast<int16_t>((mask & 1) ? magnitude : -magnitude);
  for (int k = 1; k <= 10; ++k)
    hot_key_context.fkey_table[k - 1] = (mask >> k & 1) ? kKeyAvailable : uint8_t{0};
}

}  // namespace qor
