/*
 * Turns one key code into text by searching the name table of its kind, then formatting a code
 * that the table lacks. The two tables stay apart because a byte means different keys in each:
 * 0x44 is F10 when extended, but "D" in quotes as a character.
 */
#include "standins/key_notation.h"

#include <cstdio>
#include <iterator>

namespace standin {
namespace {

struct named_key {
  uint8_t code;
  const char* name;
};

constexpr named_key kCharacterKeys[] = {{13, "Enter"}, {27, "Esc"}, {8, "Backspace"}, {9, "Tab"}, {32, "Space"}};

// The search is linear and the first match wins, so order is free but a repeated code would hide
// its later row.
constexpr named_key kExtendedKeys[] = {
    {0x3B, "F1"},       {0x3C, "F2"},        {0x3D, "F3"},       {0x3E, "F4"},       {0x3F, "F5"},
    {0x40, "F6"},       {0x41, "F7"},        {0x42, "F8"},       {0x43, "F9"},       {0x44, "F10"},
    {0x19, "Alt+P"},    {0x21, "Alt+F"},     {0x47, "Home"},     {0x48, "Up"},       {0x49, "PgUp"},
    {0x4B, "Left"},     {0x4D, "Right"},     {0x4F, "End"},      {0x50, "Down"},     {0x51, "PgDn"},
    {0x52, "Ins"},      {0x53, "Del"},       {0x75, "Ctrl-End"}, {0x77, "Ctrl-Home"}, {0x68, "Alt-F1"},
    {0x69, "Alt-F2"},   {0x6A, "Alt-F3"},    {0x6B, "Alt-F4"},   {0x6C, "Alt-F5"},   {0x6D, "Alt-F6"},
    {0x6E, "Alt-F7"},   {0x6F, "Alt-F8"},    {0x70, "Alt-F9"},   {0x71, "Alt-F10"},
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
