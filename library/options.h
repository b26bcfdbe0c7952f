// The F9 options panel's availability bytes.
#pragma once

namespace qor {

// Module side: bit 0 gives the help-start word its sign (set: not
// negative), bits 1..10 make the F1..F10 bytes available (129) or not (0).
void set_fkey_mask(int mask);

// Module side: one of four fixed help lines (1..4) on the bottom row.
void show_help_line(int n);

}  // namespace qor
