#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "library/conf.h"
#include "library/dos.h"
#include "library/keys.h"
#include "library/macros.h"
#include "library/messages.h"
#include "library/module_table.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/platform.h"
#include "support/fixture.h"
#include "support/isolation.h"
#include "support/keys.h"

using namespace qor;
using qor_test::file_present;
using qor_test::keys_ran_out;
using qor_test::bytes;
using qor_test::push_keys;
using qor_test::read_bytes;
using qor_test::read_file;
using qor_test::screen_row;
using qor_test::script_keys;
using qor_test::script_left;
using qor_test::write_file;

namespace {

const std::string kCtrlHome("\0\x77", 2);
const std::string kCtrlEnd("\0\x75", 2);
std::string alt_f(int n) { return qor_test::ext(0x67 + n); }

}  // namespace

class Macros : public qor_test::screen_test {
 protected:
  void SetUp() override {
    screen_test::SetUp();
    tone_factor = 1.0f;
  }

  // Starts a recording (Ctrl-Home) and types the keys, returning what the
  // program got from them; the recording goes on.
  std::string record(const std::string& keys, int handed_out) {
    script_keys(kCtrlHome + keys);
    std::string got = read_bytes(handed_out);
    EXPECT_EQ(macro_state.recording, 1);
    return got;
  }
  // Ends a recording and answers the finished box with the given keys,
  // then hands out one key typed after them.
  std::string finish_with(const std::string& keys) { return finish_then(keys, "k"); }
  std::string finish_then(const std::string& keys, const std::string& after) {
    script_keys(kCtrlHome + keys + after);
    return read_bytes(1);
  }
};

namespace {
// This program ends, writing conf_qor, and the next one starts as a program
// does; what its read_conf returned.
int end_and_start_the_next_program() {
  write_conf();
  reset_shared_state();
  reset_dos_layer();
  reset_key_reader();
  load_command_language_data();
  load_program_table(false);
  return read_conf();
}

// Types the keys and reads until they run out; the screen then shows what
// the last wait showed.
void read_until_keys_run_out(const std::string& keys) {
  script_keys(keys);
  try {
    for (;;) read_bytes(1);
  } catch (const keys_ran_out&) {
  }
}
}  // namespace

TEST_F(Macros, ARecordedMacroWithACommentIsSavedAndPlayedBack) {
  // The comment is stored but never reaches the program.
  EXPECT_EQ(record("ab{hi\rc\x1B", 4), "abc\x1B");
  EXPECT_EQ(read_file("qorterm.mac"), "ab{hi}c\x1B");
  EXPECT_EQ(finish_with(alt_f(3) + "x"), "k");  // x answers " Macro AltF03 saved "
  EXPECT_EQ(macro_state.recording_finished, 0);
  EXPECT_EQ(read_file("qorAlt03.mac"), "ab{hi}c\x1B");
  EXPECT_FALSE(file_present("qorterm.mac"));

  script_keys(alt_f(3) + "q");
  EXPECT_EQ(read_bytes(5), "abc\x1Bq");
  EXPECT_EQ(macro_state.playing, 0);
  EXPECT_EQ(unit_table.handle[kMacroUnit], -1);
  EXPECT_EQ(window_stack.depth, 1);
}

TEST_F(Macros, EveryByteHandedOutIsRecordedExtendedKeysIncluded) {
  std::string keys = std::string("\0\x3F", 2) + "1\r" + std::string("\0\x48", 2) + "\t";
  EXPECT_EQ(record(keys, 7), keys);
  EXPECT_EQ(read_file("qorterm.mac"), keys);
}

