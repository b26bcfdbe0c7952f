// Mouse reports from the terminal: decoded apart from the keys, and the
// driver's state (buttons, position in units of 8 per cell) they leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/term_keys.h"

namespace {

using plat::term::MouseReport;
using plat::term::MouseState;

// Raw terminal bytes go through decode here, and the checks cover the mouse reports, the key words
// and the number of bytes taken, each on its own. The run helper gathers those three results for
// the decoding tests; the state test then folds the reports, in order, into one MouseState with
// apply_mouse. The headless test uses no bytes at all: it injects a state into the platform layer
// and reads it back.
struct Reports {
  size_t taken = 0;
  std::vector<uint16_t> words;
  std::vector<MouseReport> mice;
};

// With final false more bytes may still come, so an unfinished report is left untaken; with the
// default true it is used up and dropped.
Reports run(const std::string& bytes, bool final = true) {
  Reports r;
  r.taken = plat::term::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), final, {},
                               r.words, &r.mice);
  return r;
}

TEST(TerminalMouse, ReportsAreDecodedApartFromTheKeys) {
  struct Case {
    const char* what;
    std::string bytes;
    MouseReport report;
  };
  // An X10 report carries each value as a byte 32 higher: in "#*%" the bytes 35, 42 and 37 give
  // code 3, column 10 and row 5.
  const Case cases[] = {
      {"SGR left press", "\x1b[<0;10;5M", {0, false, 10, 5}},
      {"SGR left release", "\x1b[<0;10;5m", {0, true, 10, 5}},
      {"SGR right press with Ctrl", "\x1b[<18;1;1M", {18, false, 1, 1}},
      {"SGR motion with the left button held", "\x1b[<32;11;5M", {32, false, 11, 5}},
      {"SGR motion with no button", "\x1b[<35;80;25M", {35, false, 80, 25}},
      {"SGR wheel", "\x1b[<64;3;4M", {64, false, 3, 4}},
      {"SGR far off the screen", "\x1b[<0;300;9999M", {0, false, 300, 9999}},
      {"X10 left press at the top left", "\x1b[M !!", {0, false, 1, 1}},
      {"X10 release", "\x1b[M#*%", {3, true, 10, 5}},
  };
  for (const Case& c : cases) {
    // The extra "a" shows that decoding stops exactly at the end of the report: one byte more is
    // taken and its key word is the only one.
    Reports r = run(c.bytes + "a");
    EXPECT_EQ(r.taken, c.bytes.size() + 1) << c.what;
    ASSERT_EQ(r.mice.size(), 1u) << c.what;
    EXPECT_EQ(r.mice[0].code, c.report.code) << c.what;
    EXPECT_EQ(r.mice[0].release, c.report.release) << c.what;
    EXPECT_EQ(r.mice[0].column, c.report.column) << c.what;
    EXPECT_EQ(r.mice[0].row, c.report.row) << c.what;
    EXPECT_EQ(r.words, std::vector<uint16_t>{0x1E61}) << c.what << ": a report makes no key";
  }
}

TEST(TerminalMouse, BrokenAndUnfinishedReports) {
  // A report split across reads waits for the rest.
  for (const char* prefix : {"\x1b[<", "\x1b[<0;10", "\x1b[<0;10;5", "\x1b[M", "\x1b[M !"})
    EXPECT_EQ(run(prefix, false).taken, 0u) << prefix + 1;
  // Reports of the wrong shape are dropped whole, and so is an unfinished
  // one when nothing more comes.
  for (const char* bad : {"\x1b[<0;10M", "\x1b[<0;1;1;1M", "\x1b[<0;1;1~", "\x1b[<0;10;5", "\x1b[M !"}) {
    Reports r = run(std::string(bad));
    // Adding 1 to the pointer skips the Esc byte, so the message stays printable.
    EXPECT_TRUE(r.mice.empty()) << bad + 1;
    EXPECT_TRUE(r.words.empty()) << bad + 1;
    EXPECT_EQ(r.taken, std::string(bad).size()) << bad + 1;
  }
  // Esc before a report is the Esc key; the report still counts.
  Reports r = run("\x1b\x1b[<0;2;2M");
  EXPECT_EQ(r.words, std::vector<uint16_t>{0x011B});
  EXPECT_EQ(r.mice.size(), 1u);
}

