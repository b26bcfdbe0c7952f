// qor_com's main loop and pull-downs: refusals, the way out, the return
// from a failed run, Browse and the DOS command.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "library/conf.h"
#include "library/dos.h"
#include "library/startup.h"
#include "library/state.h"
#include "platform/platform.h"
#include "qpl/com_start.h"
#include "support/qorcom.h"

using namespace qor;
using qor_test::read_file;
using qor_test::run_qor_com;
using qor_test::screens_at_waits;
using qor_test::script_keys;
using qor_test::was_shown;
using qor_test::write_file;

namespace {

const std::string kAltC("\0\x2E", 2), kAltB("\0\x30", 2), kAltO("\0\x18", 2), kAltH("\0\x23", 2);
const std::string kLeft("\0\x4B", 2), kRight("\0\x4D", 2), kDown("\0\x50", 2);

// A "conf_qor" that starts qor_com with these words.
void conf_with(int16_t run_state, int16_t from_main_menu) {
  qor_com_start();
  shared_state.qpl_run_state = run_state;
  shared_state.from_main_menu = from_main_menu;
  write_conf();
  reset_dos_layer();
}

std::string state_file(const std::string& name, int16_t flag) {
  std::string bytes(kStateFileBytes, '\0');
  bytes.replace(0, name.size(), name);
  bytes[41] = 7;
  std::string tmp = name.substr(0, name.find('.')) + ".TMP";
  bytes.replace(43, tmp.size(), tmp);
  bytes[84] = static_cast<char>(flag);
  return bytes;
}

// The row of a screen (1-based) at a key wait.
std::string row_at(size_t wait, int row) { return screens_at_waits().at(wait)[static_cast<size_t>(row - 1)]; }

// A screen file of n bytes: row r is the letter 'A' + r - 1 in attribute 1Eh.
std::string screen_file(int bytes) {
  std::string s;
  for (int i = 0; i < bytes / 2; ++i) {
    s += static_cast<char>('A' + i / 80 % 26);
    s += '\x1E';
  }
  return s;
}

}  // namespace

class ComMenus : public qor_test::com_test {};

