// Keys written as the keyboard-macro files name them: a printable key is
// its character in double quotes ("d"), the others by name (Enter, Esc,
// Alt+P, F1, PgDn, ...); an extended key without a name is 0 and its scan
// code ("0 7Bh"), any other byte its value in brackets.
#pragma once

#include <cstdint>
#include <string>

namespace standin {

// A character key (extended false: the byte as the key reader hands it
// out) or an extended key (its scan code).
std::string key_notation(bool extended, uint8_t code);

}  // namespace standin
