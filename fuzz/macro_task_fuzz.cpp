// A MACRO task's file as the check of its end sees it: whatever the bytes,
// the check answers 0, 125 or 142, and a file it accepts leaves the player
// outside a comment and not waiting for a scan code, even with more keys
// behind it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "qpl/tasks/macro.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > static_cast<size_t>(qor::kMacroTaskFileLimit)) return 0;
  const int r = qor::check_macro_bytes(data, static_cast<int32_t>(size));
  if (r != 0 && r != 125 && r != 142) __builtin_trap();
  if (r == 0) {
    // The next task's letter must be read as a key of its own: a file that
    // passes, followed by "b", still passes.
    std::vector<uint8_t> more(data, data + size);
    more.push_back('b');
    if (qor::check_macro_bytes(more.data(), static_cast<int32_t>(more.size())) != 0) __builtin_trap();
  }
  return 0;
}
