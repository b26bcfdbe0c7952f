#include "platform/keymap.h"

#include "platform/key_codes.h"

namespace plat {

using namespace key_codes;

uint16_t key_word_for_char(uint8_t ch) {
  switch (ch) {
    case char_backspace: return bios_word(scan_backspace, char_backspace);
    case char_tab: return bios_word(scan_tab, char_tab);
    case char_enter: return bios_word(scan_enter, char_enter);
    case char_ctrl_enter: return bios_word(scan_enter, char_ctrl_enter);
    case char_esc: return bios_word(scan_esc, char_esc);
    case char_ctrl_backspace: return bios_word(scan_backspace, char_ctrl_backspace);
    default: break;
  }
  if (ch >= 1 && ch <= 26) return bios_word(scan_of_char(static_cast<char>(ch + 'A' - 1)), ch);  // Ctrl-letters
  if (ch >= 0x20 && ch <= 0x7E) return bios_word(scan_of_char(static_cast<char>(ch)), ch);
  return ch;  // no key of its own on the US layout
}

}  // namespace plat