TEST(TerminalMouse, StateFollowsPressReleaseAndMotion) {
  struct Step {
    const char* what;
    std::string bytes;
    int buttons, x, y;
  };
  // Columns and rows count from 1, so column 10, row 5 gives x = 9 * 8 = 72 and y = 4 * 8 = 32.
  // Button bit 0 is left and bit 1 right, hence 3 for both.
  const Step steps[] = {
      {"left press at column 10, row 5", "\x1b[<0;10;5M", 1, 72, 32},
      {"drag with the left button", "\x1b[<32;12;6M", 1, 88, 40},
      {"right press too", "\x1b[<2;12;6M", 3, 88, 40},
      {"left release", "\x1b[<0;12;6m", 2, 88, 40},
      {"the middle button is not reported", "\x1b[<1;12;6M", 2, 88, 40},
      {"the wheel moves the pointer only", "\x1b[<65;1;1M", 2, 0, 0},
      {"right release", "\x1b[<2;1;1m", 0, 0, 0},
      {"motion without buttons", "\x1b[<35;80;25M", 0, 632, 192},
      {"beyond the screen: held to its last cell", "\x1b[<35;300;9999M", 0, 632, 192},
      {"column and row 0: held to the first", "\x1b[<35;0;0M", 0, 0, 0},
      {"a press with a lost release", "\x1b[<0;5;5M", 1, 32, 32},
      {"motion saying no button is held clears it", "\x1b[<35;5;5M", 0, 32, 32},
      {"X10 press and release", "\x1b[M\"!!\x1b[M#!!", 0, 0, 0},
      {"X10 press far right", "\x1b[M\x20\x7f\x21", 1, 632, 0},
  };
  // One state lives through all the steps, so each expectation depends on the steps before it and
  // their order matters.
  MouseState state;
  for (const Step& s : steps) {
    for (const MouseReport& r : run(s.bytes).mice) plat::term::apply_mouse(state, r, plat::kCols, 25);
    EXPECT_EQ(state.buttons, s.buttons) << s.what;
    EXPECT_EQ(state.x, s.x) << s.what;
    EXPECT_EQ(state.y, s.y) << s.what;
  }
  // On 50 rows the pointer goes lower.
  plat::term::apply_mouse(state, run("\x1b[<35;1;9999M").mice.at(0), plat::kCols, 50);
  // The last of 50 rows starts at 49 * 8 = 392.
  EXPECT_EQ(state.y, 392);
}

TEST(TerminalMouse, HeadlessHasNoMouseUnlessATestGivesOne) {
  plat::init_headless();
  EXPECT_FALSE(plat::mouse_present());
  // Starting from -1 shows that the zeros below were really written by mouse_state.
  int buttons = -1, x = -1, y = -1;
  plat::mouse_state(buttons, x, y);
  EXPECT_EQ(buttons, 0);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  plat::mouse_enable(true);  // nothing to switch on
  plat::mouse_inject(3, 80, 40);
  EXPECT_TRUE(plat::mouse_present());
  EXPECT_TRUE(plat::mouse_wait(0));  // an injected state arrives at a wait
  // The first wait used up the injected change, yet mouse_state below still reads the position and
  // buttons.
  EXPECT_FALSE(plat::mouse_wait(0));
  plat::mouse_state(buttons, x, y);
  EXPECT_EQ(buttons, 3);
  EXPECT_EQ(x, 80);
  EXPECT_EQ(y, 40);
  // Starting headless again forgets the injected mouse.
  plat::init_headless();
  EXPECT_FALSE(plat::mouse_present());
}

}  // namespace
