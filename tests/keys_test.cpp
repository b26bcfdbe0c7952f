#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/dos.h"
#include "library/keys.h"
#include "library/macros.h"
#include "library/messages.h"
#include "library/output.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/text.h"
#include "library/varlist.h"
#include "library/windows.h"
#include "platform/platform.h"
#include "support/fixture.h"

using namespace qor;
using qor_test::keys_ran_out;
using qor_test::process_ended;
using qor_test::bytes;
using qor_test::push_keys;
using qor_test::read_bytes;
using qor_test::screen_row;
using qor_test::script_keys;
using qor_test::script_left;

namespace {

// What a shown screen held while the program waited for a key that never
// came.
std::string screen_when_keys_ran_out(void (*action)(), int row) {
  try {
    action();
  } catch (const keys_ran_out&) {
    return screen_row(row);
  }
  return "(no wait)";
}

int g_panel_calls = 0;
int g_file_list_result = 0;

void counting_panel() { ++g_panel_calls; }
int scripted_file_list() { return g_file_list_result; }

}  // namespace

class Keys : public qor_test::screen_test {
 protected:
  void SetUp() override {
    screen_test::SetUp();
    tone_factor = 1.0f;
    g_panel_calls = 0;
    g_file_list_result = 0;
  }
};

TEST_F(Keys, OneByteACallAndTwoForAnExtendedKey) {
  push_keys(std::string("a\0\x3F\r", 4));
  EXPECT_EQ(read_bytes(4), bytes({'a', 0, 0x3F, 13}));

  struct {
    std::string key;
    int16_t code;
    int kind;
  } const cases[] = {
      {"a", 'a', 0},
      {std::string("\0\x3F", 2), 0x3F, 1},
      {"\x1B", 27, 2},
  };
  for (const auto& c : cases) {
    push_keys(c.key);
    int16_t key = 0;
    EXPECT_EQ(get_key_code(key), c.kind);
    EXPECT_EQ(key, c.code);
  }
  push_keys(std::string("\0\x44", 2));
  wait_key();
  EXPECT_EQ(last_key_code, 0);
  EXPECT_EQ(plat::key_peek(), -1);  // the scan code went with the key
}

TEST_F(Keys, EveryReadLetsStoppedOutputGoOn) {
  output_stopped = 1;
  push_keys("x");
  read_bytes(1);
  EXPECT_EQ(output_stopped, 0);
}

namespace {
int g_error_hook_calls = 0;
void counting_error_hook() { ++g_error_hook_calls; }
}  // namespace

TEST_F(Keys, APendingErrorToneGoesToTheErrorPointOfTheBuild) {
  error_hook = counting_error_hook;
  struct {
    side build;
    bool advisor;
    int hook_calls;
  } const cases[] = {{side::main_menu, false, 1}, {side::main_menu, true, 0}, {side::module, false, 0}};
  for (const auto& c : cases) {
    variant.build = c.build;
    variant.advisor = c.advisor;
    g_error_hook_calls = 0;
    beep_times(0);
    push_keys("ab");
    EXPECT_EQ(read_bytes(2), "ab");
    EXPECT_EQ(error_pending, 0);
    EXPECT_EQ(g_error_hook_calls, c.hook_calls);
  }
}

TEST_F(Keys, TheStartUpFindsAMouseThatReports) {
  system_init();
  EXPECT_EQ(pointer_settings.pointer_present, 0);
  plat::mouse_inject(0, 8, 8);
  pointer_settings.pointer_hidden = 1;
  system_init();
  EXPECT_EQ(pointer_settings.pointer_present, 1);
  EXPECT_EQ(pointer_settings.pointer_hidden, 0);
}

