// BIOS key words of the US keyboard layout: the scan code that goes with
// every character byte, so a key given as a character becomes the word the
// BIOS would have left in its buffer.
#pragma once

#include <cstdint>

namespace plat {

// The key word for a character byte 1..255 typed as one key: printable
// characters with their US scan codes, Enter 1C0Dh, Esc 011Bh, Backspace
// 0E08h, Tab 0F09h, Ctrl-letters with the letter's scan code (Ctrl-C 2E03h).
// Bytes of no key on the US layout (the high half of code page 437, typed
// through Alt and the keypad) get scan code 0.
uint16_t key_word_for_char(uint8_t ch);

}  // namespace plat
