// Any bytes as "conf_qor": the reading never crashes, and what it leaves
// is written and read back without fault.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "library/conf.h"
#include "library/dos.h"
#include "library/keys.h"
#include "library/module_table.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/platform.h"
#include "fuzz/fuzz_support.h"

namespace {

// Every notice the reading shows is answered with Enter.
void answer_enter() { plat::key_push(0x1C0D); }

void fresh_library() {
  fuzz_support::reset_as_started();
  qor::load_command_language_data();
  qor::load_program_table(false);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::start(answer_enter);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fresh_library();
  if (!fuzz_support::write_input("conf_qor", data, size)) return 0;
  // Names in the records may point at files of the fuzzer's directory; the
  // reading only opens them.
  qor::read_conf();
  qor::write_conf();
  for (int u = 1; u <= 9; ++u) qor::unit_close(u);
  fresh_library();
  qor::read_conf();
  for (int u = 1; u <= 9; ++u) qor::unit_close(u);
  plat::key_clear();
  return 0;
}
