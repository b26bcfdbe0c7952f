// Any bytes as the QPL stream at a module's start: the first byte picks the
// position the module starts at, the rest is "QOR.mac".  The header reader
// must either leave everything as it was, take a whole record that lies
// inside the file, or stop the playback; never read or write past a buffer.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "library/dos.h"
#include "library/keys.h"
#include "library/macros.h"
#include "library/runlink.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/platform.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::start(nullptr);  // nothing waits for a key
  unsetenv("QOR");               // the stream is "QOR.mac" in the working directory
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzz_support::reset_as_started();
  qor::variant.build = qor::side::module;
  int32_t start = data[0];
  if (!fuzz_support::write_input("QOR.mac", data + 1, size - 1)) return 0;
  int32_t length = static_cast<int32_t>(size - 1);

  qor::set_field(qor::macro_state.file_name, 41, "QOR.mac");
  qor::unit_open(qor::kMacroUnit, qor::macro_state.file_name);
  if (qor::unit_table.handle[qor::kMacroUnit] <= 0) return 0;
  qor::unit_table.position[qor::kMacroUnit] = start;
  qor::macro_state.playing = 1;
  qor::shared_state.qpl_run_state = 1;
  qor::shared_state.report_style = 2;
  std::memset(qor::shared_state.job_header, '.', sizeof qor::shared_state.job_header);

  qor::read_task_header_record();

  int32_t moved = qor::unit_table.position[qor::kMacroUnit] - start;
  if (qor::macro_state.playing) {
    if (moved != 0) {
      // A whole record inside the file, its body as the second byte says.
      if (moved < 4 || moved > qor::kHeaderRecordMaxBody + 2 || start + moved > length) std::abort();
      if (data[1 + start] != qor::kHeaderRecordMark || data[2 + start] + 2 != moved) std::abort();
    }
  } else if (moved != 0) {
    std::abort();  // a refused record moves nothing
  }
  if (qor::shared_state.report_style < 1 || qor::shared_state.report_style > 4) std::abort();
  qor::unit_close(qor::kMacroUnit);
  return 0;
}
