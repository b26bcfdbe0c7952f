// What the user's terminal can do and the strings it wants, from the
// terminal description database (xterm's strings where it has none).
#pragma once

#include <string>
#include <vector>

#include "platform/term_keys.h"
#include "platform/term_writer.h"

namespace plat::term {

struct TermSetup {
  Caps caps;
  std::string enter;  // to the alternate screen
  std::string leave;  // back to the normal screen
  std::vector<TermKey> keys;  // the description's key strings, for the decoder
  bool mouse = false;         // the terminal reports the mouse (xterm's way)
};

// Reads the description of $TERM for the terminal on fd.
TermSetup load_setup(int fd);

}  // namespace plat::term