TEST_F(Macros, TheStatusWindowShowsWhatTheMacrosDo) {
  script_keys(kCtrlHome);
  try {
    read_bytes(1);
  } catch (const keys_ran_out&) {
  }
  EXPECT_EQ(screen_row(1).substr(1, 50), " RECORDING MACRO; {}-comments; <Ctrl+Home>-finish ");
  reset_windows();

  script_keys("{abc");
  try {
    read_bytes(1);
  } catch (const keys_ran_out&) {
  }
  EXPECT_EQ(screen_row(2).substr(1, 22), " Comments reading: abc");
  int column = 0, row = 0, start = 0, end = 0;
  get_cursor(column, row, start, end);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(column, 24);
  reset_windows();

  script_keys(std::string(70, 'x'));
  try {
    read_bytes(1);
  } catch (const keys_ran_out&) {
  }
  // The last 59 characters of the comment, up to the frame.
  EXPECT_EQ(screen_row(2).substr(20, 59), std::string(59, 'x'));
  reset_windows();

  script_keys("}" + kCtrlHome);
  try {
    read_bytes(1);
  } catch (const keys_ran_out&) {
  }
  EXPECT_EQ(screen_row(2).substr(1, 40), " Press <Alt> and F1..F10 to save macro  ");
  EXPECT_EQ(screen_row(3).substr(1, 40), " <Ctrl+End> to review macros or <esc>   ");
  reset_windows();

  write_file("qorAlt10.mac", "z");
  script_keys("\x1By" + alt_f(10));
  EXPECT_EQ(read_bytes(1), "z");
  EXPECT_EQ(std::string(macro_state.macro_number, 2), "10");
}

TEST_F(Macros, CommentsEndAtABraceAnEnterOrTheEightyFirstKey) {
  struct {
    std::string keys, stored;
  } const cases[] = {
      {"{\r", "{}"},
      {"{}", "{}"},
      {"{ab\bc}", "{ac}"},                                        // Backspace takes the last one back
      {"{a" + std::string("\0\x4B", 2) + "\b\bz}", "{z}"},        // Left too, never before the brace
      {"{a{|~\x01" + std::string("\0\x3B", 2) + "b}", "{ab}"},    // outside 20h..7Ah: ignored
      {"{" + std::string(80, 'x') + "y", "{" + std::string(80, 'x') + "y}"},
      {"{" + std::string(80, 'x') + "\r", "{" + std::string(80, 'x') + "}"},
  };
  for (const auto& c : cases) {
    std::remove("qorterm.mac");
    EXPECT_EQ(record(c.keys + "k", 1), "k");
    EXPECT_EQ(read_file("qorterm.mac"), c.stored + "k");
    script_keys(kCtrlHome + "\x1By" + "k");  // finished, abandoned
    EXPECT_EQ(read_bytes(1), "k");
  }
}

TEST_F(Macros, SavingOverAMacroKeepsTheOldOneAsItsBackup) {
  write_file("qorAlt03.mac", "old");
  write_file("qorAlt03.~ac", "older");
  record("new", 3);

  // No: nothing changes, the finished box stays and takes no other key.
  read_until_keys_run_out(kCtrlHome + alt_f(3) + "n" + "\x1Bn" + "xk");
  EXPECT_EQ(macro_state.recording_finished, 1);
  EXPECT_EQ(read_file("qorterm.mac"), "new");
  EXPECT_EQ(read_file("qorAlt03.mac"), "old");

  // Yes: the old macro becomes the backup, the older backup is gone.
  script_keys(alt_f(3) + "y" + "x" + "k");
  EXPECT_EQ(read_bytes(1), "k");
  EXPECT_EQ(read_file("qorAlt03.mac"), "new");
  EXPECT_EQ(read_file("qorAlt03.~ac"), "old");
  EXPECT_FALSE(file_present("qorterm.mac"));
}

TEST_F(Macros, TheOverwriteQuestionIsAskedInABox) {
  write_file("qorAlt02.mac", "old");
  record("a", 1);
  script_keys(kCtrlHome + alt_f(2));
  try {
    read_bytes(1);
  } catch (const keys_ran_out&) {
  }
  EXPECT_NE(screen_row(21).find(" OVERWRITE? (y/n) "), std::string::npos);
}

TEST_F(Macros, AFailedSaveLeavesTheRecordingWaiting) {
  write_file("qorAlt04.mac", "old");
  ::mkdir("qorAlt04.~ac", 0700);  // a backup name that cannot be freed
  write_file("qorAlt04.~ac/keep", "x");
  record("a", 1);
  read_until_keys_run_out(kCtrlHome + alt_f(4) + "y" + "x" + "k");
  EXPECT_EQ(macro_state.recording_finished, 1);
  EXPECT_EQ(read_file("qorAlt04.mac"), "old");
  EXPECT_EQ(read_file("qorterm.mac"), "a");
}

