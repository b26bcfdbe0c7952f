// The terminal backend as a user sees it: a small program on the platform
// layer run under tmux, its screen read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "support/tmux.h"

namespace {

using qor_test::Tmux;

// The demo in a shell that shows what it leaves behind: a line before it,
// its exit status and whether the terminal modes came back unchanged; the
// shell then stays, so the terminal's state can be read (a dead pane's
// screen is tmux's, not the program's).
std::string demo_command() {
  std::string demo = Tmux::shell_quote(QOR_TERM_DEMO);
  return "echo BEFORE-DEMO; modes=$(stty -g); " + demo +
         "; status=$?; if [ \"$modes\" = \"$(stty -g)\" ]; then m=same; else m=changed; fi; "
         "echo \"AFTER-DEMO status $status modes $m\"; exec sleep 60";
}

TEST(TerminalTmux, DemoDrawsTheBoxAndHandsTheTerminalBack) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  struct Size {
    int cols, rows;
  };
  for (Size size : {Size{80, 25}, Size{100, 50}}) {
    SCOPED_TRACE(::testing::Message() << size.cols << "x" << size.rows);
    Tmux t;
    ASSERT_TRUE(t.start_shell(demo_command(), size.cols, size.rows));
    ASSERT_TRUE(t.wait_for("Terminal demo")) << t.last_screen();
    // The cursor is put last: once it stands there, the whole screen is drawn.
    EXPECT_TRUE(t.wait_query("#{cursor_y},#{cursor_x}", "6,3")) << t.last_query();
    std::string screen = t.capture();
    EXPECT_NE(screen.find("╔══"), std::string::npos) << screen;
    EXPECT_NE(screen.find("══╝"), std::string::npos) << screen;
    EXPECT_NE(screen.find("║  ☺♥►◄↑↓░▒▓█"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("BEFORE-DEMO"), std::string::npos) << "the alternate screen is in use";
    EXPECT_TRUE(t.wait_query("#{alternate_on}", "1")) << t.last_query();
    // The colours: white on blue for the frame, yellow on blue for the title.
    std::string attrs = t.capture(true);
    EXPECT_NE(attrs.find("\x1b[97m\x1b[44m╔"), std::string::npos) << attrs;
    EXPECT_NE(attrs.find("\x1b[93m"), std::string::npos) << attrs;

    // Keys reach the program as BIOS key words.
    ASSERT_TRUE(t.text("a"));
    EXPECT_TRUE(t.wait_for("key 1E61")) << t.last_screen();
    ASSERT_TRUE(t.keys({"F1"}));
    EXPECT_TRUE(t.wait_for("key 3B00")) << t.last_screen();
    ASSERT_TRUE(t.keys({"C-Left"}));
    EXPECT_TRUE(t.wait_for("key 7300")) << t.last_screen();
    ASSERT_TRUE(t.keys({"BSpace"}));
    EXPECT_TRUE(t.wait_for("key 0E08")) << t.last_screen();
    ASSERT_TRUE(t.keys({"C-c"}));
    EXPECT_TRUE(t.wait_for("key 2E03")) << t.last_screen();

    ASSERT_TRUE(t.keys({"Escape"}));
    ASSERT_TRUE(t.wait_for("AFTER-DEMO")) << t.last_screen();
    screen = t.last_screen();
    EXPECT_NE(screen.find("AFTER-DEMO status 0 modes same"), std::string::npos) << screen;
    EXPECT_NE(screen.find("BEFORE-DEMO"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Terminal demo"), std::string::npos) << screen;
    EXPECT_TRUE(t.wait_query("#{alternate_on}", "0")) << t.last_query();
    EXPECT_TRUE(t.wait_query("#{cursor_flag}", "1")) << t.last_query();
  }
}

// The keys the programs use, typed into the demo under tmux, with either
// description tmux offers its programs.
TEST(TerminalTmux, KeysArriveAsTheBiosWordsTheProgramsExpect) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  struct Typed {
    std::vector<std::string> keys;
    const char* shown;
  };
  const Typed typed[] = {
      {{"F1"}, "key 3B00"},
      {{"M-F3"}, "key 6A00"},
      {{"C-Home"}, "key 7700"},
      {{"BSpace"}, "key 0E08"},
      {{"Up"}, "key 4800"},
      {{"F10"}, "key 4400"},
      {{"M-F10"}, "key 7100"},
      {{"C-End"}, "key 7500"},
      {{"C-PgUp"}, "key 8400"},
      {{"C-Right"}, "key 7400"},
      {{"IC"}, "key 5200"},
      {{"DC"}, "key 5300"},
      {{"M-x"}, "key 2D00"},
      {{"é"}, "key 0082"},
      // The second bindings, Esc then the key at once (the escape delay is
      // raised, as a user typing them by hand would).
      {{"Escape", "F1"}, "key 6800"},
      {{"Escape", "Home"}, "key 7700"},
      {{"Escape", "!"}, "key 3B00"},
      {{"Escape", ")"}, "key 4400"},
  };
  for (const char* term : {"tmux-256color", "screen"}) {
    SCOPED_TRACE(term);
    Tmux t;
    ASSERT_TRUE(t.start_shell(std::string("TERM=") + term + " exec " + Tmux::shell_quote(QOR_TERM_DEMO), 80, 25,
                              {{"ESCDELAY", "300"}}));
    ASSERT_TRUE(t.wait_for("Terminal demo")) << t.last_screen();
    for (const Typed& k : typed) {
      SCOPED_TRACE(k.keys.back());
      ASSERT_TRUE(t.text("a"));  // a different key before each, so every key shows anew
      ASSERT_TRUE(t.wait_for("key 1E61")) << t.last_screen();
      ASSERT_TRUE(t.keys(k.keys));
      EXPECT_TRUE(t.wait_for(k.shown)) << t.last_screen();
    }
    ASSERT_TRUE(t.keys({"Escape"}));
    EXPECT_TRUE(t.wait_exit());
  }
}

// The mouse reports only while the program asks for the mouse; its
// reports move the driver's state; ending, by Esc or a signal, turns the
// reports off again.
TEST(TerminalTmux, MouseReportsWhileTheProgramRuns) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  const char* flags = "#{mouse_any_flag}#{mouse_sgr_flag}";
  for (bool by_signal : {false, true}) {
    SCOPED_TRACE(by_signal ? "SIGTERM" : "Esc");
    Tmux t;
    ASSERT_TRUE(t.start_shell(demo_command(), 80, 25));
    ASSERT_TRUE(t.wait_for("mouse on")) << t.last_screen();
    EXPECT_TRUE(t.wait_query(flags, "11")) << t.last_query();
    // tmux hands the pane the bytes of a report as typed: left press at
    // column 11, row 6, a drag, a release, and a move far off the screen.
    ASSERT_TRUE(t.text("\x1b[<0;11;6M"));
    EXPECT_TRUE(t.wait_for("mouse 1 80,40")) << t.last_screen();
    ASSERT_TRUE(t.text("\x1b[<32;12;7M"));
    EXPECT_TRUE(t.wait_for("mouse 1 88,48")) << t.last_screen();
    ASSERT_TRUE(t.text("\x1b[<0;12;7m"));
    EXPECT_TRUE(t.wait_for("mouse 0 88,48")) << t.last_screen();
    ASSERT_TRUE(t.text("\x1b[<35;200;90M"));
    EXPECT_TRUE(t.wait_for("mouse 0 632,192")) << t.last_screen();
    // No key came of it.
    EXPECT_EQ(t.last_screen().find("key "), std::string::npos) << t.last_screen();
    if (by_signal) {
      std::string shell = t.query("#{pane_pid}");
      ASSERT_EQ(std::system(("pkill -TERM -P " + shell + " -x term_demo").c_str()), 0);
    } else {
      ASSERT_TRUE(t.keys({"Escape"}));
    }
    ASSERT_TRUE(t.wait_for("AFTER-DEMO")) << t.last_screen();
    EXPECT_TRUE(t.wait_query(flags, "00")) << t.last_query();
  }
}

TEST(TerminalTmux, SmallTerminalAsksToBeEnlargedThenDrawsOnResize) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  Tmux t;
  ASSERT_TRUE(t.start({QOR_TERM_DEMO}, 60, 20));
  ASSERT_TRUE(t.wait_for("80 x 25 needed (now 60 x 20): please enlarge the terminal.")) << t.last_screen();
  // Grow the window: the program gets SIGWINCH and draws its screen.
  ASSERT_TRUE(t.resize(80, 25));
  ASSERT_TRUE(t.wait_for("Terminal demo")) << t.last_screen();
  EXPECT_EQ(t.last_screen().find("needed"), std::string::npos);
  // Too narrow again: the request comes back, and the screen after it.
  ASSERT_TRUE(t.resize(79, 30));
  ASSERT_TRUE(t.wait_for("(now 79 x 30)")) << t.last_screen();
  ASSERT_TRUE(t.resize(90, 30));
  ASSERT_TRUE(t.wait_for("Terminal demo")) << t.last_screen();
  ASSERT_TRUE(t.keys({"Escape"}));
  EXPECT_TRUE(t.wait_exit());
}

