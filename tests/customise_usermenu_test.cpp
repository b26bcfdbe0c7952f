// The customiser's user-menu picker: the marks, the count messages, and
// what record 4 of conf_qor holds afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "customise/usermenu.h"
#include "library/messages.h"
#include "library/module_table.h"
#include "platform/platform.h"
#include "support/customiser.h"

using namespace qor;
using qor_test::enter;
using qor_test::esc;
using qor_test::ext;

namespace {

constexpr int kDown = 0x50, kUp = 0x48, kRight = 0x4D, kEnd = 0x4F;
constexpr char kMark = '\xFB';

class CustomiserUserMenu : public qor_test::customiser_test {
 protected:
  // Record 4's count and entries.
  static std::string user_menu_field() { return text_of(4, 58, 22); }
  // The marks shown: the entries whose mark column holds the check mark.
  std::string marked_entries() const {
    std::string out;
    for (int k = 1; k <= kPickerPrograms; ++k) {
      int row = k <= 15 ? 5 + k : k - 10;
      int column = k <= 15 ? 8 : 38;
      if (last_row(row)[static_cast<size_t>(column - 1)] == kMark) out += std::to_string(k) + " ";
    }
    return out;
  }
};

TEST_F(CustomiserUserMenu, TheDefaultUserMenuShowsEightMarks) {
  EXPECT_EQ(run("u"), -3);
  EXPECT_EQ(marked_entries(), "1 2 3 4 5 7 16 24 ");
  EXPECT_EQ(last_row(2).substr(29, 22), "QOR/3: P R O G R A M S");
  EXPECT_EQ(last_row(24).substr(14, 50), "Use <space bar> to mark up to 8 USER MENU programs");
  // The entries are the module texts without their hot-key prefixes.
  EXPECT_EQ(last_row(6).substr(9, 15), "Data Management");
  EXPECT_EQ(last_row(17).substr(39, 17), "Command Language ");
  EXPECT_EQ(last_row(20).substr(38, 3), "   ");  // the blank 30th entry
  EXPECT_EQ(last_row(25), std::string(80, ' '));
}

TEST_F(CustomiserUserMenu, EnterStoresTheMarkedEntriesInAscendingOrder) {
  // Unmark 1 (the cursor starts there), mark 6, unmark 16, mark 28: stored
  // ascending whatever the order of marking.
  std::string keys = "u " + std::string() + ext(kDown) + ext(kDown) + ext(kDown) + ext(kDown) + ext(kDown) + " ";
  keys += ext(kRight);  // entry 21
  for (int i = 0; i < 5; ++i) keys += ext(kUp);
  keys += " ";  // entry 16
  for (int i = 0; i < 12; ++i) keys += ext(kDown);
  keys += " ";  // entry 28
  EXPECT_EQ(run(keys + enter() + enter()), 211);
  EXPECT_EQ(user_menu_field(), " 8 2 3 4 5 6 72428    ");
  EXPECT_EQ(last_row(11).substr(45, 11), " 8 programs");
}

TEST_F(CustomiserUserMenu, NineMarksBeepAndStayUnmarkingOneStoresEight) {
  std::string nine = "u" + ext(kDown) + ext(kDown) + ext(kDown) + ext(kDown) + ext(kDown) + " ";  // entry 6
  long tones = plat::tone_count();
  EXPECT_EQ(run(nine + enter()), -3);
  EXPECT_GT(plat::tone_count(), tones);
  EXPECT_EQ(last_row(25).substr(9, 60), " More then 8 selected programs, use <space bar> to deselect ");
  EXPECT_EQ(run(nine + enter() + " " + enter() + enter()), 211);
  EXPECT_EQ(user_menu_field(), " 8 1 2 3 4 5 71624    ");
  EXPECT_EQ(run("u" + esc()), -3);
  EXPECT_EQ(last_row(11).substr(45, 11), " 8 programs");
}

TEST_F(CustomiserUserMenu, NoMarksAskForOneAndEnterBeeps) {
  // Unmark all eight: 1..5 down the left column, 7, 16 and 24.
  std::string keys = "u";
  for (int k = 1; k <= 29; ++k) {
    if (k == 1 || k == 2 || k == 3 || k == 4 || k == 5 || k == 7 || k == 16 || k == 24) keys += " ";
    keys += ext(kDown);
  }
  EXPECT_EQ(run(keys), -3);
  EXPECT_EQ(last_row(25).substr(25, 27), " Select at least 1 program ");
  EXPECT_EQ(marked_entries(), "");
  long tones = plat::tone_count();
  EXPECT_EQ(run(keys + enter()), -3);
  EXPECT_GT(plat::tone_count(), tones);
}

TEST_F(CustomiserUserMenu, EscLeavesTheUserMenuAndItsCountUnchanged) {
  EXPECT_EQ(run("u  " + ext(kDown) + " " + esc() + enter()), 211);
  EXPECT_EQ(user_menu_field(), " 8 1 3 4 5 71624 2    ");
}

TEST_F(CustomiserUserMenu, TheCursorNeverReachesTheBlankLastEntry) {
  // End settles on entry 29, and Down from 29 wraps to 1.
  EXPECT_EQ(run("u" + ext(kEnd) + " " + ext(kDown) + " " + enter() + enter()), 211);
  EXPECT_EQ(user_menu_field(), " 8 2 3 4 5 7162429    ");
  // Right from entry 15 (the left column's last) passes the blank cell and
  // comes round to entry 1.
  std::filesystem::remove("conf_qor");
  std::string keys = "u";
  for (int i = 0; i < 14; ++i) keys += ext(kDown);
  EXPECT_EQ(run(keys + ext(kRight) + " "), -3);
  EXPECT_EQ(marked_entries(), "2 3 4 5 7 16 24 ");
}

TEST_F(CustomiserUserMenu, EntriesBeyondTheListAreDroppedAndMarksAreCountedApart) {
  // A user menu of ten from conf_qor, three of them beyond the 29 programs
  // (30, and 40 read as 32): only the seven others are marked.
  std::string file = qor_test::default_conf(0);
  file.replace(3 * 81 + 57, 22, "10 1 2 3 4 5 6 73040 8");
  qor_test::write_file("conf_qor", file);
  EXPECT_EQ(run("u"), -3);
  EXPECT_EQ(marked_entries(), "1 2 3 4 5 6 7 8 ");
  EXPECT_EQ(last_row(25).substr(25, 27), std::string(27, ' '));
  // Marking every program counts all 29 and lists only ten; Enter beeps.
  std::string keys = "u";
  for (int k = 1; k <= 29; ++k) {
    if (k > 8) keys += " ";
    keys += ext(kDown);
  }
  EXPECT_EQ(run(keys + enter()), -3);
  EXPECT_EQ(last_row(25).substr(9, 60), " More then 8 selected programs, use <space bar> to deselect ");
  usermenu_marks m;
  m.set = (1u << 29) - 1;
  rebuild_marked_list(m);
  EXPECT_EQ(m.count, 29);
  EXPECT_EQ(m.list[9], 10);
}

}  // namespace