TEST_F(Keys, CtrlCAtProgramLevelAsksWhetherToEndTheProgram) {
  // The question is shown while it waits for its answer.
  script_keys("\x03");
  std::string row = screen_when_keys_ran_out([] { read_bytes(1); }, 21);
  EXPECT_NE(row.find(" INTERRUPT the program and return to QOR"), std::string::npos);

  // No: the Ctrl-C is lost and the next key is the one handed out.
  long tones = plat::tone_count();
  script_keys("\x03nx");
  EXPECT_EQ(read_bytes(1), "x");
  EXPECT_EQ(plat::tone_count(), tones + 5);

  // Ctrl-Break asks the same; Yes ends the program with exit value 0.
  script_keys(std::string("\0\0y", 3));
  shared_state.last_exit_value = 7;
  try {
    read_bytes(1);
    FAIL() << "the program went on";
  } catch (const process_ended& e) {
    EXPECT_EQ(e.code, 211);
  }
  EXPECT_EQ(shared_state.last_exit_value, 0);
}

TEST_F(Keys, TheModuleSideAsksOnTheBottomLine) {
  variant.build = side::module;
  script_keys("\x03");
  std::string row = screen_when_keys_ran_out([] { read_bytes(1); }, 25);
  EXPECT_EQ(row.rfind(" INTERRUPT the program and return to QOR main menu? (Y/N)", 0), 0u);
}

TEST_F(Keys, ABreakKeyDuringAnOperationStopsTheReadWithoutAByte) {
  interrupt_mode = 0;
  for (const std::string& brk : {std::string("\x03"), std::string("\0\0", 2)}) {
    // A key the caller got before must not come back after the stop.
    push_keys("\r");
    int16_t key = 0;
    EXPECT_EQ(get_key_code(key), 0);
    push_keys(brk);
    EXPECT_EQ(get_key_code(key), 0);
    EXPECT_EQ(key, 255);
    EXPECT_EQ(plat::key_peek(), -1);
    // Typed while the program waits, the break key stops the read as well.
    script_keys(brk + "a");
    EXPECT_EQ(read_bytes(2), bytes({0xFF, 'a'}));
  }
  // After the stop a new key is read, not a stale scan code.
  push_keys(std::string("\0\x3B", 2));
  EXPECT_EQ(read_bytes(1), bytes({0}));
  push_keys("\x03");
  EXPECT_EQ(read_bytes(1), bytes({0x3B}));  // the pending scan code goes out first
}

TEST_F(Keys, CheckInterruptTakesOnlyBreakKeys) {
  EXPECT_EQ(check_interrupt(), 0);  // nothing waits: no wait either
  push_keys("a");
  EXPECT_EQ(check_interrupt(), 0);
  EXPECT_EQ(plat::key_peek(), 0x1E61);

  plat::key_clear();
  struct {
    const char* answer;
    int result;
  } const cases[] = {{"y", 1}, {"n", 0}, {"\r", 1}, {"\x1B", 0}};
  for (const auto& c : cases) {
    push_keys("\x03");
    script_keys(c.answer);
    EXPECT_EQ(check_interrupt(), c.result) << c.answer;
    EXPECT_EQ(plat::key_peek(), -1);
  }
}

TEST_F(Keys, CheckInterruptOnTheModuleSideGivesTheProgramLevelBack) {
  variant.build = side::module;
  interrupt_mode = 0;
  push_keys("\x03");
  script_keys("");
  std::string row = screen_when_keys_ran_out([] { check_interrupt(); }, 25);
  EXPECT_EQ(row.rfind(" Break current action? (Y/N)", 0), 0u);
  plat::key_clear();
  push_keys("\x03");
  script_keys("y");
  EXPECT_EQ(check_interrupt(), 1);
  EXPECT_EQ(interrupt_mode, 1);
}

TEST_F(Keys, TheOptionsPanelKeyWorksOnlyWhenItsByteIsSet) {
  options_panel_hook = counting_panel;
  push_keys(std::string("\0\x43z", 3));
  EXPECT_EQ(read_bytes(1), "z");  // taken, and the reader read on
  EXPECT_EQ(g_panel_calls, 1);

  hot_key_context.fkey_table[8] = 0;
  push_keys(std::string("\0\x43", 2));
  EXPECT_EQ(read_bytes(2), bytes({0, 0x43}));
  EXPECT_EQ(g_panel_calls, 1);

  // Inside a field the key belongs to the field.
  hot_key_context.fkey_table[8] = kKeyAvailable;
  int end = 0;
  hot_key_context.variable_field_end = &end;
  push_keys(std::string("\0\x43", 2));
  EXPECT_EQ(read_bytes(2), bytes({0, 0x43}));
  EXPECT_EQ(g_panel_calls, 1);
}