// The request fits whatever size the terminal has: wrapped at blanks, the
// size needed first, no number cut, as many rows as there are.
TEST(TerminalTmux, TheRequestToEnlargeFitsTheTerminal) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  struct {
    int cols, rows;
    std::vector<std::string> lines;
  } cases[] = {
      {40, 10, {"80 x 25 needed (now 40 x 10): please", "enlarge the terminal. Keys are ignored."}},
      {70, 20, {"80 x 25 needed (now 70 x 20): please enlarge the terminal. Keys are", "ignored."}},
      {12, 3, {"80 x 25", "needed (now", "12 x 3):"}},
      {5, 2, {"80 x", "25"}},
  };
  Tmux t;
  ASSERT_TRUE(t.start({QOR_TERM_DEMO}, 80, 25));
  ASSERT_TRUE(t.wait_for("Terminal demo")) << t.last_screen();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
    ASSERT_TRUE(t.resize(c.cols, c.rows));
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\n";
    for (int r = static_cast<int>(c.lines.size()); r < c.rows; ++r) expected += "\n";
    EXPECT_TRUE(t.wait_for(expected)) << t.last_screen();
    EXPECT_EQ(t.last_screen(), expected);
  }
  ASSERT_TRUE(t.resize(80, 25));
  ASSERT_TRUE(t.wait_for("Terminal demo")) << t.last_screen();
  ASSERT_TRUE(t.keys({"Escape"}));
  EXPECT_TRUE(t.wait_exit());
}

TEST(TerminalTmux, MonochromeDisplayUsesTheTerminalsOwnColours) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  Tmux t;
  ASSERT_TRUE(t.start({QOR_TERM_DEMO}, 80, 25, {{"QOR_MONO", "1"}}));
  ASSERT_TRUE(t.wait_for("Terminal demo")) << t.last_screen();
  ASSERT_TRUE(t.text("x"));
  ASSERT_TRUE(t.wait_for("key 2D78")) << t.last_screen();
  std::string attrs = t.capture(true);
  // 1Fh is bold, 70h (the key line) reverse; no colour anywhere.
  EXPECT_NE(attrs.find("\x1b[1m╔"), std::string::npos) << attrs;
  EXPECT_NE(attrs.find("\x1b[7mkey 2D78"), std::string::npos) << attrs;
  EXPECT_FALSE(std::regex_search(attrs, std::regex("\x1b\\[(3[0-7]|4[0-7]|9[0-7]|10[0-7])m"))) << attrs;
}

}  // namespace
