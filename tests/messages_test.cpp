#include <gtest/gtest.h>

#include <string>

#include "library/messages.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/platform.h"
#include "support/fixture.h"

using namespace qor;
using qor_test::screens_at_waits;
using qor_test::script_keys;

class Messages : public qor_test::screen_test {
 protected:
  void SetUp() override {
    screen_test::SetUp();
  }
};

TEST_F(Messages, TheBoxHasThreeRowsUpToFortyCharactersAndFourAfter) {
  std::string forty(40, 'a'), forty_one = std::string(40, 'b') + "c";
  script_keys("\r");
  message_box(forty.c_str(), 0, 0);
  auto rows = screens_at_waits().back();
  EXPECT_EQ(rows[19].substr(38, 42), "\xDA" + std::string(40, '\xC4') + "\xBF");  // row 20
  EXPECT_EQ(rows[20].substr(39, 40), forty);
  // The prompt is set into the bottom edge: 25 line characters and its 15 characters fill the 40
  // columns between the corners.
  EXPECT_EQ(rows[21].substr(38, 42), "\xC0" + std::string(25, '\xC4') + " press any key " + "\xD9");
  EXPECT_EQ(rows[22].substr(38, 42), std::string(42, '\0'));  // nothing below

  script_keys("\r");
  message_box(forty_one.c_str(), 0, 0);
  rows = screens_at_waits().back();
  EXPECT_EQ(rows[20].substr(39, 40), std::string(40, 'b'));
  // The forty-first character wraps to a second text row, which pushes the edge with the prompt
  // down to index 22.
  EXPECT_EQ(rows[21].substr(39, 2), "c ");
  EXPECT_EQ(rows[22].substr(64, 15), " press any key ");
  // The box is gone again and what it covered is back.
  EXPECT_EQ(qor_test::screen_row(21).substr(38, 42), std::string(42, '\0'));
}

TEST_F(Messages, YesNoQuestionsTakeOnlyTheirAnswers) {
  struct {
    const char* keys;
    int answer;
  } cases[] = {{"y", 1}, {"Y", 1}, {"\r", 1}, {"n", 0}, {"N", 0}, {"\x1b", 0}, {"x\0\x3By", 1}};
  for (const auto& c : cases) {
    // The last case holds a NUL, so its length of 4 must be given; built from the pointer alone,
    // the string would end after "x" and the "y" would never be queued.
    script_keys(std::string(c.keys, c.keys[0] == 'x' ? 4 : 1));
    EXPECT_EQ(ask_message_yes_no(9), c.answer) << c.keys;
    EXPECT_EQ(qor_test::script_left(), 0u);
  }
  script_keys("\x1b");
  // Asked directly, message_box tells Esc (-1) from No, while ask_message_yes_no above gives 0 for
  // both.
  EXPECT_EQ(message_box(" Program not saved. Save?", 0, 10), -1);
  auto rows = screens_at_waits().back();
  EXPECT_EQ(rows[21].substr(65, 13), " (Y/N/<esc>) ");
  EXPECT_EQ(qor_test::cell_attr(21, 40), 0);  // restored: nothing was there
}

TEST_F(Messages, EveryToneMarksAnErrorPending) {
  tone_factor = 1.0f;
  long before = plat::tone_count();
  error_pending = 0;
  // Even no beeps at all set the flag, though the tone count stays as it was.
  beep_times(0);
  EXPECT_EQ(error_pending, 1);
  EXPECT_EQ(plat::tone_count(), before);
  beep_times(2);
  EXPECT_EQ(plat::tone_count(), before + 10);  // five tones a beep
  tone_factor = 0.0f;
  beep_times(3);
  EXPECT_EQ(plat::tone_count(), before + 10);
}

TEST_F(Messages, TheModuleSideUsesTheBottomLine) {
  variant.build = side::module;
  program_code = 28;
  script_keys("\r");
  show_numbered_message(8);
  auto rows = screens_at_waits().back();
  EXPECT_EQ(rows[24].substr(0, 23), " Out of DOS work space ");
  // The prompt ends at the right edge: 63 + 17 = 80 columns.
  EXPECT_EQ(rows[24].substr(63, 17), " Press any key...");
  script_keys("\r");
  show_numbered_message(16);  // 62 characters: no room for the long prompt
  rows = screens_at_waits().back();
  EXPECT_EQ(rows[24].substr(75, 5), " ... ");
  // The line comes back as it was.
  EXPECT_EQ(qor_test::screen_row(25), std::string(80, '\0'));

  script_keys("y");
  EXPECT_EQ(ask_message_as_question(7), 1);
  EXPECT_EQ(screens_at_waits().back()[24].substr(0, 41), " Do you want to exit this program? (Y/N) ");
}

TEST_F(Messages, EventsTakeTheFormOfEachBuild) {
  struct {
    bool module, advisor;
    int event;
    std::string text;
    int row;
  } cases[] = {
      {false, false, event_not_available, " This option is not available now.", 21},
      {false, true, event_not_available, " This option is now not available.", 21},
      {true, false, event_not_available, " Out of DOS work space ", 25},
      {false, false, event_read_error, " Internal read error.", 21},
      {true, false, event_write_error, " Internal write error ", 25},
      {true, false, event_cannot_create, " Invalid file name ", 25},
  };
  for (const auto& c : cases) {
    // Starting from a fresh variant keeps the settings of one case out of the next.
    variant = library_variant{};
    variant.build = c.module ? side::module : side::main_menu;
    variant.advisor = c.advisor;
    program_code = c.module ? 28 : 27;
    script_keys("\r");
    post_library_event(c.event);
    ASSERT_EQ(screens_at_waits().size(), 1u) << c.text;
    // Bottom-line text starts in the first column; box text starts at 39, just inside the left
    // edge at 38.
    int column = c.module ? 0 : 39;
    EXPECT_EQ(screens_at_waits().back()[c.row - 1].substr(column, c.text.size()), c.text);
  }
}

TEST_F(Messages, TheSystemErrorEndsTheProgramWithZero) {
  script_keys("\r");
  try {
    system_error(42);
    FAIL() << "the program went on";
  } catch (const qor_test::process_ended& e) {
    EXPECT_EQ(e.code, 211);
  }
  EXPECT_EQ(screens_at_waits().back()[1].substr(2, 26), "QOR: system error no    42");
  // The process code of 211 and the stored exit value are separate: the latter must be 0.
  EXPECT_EQ(shared_state.last_exit_value, 0);
}
