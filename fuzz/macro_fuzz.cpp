// Any bytes as a keyboard-macro file: played through the key reader until
// the playback ends, which must come within one call per byte, and shown in
// the macro list; neither may crash or write outside its buffers.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "library/dos.h"
#include "library/keys.h"
#include "library/macros.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/platform.h"
#include "fuzz/fuzz_support.h"

namespace {

// The keyboard after the macro, and the answer to the list's key waits.
void type_enter() { plat::key_push(0x1C0D); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::start(type_enter);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::reset_as_started();
  if (!fuzz_support::write_input("qorAlt01.mac", data, size) ||
      !fuzz_support::write_input("qorAlt10.mac", data, size))
    return 0;

  plat::key_push(0x6800);  // Alt-F1
  size_t calls = 0;
  do {
    uint8_t byte = 0;
    qor::key_reader(byte);
    if (++calls > size + 2) std::abort();  // the playback must end
  } while (qor::macro_state.playing);

  qor::show_macro_list();
  if (qor::window_stack.depth != 1) std::abort();
  for (int u = 1; u <= qor::kUnits; ++u) qor::unit_close(u);
  plat::key_clear();
  return 0;
}
