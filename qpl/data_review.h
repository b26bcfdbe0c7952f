// The current data file's variable names for the editor: read once at
// start into qor_com's names area and shown on F10 and Alt+V in a window of
// ten rows, six names to a row, with a one-per-row list on Enter.
#pragma once

namespace qor {

// The current data file's names into the names area, its variable and case
// counts into the shared state; the specifications flag tells whether they
// were read.  Silent: a missing or foreign file just leaves the flag at 0.
void read_specs_header();
// The editor's F10 and Alt+V: the names area in a window of ten rows, or
// " This option is not available now." when no names were read.
void review_specs();

}  // namespace qor
