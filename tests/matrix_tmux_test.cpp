// qor_mat on a real terminal under tmux: its menus walked with the keys a
// user types, a raw matrix turned into a matrix file, Update's name prompt
// left with Esc, and the program left with Esc.
#include <gtest/gtest.h>

#include <string>

#include "support/datafiles.h"
#include "support/fixture.h"
#include "support/tmux.h"

namespace {

using qor_test::Tmux;

TEST(QorMatOnATerminal, MenusRawMatrixAndExit) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  qor_test::temp_dir dir;
  qor_test::write_file(dir.path() + "/RAW.QOR",
                       qor_test::data_file_bytes("kind raw\nheader \"On a terminal\"\nvar A\nvar B\n"
                                                 "case 0.5 0\ncase 1 2\ncase 3 4\n"));
  Tmux t;
  ASSERT_TRUE(t.start({std::string(QOR_BUILD_DIR) + "/qor_mat"}, 80, 25, {{"QOR_DOS_FREE", "36864"}}, dir.path()));
  ASSERT_TRUE(t.wait_for("u - Update")) << t.last_screen();
  EXPECT_NE(t.last_screen().find("QOR/3:  MATRIX EDITOR"), std::string::npos) << t.last_screen();

  // Update asks for a matrix file; Esc goes back to the main menu.
  t.text("u");
  ASSERT_TRUE(t.wait_for("Enter QOR MATRIX file name:")) << t.last_screen();
  t.keys({"Escape"});
  ASSERT_TRUE(t.wait_gone("Enter QOR MATRIX file name:")) << t.last_screen();

  // The Create box: the raw matrix source is not ready until a file is named.
  t.text("c");
  ASSERT_TRUE(t.wait_for("m - matrix of:")) << t.last_screen();
  EXPECT_NE(t.last_screen().find("Correlations  Similarities  Dissimilarities"), std::string::npos);
  t.keys({"Down", "Space"});
  ASSERT_TRUE(t.wait_for("define DATA FILE")) << t.last_screen();
  t.text("f");
  ASSERT_TRUE(t.wait_for("Enter RAW MATRIX file name")) << t.last_screen();
  t.text("RAW.QOR");
  t.keys({"Enter"});
  ASSERT_TRUE(t.wait_for("header of RAW MTRX file: RAW.QOR")) << t.last_screen();
  ASSERT_TRUE(t.wait_for("<cr> - execute")) << t.last_screen();
  t.keys({"Enter"});
  ASSERT_TRUE(t.wait_for("Enter number of cases:")) << t.last_screen();
  t.text("20");
  t.keys({"Enter"});
  ASSERT_TRUE(t.wait_for("save MATRIX? (Y/N)")) << t.last_screen();
  t.text("y");
  ASSERT_TRUE(t.wait_for("standard mode correlations matrix")) << t.last_screen();
  t.text("y");
  ASSERT_TRUE(t.wait_for("MATRIX")) << t.last_screen();
  t.text("OUT.QOR");
  t.keys({"Enter"});
  ASSERT_TRUE(t.wait_for("Enter file header for OUT.QOR")) << t.last_screen();
  t.keys({"Enter"});
  ASSERT_TRUE(t.wait_for(" MATRIX saved")) << t.last_screen();
  t.text(" ");
  ASSERT_TRUE(t.wait_for("c - Create")) << t.last_screen();
  t.keys({"Escape"});
  ASSERT_TRUE(t.wait_exit()) << t.last_screen();

  EXPECT_EQ(qor_test::read_file(dir.path() + "/OUT.QOR"),
            qor_test::data_file_bytes("kind matrix\nheader \"On a terminal\"\nmatrixkind 1\ncases 20\nvar A\nvar B\n"
                                      "mean 1 2\nrow 3\nrow 0.5 4\n"));
}

// A refused number is offered again drawn over the whole field: nothing of
// the value shown when it was accepted (one column further right) stays
// beside it.
TEST(QorMatOnATerminal, ARefusedNumberIsOfferedAgainInTheWholeField) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  qor_test::temp_dir dir;
  Tmux t;
  ASSERT_TRUE(t.start({std::string(QOR_BUILD_DIR) + "/qor_mat"}, 80, 25, {{"QOR_DOS_FREE", "36864"}}, dir.path()));
  ASSERT_TRUE(t.wait_for("c - Create")) << t.last_screen();
  t.text("c");
  ASSERT_TRUE(t.wait_for("m - matrix of:")) << t.last_screen();
  t.keys({"Enter"});
  ASSERT_TRUE(t.wait_for("Enter number of cases:")) << t.last_screen();
  struct {
    const char* typed;
    const char* row;
  } cases[] = {{"-5", "Enter number of cases:       -5◄  TOO  SMALL "},
               {"-12", "Enter number of cases:      -12◄  TOO  SMALL "},
               {"1", "Enter number of cases:        1◄  TOO  SMALL "}};
  for (const auto& c : cases) {
    t.text(c.typed);
    t.keys({"Enter"});
    EXPECT_TRUE(t.wait_for(c.row, 5000)) << c.typed << "\n" << t.last_screen();
  }
  t.kill();
}

}  // namespace
