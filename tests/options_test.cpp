// The options panel: its layout, the items and their availability bytes,
// the pending output destination applied when the panel closes, the job
// header, the remembered cursor and the keys that close it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "library/dos.h"
#include "library/keys.h"
#include "library/options.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/platform.h"
#include "support/fixture.h"
#include "support/keys.h"

namespace {

using namespace qor;
using qor_test::ext;

constexpr char kF(int n) { return static_cast<char>(0x3A + n); }  // scan of F1..F10
std::string fkey(int n) { return ext(kF(n)); }

bool screen_has(const std::vector<std::string>& screen, const std::string& text) {
  for (const std::string& row : screen)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

// -99 is a start value that no test gives to help_start, so finding it unchanged proves that the
// hook was not called.
int16_t g_help_start_seen = -99;
int g_review_calls = 0;
// Starts at neither 0 nor kKeyAvailable, so a hook that never ran cannot pass for one that saw the
// byte cleared.
uint8_t g_f10_during_review = 0xEE;
void record_help(int16_t& start) { g_help_start_seen = start; }
void record_review() {
  ++g_review_calls;
  // The table counts from 0, so F10 has byte 9 and F9 byte 8.
  g_f10_during_review = hot_key_context.fkey_table[9];
}
bool alt_f_closes(int s) { return s == 0x21; }

class OptionsTest : public qor_test::library_test {
 protected:
  void SetUp() override {
    library_test::SetUp();
    load_command_language_data();
    // The panel places itself from the screen height; 25 lines put its top on row 1, which the row
    // numbers in these tests rely on.
    shared_state.screen_lines[0] = 25;
    alloc_window_save_area();
    shared_state.output_destination = 1;
    shared_state.report_style = 2;
    tone_factor = 1.0f;
    g_help_start_seen = -99;
    g_review_calls = 0;
  }
  // Runs the panel on the keys; the screens at its waits.
  const std::vector<std::vector<std::string>>& run(const std::string& keys) {
    // options_panel() returns only when a key closes it, so the keys must end with one that does.
    // An empty script afterwards shows that the panel did not close early. The first screen
    // returned is the panel as opened, and the next is the one after the first key.
    qor_test::script_keys(keys);
    options_panel();
    EXPECT_EQ(qor_test::script_left(), 0u);
    return qor_test::screens_at_waits();
  }
};

TEST_F(OptionsTest, PanelLayout) {
  // The rows and columns of the screen strings count from 0, while cell_attr counts from 1: the
  // text at screen[7], position 49, is cell (8, 50).
  const auto& screen = run("\x1b").front();
  // top = 25 - 24 = 1: the window from row 1, column 48, 32 wide.
  EXPECT_EQ(screen[0].substr(47, 32)[0], '\xDA');
  EXPECT_EQ(screen[1].substr(49, 18), "F1  - Quick Editor");
  EXPECT_EQ(screen[3].substr(49, 13), "F4  - output:");
  EXPECT_EQ(screen[3].substr(63, 8), " OFF    ");
  EXPECT_EQ(screen[4].substr(69, 7), " OFF   ") << "the style while the output is OFF";
  EXPECT_EQ(screen[8].substr(49, 23), "F10 - review data specs");
  EXPECT_EQ(screen[9].substr(58, 11), " M O U S E ");
  EXPECT_EQ(static_cast<uint8_t>(screen[9][47]), 0xC3);
  EXPECT_EQ(screen[10].substr(49, 28), " 1*LEFT    - choose/select  ");
  EXPECT_EQ(screen[15].substr(57, 13), " M A C R O S ");
  EXPECT_EQ(screen[18].substr(49, 29), "<Alt> Fx   - execute macro x ");
  EXPECT_EQ(screen[19].substr(59, 9), " S T O P ");
  EXPECT_EQ(screen[20].substr(49, 28), "<Ctrl>C, <Ctrl+Break> - stop");
  EXPECT_EQ(screen[22].substr(49, 4), "L1  ");
  EXPECT_EQ(screen[23].substr(66, 12), " <cr>/<esc> ");
  // The first opening starts on "F9  - more help", in the reversed colour.
  EXPECT_EQ(qor_test::cell_attr(8, 50), colour_table[slot_reversed]);
  EXPECT_EQ(window_stack.depth, 1);
}

TEST_F(OptionsTest, ReportStyleBeepsWhileOutputIsOff) {
  long tones = plat::tone_count();
  run(fkey(5) + "\x1b");
  EXPECT_GT(plat::tone_count(), tones);
  EXPECT_EQ(shared_state.report_style, 2);

  shared_state.output_destination = 2;
  unit_table.handle[6] = 99;  // a disk file already open: nothing asked
  // Style 2 is SHORT, so the first press shows MEDIUM and the third goes round past LONG to 1,
  // BRIEF.
  const auto& waits = run(fkey(5) + fkey(5) + fkey(5) + "\x1b");
  EXPECT_EQ(shared_state.report_style, 1) << "SHORT, MEDIUM, LONG, BRIEF";
  EXPECT_EQ(waits[1][4].substr(69, 7), " MEDIUM");
  // 99 is no real handle, so it is taken out again before anything could use it as an open file.
  unit_table.handle[6] = -1;
}

TEST_F(OptionsTest, OutputDestinationIsAppliedWhenThePanelCloses) {
  // Three presses come back to the start: nothing is closed or opened.
  shared_state.output_destination = 2;
  unit_table.handle[6] = 99;
  // The presses go from 2 to 3, to 1 and back to 2. The choice is only compared when the panel
  // closes, so the made-up handle 99 survives.
  run(fkey(4) + fkey(4) + fkey(4) + "\x1b");
  EXPECT_EQ(shared_state.output_destination, 2);
  EXPECT_EQ(unit_table.handle[6], 99);

  // DISK to PRINTER: unit 6 closed, the printer opened.
  std::string sink = std::string(dir_.path()) + "/printed";
  setenv("QOR_PRINTER", sink.c_str(), 1);
  qor_test::write_file("report.lst", "");
  int error = 0;
  // This time the handle must be real, because the panel closes it when the destination changes.
  unit_table.handle[6] = plat::file_open("report.lst", error);
  const auto& waits = run(fkey(4) + "\r");
  EXPECT_EQ(waits[1][3].substr(63, 8), " PRINTER");
  EXPECT_EQ(shared_state.output_destination, 3);
  EXPECT_LE(unit_table.handle[6], 0);
  EXPECT_GT(unit_table.handle[7], 0);
  unsetenv("QOR_PRINTER");
}

TEST_F(OptionsTest, F9InsideThePanelRunsMoreHelp) {
  options_help_hook = record_help;
  help_start = 3;
  hot_key_context.fkey_table[8] = kKeyAvailable;
  run(fkey(9) + "\x1b");
  EXPECT_EQ(g_help_start_seen, 3);
  EXPECT_EQ(hot_key_context.fkey_table[8], kKeyAvailable) << "the panel's byte is back";

  // A negative help-start word makes the item unavailable.
  g_help_start_seen = -99;
  help_start = -1;
  // The "x" answers the wait of the message. Without it the message would take the Esc and the
  // panel would have no key left to close it.
  const auto& waits = run(fkey(9) + "x\x1b");
  EXPECT_EQ(g_help_start_seen, -99);
  EXPECT_TRUE(screen_has(waits[1], " This option is not available now."));
}

TEST_F(OptionsTest, ReviewItemClearsItsByteWhileItRuns) {
  options_review_hook = record_review;
  hot_key_context.fkey_table[9] = kKeyAvailable;
  run(fkey(10) + "\x1b");
  EXPECT_EQ(g_review_calls, 1);
  EXPECT_EQ(g_f10_during_review, 0);
  EXPECT_EQ(hot_key_context.fkey_table[9], kKeyAvailable);
}

TEST_F(OptionsTest, ModuleMasksMakeItemsUnavailable) {
  // F10 works under 0x777 but not under 0x3F7 or 0x373, while F3 is refused under all three.
  struct {
    int mask;
    int key;
    bool available;
  } cases[] = {
      {0x777, 3, false}, {0x3F7, 3, false}, {0x3F7, 10, false}, {0x373, 3, false},
      {0x373, 10, false}, {0x777, 10, true},
  };
  variant.build = side::module;
  program_code = 28;
  options_review_hook = record_review;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.mask << " F" << std::dec << c.key);
    set_fkey_mask(c.mask);
    g_review_calls = 0;
    // Only a refused key brings up a message that waits, so "x" is added just for those cases;
    // elsewhere it would be a stray key for the panel.
    const auto& waits = run(fkey(c.key) + (c.available ? "" : "x") + "\x1b");
    // The size is tested first so that waits[1] is not read when there was a single wait.
    bool message = waits.size() > 1 && screen_has(waits[1], " This option not available now ");
    EXPECT_EQ(message, !c.available);
  }
}

