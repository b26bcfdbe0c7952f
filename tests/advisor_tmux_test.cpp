// qor_adv on a real terminal under tmux, in 25 and in 50 rows: the question
// screen with the package's own data.adv, a walk to a conclusion and back,
// the index and its search, the long line mode, and the way out.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/fixture.h"
#include "support/tmux.h"

namespace {

using qor_test::Tmux;

// Line n (1-based) of a captured screen.
std::string line_of(const std::string& screen, int n) {
  std::istringstream in(screen);
  std::string line;
  for (int i = 0; i < n && std::getline(in, line); ++i) {
  }
  return line;
}

class AdvisorOnATerminal : public ::testing::TestWithParam<int> {};

TEST_P(AdvisorOnATerminal, QuestionsConclusionIndexAndExit) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  const std::string pkg = std::string(QOR_BUILD_DIR) + "/pkg";
  if (!std::filesystem::exists(pkg + "/data.adv")) GTEST_SKIP() << "data.adv was not built";
  const int rows = GetParam();
  qor_test::temp_dir dir;
  // QOR must fit 30 characters: a short link to the package directory.
  std::filesystem::create_directory_symlink(pkg, dir.path() + "/p");
  Tmux t;
  ASSERT_TRUE(t.start({std::string(QOR_BUILD_DIR) + "/qor_adv"}, 80, rows,
                      {{"QOR", dir.path() + "/p"}, {"PATH", "/usr/bin:/bin"}}, dir.path()));
  ASSERT_TRUE(t.wait_for("What do you want to learn from your data?")) << t.last_screen();
  std::string screen = t.last_screen();
  // The screen starts at 25 lines whatever the terminal's size.
  EXPECT_NE(line_of(screen, 1).find("═ HISTORY ═"), std::string::npos) << screen;
  EXPECT_EQ(line_of(screen, 13).rfind("╠═", 0), 0u) << screen;
  EXPECT_NE(line_of(screen, 13).find("═ QUESTION ═"), std::string::npos) << screen;
  EXPECT_NE(line_of(screen, 25).find("<cr>-OK    <esc>-previous question"), std::string::npos) << screen;

  // Compare, averages, two, independent, interval, 30 or more.
  ASSERT_TRUE(t.text("c"));
  ASSERT_TRUE(t.wait_for("What do you compare between the groups")) << t.last_screen();
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(t.keys({"Enter"}));
  ASSERT_TRUE(t.wait_for("How many cases does each group have?")) << t.last_screen();
  ASSERT_TRUE(t.text("3"));
  ASSERT_TRUE(t.wait_for("t-TEST FOR INDEPENDENT SAMPLES")) << t.last_screen();
  EXPECT_NE(t.last_screen().find("TTEST GROUPS SEX (1, 2) VARS WEIGHT HEIGHT"), std::string::npos);
  ASSERT_TRUE(t.keys({"Escape"}));
  ASSERT_TRUE(t.wait_gone("t-TEST FOR INDEPENDENT SAMPLES")) << t.last_screen();
  EXPECT_NE(t.last_screen().find("How many cases does each group have?"), std::string::npos);

