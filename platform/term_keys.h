// The terminal input decoder: bytes a terminal sends for its keys turned
// into BIOS key words.  Pure, so tests and fuzzers drive it without a
// terminal; the reader in terminal.cpp feeds it and handles the waiting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::term {

struct KeyContext {
  // The terminal's erase byte (termios VERASE): Backspace.  The other of
  // 08h/7Fh is Ctrl-Backspace.
  uint8_t erase = 0x7F;
};

// One step of decoding from the start of a buffer.
struct Decoded {
  size_t length = 0;  // bytes taken; 0: the bytes so far may be the start of more
  int word = -1;      // the key word, or -1 when the bytes taken mean no key
};

// Decodes the first key of bytes[0, count).  `final` says no more bytes are
// coming soon (the escape delay has passed), so a prefix that could grow is
// settled now: a lone Esc is the Esc key, an unfinished sequence is dropped.
Decoded decode_one(const uint8_t* bytes, size_t count, bool final, const KeyContext& ctx);

// Decodes every whole key of bytes[0, count) into words (in order) and
// returns the bytes taken; the rest is an unfinished prefix to keep until
// more bytes come (none with `final`).
size_t decode(const uint8_t* bytes, size_t count, bool final, const KeyContext& ctx,
              std::vector<uint16_t>& words);

// The code page 437 byte showing a Unicode character, or 0 when there is
// none (the glyphs of the control bytes are not typed characters: they would
// become control keys).
uint8_t cp437_from_unicode(uint32_t code_point);

}  // namespace plat::term
