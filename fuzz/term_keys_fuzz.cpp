// The terminal input decoder on arbitrary bytes: never reads past them,
// takes everything when nothing more will come, and gives the same words
// whether the bytes arrive at once or one at a time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/term_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  plat::term::KeyContext ctx;
  ctx.erase = data[0] & 1 ? 0x08 : 0x7F;
  ++data;
  --size;
  std::vector<uint16_t> whole;
  size_t taken = plat::term::decode(data, size, true, ctx, whole);
  if (taken != size) std::abort();

  // Byte by byte, as a slow line delivers them, settling only at the end.
  std::vector<uint8_t> buffer;
  std::vector<uint16_t> trickled;
  for (size_t i = 0; i < size; ++i) {
    buffer.push_back(data[i]);
    size_t t = plat::term::decode(buffer.data(), buffer.size(), false, ctx, trickled);
    if (t > buffer.size()) std::abort();
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(t));
  }
  plat::term::decode(buffer.data(), buffer.size(), true, ctx, trickled);
  if (trickled != whole) std::abort();
  return 0;
}
