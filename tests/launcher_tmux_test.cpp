// The launcher, the options panel and the file chooser run as a user meets
// them: a small program on the library (launch_demo) with the viewer
// stand-ins in its package directory, headless with a key file and on a
// real terminal under tmux.
#include <gtest/gtest.h>


#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/fixture.h"
#include "support/keys.h"
#include "support/tmux.h"

#ifdef QOR_STANDINS_DIR
namespace {

using qor_test::read_file;
using qor_test::Tmux;
using qor_test::write_file;

// The package directory (short, as QOR must be) with the three viewers.
std::string make_package(const std::string& dir) {
  std::string pkg = dir + "/pkg";
  std::string cmd = "mkdir -p '" + pkg + "'";
  for (const char* v : {"qor_qdat", "qor_sv", "qor_tv"})
    cmd += " && ln -s '" + std::string(QOR_STANDINS_DIR) + "/" + v + "' '" + pkg + "/" + v + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  return pkg;
}

using qor_test::run_command;

std::string f(int n) { return qor_test::ext(0x3A + n); }

TEST(LauncherHeadless, TheViewerTypesOnFromTheProgramsKeys) {
  qor_test::temp_dir dir;
  std::string pkg = make_package(dir.path());
  write_file("notes.txt", "first line of the notes\nsecond line\n");
  // F9, F1 (quick view), the name, Enter; Esc for the viewer; Esc for the
  // panel.  The program then runs out of keys (exit 3) and leaves its
  // screen; had the viewer read the key file from its start, the program
  // would have had one Esc more and ended normally.
  write_file("keys", f(9) + f(1) + "notes.txt\r" + "\x1b" + "\x1b");
  std::string cmd = "QOR='" + pkg + "' QOR_KEYS=keys QOR_SCREEN=screen QOR_ROWS=25 " +
                    Tmux::shell_quote(QOR_LAUNCH_DEMO) + " 2>err";
  EXPECT_EQ(run_command(cmd), 3) << read_file("err");
  std::string screen = read_file("screen");
  EXPECT_NE(screen.find("DEMO SCREEN row 01"), std::string::npos) << screen;
  EXPECT_NE(screen.find("DEMO SCREEN row 25"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("M O U S E"), std::string::npos) << "the panel is closed";
}

// A raw data file: 2 variables, 3 cases of 4-byte reals, no labels.
std::string small_data_file() {
  auto le = [](int64_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
  };
  auto real = [&](float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, 4);
    return le(bits, 4);
  };
  const int n = 2;
  std::string b = "QOR " + le(-9876, 4) + le(3, 4) + le(n, 4) + le(4, 4) + le(5, 4);
  for (int size : {20, 80, 8 * n, 2 * n, 4 * n}) b += le(size, 2);
  b += std::string(20, '\0');
  std::string header = "Heights and weights";
  header.resize(80, ' ');
  b += header;
  b += "HEIGHT  WEIGHT  ";
  b += std::string(2 * n, '\0') + std::string(4 * n, '\0');
  b.resize(512, '\0');
  b += real(1.5f) + real(60) + real(1.75f) + real(72.5f) + le(0xFFFFFC19u, 4) + real(80);
  return b;
}

TEST(LauncherHeadless, ViewersShowTheirFilesAndFailOnBadOnes) {
  qor_test::temp_dir dir;
  write_file("data.qor", small_data_file());
  write_file("esc", "\x1b");
  std::string qdat = std::string(QOR_STANDINS_DIR) + "/qor_qdat";
  EXPECT_EQ(run_command("QOR_KEYS=esc QOR_SCREEN=screen QOR_ROWS=25 '" + qdat + "' DATA.QOR"), 0);
  std::string screen = read_file("screen");
  for (const char* text : {"RAW data", "Heights and weights", "HEIGHT", "WEIGHT", "1.75", "72.5"})
    EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
  // A cut file shows what it holds; a text file is not a data file.
  write_file("cut.qor", small_data_file().substr(0, 100));
  EXPECT_EQ(run_command("QOR_KEYS=esc QOR_SCREEN=screen '" + qdat + "' cut.qor"), 0);
  write_file("notes.txt", "hello\n");
  EXPECT_NE(run_command("QOR_KEYS=esc '" + qdat + "' notes.txt 2>/dev/null"), 0);
  for (const char* v : {"qor_qdat", "qor_sv", "qor_tv"})
    EXPECT_NE(run_command("QOR_KEYS=esc '" + std::string(QOR_STANDINS_DIR) + "/" + v + "' missing.file 2>/dev/null"), 0) << v;
}

TEST(LauncherTmux, PanelChooserViewerAndDosCommandComeBackToAnIntactScreen) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  qor_test::temp_dir dir;
  std::string pkg = make_package(dir.path());
  write_file("notes.txt", "NOTES-FIRST-LINE\nsecond line\n");
  write_file("other.txt", "other\n");
  std::string command = "echo BEFORE-RUN; " + Tmux::shell_quote(QOR_LAUNCH_DEMO) +
                        "; echo \"AFTER-RUN status $?\"; exec sleep 60";
  Tmux t;
  ASSERT_TRUE(t.start_shell(command, 80, 25, {{"QOR", pkg}}, dir.path()));
  ASSERT_TRUE(t.wait_for("DEMO SCREEN row 25")) << t.last_screen();

