// Any bytes as a help file, paged through: the program's help (its first
// byte picks the start page) and the general help, with every key the
// viewer knows.  Nothing may crash or read outside what was read.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "library/help.h"
#include "library/module_table.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/keymap.h"
#include "platform/platform.h"
#include "fuzz/fuzz_support.h"

namespace {


// Whenever keys run out, Esc ends the viewer.
using fuzz_support::answer_esc;

using fuzz_support::push_char;
using fuzz_support::push_scan;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::start(answer_esc);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::reset_as_started();
  qor::load_command_language_data();
  qor::load_program_table(false);
  qor::program_code = 27;
  fuzz_support::write_input("COM.HLP", data, size);
  fuzz_support::write_input("QOR.HLP", data, size);
  int16_t start = size > 0 ? static_cast<int16_t>(data[0] % 12) : 1;
  plat::key_clear();
  for (char c : std::string("123456789")) push_char(c);
  for (int i = 0; i < 12; ++i) push_scan(0x51);  // PgDn
  push_scan(0x49);                               // PgUp
  push_char('\r');                               // to the general help
  for (uint8_t f = 0x3B; f <= 0x40; ++f) push_scan(f);
  push_scan(0x51);
  push_char('\r');  // back to the program's help
  push_char('5');
  push_char(27);
  qor::help_viewer(start);
  plat::key_clear();
  return 0;
}
