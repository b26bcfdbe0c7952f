// The help viewer on a real terminal under tmux: the package's own help
// files, paged with the keys a user types, and the screen given back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/fixture.h"
#include "support/tmux.h"

namespace {

using qor_test::Tmux;

TEST(HelpOnATerminal, PagesThroughThePackageHelp) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  const std::string pkg = std::string(QOR_BUILD_DIR) + "/pkg";
  if (!std::filesystem::exists(pkg + "/COM.HLP")) GTEST_SKIP() << "the help files were not built";
  qor_test::temp_dir dir;
  // The package directory must fit 30 characters: a copy beside the test.
  const std::string here = dir.path() + "/pkg";
  std::filesystem::create_directory(here);
  for (const char* name : {"QOR.HLP", "COM.HLP"}) std::filesystem::copy_file(pkg + "/" + name, here + "/" + name);
  Tmux t;
  ASSERT_TRUE(t.start({QOR_HELP_DEMO}, 80, 25, {{"QOR", here}, {"PATH", "/usr/bin:/bin"}}, dir.path()));
  ASSERT_TRUE(t.wait_for("qor_com - THE COMMAND LANGUAGE")) << t.last_screen();
  EXPECT_NE(t.last_screen().find("COM/HELP:  Type page number"), std::string::npos) << t.last_screen();

  ASSERT_TRUE(t.keys({"5"}));
  ASSERT_TRUE(t.wait_for("THE EDITOR: BLOCKS AND SEARCH")) << t.last_screen();
  ASSERT_TRUE(t.keys({"NPage"}));
  ASSERT_TRUE(t.wait_for("QPL STATEMENTS")) << t.last_screen();
  EXPECT_EQ(t.last_screen().find("BLOCKS AND SEARCH"), std::string::npos) << "the old page is gone";

  ASSERT_TRUE(t.keys({"Enter"}));
  ASSERT_TRUE(t.wait_for("QOR/3 - GENERAL HELP")) << t.last_screen();
  EXPECT_NE(t.last_screen().find("QOR/HELP: F1,2,...6"), std::string::npos) << t.last_screen();
  ASSERT_TRUE(t.keys({"F4"}));
  ASSERT_TRUE(t.wait_for("KEYS ON A TERMINAL")) << t.last_screen();

  ASSERT_TRUE(t.keys({"Escape"}));
  ASSERT_TRUE(t.wait_for("viewer ended")) << t.last_screen();
  EXPECT_NE(t.last_screen().find("behind the help"), std::string::npos) << "the screen comes back";
  ASSERT_TRUE(t.keys({"x"}));
  EXPECT_TRUE(t.wait_exit());
}

}  // namespace
