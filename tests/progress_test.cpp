#include <gtest/gtest.h>

#include <string>

#include "library/keys.h"
#include "library/output_device.h"
#include "library/progress.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/windows.h"
#include "support/fixture.h"

using namespace qor;
using qor_test::screen_row;

namespace {

// The bar's 50 cells as text: '#' full, '|' half, '.' empty.
std::string bar(int row) {
  std::string cells = screen_row(row).substr(14, 50), s;
  for (char c : cells) {
    // Plain char may be signed, and 0xDB would then compare as a negative number and match no
    // cell.
    auto b = static_cast<uint8_t>(c);
    // Any other byte becomes '?', which filled() never produces, so stray text inside the bar
    // fails the comparison.
    s += b == 0xDB ? '#' : b == 0xDD ? '|' : b == 0xB0 ? '.' : '?';
  }
  return s;
}

std::string filled(int full, bool half) {
  std::string s(static_cast<size_t>(full), '#');
  if (half) s += '|';
  s.resize(50, '.');
  return s;
}

}  // namespace

class Progress : public qor_test::screen_test {
 protected:
  void SetUp() override {
    screen_test::SetUp();
    put_text_at(15, 1, 9, "behind it");
  }
  void module_side_build() {
    variant.build = side::module;
    reset_progress();
  }
};

TEST_F(Progress, CommandLanguageBoxFillsInHalfCellSteps) {
  progress_open(200, 1);
  EXPECT_EQ(interrupt_mode, 0);
  EXPECT_EQ(screen_row(16).substr(42, 23), " <Ctrl> <Break> - stop ");
  // Fifty cells of two halves make 100 steps, so a total of 200 takes two counts per step: 1 draws
  // nothing, 2 draws one half, and 199 gives 99 steps, which is 49 full cells and a half.
  struct {
    int32_t count;
    std::string shown;
  } steps[] = {
      {1, filled(0, false)}, {2, filled(0, true)},   {100, filled(25, false)},
      {199, filled(49, true)}, {200, filled(50, false)},
  };
  for (const auto& s : steps) {
    progress_step(s.count);
    EXPECT_EQ(bar(15), s.shown) << s.count;
  }
  EXPECT_TRUE(progress_is_open()) << "qor_com's box stays until it is closed";
  progress_close();
  EXPECT_FALSE(progress_is_open());
  EXPECT_EQ(interrupt_mode, 1);
  EXPECT_EQ(screen_row(15).substr(0, 9), "behind it");
  EXPECT_EQ(window_stack.depth, 1);
}

TEST_F(Progress, ACountAtTheTotalDrawsOneStepPerCall) {
  progress_open(200, 1);
  progress_step(100);
  // Count 100 has drawn 50 of the 100 half cells. The jump to the total adds one more, not the
  // missing 50.
  progress_step(200);
  EXPECT_EQ(bar(15), filled(25, true)) << "only the 51st step";
  progress_close();
  EXPECT_FALSE(progress_is_open());
}

TEST_F(Progress, SmallTotalsTakeLargerSteps) {
  // Below 100 counts, one count is worth several half cells: two for a total of 50. For 30 the bar
  // is already full at count 25, so a count is worth 4 there, 100 / 30 rounded up.
  struct {
    int32_t total, count;
    std::string shown;
  } cases[] = {
      {50, 1, filled(1, false)}, {50, 50, filled(50, false)}, {30, 25, filled(50, false)},
      {0, 1, filled(50, false)},  // a total below 1 counts as 1
      {-5, 1, filled(50, false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total);
    progress_open(c.total, 1);
    // Every count is passed in turn, because a single call with the total would draw just one
    // step.
    for (int32_t n = 1; n <= c.count; ++n) progress_step(n);
    EXPECT_EQ(bar(15), c.shown);
    progress_close();
  }
}

TEST_F(Progress, TheProgramsTextGoesAboveTheBar) {
  static int got_row, got_col, got_n;
  progress_text_hook = [](int& row, int& column, int& n) {
    got_row = row;
    got_col = column;
    got_n = n;
  };
  progress_open(10, 4);
  EXPECT_EQ(got_row, 14);
  EXPECT_EQ(got_col, 15);
  EXPECT_EQ(got_n, 4);
  progress_close();
}

TEST_F(Progress, ModuleSideClosesWhenTheCountReachesTheTotal) {
  module_side_build();
  shared_state.progress_row = 10;
  progress_open_window(198);
  EXPECT_EQ(screen_row(9).substr(14, 23), "Processing the data ...");
  progress_step(1);
  EXPECT_EQ(bar(10), filled(0, false));
  progress_step(2);
  EXPECT_EQ(bar(10), filled(0, true));
  // 197 is one short of the total and must leave the box open; 198 closes it without a call of
  // progress_finish.
  progress_step(197);
  EXPECT_TRUE(progress_is_open());
  progress_step(198);
  EXPECT_FALSE(progress_is_open());
  EXPECT_EQ(interrupt_mode, 1);
  EXPECT_EQ(progress_state.total, kProgressClosedModule);
  EXPECT_EQ(window_stack.depth, 1);
  EXPECT_EQ(screen_row(15).substr(0, 9), "behind it");
}

TEST_F(Progress, ModuleSideRowOutsideItsRangeGivesRow15) {
  module_side_build();
  for (int16_t row : {int16_t{2}, int16_t{21}}) {
    shared_state.progress_row = row;
    progress_open_window(5);
    EXPECT_EQ(bar(15), filled(0, false)) << row;
    progress_finish();
    EXPECT_FALSE(progress_is_open());
  }
}

TEST_F(Progress, FinishAndCloseOnAClosedBoxChangeNothing) {
  // The module build comes second because module_side_build is not undone within the test.
  for (bool module : {false, true}) {
    SCOPED_TRACE(module);
    if (module) module_side_build();
    ASSERT_EQ(open_window(5, 5, 10, 2), 0);  // someone else's window
    std::string before = screen_row(15);
    progress_finish();
    progress_finish();
    progress_close();
    progress_step(1000);
    EXPECT_EQ(screen_row(15), before);
    EXPECT_EQ(window_stack.depth, 2) << "no window was closed";
    close_window();
  }
}

TEST_F(Progress, AFailingOutputFinishesTheModuleBox) {
  module_side_build();
  progress_open_window(100);
  ASSERT_NE(progress_finish_hook, nullptr);
  progress_finish_hook();
  EXPECT_FALSE(progress_is_open());
  EXPECT_EQ(window_stack.depth, 1);
}

TEST_F(Progress, NoWindowNoBox) {
  record_window_save_area(window_save_area, 100);  // too small for the box
  qor_test::script_keys("   ");                   // for the window-stack report
  progress_open(100, 1);
  EXPECT_FALSE(progress_is_open());
  progress_close();
  EXPECT_EQ(window_stack.depth, 1);
}
