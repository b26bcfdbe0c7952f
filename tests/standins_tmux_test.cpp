// The main menu stand-in on a real terminal: it hands the terminal to the
// program it starts and takes it back, reading the exit value afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/fixture.h"
#include "support/qorcom_tmux.h"
#include "support/tmux.h"

namespace {

using qor_test::Tmux;

// A package directory with qor_com, the main menu and the module stand-ins,
// and a work directory holding one sample data file and program.
struct package {
  std::string pkg, work;
};
void package_with_sample(const qor_test::temp_dir& dir, const std::string& description, const std::string& data_file,
                         const std::string& program, package& p) {
  const std::string build = QOR_BUILD_DIR, source = QOR_SOURCE_DIR;
  p = {dir.path() + "/p", dir.path() + "/w"};
  mkdir(p.pkg.c_str(), 0755);
  mkdir(p.work.c_str(), 0755);
  for (const char* path : {"qor_com", "standins/qor", "standins/qor_module"}) {
    std::string name = std::string(path).substr(std::string(path).rfind('/') + 1);
    ASSERT_EQ(symlink((build + "/" + path).c_str(), (p.pkg + "/" + name).c_str()), 0);
  }
  ASSERT_EQ(std::system(("'" + build + "/tools/qorfix' '" + source + "/data/samples/" + description + "' '" + p.work +
                         "/" + data_file + "' && cp '" + source + "/data/samples/" + program + "' '" + p.work + "/'")
                            .c_str()),
            0);
}

// From the main menu stand-in: qor_com, then its Load of the program.
void load_from_the_main_menu(Tmux& t, const std::string& program) {
  ASSERT_TRUE(t.wait_for("main menu (stand-in)")) << t.last_screen();
  ASSERT_TRUE(t.text("4"));
  ASSERT_TRUE(t.wait_for("l - Load")) << t.last_screen();
  ASSERT_TRUE(t.text("l"));
  ASSERT_TRUE(t.wait_for("Enter program name")) << t.last_screen();
  ASSERT_TRUE(t.text(program));
  ASSERT_TRUE(t.keys({"Enter"}));
}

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
  EXPECT_TRUE(t.wait_query("#{alternate_on}", "1")) << t.last_query();
  ASSERT_TRUE(t.keys({"Escape"}));
  ASSERT_TRUE(t.wait_for("Last program: exit status 211, last exit value 27 (normal end)")) << t.last_screen();
  EXPECT_EQ(t.last_screen().find("l - Load"), std::string::npos) << "the menu is drawn afresh";
  ASSERT_TRUE(t.keys({"Escape"}));
  ASSERT_TRUE(t.wait_for("AFTER-RUN")) << t.last_screen();
  EXPECT_NE(t.last_screen().find("AFTER-RUN status 0 modes same"), std::string::npos) << t.last_screen();
  EXPECT_TRUE(t.wait_query("#{alternate_on}", "0")) << t.last_query();
}

// A QPL run as a person watches it: the sample program executed from
// qor_com, the module stand-in showing its name, the task header record and
// each key as it is played, at its own pace, before qor_com comes back.
TEST(MainMenuOnATerminal, AQplRunCanBeWatched) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  std::string build = QOR_BUILD_DIR;
  if (access((build + "/standins/qor_module").c_str(), X_OK) != 0) GTEST_SKIP() << "the stand-ins are not built";
  qor_test::temp_dir dir;
  package p;
  ASSERT_NO_FATAL_FAILURE(package_with_sample(dir, "cars.txt", "CARS.QOR", "CARS.QPL", p));

  Tmux t;
  ASSERT_TRUE(t.start({p.pkg + "/qor"}, 80, 25, {{"QOR", p.pkg}, {"QOR_DOS_FREE", "36864"}}, p.work));
  ASSERT_NO_FATAL_FAILURE(load_from_the_main_menu(t, "CARS.QPL"));
  ASSERT_TRUE(t.wait_for("DESC VARS ALL")) << t.last_screen();
  ASSERT_TRUE(qor_test::verify_cleanly_from_the_editor(t));
  ASSERT_TRUE(t.text("x"));
  // The first task's module, its record and its keys, as they come.
  ASSERT_TRUE(t.wait_for("qor_module b - Basic statistics (QOR_BAS)")) << t.last_screen();
  EXPECT_TRUE(t.wait_for("Task header record: report style 4")) << t.last_screen();
  EXPECT_NE(t.last_screen().find("job header \"Cars: summary\""), std::string::npos) << t.last_screen();
  EXPECT_TRUE(t.wait_for("Data file: CARS.QOR")) << t.last_screen();
  EXPECT_TRUE(t.wait_for("F1 \"C\" \"A\" \"R\" \"S\" \".\" \"Q\" \"O\" \"R\" Enter")) << t.last_screen();
  // The second task's, then qor_com again.
  EXPECT_TRUE(t.wait_for("job header \"Cars: price, fuel and weight\"")) << t.last_screen();
  EXPECT_NE(t.last_screen().find("Task header record: report style kept"), std::string::npos) << t.last_screen();
  EXPECT_TRUE(t.wait_for("Esc Esc Esc")) << t.last_screen();
  ASSERT_TRUE(t.wait_for("l - Load")) << t.last_screen();
  EXPECT_EQ(t.last_screen().find("qor_module"), std::string::npos) << t.last_screen();
  ASSERT_TRUE(t.keys({"Escape"}));
  ASSERT_TRUE(t.wait_for("main menu (stand-in)")) << t.last_screen();
  ASSERT_TRUE(t.keys({"Escape"}));
  EXPECT_TRUE(t.wait_exit());
}

// A program that ends with STOP leaves the user in its last module: the
// module says that the run is complete and which key goes back, and the
// main menu names the exit value the module left.
TEST(MainMenuOnATerminal, ARunEndingInAModuleSaysItIsCompleteAndHowToGoBack) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  std::string build = QOR_BUILD_DIR;
  if (access((build + "/standins/qor_module").c_str(), X_OK) != 0) GTEST_SKIP() << "the stand-ins are not built";
  qor_test::temp_dir dir;
  package p;
  ASSERT_NO_FATAL_FAILURE(package_with_sample(dir, "classes.txt", "CLASSES.QOR", "TABLES.QPL", p));

  Tmux t;
  ASSERT_TRUE(t.start({p.pkg + "/qor"}, 80, 25, {{"QOR", p.pkg}, {"QOR_DOS_FREE", "36864"}, {"QOR_MODULE_PACE", "0"}},
                      p.work));
  ASSERT_NO_FATAL_FAILURE(load_from_the_main_menu(t, "TABLES.QPL"));
  ASSERT_TRUE(t.wait_for("STOP")) << t.last_screen();
  ASSERT_TRUE(qor_test::verify_cleanly_from_the_editor(t));
  ASSERT_TRUE(t.text("x"));
  ASSERT_TRUE(t.wait_for("The QPL run is complete: Esc goes back to the main menu")) << t.last_screen();
  EXPECT_NE(t.last_screen().find("qor_module t - Tables and banners"), std::string::npos) << t.last_screen();
  ASSERT_TRUE(t.keys({"Escape"}));
  ASSERT_TRUE(t.wait_for("Last program: exit status 211, last exit value 5 (normal end)")) << t.last_screen();
  ASSERT_TRUE(t.keys({"Escape"}));
  EXPECT_TRUE(t.wait_exit());
}

}  // namespace