TEST_F(Keys, TheFileListKeyOfAFileNameField) {
  int end = 0;
  hot_key_context.file_field_end = &end;
  file_list_hook = scripted_file_list;
  struct {
    int result;
    std::string handed_out;
  } const cases[] = {
      {0, bytes({0, 0x3B, 'k'})},     // an ordinary key after all
      {1, bytes({0, 0, 'k'})},        // a name went into the field: the field ends
      {2, bytes({0xFF, 'k'})},        // Esc, or no list
      {3, bytes({0xFF, 'k'})},        // the same, and one window closed
  };
  for (const auto& c : cases) {
    g_file_list_result = c.result;
    if (c.result == 3) open_window(5, 5, 10, 2);
    uint8_t depth = window_stack.depth;
    push_keys(std::string("\0\x3B", 2) + "k");
    EXPECT_EQ(read_bytes(static_cast<int>(c.handed_out.size())), c.handed_out) << c.result;
    EXPECT_EQ(window_stack.depth, c.result == 3 ? depth - 1 : depth);
  }
  // Without a file-name field F1 is an ordinary key.
  hot_key_context.file_field_end = nullptr;
  push_keys(std::string("\0\x3B", 2));
  EXPECT_EQ(read_bytes(2), bytes({0, 0x3B}));
}

TEST_F(Keys, TheVariablePickerFillsTheFieldAndEndsIt) {
  std::string names;
  for (int i = 1; i <= 20; ++i) names += "VAR" + std::to_string(100 + i).substr(1) + "   ";
  hot_key_context.variable_names = names.c_str();
  char field[41];
  std::memset(field, ' ', sizeof field);
  int end = 9;
  hot_key_context.field_text = field;
  hot_key_context.variable_field_end = &end;
  shared_state.variable_count = 20;
  install_variable_picker();  // as every program's start-up does

  // Space keeps the list open; the pick ends the field with 0, 0.
  std::string right("\0\x4D", 2);
  script_keys(std::string("\0\x44", 2) + right + right + " " + right + right + right + right + "\rk");
  EXPECT_EQ(read_bytes(3), bytes({0, 0, 'k'}));
  // (20 - 1) / 8 + 1 rows of names and the frame: rows 21..25.
  EXPECT_EQ(qor_test::screens_at_waits()[1][20].substr(29, 21), "  V A R I A B L E S  ");
  EXPECT_EQ(std::string(field, 4), "  7 ");
  EXPECT_EQ(end, 4);
  EXPECT_EQ(window_stack.depth, 1);

  // Esc: nothing chosen, the field untouched.
  end = 9;
  script_keys(std::string("\0\x44", 2) + "\x1bk");
  EXPECT_EQ(read_bytes(2), bytes({0xFF, 'k'}));
  EXPECT_EQ(end, 9);
}

TEST_F(Keys, TheMacroListKeyNeedsItsByte) {
  hot_key_context.fkey_table[1] = 0;
  struct {
    side build;
    bool advisor;
    int row;
    const char* text;
  } const cases[] = {
      {side::main_menu, false, 21, " This option is not available now."},
      {side::main_menu, true, 21, " This option is now not available."},
      {side::module, false, 25, " This option not available now "},
  };
  for (const auto& c : cases) {
    variant.build = c.build;
    variant.advisor = c.advisor;
    script_keys(std::string("\0\x75", 2));
    std::string row = screen_when_keys_ran_out([] { read_bytes(1); }, c.row);
    EXPECT_NE(row.find(c.text), std::string::npos) << row;
    reset_windows();
  }
}

