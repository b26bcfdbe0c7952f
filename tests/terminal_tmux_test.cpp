// The terminal backend as a user sees it: a small program on the platform
// layer run under tmux, its screen read back.
#include <gtest/gtest.h>

#include <regex>
#include <string>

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
    std::string screen = t.last_screen();
    EXPECT_NE(screen.find("╔══"), std::string::npos) << screen;
    EXPECT_NE(screen.find("══╝"), std::string::npos) << screen;
    EXPECT_NE(screen.find("║  ☺♥►◄↑↓░▒▓█"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("BEFORE-DEMO"), std::string::npos) << "the alternate screen is in use";
    EXPECT_EQ(t.query("#{alternate_on}"), "1");
    EXPECT_EQ(t.query("#{cursor_y},#{cursor_x}"), "6,3");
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
    EXPECT_EQ(t.query("#{alternate_on}"), "0");
    EXPECT_EQ(t.query("#{cursor_flag}"), "1");
  }
}

TEST(TerminalTmux, SmallTerminalAsksToBeEnlargedThenDrawsOnResize) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  Tmux t;
  ASSERT_TRUE(t.start({QOR_TERM_DEMO}, 60, 20));
  ASSERT_TRUE(t.wait_for("Please make the terminal at least 80 x 25")) << t.last_screen();
  // Grow the window: the program gets SIGWINCH and draws its screen.
  ASSERT_TRUE(t.resize(80, 25));
  ASSERT_TRUE(t.wait_for("Terminal demo")) << t.last_screen();
  EXPECT_EQ(t.last_screen().find("Please make"), std::string::npos);
  // Too narrow again: the request comes back, and the screen after it.
  ASSERT_TRUE(t.resize(79, 30));
  ASSERT_TRUE(t.wait_for("(it is 79 x 30)")) << t.last_screen();
  ASSERT_TRUE(t.resize(90, 30));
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
