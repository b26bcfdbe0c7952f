#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/keymap.h"
#include "platform/platform.h"
#include "platform/poll_gate.h"
#include "platform/terminal.h"

TEST(Keymap, UsLayoutScanCodes) {
  EXPECT_EQ(plat::key_word_for_char('a'), 0x1E61);
  EXPECT_EQ(plat::key_word_for_char(3), 0x2E03);
  EXPECT_EQ(plat::key_word_for_char(13), 0x1C0D);
  EXPECT_EQ(plat::key_word_for_char(27), 0x011B);
}

// A peek with an empty FIFO asks the terminal at most once per interval,
// and at once whenever input already came in.
TEST(PollGate, AsksOncePerIntervalUnlessInputIsHeld) {
  struct step {
    int64_t now_ns;
    bool held;
    bool asks;
  };
  const step steps[] = {
      {5'000'000, false, true},   // the first peek asks
      {5'000'000, false, false},  // the same tick: not again
      {5'999'999, false, false},
      {5'400'000, true, true},    // bytes or keys held: at once
      {6'399'999, false, false},  // the interval counts from the last ask
      {6'400'000, false, true},
      {9'000'000, false, true},
      {1'000'000, false, true},   // a clock gone back never shuts the gate
  };
  plat::PollGate gate(1'000'000);
  for (const step& s : steps) EXPECT_EQ(gate.open(s.now_ns, s.held), s.asks) << s.now_ns << " " << s.held;
}

// Terminal input is refused while the request to enlarge the terminal is on
// the screen, and as soon as a resize leaves too little room for the
// display's rows, before the request is drawn.
TEST(TerminalInput, RefusedWhileTheTerminalIsTooSmallOrTheRequestShows) {
  struct step {
    bool request_shown;
    int cols, rows, need_rows;
    bool refused;
  };
  const step steps[] = {
      {false, 80, 25, 25, false}, {false, 120, 60, 50, false}, {false, 80, 50, 50, false},
      {false, 79, 25, 25, true},  {false, 80, 24, 25, true},   {false, 79, 24, 25, true},
      {false, 80, 49, 50, true},  {false, 200, 43, 50, true},  {false, 80, 42, 43, true},
      // enlarged but not yet drawn again: the request still covers the screen
      {true, 80, 25, 25, true},   {true, 100, 60, 50, true},
  };
  for (const step& s : steps)
    EXPECT_EQ(plat::term::input_refused(s.request_shown, s.cols, s.rows, s.need_rows), s.refused)
        << s.request_shown << " " << s.cols << "x" << s.rows << " need " << s.need_rows;
}

// The line mode is kept in a file of a shared directory: a link planted
// under its name is neither written through nor believed.
TEST(LineMode, APlantedLinkIsNeverFollowed) {
  if (plat::display_long_rows() == 0) GTEST_SKIP() << "the display has no long line mode";
  char dir_template[] = "/tmp/qlmXXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  std::string dir = dir_template;
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);  // restored after the test
  plat::set_display_rows(25);
  plat::set_display_rows(50);
  std::string name;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) name = entry.path().string();
  ASSERT_FALSE(name.empty()) << "the long mode left no file";
  plat::set_display_rows(25);
  ASSERT_FALSE(std::filesystem::exists(name));

  std::string victim = dir + "/victim";
  { std::ofstream(victim) << "keep me\n"; }
  std::filesystem::create_symlink(victim, name);
  plat::set_display_rows(50);
  std::ifstream in(victim);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "keep me\n");
  EXPECT_TRUE(std::filesystem::is_symlink(name));
  plat::set_display_rows(25);
  std::filesystem::remove_all(dir);
}
