#include "standins/key_notation.h"

#include <cstdio>
#include <iterator>

#include "platform/key_codes.h"

namespace standin {
namespace {

using namespace plat::key_codes;

struct named_key {
  uint8_t code;
  const char* name;
};

constexpr named_key kCharacterKeys[] = {
    {char_enter, "Enter"}, {char_esc, "Esc"}, {char_backspace, "Backspace"}, {char_tab, "Tab"}, {char_space, "Space"}};

constexpr named_key kExtendedKeys[] = {
    {scan_f1, "F1"}, {scan_f2, "F2"}, {scan_f3, "F3"}, {scan_f4, "F4"}, {scan_f5, "F5"},
    {scan_f6, "F6"}, {scan_f7, "F7"}, {scan_f8, "F8"}, {scan_f9, "F9"}, {scan_f10, "F10"},
    {scan_alt_p, "Alt+P"}, {scan_alt_f, "Alt+F"},
    {scan_home, "Home"}, {scan_up, "Up"}, {scan_pgup, "PgUp"}, {scan_left, "Left"}, {scan_right, "Right"},
    {scan_end, "End"}, {scan_down, "Down"}, {scan_pgdn, "PgDn"}, {scan_ins, "Ins"}, {scan_del, "Del"},
    {scan_ctrl_end, "Ctrl-End"}, {scan_ctrl_home, "Ctrl-Home"},
    {scan_alt_f1, "Alt-F1"}, {scan_alt_f2, "Alt-F2"}, {scan_alt_f3, "Alt-F3"}, {scan_alt_f4, "Alt-F4"},
    {scan_alt_f5, "Alt-F5"}, {scan_alt_f6, "Alt-F6"}, {scan_alt_f7, "Alt-F7"}, {scan_alt_f8, "Alt-F8"},
    {scan_alt_f9, "Alt-F9"}, {scan_alt_f10, "Alt-F10"},
};

const char* name_in(const named_key* first, const named_key* last, uint8_t code) {
  for (const named_key* k = first; k != last; ++k)
    if (k->code == code) return k->name;
  return nullptr;
}

}  // namespace

std::string key_notation(bool extended, uint8_t code) {
  char text[16];
  if (extended) {
    if (const char* name = name_in(std::begin(kExtendedKeys), std::end(kExtendedKeys), code)) return name;
    std::snprintf(text, sizeof text, "0 %02Xh", code);
    return text;
  }
  if (const char* name = name_in(std::begin(kCharacterKeys), std::end(kCharacterKeys), code)) return name;
  // Space is 32 and already named above, so quotes start at 33; 127 and higher fall through, and
  // 200 becomes (200).
  if (code > 32 && code < 127) return std::string("\"") + static_cast<char>(code) + "\"";
  std::snprintf(text, sizeof text, "(%d)", code);
  return text;
}

}  // namespace standin
