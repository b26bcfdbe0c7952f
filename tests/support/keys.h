// Keys as the tests type them into a key file, a script or a keyboard
// macro: a character key is its byte, an extended key the byte 0 and then
// its scan code.  Tests write the scan codes as numbers, so that they check
// the names the programs use.
#pragma once

#include <cstdint>
#include <string>

#include "platform/key_codes.h"

namespace qor_test {

// The bytes of the extended key with this scan code.
inline std::string ext(int scan) {
  const auto bytes = plat::key_codes::stream_bytes(static_cast<uint8_t>(scan));
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace qor_test
