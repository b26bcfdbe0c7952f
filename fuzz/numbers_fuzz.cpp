// Arbitrary text through the number parser and the typed field readers, and
// what they read back through the formatter: nothing may be read or written
// outside the texts they are given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "library/numbers.h"

using namespace qor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  const uint8_t parser_flags = data[0];
  const int kind = data[1] % 7;  // 0 and 6 are not kinds
  const int16_t start = static_cast<int16_t>(static_cast<int8_t>(data[2]));
  const int end = static_cast<int8_t>(data[3]);
  const uint8_t format_flags = data[4];
  const int width = data[5] % 40;
  data += 6;
  size -= 6;
  if (size > 300) size = 300;
  const int length = static_cast<int>(size);

  // Exactly sized copies, so that a read or write past them is caught.
  std::unique_ptr<char[]> text(new char[size ? size : 1]);
  if (size) std::memcpy(text.get(), data, size);

  int16_t position = start;
  set_parse_source(parser_flags, end, text.get(), length, &position);
  parsed_number value{};
  const int code = parse_number(value);
  if (code > 0 || code < -8) __builtin_trap();

  unsigned char out[8] = {};
  std::memcpy(out, data, size < sizeof out ? size : sizeof out);
  bool ok = false, range_error = false;
  position = start;
  read_number_field(kind, parser_flags, out, position, text.get(), length, end, ok,
                    range_error);
  if (ok && range_error) __builtin_trap();

  std::unique_ptr<char[]> field(new char[16]);
  int16_t column = static_cast<int16_t>(start % 20);
  set_number_format(format_flags, width, width / 3, field.get(), 16, &column, 1 + width % 22);
  if (code == parse_ok) {
    if (parser_flags & np_integer)
      int_to_text(value.integer);
    else
      real_to_text(value.real);
  }
  {
    uint32_t bits;  // whatever pattern the reader left: every one must format
    std::memcpy(&bits, out, sizeof bits);
    column = 1;
    real_to_text(widen_real4(bits));
  }
  return 0;
}
