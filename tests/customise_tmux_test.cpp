// qor_cus on a real terminal under tmux: settings changed by their keys,
// the user-menu picker, an undo, and the settings found in conf_qor after
// Enter.
#include <gtest/gtest.h>

#include <string>

#include "support/fixture.h"
#include "support/tmux.h"

namespace {

using qor_test::Tmux;

// Record 5 word i (0-based) of a conf_qor.
int word5(const std::string& file, int i) {
  return std::stoi(file.substr(4 * 81 + static_cast<size_t>(5 * i), 5));
}

TEST(CustomiserOnATerminal, SettingsUserMenuUndoAndSave) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  qor_test::temp_dir dir;
  std::string path = Tmux::shell_quote(std::string(QOR_BUILD_DIR) + "/qor_cus");
  Tmux t;
  ASSERT_TRUE(t.start_shell(path + "; echo \"AFTER-RUN status $?\"; exec sleep 60", 80, 25,
                            {{"QOR_DOS_FREE", "40960"}}, dir.path()));
  ASSERT_TRUE(t.wait_for("SCREEN COLORS")) << t.last_screen();
  EXPECT_NE(t.last_screen().find("free conven:  640kB"), std::string::npos) << t.last_screen();
  EXPECT_NE(t.last_screen().find("┌───"), std::string::npos) << t.last_screen();
  EXPECT_NE(t.last_screen().find("╚═══"), std::string::npos) << t.last_screen();

  // Report style and width; the undo brings both back.
  ASSERT_TRUE(t.text("ff"));
  ASSERT_TRUE(t.wait_for("f - Format:       medium")) << t.last_screen();
  ASSERT_TRUE(t.text("w"));
  ASSERT_TRUE(t.wait_for("w - output Width:   124")) << t.last_screen();
  ASSERT_TRUE(t.keys({"Escape"}));
  ASSERT_TRUE(t.wait_for("f - Format:       brief")) << t.last_screen();
  EXPECT_NE(t.last_screen().find("w - output Width:    79"), std::string::npos) << t.last_screen();

  // The picker: Space unmarks the first entry, Enter stores seven.
  ASSERT_TRUE(t.text("u"));
  ASSERT_TRUE(t.wait_for("QOR/3: P R O G R A M S")) << t.last_screen();
  EXPECT_NE(t.last_screen().find("√ Data Management"), std::string::npos) << t.last_screen();
  ASSERT_TRUE(t.text(" "));
  ASSERT_TRUE(t.wait_gone("√ Data Management")) << t.last_screen();
  ASSERT_TRUE(t.keys({"Enter"}));
  ASSERT_TRUE(t.wait_for("u - User menu:   7 programs")) << t.last_screen();

  // The long report style, a colour, then Enter saves.
  ASSERT_TRUE(t.text("fff1"));
  ASSERT_TRUE(t.wait_for("1 - normal text:  1")) << t.last_screen();
  ASSERT_TRUE(t.keys({"Enter"}));
  ASSERT_TRUE(t.wait_for("AFTER-RUN")) << t.last_screen();
  EXPECT_NE(t.last_screen().find("AFTER-RUN status 211"), std::string::npos) << t.last_screen();
  std::string conf = qor_test::read_file(dir.path() + "/conf_qor");
  ASSERT_GE(conf.size(), 6u * 81);
  EXPECT_EQ(word5(conf, 5), 4);
  EXPECT_EQ(word5(conf, 12), 29);
  EXPECT_EQ(conf.substr(3 * 81 + 57, 16), " 7 2 3 4 5 71624");
  EXPECT_EQ(conf.substr(5 * 81 + 10, 4), " 113");  // normal text 1 on background 7
}

// The page number refused and then left with Esc: the row shows the number
// kept and nothing of the typed text in the field's first column.
TEST(CustomiserOnATerminal, ARefusedPageNumberLeavesNothingBehindAfterEsc) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  qor_test::temp_dir dir;
  Tmux t;
  ASSERT_TRUE(t.start({std::string(QOR_BUILD_DIR) + "/qor_cus"}, 80, 25, {{"QOR_DOS_FREE", "40960"}}, dir.path()));
  ASSERT_TRUE(t.wait_for("SCREEN COLORS")) << t.last_screen();
  for (const char* typed : {"-3", "0", "999"}) {
    ASSERT_TRUE(t.text("#"));
    ASSERT_TRUE(t.text(typed));
    ASSERT_TRUE(t.keys({"Enter"}));
    ASSERT_TRUE(t.wait_for(" 0<#<999 ")) << typed << "\n" << t.last_screen();
    ASSERT_TRUE(t.keys({"Escape"}));
    ASSERT_TRUE(t.wait_gone(" 0<#<999 ")) << typed << "\n" << t.last_screen();
    EXPECT_NE(t.last_screen().find("# - page number:      1 "), std::string::npos) << typed << "\n" << t.last_screen();
  }
  t.kill();
}

}  // namespace