TEST_F(Macros, WhileRecordingTheMacroKeysAreOrdinaryKeys) {
  // Alt-F1 is recorded; Ctrl-End too, while the recording line is shown.
  std::string keys = alt_f(1) + kCtrlEnd;
  EXPECT_EQ(record(keys, 4), keys);
  EXPECT_EQ(read_file("qorterm.mac"), keys);
  EXPECT_EQ(macro_state.playing, 0);
}

TEST_F(Macros, TheFinishedRecordingOffersTheMacroList) {
  write_file("qorAlt06.mac", "six");
  record("a", 1);
  script_keys(kCtrlHome + kCtrlEnd);
  try {
    read_bytes(1);
  } catch (const keys_ran_out&) {
  }
  EXPECT_EQ(screen_row(9).substr(2, 16), "<Alt> F6  = six ");
  EXPECT_EQ(macro_state.recording_finished, 1);
}

TEST_F(Macros, EscAndYesAbandonTheRecording) {
  record("abc", 3);
  EXPECT_EQ(finish_with("\x1By"), "k");
  EXPECT_EQ(macro_state.recording_finished, 0);
  EXPECT_FALSE(file_present("qorterm.mac"));
}

TEST_F(Macros, ANewRecordingReplacesAnOlderLeftoverFile) {
  write_file("qorterm.mac", "a much longer recording left behind");
  record("ab", 2);
  EXPECT_EQ(read_file("qorterm.mac"), "ab");
}

TEST_F(Macros, PlaybackHandsOutTheStoredBytesWithoutComments) {
  struct {
    std::string stored, handed_out;
  } const cases[] = {
      {std::string("\0{", 2), bytes({0, '{', 'K'})},          // a scan code, not a comment
      {"{abc}x", "xK"},
      {"{a}{b}y", "yK"},                                        // two comments in a row
      {"x{never closed", "xK"},
      {"{}", "K"},
      {std::string("\0\0{c}z", 6), bytes({0, 0, 'z', 'K'})},  // 0 0 is one key: the brace opens a comment
      {std::string("ab\0", 3), bytes({'a', 'b', 0, 'K'})},     // a lone 0 at the end
      {std::string("\0\x77", 2) + "m", bytes({0, 0x77, 'm', 'K'})},  // no hot keys inside a macro
      {"", "K"},
  };
  for (const auto& c : cases) {
    write_file("qorAlt07.mac", c.stored);
    script_keys(alt_f(7) + "K");
    EXPECT_EQ(read_bytes(static_cast<int>(c.handed_out.size())), c.handed_out);
    EXPECT_EQ(macro_state.playing, 0);
    EXPECT_EQ(macro_state.recording, 0);
    EXPECT_EQ(script_left(), 0u);
    EXPECT_EQ(window_stack.depth, 1);
  }
}

TEST_F(Macros, WithTheWindowStackFullTheMacroPlaysWithoutItsStatusWindow) {
  write_file("qorAlt01.mac", "abc");
  for (int i = 0; i < kMaxWindows; ++i) ASSERT_EQ(open_window(10, 10, 5, 2), 0);
  script_keys(alt_f(1) + "K");
  EXPECT_EQ(read_bytes(4), "abcK");
  EXPECT_EQ(window_failure_count(), 0);
  EXPECT_EQ(window_stack.depth, kMaxWindows + 1);
}

TEST_F(Macros, AMissingMacroIsReported) {
  script_keys(alt_f(5));
  try {
    read_bytes(1);
  } catch (const keys_ran_out&) {
  }
  EXPECT_NE(screen_row(21).find(" Macro qorAlt05.mac not found "), std::string::npos);
  reset_windows();
  script_keys(alt_f(5) + "xk");
  EXPECT_EQ(read_bytes(1), "k");
  EXPECT_EQ(macro_state.playing, 0);
}