  // The panel, its quick view, a wildcard: the chooser lists the files.
  ASSERT_TRUE(t.keys({"F9"}));
  ASSERT_TRUE(t.wait_for("M O U S E")) << t.last_screen();
  ASSERT_TRUE(t.keys({"F1"}));
  ASSERT_TRUE(t.wait_for("Enter file name to view")) << t.last_screen();
  ASSERT_TRUE(t.text("*.txt"));
  ASSERT_TRUE(t.keys({"Enter"}));
  ASSERT_TRUE(t.wait_for("<space>-review/edit")) << t.last_screen();
  EXPECT_NE(t.last_screen().find("notes.txt"), std::string::npos) << t.last_screen();
  EXPECT_NE(t.last_screen().find("other.txt"), std::string::npos) << t.last_screen();

  // Enter takes the first name; the quick view shows it in the text viewer.
  ASSERT_TRUE(t.keys({"Enter"}));
  ASSERT_TRUE(t.wait_for("NOTES-FIRST-LINE")) << t.last_screen();
  EXPECT_NE(t.last_screen().find("TEXT: notes.txt"), std::string::npos) << t.last_screen();
  ASSERT_TRUE(t.keys({"Escape"}));
  ASSERT_TRUE(t.wait_for("M O U S E")) << t.last_screen();
  EXPECT_EQ(t.last_screen().find("NOTES-FIRST-LINE"), std::string::npos) << "repainted after the viewer";
  EXPECT_NE(t.last_screen().find("DEMO SCREEN row 12"), std::string::npos) << t.last_screen();

  // A DOS command: its output stays until a key, then the screen comes back.
  ASSERT_TRUE(t.keys({"F8"}));
  ASSERT_TRUE(t.wait_for("Type DOS command")) << t.last_screen();
  ASSERT_TRUE(t.text("echo SHELL-SAYS-HI"));
  ASSERT_TRUE(t.keys({"Enter"}));
  ASSERT_TRUE(t.wait_for("press any key")) << t.last_screen();
  EXPECT_NE(t.last_screen().find("SHELL-SAYS-HI"), std::string::npos) << t.last_screen();
  ASSERT_TRUE(t.keys({"Space"}));
  ASSERT_TRUE(t.wait_gone("SHELL-SAYS-HI")) << t.last_screen();
  ASSERT_TRUE(t.wait_for("M O U S E")) << t.last_screen();

  // Esc closes the panel: the program's screen is whole again.
  ASSERT_TRUE(t.keys({"Escape"}));
  ASSERT_TRUE(t.wait_gone("M O U S E")) << t.last_screen();
  std::string screen = t.last_screen();
  for (int row = 1; row <= 25; ++row) {
    char text[32];
    std::snprintf(text, sizeof text, "DEMO SCREEN row %02d ....", row);
    EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
  }
  EXPECT_EQ(screen.find("BEFORE-RUN"), std::string::npos) << screen;
  ASSERT_TRUE(t.keys({"Escape"}));
  ASSERT_TRUE(t.wait_for("AFTER-RUN status 211")) << t.last_screen();
}

}  // namespace
#endif