  // The long line mode: 50 lines on a terminal that has them.
  if (rows == 50) {
    ASSERT_TRUE(t.keys({"F5"}));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Tmux::kDeadlineMs);
    for (;;) {
      screen = t.capture();
      if (line_of(screen, 50).find("<cr>-OK") != std::string::npos) break;
      if (std::chrono::steady_clock::now() >= deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Drawn whole: the question box's frame stands above the bottom line.
    ASSERT_TRUE(t.wait_for("<cr>-OK")) << t.last_screen();
    screen = t.last_screen();
    EXPECT_NE(line_of(screen, 38).find("═ QUESTION ═"), std::string::npos) << screen;
    EXPECT_NE(line_of(screen, 50).find("<cr>-OK"), std::string::npos) << screen;
  }

  // The index over the history, and a search in it.
  ASSERT_TRUE(t.keys({"F3"}));
  ASSERT_TRUE(t.wait_for("═ INDEX ═")) << t.last_screen();
  EXPECT_NE(t.last_screen().find("Advisor"), std::string::npos);
  ASSERT_TRUE(t.keys({"M-s"}));
  ASSERT_TRUE(t.wait_for("Enter search text:")) << t.last_screen();
  ASSERT_TRUE(t.text("kaplan"));
  ASSERT_TRUE(t.keys({"Enter"}));
  ASSERT_TRUE(t.wait_for("<cr>-review pages")) << t.last_screen();
  ASSERT_TRUE(t.keys({"Enter"}));
  ASSERT_TRUE(t.wait_for("Command language: 12")) << t.last_screen();
  EXPECT_NE(t.last_screen().find("Kaplan-Meier estimates"), std::string::npos) << t.last_screen();
  ASSERT_TRUE(t.keys({"Space"}));
  ASSERT_TRUE(t.wait_gone("Command language: 12")) << t.last_screen();
  ASSERT_TRUE(t.keys({"Escape"}));
  ASSERT_TRUE(t.wait_for("═ HISTORY ═")) << t.last_screen();

  ASSERT_TRUE(t.keys({"F10"}));
  ASSERT_TRUE(t.wait_for("Exit STATISTICAL ADVISOR (Y/N) ? (<esc>=exit)")) << t.last_screen();
  ASSERT_TRUE(t.text("y"));
  EXPECT_TRUE(t.wait_exit());
  EXPECT_NE(qor_test::read_file(dir.path() + "/conf_qor").find("   26"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Rows, AdvisorOnATerminal, ::testing::Values(25, 50));
// The codes of the last SGR sequence before text on a screen captured with
// its attributes ("" when there is none on its line).
std::string sgr_before(const std::string& screen, const std::string& text) {
  size_t at = screen.find(text);
  if (at == std::string::npos) return "?";
  size_t line = screen.rfind('\n', at);
  size_t esc = screen.rfind("\x1b[", at);
  if (esc == std::string::npos || (line != std::string::npos && esc < line)) return "";
  return screen.substr(esc + 2, screen.find('m', esc) - esc - 2);
}

bool has_code(const std::string& codes, const std::string& code) {
  std::string padded = ";" + codes + ";";
  return padded.find(";" + code + ";") != std::string::npos;
}

// On a terminal without colours (TERM=dumb) the highlighted answer stands
// in inverse video and the others do not, whatever colours qor_cus chose:
// its scheme A, and scheme B with normal text blue (1) on red (4).
TEST(AdvisorWithoutColours, TheHighlightedAnswerStaysVisible) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  const std::string pkg = std::string(QOR_BUILD_DIR) + "/pkg";
  if (!std::filesystem::exists(pkg + "/data.adv")) GTEST_SKIP() << "data.adv was not built";
  struct {
    const char* scheme;
    const char* keys;  // typed in qor_cus before Enter
  } cases[] = {{"A", "o"}, {"B, normal text 1 on 4", "oo15"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scheme);
    qor_test::temp_dir dir;
    std::filesystem::create_directory_symlink(pkg, dir.path() + "/p");
    {
      Tmux cus;
      ASSERT_TRUE(cus.start({std::string(QOR_BUILD_DIR) + "/qor_cus"}, 80, 25, {{"QOR_DOS_FREE", "40960"}},
                            dir.path()));
      ASSERT_TRUE(cus.wait_for("SCREEN COLORS")) << cus.last_screen();
      ASSERT_TRUE(cus.text(c.keys));
      ASSERT_TRUE(cus.keys({"Enter"}));
      ASSERT_TRUE(cus.wait_exit()) << cus.last_screen();
    }
    Tmux t;
    ASSERT_TRUE(t.start_shell("TERM=dumb exec " + Tmux::shell_quote(std::string(QOR_BUILD_DIR) + "/qor_adv"), 80,
                              25, {{"QOR", dir.path() + "/p"}, {"PATH", "/usr/bin:/bin"}}, dir.path()));
    ASSERT_TRUE(t.wait_for("What do you want to learn from your data?")) << t.last_screen();
    ASSERT_TRUE(t.keys({"Down"}));
    std::string screen;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Tmux::kDeadlineMs);
    do {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      screen = t.capture(true);
    } while (!has_code(sgr_before(screen, "Compare groups"), "7") && std::chrono::steady_clock::now() < deadline);
    EXPECT_TRUE(has_code(sgr_before(screen, "Compare groups"), "7")) << screen;
    EXPECT_FALSE(has_code(sgr_before(screen, "Describe my variables"), "7")) << screen;
    EXPECT_FALSE(has_code(sgr_before(screen, "Relate variables"), "7")) << screen;
  }
}

// The long line mode is the one the terminal has room for when F5 asks
// for it, not at the start: a terminal made taller offers 50 or 43 lines,
// one made smaller than 43 rows none (F5 leaves 25 lines).
TEST(AdvisorOnAResizedTerminal, TheLongModeFollowsTheTerminalsRowsAtTheSwitch) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  const std::string pkg = std::string(QOR_BUILD_DIR) + "/pkg";
  if (!std::filesystem::exists(pkg + "/data.adv")) GTEST_SKIP() << "data.adv was not built";
  struct {
    int start_rows, rows, shown;
  } cases[] = {{25, 50, 50}, {25, 47, 43}, {50, 30, 25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start_rows) + " rows, then " + std::to_string(c.rows));
    qor_test::temp_dir dir;
    std::filesystem::create_directory_symlink(pkg, dir.path() + "/p");
    Tmux t;
    ASSERT_TRUE(t.start({std::string(QOR_BUILD_DIR) + "/qor_adv"}, 80, c.start_rows,
                        {{"QOR", dir.path() + "/p"}, {"PATH", "/usr/bin:/bin"}}, dir.path()));
    ASSERT_TRUE(t.wait_for("What do you want to learn from your data?")) << t.last_screen();
    ASSERT_TRUE(t.resize(80, c.rows));
    ASSERT_TRUE(t.wait_query("#{pane_height}", std::to_string(c.rows))) << t.last_query();
    ASSERT_TRUE(t.keys({"F5"}));
    // The index after it: once it shows, F5 has been acted on.
    ASSERT_TRUE(t.keys({"F3"}));
    ASSERT_TRUE(t.wait_for("═ INDEX ═")) << t.last_screen();
    std::string screen = t.last_screen();
    EXPECT_EQ(screen.find("needed (now"), std::string::npos) << screen;
    EXPECT_NE(line_of(screen, c.shown).find("F9-Help"), std::string::npos) << screen;
    EXPECT_EQ(line_of(screen, c.shown + 1).find("F9-Help"), std::string::npos) << screen;
  }
}

}  // namespace
