// The terminal input decoder: bytes a terminal sends for its keys turned
// into BIOS key words, and its mouse reports into mouse events.  Pure, so
// tests and fuzzers drive it without a terminal; the reader in terminal.cpp
// feeds it and handles the waiting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat::term {

// The cursor, editing and function keys, which have a word of their own
// plain and with Shift, Ctrl and Alt.
enum class Key : uint8_t {
  Up, Down, Right, Left, Home, End, PgUp, PgDn, Ins, Del,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, BackTab,
  None
};

// Modifier bits, as the terminals' modifier parameter carries them less one
// (8 is Meta, taken as Alt).
constexpr int kModShift = 1, kModAlt = 2, kModCtrl = 4, kModMeta = 8;

// The BIOS word of a key with modifiers, or -1 for Key::None.  Alt wins over
// Ctrl and Ctrl over Shift, as in the BIOS keyboard handler.
int key_word(Key key, int mods);

// A key string of the terminal's own description (terminfo).
struct TermKey {
  std::string bytes;
  Key key = Key::None;
  int mods = 0;
};

struct KeyContext {
  // The terminal's erase byte (termios VERASE): Backspace.  The other of
  // 08h/7Fh is Ctrl-Backspace.
  uint8_t erase = 0x7F;
  // The terminal's own key strings; a whole match wins over the built-in
  // decoding of the same bytes.  Only strings that start with Esc count.
  std::vector<TermKey> terminfo;
};

// A mouse report as the terminal sent it.
struct MouseReport {
  int code = 0;          // button code: bits 0-1 button (0 left, 1 middle,
                         // 2 right, 3 none), 32 motion, 64 wheel, 128 more buttons
  bool release = false;  // a button went up
  int column = 0;        // 1-based cell, as reported (may lie off the screen)
  int row = 0;
};

// One step of decoding from the start of a buffer.
struct Decoded {
  Decoded() = default;
  Decoded(size_t taken, int key) : length(taken), word(key) {}

  size_t length = 0;  // bytes taken; 0: the bytes so far may be the start of more
  int word = -1;      // the key word, or -1 when the bytes taken mean no key
  bool is_mouse = false;
  MouseReport mouse;  // with is_mouse
};

// Decodes the first key of bytes[0, count).  `final` says no more bytes are
// coming soon (the escape delay has passed), so a prefix that could grow is
// settled now: a lone Esc is the Esc key, an unfinished sequence is dropped.
Decoded decode_one(const uint8_t* bytes, size_t count, bool final, const KeyContext& ctx);

// Decodes every whole key of bytes[0, count) into words (in order), and the
// mouse reports into mice when given, and returns the bytes taken; the rest
// is an unfinished prefix to keep until more bytes come (none with `final`).
size_t decode(const uint8_t* bytes, size_t count, bool final, const KeyContext& ctx,
              std::vector<uint16_t>& words, std::vector<MouseReport>* mice = nullptr);

// The mouse as the driver reports it: buttons (1 left, 2 right) and the
// position in units of 8 per cell, (0, 0) the top left cell.
struct MouseState {
  int buttons = 0;
  int x = 0;
  int y = 0;
};

// Applies a report to the state, the position held to a screen of
// columns x rows cells.
void apply_mouse(MouseState& state, const MouseReport& report, int columns, int rows);

// The code page 437 byte showing a Unicode character, or 0 when there is
// none (the glyphs of the control bytes are not typed characters: they would
// become control keys).
uint8_t cp437_from_unicode(uint32_t code_point);

}  // namespace plat::term