TEST_F(ComMenus, EscLeavesAtOnceWhenNothingIsUnsaved) {
  EXPECT_EQ(run_qor_com("\x1b"), 211);
  // The first wait: the bar and the Program pull-down on Load.
  EXPECT_EQ(row_at(0, 24).substr(0, 20), "\xBA \xC0\xC4\xC4 Program \xC4\xC4\xD9   ");
  EXPECT_NE(row_at(0, 24).find(" Commands "), std::string::npos);
  EXPECT_NE(row_at(0, 24).find(" Help/F9 "), std::string::npos);
  EXPECT_EQ(row_at(0, 17).substr(2, 15), "\xDA CL \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(row_at(0, 18).substr(3, 13), " l - Load    ");
  EXPECT_FALSE(qor_test::file_present("QPL.cnf"));  // no text, no state
  EXPECT_EQ(shared_state.last_exit_value, 27);
}

TEST_F(ComMenus, ProgramCommandsWithoutATextAreRefused) {
  struct {
    std::string keys;
    const char* what;
  } cases[] = {
      {kAltC + "e\r", "Edit"},
      {kAltC + "V\r", "Verify, typed in upper case"},
      {kAltC + kDown + kDown + "\r\r", "eXecute by the arrows"},
      {"s\r", "Save"},
      {"A\r", "Save As"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_com_menus();
    EXPECT_EQ(run_qor_com(c.keys + "\x1b"), 211);
    EXPECT_TRUE(was_shown(" First load/create program."));
  }
  // Commands sends the user to Program with Load current, wherever Program
  // stood.
  reset_com_menus();
  EXPECT_EQ(run_qor_com(kDown + kDown + kAltC + "e\r" + "\x1b"), 211);
  EXPECT_EQ(com_menus.pull_down_item[menu_program], 1);
  EXPECT_EQ(com_menus.pull_down_item[menu_commands], 1);
  reset_com_menus();
  EXPECT_EQ(run_qor_com(kDown + kDown + "\r\r" + "\x1b"), 211);  // Save: Program stays on Save
  EXPECT_EQ(com_menus.pull_down_item[menu_program], 3);
}

TEST_F(ComMenus, NeighboursAndAltKeysMoveBetweenPullDowns) {
  EXPECT_EQ(run_qor_com(kRight + kRight + kRight + "\x1b"), 211);
  EXPECT_TRUE(was_shown("o - set Options"));
  EXPECT_EQ(run_qor_com(kAltB + "\x1b"), 211);
  EXPECT_TRUE(was_shown("l - Last screen"));
  // Left of Program is Help/F9: the options panel, whose Esc leads back to
  // Program; closed with Alt+B it opens Browse.
  EXPECT_EQ(run_qor_com(kLeft + "\x1b\x1b"), 211);
  EXPECT_TRUE(was_shown("F9  - more help"));
  EXPECT_EQ(run_qor_com(kAltH + kAltB + "\x1b"), 211);
  EXPECT_TRUE(was_shown("F9  - more help"));
  EXPECT_TRUE(was_shown("l - Last screen"));

  struct {
    int key;
    bool extended;
    int menu;
  } after_panel[] = {{0x30, true, menu_browse}, {0x19, true, menu_program}, {0x4B, true, menu_other},
                     {27, false, menu_program}, {0x4D, true, menu_program}, {0x23, true, menu_help}};
  for (const auto& a : after_panel) EXPECT_EQ(next_menu_after_panel(a.key, a.extended), a.menu) << a.key;
  EXPECT_EQ(menu_for_alt_key(0x2E), menu_commands);
  EXPECT_EQ(menu_for_alt_key(0x18), menu_other);
  EXPECT_EQ(menu_for_alt_key(0x1E), 0);
}

TEST_F(ComMenus, TheLeavingQuestionGuardsAnUnsavedText) {
  write_file("PROG.QPL", "DESC VARS ALL\r\nSTOP\x1A");
  write_file("PROG.TMP", "run copy\x1A");
  write_file("QPL.cnf", state_file("PROG.QPL", 1));
  // Esc at the question goes back to the menu; No leaves without saving.
  EXPECT_EQ(run_qor_com("\x1b\x1b\x1bn"), 211);
  EXPECT_EQ(qor_test::waits_showing(" Program not saved. Save?"), 2);
  EXPECT_EQ(read_file("PROG.QPL"), "DESC VARS ALL\r\nSTOP\x1A");
  EXPECT_EQ(read_file("QPL.cnf"), state_file("PROG.QPL", 0));
  EXPECT_FALSE(qor_test::file_present("PROG.TMP"));  // a normal end drops the run copy

  // Yes and a cancelled Save As: back to the menu, nothing lost; then Yes
  // and Enter on the program's own name saves it.
  write_file("QPL.cnf", state_file("PROG.QPL", 1));
  write_file("PROG.QPL", "DESC VARS ALL\x1A");
  EXPECT_EQ(run_qor_com("\x1by\x1b\x1by\r\r"), 211);
  EXPECT_TRUE(was_shown(" Save program As: "));
  EXPECT_TRUE(was_shown(" O.K. Program saved."));
  EXPECT_EQ(read_file("PROG.QPL"), "DESC VARS ALL\x1A");
  EXPECT_EQ(read_file("QPL.cnf"), state_file("PROG.QPL", 0));
}

TEST_F(ComMenus, LoadAndCreateAskFirstAndEscKeepsTheText) {
  write_file("PROG.QPL", "DESC VARS ALL\x1A");
  write_file("QPL.cnf", state_file("PROG.QPL", 1));
  // Load, Esc at the question: still in Program; Create, Esc: the same.
  EXPECT_EQ(run_qor_com("l\x1b" "c\x1b" "\x1bn"), 211);
  EXPECT_EQ(qor_test::waits_showing(" Program not saved. Save?"), 3);
  EXPECT_FALSE(was_shown(" Enter program name: "));
  // No at the question: Create replaces the text with Noname.QPL and opens
  // the editor (Esc leaves it), then Commands on Verify.
  write_file("QPL.cnf", state_file("PROG.QPL", 1));
  EXPECT_EQ(run_qor_com(std::string("cn\x1b") + "\x1b"), 211);
  EXPECT_EQ(qor_test::program_name(), "Noname.QPL");
  EXPECT_EQ(com_menus.pull_down_item[menu_commands], 2);
  EXPECT_FALSE(qor_test::file_present("Noname.QPL"));
}

TEST_F(ComMenus, ExecuteNeedsAVerifiedProgramStartedByTheMainMenu) {
  write_file("PROG.QPL", "DESC VARS ALL\x1A");
  write_file("QPL.cnf", state_file("PROG.QPL", 0));
  // Right after the reload the program is not verified: Verify is the next
  // item; a successful Verify reopens Commands on eXecute.
  EXPECT_EQ(run_qor_com(kAltC + "x\r" + "\r\r" + "\x1b"), 211);
  EXPECT_TRUE(was_shown(" First verify program."));
  EXPECT_TRUE(was_shown(" O.K. No errors detected."));
  EXPECT_EQ(com_menus.pull_down_item[menu_commands], 3);

  qor_test::set_text({"DESC VARS ALL"});
  set_verified();
  shared_state.from_main_menu = 0;
  script_keys("x\r\x1b");
  EXPECT_EQ(commands_menu(true), menu_leave);
  EXPECT_TRUE(was_shown(" Cannot execute any programs. Run QOR:"));
  EXPECT_FALSE(qor_test::file_present("QOR.mac"));
  EXPECT_EQ(shared_state.qpl_run_state, 0);
}

TEST_F(ComMenus, AFailedRunShowsItsNoticeAndTheLastScreen) {
  write_file("~qor.scr", screen_file(2000));
  conf_with(2, 1);
  // The notice, any key but Esc: the screen the module left (12 rows).
  EXPECT_EQ(run_qor_com("\r\r\x1b"), 211);
  ASSERT_GE(screens_at_waits().size(), 3u);
  EXPECT_EQ(row_at(0, 21).substr(39, 40), " Error occurred during run of QPL.      ");
  EXPECT_EQ(row_at(0, 22).substr(39, 38), " Press any key to see the last screen.");
  EXPECT_EQ(row_at(1, 1), std::string(80, 'A'));
  EXPECT_EQ(row_at(1, 12), std::string(80, 'L'));
  EXPECT_NE(row_at(1, 13), std::string(80, 'M'));
  EXPECT_EQ(shared_state.qpl_run_state, 0);

  // Esc on the notice: no last screen.
  conf_with(2, 1);
  EXPECT_EQ(run_qor_com("\x1b\x1b"), 211);
  EXPECT_EQ(screens_at_waits().size(), 2u);

  // A run that did not fail: no notice, and the state is cleared all the same.
  conf_with(1, 1);
  EXPECT_EQ(run_qor_com("\x1b"), 211);
  EXPECT_FALSE(was_shown(" Error occurred during run of QPL."));
  EXPECT_EQ(shared_state.qpl_run_state, 0);
}

TEST_F(ComMenus, TheLastScreenShowsWhatFitsAndRefusesWhatIsMissing) {
  struct {
    int bytes;
    int shown;
  } cases[] = {{2000, 12}, {8000, 25}, {16000, 25}, {160, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::memset(plat::video(), 0, plat::kVideoBytes);
    write_file("~qor.scr", screen_file(c.bytes));
    EXPECT_EQ(show_last_screen(), 0);
    EXPECT_EQ(qor_test::screen_row(c.shown), std::string(80, static_cast<char>('A' + (c.shown - 1) % 26)));
    EXPECT_EQ(qor_test::cell_attr(c.shown, 80), 0x1E);
    if (c.shown < 25) {
      EXPECT_EQ(qor_test::screen_row(c.shown + 1), std::string(80, '\0'));
    }
  }
  // Missing or shorter than a row: "not available" from Browse.
  for (int bytes : {-1, 0, 159}) {
    SCOPED_TRACE(bytes);
    std::remove("~qor.scr");
    if (bytes >= 0) write_file("~qor.scr", screen_file(bytes));
    EXPECT_EQ(show_last_screen(), 1);
    script_keys("l\r\x1b");
    EXPECT_EQ(browse_menu(true), menu_leave);
    EXPECT_TRUE(was_shown(" Last screen not available."));
    EXPECT_EQ(last_dos_error, 0);
  }
}

TEST_F(ComMenus, BrowseOutputFileStartsTheTextViewer) {
  for (int destination : {1, 3}) {
    shared_state.output_destination = static_cast<int16_t>(destination);
    script_keys("o\r\x1b");
    EXPECT_EQ(browse_menu(true), menu_leave);
    EXPECT_TRUE(was_shown(" Output file not available."));
  }

  mkdir("pkg", 0755);
  char cwd[512];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  setenv("QOR", (std::string(cwd) + "/pkg").c_str(), 1);
  shared_state.output_destination = 2;
  std::memset(output_file_name, ' ', sizeof output_file_name);
  std::memcpy(output_file_name, "OUT.TXT", 7);

  struct {
    const char* viewer;  // empty: none installed
    bool refused;
  } cases[] = {{"#!/bin/sh\necho \"$1\" > viewer.args\nexit 0\n", false},
               {"#!/bin/sh\nexit 1\n", true},
               {"", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.viewer);
    std::remove("pkg/qor_tv");
    std::remove("viewer.args");
    if (*c.viewer) {
      write_file("pkg/qor_tv", c.viewer);
      chmod("pkg/qor_tv", 0755);
    }
    put_text_at(3, 1, 5, "SHOWN");
    script_keys(c.refused ? "o\r\x1b" : "o\x1b");
    EXPECT_EQ(browse_menu(true), menu_leave);
    EXPECT_EQ(was_shown(" This option is not available now."), c.refused);
    EXPECT_EQ(qor_test::screen_row(3).substr(0, 5), "SHOWN");  // the screen came back
    if (!c.refused) {
      EXPECT_EQ(read_file("viewer.args"), "OUT.TXT\n");
    }
  }
  // A viewer planted in the current directory is never started.
  write_file("qor_tv", "#!/bin/sh\necho planted > viewer.args\n");
  chmod("qor_tv", 0755);
  std::remove("pkg/qor_tv");
  script_keys("o\r\x1b");
  EXPECT_EQ(browse_menu(true), menu_leave);
  EXPECT_FALSE(qor_test::file_present("viewer.args"));
  unsetenv("QOR");
}

TEST_F(ComMenus, OtherPrintNeedsAnOutputAndDosCommandsRun) {
  shared_state.output_destination = 1;
  script_keys("p\r\x1b");
  EXPECT_EQ(other_menu(true), menu_leave);
  EXPECT_TRUE(was_shown(" Select output: printer or disk file"));

  unsetenv("COMSPEC");
  put_text_at(2, 1, 4, "KEEP");
  script_keys("dprintf hi > out.txt\r\r\x1b");
  EXPECT_EQ(other_menu(true), menu_leave);
  EXPECT_TRUE(was_shown("     Type DOS command"));
  EXPECT_EQ(read_file("out.txt"), "hi");
  EXPECT_EQ(qor_test::screen_row(2).substr(0, 4), "KEEP");

  // A command that does not exist, and Esc in the dialog: nothing else
  // happens and the menu goes on.
  script_keys("dno_such_command_here 2>/dev/null\r\r" "d\x1b" "\x1b");
  EXPECT_EQ(other_menu(true), menu_leave);
  EXPECT_EQ(qor_test::screen_row(2).substr(0, 4), "KEEP");
}