TEST_F(OptionsTest, ReopeningStartsOnTheItemLastUsed) {
  run(ext(0x50) + "\x1b");  // Down from row 7 to row 8
  EXPECT_EQ(options_panel_state.row, 8);
  run("\x1b");
  EXPECT_EQ(qor_test::cell_attr(9, 50), colour_table[slot_reversed]);
  run(fkey(5) + "\x1b");  // a function key moves the cursor to its item
  EXPECT_EQ(options_panel_state.row, 4);
}

TEST_F(OptionsTest, JobHeaderEditedOrLeftAsItWas) {
  set_field(shared_state.job_header, 80, "Old header");
  // The Enter ends the edit and not the panel, so an Esc must follow to close it.
  run(fkey(6) + "New\r" + "\x1b");
  EXPECT_EQ(std::string(shared_state.job_header, 3), "New");
  EXPECT_EQ(shared_state.job_header[77], ' ') << "no field marker left behind";

  char before[80];
  std::memcpy(before, shared_state.job_header, 80);
  // The first Esc gives up the edit and the second closes the panel.
  run(fkey(6) + "Other text\x1b" + "\x1b");
  EXPECT_EQ(std::memcmp(shared_state.job_header, before, 80), 0) << "Esc restores the header as it was";
}

TEST_F(OptionsTest, KeysThatCloseThePanel) {
  struct {
    bool module;
    std::string key;
    int16_t leave_key;
  } cases[] = {
      {false, "\r", 13},
      {false, "\x1b", 27},
      {false, ext(0x4B), 0x4B00},
      {false, ext(0x4D), 0x4D00},
      {true, ext(0x4B) + "\x1b", 27},  // the module side moves instead
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.leave_key);
    variant.build = c.module ? side::module : side::main_menu;
    run(c.key);
    EXPECT_EQ(options_panel_state.leave_key, c.leave_key);
  }
  variant.build = side::main_menu;
  // qor_com's Alt keys close it when its hook says so.
  options_panel_alt_closes = alt_f_closes;
  run(ext(0x21));
  EXPECT_EQ(options_panel_state.leave_key, 0x2100);
  run(ext(0x1F) + "\x1b");  // Alt-S: not one of them
  EXPECT_EQ(options_panel_state.leave_key, 27);
}

TEST_F(OptionsTest, GraphicsItemOnTheMainMenuSide) {
  const auto& waits = run(fkey(3) + "x\x1b");
  EXPECT_TRUE(screen_has(waits[1], " This option is not available now."));
  // The item stays unavailable with this flag set, but the wording of the message changes.
  variant.advisor = true;
  const auto& adv = run(fkey(3) + "x\x1b");
  EXPECT_TRUE(screen_has(adv[1], " This option is now not available."));
}

TEST_F(OptionsTest, DosCommandItem) {
  // The Enter runs the command, "k" answers the wait after it and Esc closes the panel. The file
  // made by the redirection shows that a shell really ran the line.
  run(fkey(8) + "echo from panel > made.txt\r" + "k" + "\x1b");
  EXPECT_EQ(qor_test::read_file("made.txt"), "from panel\n");
  EXPECT_EQ(window_stack.depth, 1);
}

}  // namespace
