// The program editor on a fresh library: a text put into the store, keys
// typed until Esc, and what the text, the marks and the screen became.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/state.h"
#include "library/windows.h"
#include "platform/platform.h"
#include "qpl/editor.h"
#include "qpl/editor_blocks.h"
#include "qpl/editor_help.h"
#include "qpl/editor_text.h"
#include "support/fixture.h"
#include "support/keys.h"

namespace editor_test {

using namespace std::string_literals;

using qor_test::ext;
inline std::string repeat(const std::string& key, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += key;
  return s;
}

// Keys in the key-byte language.
inline const std::string kEsc = "\x1b", kEnter = "\r", kTab = "\t", kBksp = "\b", kCtrlBksp = "\x7f";
inline const std::string kF1 = ext(0x3B), kF2 = ext(0x3C), kF3 = ext(0x3D), kF4 = ext(0x3E), kF5 = ext(0x3F),
                         kF6 = ext(0x40), kF7 = ext(0x41), kF8 = ext(0x42), kF9 = ext(0x43), kF10 = ext(0x44);
inline const std::string kHome = ext(0x47), kUp = ext(0x48), kPgUp = ext(0x49), kLeft = ext(0x4B),
                         kRight = ext(0x4D), kEnd = ext(0x4F), kDown = ext(0x50), kPgDn = ext(0x51),
                         kIns = ext(0x52), kDel = ext(0x53), kCtrlPgDn = ext(0x76), kCtrlPgUp = ext(0x84);
inline const std::string kAltR = ext(0x13), kAltT = ext(0x14), kAltP = ext(0x19), kAltS = ext(0x1F),
                         kAltD = ext(0x20), kAltH = ext(0x23), kAltL = ext(0x26), kAltC = ext(0x2E),
                         kAltV = ext(0x2F), kAltB = ext(0x30), kAltM = ext(0x32);

// The cursor to (line, column) from anywhere: top, then down and right.
inline std::string at(int line, int column) {
  return kCtrlPgUp + kHome + repeat(kDown, line - 1) + repeat(kRight, column - 1);
}

// What the review key (F10) saw: the block's text and the cursor.
struct snapshot {
  std::string block;  // lines joined by "\n"; "" without a marked block
  int line, column;
  uint8_t f9_switch;
};

class EditorFixture : public qor_test::library_test {
 public:
  static std::string block_text();
  static std::vector<snapshot>& snapshots();

 protected:
  void SetUp() override;

  void set_text(const std::vector<std::string>& lines);
  std::vector<std::string> text() const;
  // Types the keys into the editor; they must end it with Esc.
  void edit(const std::string& keys);

  static std::string name_;
};

}  // namespace editor_test