// Only a regular file plays: a device named as a saved macro (/dev/zero
// would play for ever) is a macro not found.
TEST_F(Macros, AMacroThatIsNotARegularFileIsNotFound) {
  std::filesystem::create_symlink("/dev/null", "qorAlt05.mac");
  script_keys(alt_f(5));
  try {
    read_bytes(1);
  } catch (const keys_ran_out&) {
  }
  EXPECT_NE(screen_row(21).find(" Macro qorAlt05.mac not found "), std::string::npos);
  EXPECT_EQ(unit_table.handle[kMacroUnit], -1);
  reset_windows();
  script_keys(alt_f(5) + "xk");
  EXPECT_EQ(read_bytes(1), "k");
  EXPECT_EQ(macro_state.playing, 0);
}

// The list reads only regular files: a device named as a saved macro
// (/dev/zero never ends) is not defined, and no page of it is shown.
TEST_F(Macros, TheListTakesADeviceForAMacroNotDefined) {
  std::filesystem::create_symlink("/dev/zero", "qorAlt01.mac");
  // No key: the list ends at its last wait, which is not a " More ".
  try {
    show_macro_list();
  } catch (const keys_ran_out&) {
  }
  EXPECT_EQ(screen_row(4).substr(2, 31), "<Alt> F1  = \xDC\xDC\xDC not defined \xDC\xDC\xDC");
  EXPECT_EQ(screen_row(25).substr(0, 15), " press any key ");
}

