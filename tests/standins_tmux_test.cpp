// The main menu stand-in on a real terminal: it hands the terminal to the
// program it starts and takes it back, reading the exit value afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/fixture.h"
#include "support/tmux.h"

namespace {

using qor_test::Tmux;

TEST(MainMenuOnATerminal, StartsQorComAndTakesTheTerminalBack) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  std::string menu = std::string(QOR_BUILD_DIR) + "/standins/qor";
  if (access(menu.c_str(), X_OK) != 0) GTEST_SKIP() << "the stand-ins are not built";
  qor_test::temp_dir dir;
  std::string pkg = dir.path() + "/pkg";
  mkdir(pkg.c_str(), 0755);
  ASSERT_EQ(symlink((std::string(QOR_BUILD_DIR) + "/qor_com").c_str(), (pkg + "/qor_com").c_str()), 0);

  Tmux t;
  std::string command = "modes=$(stty -g); " + Tmux::shell_quote(menu) +
                        "; status=$?; if [ \"$modes\" = \"$(stty -g)\" ]; then m=same; else m=changed; fi; "
                        "echo \"AFTER-RUN status $status modes $m\"; exec sleep 60";
  ASSERT_TRUE(t.start_shell(command, 80, 25, {{"QOR", pkg}, {"QOR_DOS_FREE", "36864"}}, dir.path()));
  ASSERT_TRUE(t.wait_for("main menu (stand-in)")) << t.last_screen();
  ASSERT_TRUE(t.text("4"));
  ASSERT_TRUE(t.wait_for("l - Load")) << t.last_screen();
  EXPECT_EQ(t.query("#{alternate_on}"), "1");
  ASSERT_TRUE(t.keys({"Escape"}));
  ASSERT_TRUE(t.wait_for("Last program: exit status 211, last exit value 27")) << t.last_screen();
  EXPECT_EQ(t.last_screen().find("l - Load"), std::string::npos) << "the menu is drawn afresh";
  ASSERT_TRUE(t.keys({"Escape"}));
  ASSERT_TRUE(t.wait_for("AFTER-RUN")) << t.last_screen();
  EXPECT_NE(t.last_screen().find("AFTER-RUN status 0 modes same"), std::string::npos) << t.last_screen();
  EXPECT_EQ(t.query("#{alternate_on}"), "0");
}

}  // namespace