TEST_F(Keys, LenTrimAndCaseFolding) {
  struct {
    std::string text;
    int length, n;
  } const cases[] = {
      {"AB  ", 4, 3}, {"    ", 4, 1}, {std::string("A\0 \0", 4), 4, 2}, {"", 0, 1}, {"ABCD", 4, 5}, {"ABCD", 2, 3},
  };
  for (const auto& c : cases) {
    int n = -1;
    len_trim(c.text.data(), c.length, n);
    EXPECT_EQ(n, c.n) << c.text;
  }
  uint8_t out = 0;
  for (int ch = 0; ch < 256; ++ch) {
    auto b = static_cast<uint8_t>(ch);
    key_to_lower(b, out);
    EXPECT_EQ(out, ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
    key_to_upper(b, out);
    EXPECT_EQ(out, ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
  }
}

// ---------------------------------------------------------------- mouse

class Mouse : public Keys {
 protected:
  void SetUp() override {
    Keys::SetUp();
    pointer_settings.speed_x = pointer_settings.speed_y = 1;
    pointer_settings.click_delay = 5000;
  }
  // The mouse answers from now on; the reference is where it is.
  void attach(int x = 320, int y = 96) {
    plat::mouse_inject(0, x, y);
    plat::mouse_wait(0);
    pointer_settings.pointer_present = init_mouse() == 0 ? 1 : 0;
    flush_input();
  }
};

TEST_F(Mouse, PresentOnlyWhenOneReports) {
  EXPECT_EQ(init_mouse(), -1);
  attach();
  EXPECT_EQ(init_mouse(), 0);
  EXPECT_EQ(pointer_reference.x, 320);
  EXPECT_EQ(pointer_reference.y, 96);
}

TEST_F(Mouse, MovementGivesArrowKeysOnlyForAWholeUnit) {
  struct {
    int dx, dy;
    std::string key;  // empty: no key; the keyboard's "k" comes instead
  } const cases[] = {
      {2, 0, ""},                          // less than speed^2 x 3 across
      {0, 0, ""},
      {-30, 0, bytes({0, 0x4B})},          // left
      {30, 0, bytes({0, 0x4D})},           // right
      {0, -8, bytes({0, 0x48})},           // up
      {0, 8, bytes({0, 0x50})},            // down
      {-9, -3, bytes({0, 0x48})},          // a tie goes to the vertical
      {-12, 2, bytes({0, 0x4B})},
  };
  for (const auto& c : cases) {
    attach();
    plat::mouse_inject(0, 320 + c.dx, 96 + c.dy);
    script_keys("k");
    std::string want = c.key.empty() ? "k" : c.key;
    EXPECT_EQ(read_bytes(static_cast<int>(want.size())), want) << c.dx << "," << c.dy;
    EXPECT_EQ(pointer_settings.key_from_mouse, c.key.empty() ? 0 : 1);
    if (!c.key.empty()) {
      // The reference follows the pointer, so the same place gives nothing.
      EXPECT_EQ(pointer_reference.x, 320 + c.dx);
      EXPECT_EQ(key_from_mouse(), 0);
    }
  }
}

TEST_F(Mouse, ButtonsGiveKeys) {
  struct {
    std::vector<int> states;
    std::string key;
  } const cases[] = {
      {{1, 0}, " "},                       // left click
      {{2, 0}, "\r"},                      // right click
      {{1, 0, 1, 0}, bytes({0, 0x51})},    // left double click: PgDn
      {{2, 0, 2, 0}, bytes({0, 0x49})},    // right double click: PgUp
      {{1, 3, 0}, "\x1B"},                 // both buttons: Esc
      {{3, 0}, "\x1B"},
      {{1, 0, 2, 0}, "\r"},                // another button starts again
      {{3, 0, 1, 0}, " "},
  };
  for (const auto& c : cases) {
    attach();
    for (int s : c.states) plat::mouse_inject(s, 400, 120);
    script_keys("");
    EXPECT_EQ(read_bytes(static_cast<int>(c.key.size())), c.key);
    EXPECT_EQ(pointer_reference.x, 400);
  }
}

TEST_F(Mouse, KeysTypedWhileTheMouseRestsAreRead) {
  attach();
  script_keys("ab");
  EXPECT_EQ(read_bytes(2), "ab");
}