// A saved macro's name is the program's own: a link there (symbolic or a
// second name of another file) is not played, and another user's file is
// played but never written.
TEST_F(Macros, AMacroFileIsNeverOpenedThroughALink) {
  write_file("other.mac", "xyz");
  struct {
    const char* what;
    void (*plant)();
    bool plays;
  } cases[] = {
      {"a symbolic link", [] { std::filesystem::create_symlink("other.mac", "qorAlt01.mac"); }, false},
      {"a hard link", [] { std::filesystem::create_hard_link("other.mac", "qorAlt01.mac"); }, false},
      {"another user's file",
       [] {
         write_file("qorAlt01.mac", "xyz");
         if (chown("qorAlt01.mac", qor_test::kOtherUser, qor_test::kOtherUser) != 0) std::remove("qorAlt01.mac");
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove("qorAlt01.mac");
    c.plant();
    if (!file_present("qorAlt01.mac")) continue;  // not root: no other user's file
    reset_windows();
    script_keys(alt_f(1) + "xk");
    EXPECT_EQ(read_bytes(1), c.plays ? "x" : "k");
    if (c.plays) {
      // Its bytes are the user's to read, not to write.
      EXPECT_EQ(file_write_at(unit_table.handle[kMacroUnit], 0, reinterpret_cast<const uint8_t*>("!"), 1), 0);
      last_dos_error = 0;
      macro_stop_playback(false);
    }
    EXPECT_EQ(read_file("other.mac"), "xyz");
  }
}

TEST_F(Macros, PlaybackPositionsMoveByteByByteAcrossBlocks) {
  // Long enough for several blocks of reading ahead.
  std::string stored;
  for (int i = 0; i < 9000; ++i) stored += static_cast<char>('a' + i % 26);
  write_file("big.mac", stored);
  char name40[41];
  set_field(name40, 41, "big.mac");
  ASSERT_TRUE(macro_play_file(name40));
  int32_t& position = unit_table.position[kMacroUnit];
  uint8_t b = 0;
  for (int i = 0; i < 4097; ++i) {
    ASSERT_EQ(macro_get(kMacroUnit, b), 0) << i;
    ASSERT_EQ(b, static_cast<uint8_t>(stored[static_cast<size_t>(i)])) << i;
    ASSERT_EQ(position, i + 1);
  }
  // Moved by its owner (a header record taken), backwards and forwards.
  for (int32_t at : {10, 8998, 4095, 0}) {
    position = at;
    ASSERT_EQ(macro_get(kMacroUnit, b), 0) << at;
    EXPECT_EQ(b, static_cast<uint8_t>(stored[static_cast<size_t>(at)])) << at;
    EXPECT_EQ(position, at + 1);
  }
  // A byte written into the file while it plays is the byte read next.
  const uint8_t four = '4';
  ASSERT_EQ(file_write_at(unit_table.handle[kMacroUnit], 1, &four, 1), 1);
  ASSERT_EQ(macro_get(kMacroUnit, b), 0);
  EXPECT_EQ(b, '4');
  // The end of the file stops the reading and leaves the position there;
  // what is added afterwards is read on from it.
  position = 8999;
  ASSERT_EQ(macro_get(kMacroUnit, b), 0);
  EXPECT_EQ(macro_get(kMacroUnit, b), 1);
  EXPECT_EQ(position, 9000);
  const uint8_t more[2] = {'Y', 'Z'};
  ASSERT_EQ(file_write_at(unit_table.handle[kMacroUnit], 9000, more, 2), 2);
  ASSERT_EQ(macro_get(kMacroUnit, b), 0);
  EXPECT_EQ(b, 'Y');
  EXPECT_EQ(position, 9001);
  macro_stop_playback(false);
}

// A recording file left behind that the user may only read takes no
// recording (and is not deleted by a failed first write): the user is
// another than root, in a directory anyone may write.
TEST_F(Macros, AReadOnlyRecordingFileIsNotRecordedInto) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  ASSERT_EQ(chmod(".", 0755), 0);
  ASSERT_EQ(mkdir("shared", 0777), 0);
  ASSERT_EQ(chmod("shared", 0777), 0);
  write_file("shared/qorterm.mac", "kept");
  ASSERT_EQ(chmod("shared/qorterm.mac", 0444), 0);
  int failed = qor_test::in_child([&] {
    if (chdir("shared") != 0 || setgid(65534) != 0 || setuid(65534) != 0) return 90;
    script_keys(kCtrlHome + "ab");
    if (read_bytes(2) != "ab") return 1;
    if (macro_state.recording != 0) return 2;
    if (screen_row(25).find(" File qorterm.maccan not be opend ") == std::string::npos) return 3;
    return read_file("qorterm.mac") == "kept" ? 0 : 4;
  });
  EXPECT_EQ(failed, 0);
}

// The recording file's name is the program's own: whatever stands there
// (a link to the user's work, a second name of it, another user's file) is
// replaced by a new file, and the file it named keeps its bytes.
TEST_F(Macros, ARecordingNeverWritesThroughWhatStandsAtItsName) {
  struct {
    const char* what;
    void (*plant)();
  } cases[] = {
      {"a symbolic link", [] { std::filesystem::create_symlink("thesis.txt", "qorterm.mac"); }},
      {"a hard link", [] { std::filesystem::create_hard_link("thesis.txt", "qorterm.mac"); }},
      {"another user's file",
       [] {
         std::filesystem::copy_file("thesis.txt", "qorterm.mac");
         if (chown("qorterm.mac", qor_test::kOtherUser, qor_test::kOtherUser) != 0) {
         }
         chmod("qorterm.mac", 0666);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove("qorterm.mac");
    write_file("thesis.txt", "my thesis");
    c.plant();
    // The planted file as it was, whatever name it has afterwards.
    FILE* planted = std::fopen("qorterm.mac", "rb");
    ASSERT_NE(planted, nullptr);
    reset_key_reader();
    EXPECT_EQ(record("ab", 2), "ab");
    EXPECT_EQ(read_file("qorterm.mac"), "ab");
    EXPECT_FALSE(std::filesystem::is_symlink("qorterm.mac"));
    EXPECT_EQ(read_file("thesis.txt"), "my thesis");
    char was[16] = {};
    EXPECT_EQ(std::fread(was, 1, sizeof was, planted), 9u);
    EXPECT_EQ(std::string(was), "my thesis");
    std::fclose(planted);
    macro_state.recording = 0;
    unit_close(kMacroUnit);
  }
}

// A recording that goes on in the next program opens its file again by
// name: a link put there meanwhile ends the recording, never written.
TEST_F(Macros, ARecordingGoesOnInTheNextProgramOnlyInItsOwnFile) {
  load_command_language_data();
  load_program_table(false);
  for (bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard link" : "symbolic link");
    reset_key_reader();
    record("xy", 2);
    write_conf();
    write_file("thesis.txt", "my thesis");
    std::remove("qorterm.mac");
    if (hard)
      std::filesystem::create_hard_link("thesis.txt", "qorterm.mac");
    else
      std::filesystem::create_symlink("thesis.txt", "qorterm.mac");
    reset_shared_state();
    reset_dos_layer();
    reset_key_reader();
    load_command_language_data();
    load_program_table(false);
    read_conf();
    EXPECT_EQ(macro_state.recording, 0);
    script_keys("z");
    EXPECT_EQ(read_bytes(1), "z");
    EXPECT_EQ(read_file("thesis.txt"), "my thesis");
    std::remove("qorterm.mac");
  }
}

TEST_F(Macros, ABreakKeyAsksWhetherToInterruptTheMacro) {
  write_file("qorAlt01.mac", "abcdef");
  script_keys(alt_f(1));
  EXPECT_EQ(read_bytes(1), "a");
  push_keys("\x03");
  script_keys("n");
  EXPECT_EQ(read_bytes(1), "b");
  push_keys("\x03");
  script_keys("yk");
  EXPECT_EQ(read_bytes(1), "k");
  EXPECT_EQ(macro_state.playing, 0);

  // During an operation the macro is interrupted through check_interrupt.
  script_keys(alt_f(1));
  EXPECT_EQ(read_bytes(1), "a");
  interrupt_mode = 0;
  push_keys("\x03");
  EXPECT_EQ(read_bytes(1), "b");  // not looked at while reading
  EXPECT_EQ(plat::key_peek(), 0x2E03);
  script_keys("y");
  EXPECT_EQ(check_interrupt(), 1);
  EXPECT_EQ(macro_state.playing, 0);
  EXPECT_EQ(unit_table.handle[kMacroUnit], -1);
}

TEST_F(Macros, APlayingMacroEndsARecording) {
  write_file("qorAlt01.mac", "xy");
  record("a", 1);
  // A macro stream opened on unit 9 as another program does it.
  unit_open(kMacroUnit, "qorAlt01.mac");
  macro_state.playing = 1;
  EXPECT_EQ(read_bytes(2), "xy");
  EXPECT_EQ(macro_state.recording, 0);
  EXPECT_EQ(macro_state.recording_finished, 0);
  EXPECT_EQ(read_file("qorAlt01.mac"), "xy");
}

TEST_F(Macros, AFailedWriteEndsTheRecording) {
  record("a", 1);
  unit_close(kMacroUnit);
  unit_table.handle[kMacroUnit] = 99;  // no such handle: every write fails
  script_keys("b");
  try {
    read_bytes(1);
  } catch (const keys_ran_out&) {
  }
  EXPECT_NE(screen_row(21).find(" Disk full."), std::string::npos);
  EXPECT_EQ(macro_state.recording, 0);
  EXPECT_FALSE(file_present("qorterm.mac"));
}

TEST_F(Macros, ARecordingThatCannotStartIsReported) {
  ::mkdir("qorterm.mac", 0700);
  long tones = plat::tone_count();
  script_keys(kCtrlHome + "k");
  EXPECT_EQ(read_bytes(1), "k");
  EXPECT_EQ(macro_state.recording, 0);
  EXPECT_EQ(screen_row(25).substr(0, 34), " File qorterm.maccan not be opend ");
  EXPECT_EQ(plat::tone_count(), tones + 5);
}

TEST_F(Macros, AMacroGoesOnInTheNextProgram) {
  load_command_language_data();
  load_program_table(false);
  write_file("qorAlt01.mac", "abcdef");
  script_keys(alt_f(1));
  EXPECT_EQ(read_bytes(2), "ab");

  // The next program.
  EXPECT_EQ(end_and_start_the_next_program(), 0);
  EXPECT_EQ(macro_state.playing, 1);
  script_keys("K");
  EXPECT_EQ(read_bytes(5), "cdefK");

  // A recording goes on the same way.
  reset_key_reader();
  record("xy", 2);
  EXPECT_EQ(read_file("qorterm.mac"), "xy");
  EXPECT_EQ(end_and_start_the_next_program(), 0);
  EXPECT_EQ(macro_state.recording, 1);
  script_keys("z");
  EXPECT_EQ(read_bytes(1), "z");
  EXPECT_EQ(read_file("qorterm.mac"), "xyz");
}

TEST_F(Macros, ALongMacroGoesOnInTheNextProgramFromTheByteItStoppedAt) {
  // Stopped past the first block that was read ahead: the next program
  // starts at the byte after the last one handed out.
  load_command_language_data();
  load_program_table(false);
  std::string stored;
  for (int i = 0; i < 5000; ++i) stored += static_cast<char>('a' + i % 26);
  write_file("qorAlt01.mac", stored);
  script_keys(alt_f(1));
  EXPECT_EQ(read_bytes(4500), stored.substr(0, 4500));
  EXPECT_EQ(unit_table.position[kMacroUnit], 4500);

  EXPECT_EQ(end_and_start_the_next_program(), 0);
  EXPECT_EQ(macro_state.playing, 1);
  script_keys("K");
  EXPECT_EQ(read_bytes(501), stored.substr(4500) + "K");
}

TEST_F(Macros, TheAdvisorKeepsItsMacrosInThePackageDirectory) {
  ::mkdir("pkg", 0700);
  std::string pkg = dir_.path() + "/pkg";
  setenv("QOR", pkg.c_str(), 1);
  variant.advisor = true;
  record("a", 1);
  EXPECT_EQ(finish_with(alt_f(2) + "x"), "k");
  EXPECT_EQ(read_file("pkg/qorAlt02.mac"), "a");
  EXPECT_FALSE(file_present("qorAlt02.mac"));

  // Its list shows the macros of that directory.
  try {
    show_macro_list();
  } catch (const keys_ran_out&) {
  }
  EXPECT_EQ(screen_row(5).substr(2, 14), "<Alt> F2  = a ");
  unsetenv("QOR");
}

TEST_F(Macros, TheListShowsEachSavedMacro) {
  write_file("qorAlt01.mac", "hello");
  std::string long_macro;
  for (int i = 0; i < 63 + 76 + 10; ++i) long_macro += static_cast<char>('a' + i % 26);
  write_file("qorAlt03.mac", long_macro);
  write_file("qorAlt10.mac", std::string("\x01\r\0", 3));
  try {
    show_macro_list();
  } catch (const keys_ran_out&) {
  }
  EXPECT_EQ(screen_row(1).substr(36, 8), " MACROS ");
  EXPECT_EQ(screen_row(4).substr(2, 18), "<Alt> F1  = hello ");
  EXPECT_EQ(screen_row(5).substr(2, 32), "<Alt> F2  = \xDC\xDC\xDC not defined \xDC\xDC\xDC ");
  EXPECT_EQ(screen_row(6).substr(2, 12 + 63), "<Alt> F3  = " + long_macro.substr(0, 63));
  EXPECT_EQ(screen_row(7).substr(2, 76), long_macro.substr(63, 76));
  EXPECT_EQ(screen_row(8).substr(2, 11), long_macro.substr(139, 10) + " ");
  EXPECT_EQ(screen_row(15).substr(2, 15), "<Alt> F10 = " + std::string("\x01\r\0", 3));
  EXPECT_EQ(screen_row(25).substr(0, 15), " press any key ");
}

TEST_F(Macros, ALongListGoesOnOnAnotherPageAndStaysOnTheScreen) {
  // Each macro takes three lines: the 10 need more than one page.
  std::string macro(63 + 76 + 76 - 5, 'm');
  for (int n = 1; n <= 10; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "qorAlt%02d.mac", n);
    write_file(name, macro);
  }
  std::memset(plat::video() + 25 * 160, 0, 160);
  script_keys("x");  // answers the first " More "
  try {
    show_macro_list();
  } catch (const keys_ran_out&) {
  }
  EXPECT_EQ(script_left(), 0u);
  // Macro 7 was cut by the page; the second page ends with macro 10 on rows
  // 11..13 and the line under it.
  EXPECT_EQ(screen_row(11).substr(2, 9), "<Alt> F10");
  EXPECT_EQ(screen_row(14).substr(2, 76), std::string(76, '\xC4'));
  EXPECT_EQ(screen_row(25).substr(0, 15), " press any key ");
  EXPECT_EQ(screen_row(26), std::string(80, '\0'));
}

TEST_F(Macros, TheModuleSideAsksOnTheBottomLine) {
  variant.build = side::module;
  record("a", 1);
  script_keys(kCtrlHome + "\x1B");
  try {
    read_bytes(1);
  } catch (const keys_ran_out&) {
  }
  EXPECT_EQ(screen_row(25).substr(0, 21), " Abandon macro? (Y/N)");
}
