#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "library/conf.h"
#include "library/dos.h"
#include "library/keys.h"
#include "library/module_table.h"
#include "library/startup.h"
#include "library/state.h"
#include "platform/platform.h"
#include "support/fixture.h"
#include "support/isolation.h"

using namespace qor;
using qor_test::read_file;
using qor_test::write_file;

namespace {

// One record: the text padded to 79 columns, then CR LF.
std::string rec(std::string text) {
  // resize cuts as well as pads, so a record is 81 bytes whatever the text; offsets used below,
  // such as 4 * 81 for the fifth record, rest on that.
  text.resize(79, ' ');
  return text + "\r\n";
}

std::string i5(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) {
    // Right-justifies in five columns. The size is tested because 5 - n.size() is unsigned and
    // would wrap for a longer number, which goes in uncut.
    std::string n = std::to_string(v);
    s += std::string(n.size() < 5 ? 5 - n.size() : 0, ' ') + n;
  }
  return s;
}

std::string pad(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

// The file every program writes at its exit when it started without one.
std::string default_file(int exit_value) {
  // In the fourth record the menu follows 57 columns as two-column numbers, so 71624 reads as 7,
  // 16 and 24. The fifth has fourteen five-column fields; 6425 is 25 * 256 + 25, the two screen
  // heights, and the exit value is the thirteenth.
  return rec("") + rec("") + rec("") + rec(pad("", 57) + " 8 1 3 4 5 71624 2") +
         rec(i5({1, 1, 1, 2, 0, 1, 0, 0, 0, 0, 555, 6425, exit_value, 0})) +
         rec(pad("", 10) + " 112 121 116 127  23   7   7" + i5({79, 1, 1, 3085, 2, 60}) + " 0 0 0");
}

}  // namespace

class Conf : public qor_test::library_test {
 protected:
  void SetUp() override {
    library_test::SetUp();
    load_command_language_data();
    load_program_table(false);
    // Entries 1 to 7 are the colours in the sixth record of default_file: 0x70 is 112, 0x79 is 121
    // and so on. Other values here would break the byte comparison.
    const uint8_t colours[9] = {0, 0x70, 0x79, 0x74, 0x7F, 0x17, 0x07, 0x07, 0x07};
    std::memcpy(colour_table, colours, sizeof colours);
    shared_state.screen_lines[0] = shared_state.screen_lines[1] = 25;
    qor_test::script_keys(std::string(40, '\r'));  // answers for any notice
  }
};

TEST_F(Conf, WithoutAFileTheDefaultsAreWrittenByteForByte) {
  EXPECT_EQ(read_conf(), 1);
  EXPECT_EQ(shared_state.speed_click_beep, 555);
  EXPECT_FLOAT_EQ(tone_factor, 1.0f);
  EXPECT_EQ(pointer_settings.click_delay, 5000);
  EXPECT_EQ(program_table.user_menu_count, 8);
  shared_state.last_exit_value = 27;
  write_conf();
  EXPECT_EQ(read_file("conf_qor"), default_file(27));
  EXPECT_EQ(unit_table.handle[kConfUnit], -1);
}

TEST_F(Conf, AFullFileReadsAndWritesBackUnchanged) {
  std::string file = rec("My job header") + rec("vfq.QOR") + rec(pad("", 40)) +
                     rec(pad("sel.QOR", 57) + " 3 123 9") +
                     rec(i5({1, 1, 1, 3, 4, 3, 1, 0, 5, 0, 387, 6425, 26, 0})) +
                     rec(pad("", 10) + "  31  -2  15 112  23   7   7" + i5({132, 17, 4, 2573, 1, 66}) + " 2 1 7");
  write_file("conf_qor", file);
  EXPECT_EQ(read_conf(), 0);
  EXPECT_EQ(std::string(shared_state.job_header, 13), "My job header");
  EXPECT_EQ(shared_state.report_style, 3);
  EXPECT_EQ(shared_state.weight_variable, 4);
  EXPECT_EQ(weight_setting.weight_on, 1);
  EXPECT_EQ(colour_table[2], 0xFE);  // -2 is the byte FEh
  EXPECT_EQ(output_settings.page_separator, 0x0A0D);
  EXPECT_EQ(launch_settings.launch_reserved, 7);
  EXPECT_EQ(program_table.user_menu_count, 3);
  EXPECT_EQ(program_table.user_menu_entries[1], 23);
  // 387 packs three settings, one per digit: 3 is the pointer speed, 8 the click delay in
  // thousands and 7 the tone in ninths.
  EXPECT_EQ(pointer_settings.speed_x, 3);
  EXPECT_EQ(pointer_settings.click_delay, 8000);
  EXPECT_FLOAT_EQ(tone_factor, 7 / 9.0f);
  write_conf();
  EXPECT_EQ(read_file("conf_qor"), file);
}

TEST_F(Conf, TheVfqModuleSwapsRecordsTwoAndThreeBothWays) {
  std::memcpy(shared_state.module_title_upper + 8, "VFQ     ", 8);
  // Record two must come in as the module's own data file and record three as the other one. Were
  // just one direction swapped, the names would change places in the file on the way back.
  std::string file = rec("") + rec("own.QOR") + rec("other.QOR") + rec(pad("", 57) + " 8 1 3 4 5 71624 2") +
                     rec(i5({1, 1, 2, 1, 0, 1, 0, 0, 0, 0, 555, 6425, 0, 0})) +
                     rec(pad("", 10) + " 112 121 116 127  23   7   7" + i5({79, 1, 1, 3085, 2, 60}) + " 0 0 0");
  write_file("conf_qor", file);
  EXPECT_EQ(read_conf(), 0);
  EXPECT_EQ(std::string(shared_state.data_file_name, 7), "own.QOR");
  EXPECT_EQ(std::string(path_settings.vfq_data_file_name, 9), "other.QOR");
  write_conf();
  EXPECT_EQ(read_file("conf_qor"), file);
}

TEST_F(Conf, PackedMouseAndBeepDigits) {
  // Speed and click delay have a floor of 1 while the tone may be 0, so the word 0 gives 1, 1000
  // and 0. In 1005 the last digit still counts, as 5/9.
  struct {
    int word, speed, click;
    float factor;
  } cases[] = {{0, 1, 1000, 0.0f}, {999, 9, 9000, 1.0f}, {555, 5, 5000, 5 / 9.0f}, {-123, 1, 1000, 0.0f}, {1005, 1, 1000, 5 / 9.0f}};
  for (const auto& c : cases) {
    write_file("conf_qor", rec("") + rec("") + rec("") + rec("") +
                               rec(i5({1, 1, 1, 2, 0, 1, 0, 0, 0, 0, c.word, 6425, 0, 0})) + rec(""));
    read_conf();
    SCOPED_TRACE(c.word);
    EXPECT_EQ(pointer_settings.speed_x, c.speed);
    EXPECT_EQ(pointer_settings.speed_y, c.speed);
    EXPECT_EQ(pointer_settings.click_delay, c.click);
    EXPECT_FLOAT_EQ(tone_factor, c.factor);
  }
}

TEST_F(Conf, ClampsAndTheUserMenu) {
  // An output of 9 comes down to 3, a report style of 9 to 4 and a page width of 500 to 220. A
  // separator of 99 gives way to 3085, which is 0x0C0D.
  write_file("conf_qor", rec("") + rec("") + rec("") + rec(pad("", 57) + "11 5 5") +
                             rec(i5({7, 9, 8, 1, 0, 9, 0, 0, 0, 4, 555, 6425, 0, 0})) +
                             rec(pad("", 10) + "   1   1   1   1   1   1   1" + i5({500, 4, 1, 99, 2, 60}) + " 0 0 0") +
                             rec(pad("no-printer", 40) + "         0"));
  EXPECT_EQ(read_conf(), 0);
  EXPECT_EQ(program_table.user_menu_count, 8);  // a count of 11 keeps the built-in menu
  EXPECT_EQ(shared_state.scratch_mode, 1);  // no scratch path: mode 1
  EXPECT_EQ(shared_state.output_destination, 3);  // a printer that cannot be reopened stays
  EXPECT_EQ(unit_table.handle[7], -1);
  EXPECT_EQ(shared_state.data_file_state, 1);  // 8 is clamped to 3, then the blank name makes it 1
  EXPECT_EQ(shared_state.report_style, 4);
  EXPECT_EQ(shared_state.from_main_menu, 1);
  EXPECT_EQ(output_settings.page_width, 220);
  EXPECT_EQ(output_settings.page_separator, 0x0C0D);

  // The menu text " 340 0 7" is a count of 3 and the entries 40, 0 and 7. Entries are held between
  // 1 and 32, so 40 becomes 32 and 0 becomes 1.
  write_file("conf_qor", rec("") + rec("") + rec("") + rec(pad("", 57) + " 340 0 7"));
  read_conf();
  EXPECT_EQ(program_table.user_menu_count, 3);
  EXPECT_EQ(program_table.user_menu_entries[0], 32);
  EXPECT_EQ(program_table.user_menu_entries[1], 1);
  EXPECT_EQ(program_table.user_menu_entries[2], 7);
}

TEST_F(Conf, AShortFileKeepsWhatWasReadAndTheDefaultsOverwriteTheRest) {
  // The file ends after its fifth record, so read_conf answers 1 as if there were none. Defaults
  // replace the header, the output, the report style and the 999, but the weight variable 5, the
  // screen heights and the exit value 44 stay.
  write_file("conf_qor", rec("Header") + rec("") + rec("") + rec("") +
                             rec(i5({3, 2, 2, 3, 5, 4, 1, 1, 7, 1, 999, 12850, 44, 0})));
  EXPECT_EQ(read_conf(), 1);
  EXPECT_EQ(std::string(shared_state.job_header, 6), "      ");  // the default overwrote it
  EXPECT_EQ(shared_state.output_destination, 1);
  EXPECT_EQ(shared_state.selection_state, 2);
  EXPECT_EQ(shared_state.data_file_state, 1);
  EXPECT_EQ(shared_state.report_style, 1);
  EXPECT_EQ(shared_state.header_flags, 0);
  EXPECT_EQ(shared_state.from_main_menu, 0);
  EXPECT_EQ(shared_state.speed_click_beep, 555);
  EXPECT_EQ(shared_state.scratch_mode, 1);
  EXPECT_EQ(shared_state.macro_key_check, 1);
  EXPECT_EQ(shared_state.qpl_run_state, 1);
  EXPECT_EQ(shared_state.weight_variable, 5);
  EXPECT_EQ(shared_state.screen_lines[0], 0x32);  // 12850 = 50/50, not clamped
  EXPECT_EQ(shared_state.last_exit_value, 44);
  EXPECT_EQ(unit_table.handle[kConfUnit], -1);
}

TEST_F(Conf, ABlankNumberFieldShiftsTheFieldsAfterIt) {
  // The eighth field is blank, so the ninth is read one column to the
  // right: "2345" and the blank that starts the tenth field.
  write_file("conf_qor", rec("") + rec("") + rec("") + rec("") +
                             rec(i5({1, 1, 1, 2, 0, 1, 0}) + "     " + "12345" + i5({0, 555, 6425, 0, 0})) + rec(""));
  read_conf();
  EXPECT_EQ(shared_state.qpl_run_state, 0);  // kept
  EXPECT_EQ(shared_state.header_flags, 2345);
  // This field is read one column late as well, but its leading blanks absorb the shift: the five
  // columns taken are " 555 ", still 555.
  EXPECT_EQ(shared_state.speed_click_beep, 555);
}

TEST_F(Conf, ASelectionStateOfOneReadsBackAsTwoAndPageLineFourIsStoredAsFive) {
  write_file("conf_qor", rec("") + rec("") + rec("") + rec("sel.QOR") +
                             rec(i5({1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 555, 6425, 0, 0})) +
                             rec(pad("", 10) + " 112 121 116 127  23   7   7" + i5({79, 4, 1, 3085, 2, 60}) + " 0 0 0"));
  read_conf();
  EXPECT_EQ(shared_state.selection_state, 2);
  write_conf();
  EXPECT_EQ(output_settings.page_line, 5);
  EXPECT_NE(read_file("conf_qor").find(i5({79, 5, 1, 3085})), std::string::npos);
}

TEST_F(Conf, TheDiskOutputFileIsReopenedAtItsPosition) {
  write_file("out.txt", std::string(300, 'x'));
  std::string r5 = rec(i5({1, 2, 1, 2, 0, 1, 0, 0, 0, 0, 555, 6425, 0, 0}));
  std::string r6 = rec(pad("", 10) + " 112 121 116 127  23   7   7" + i5({79, 1, 1, 3085, 2, 60}) + " 0 0 0");
  // An output destination of 2 brings a seventh record, with the name in 40 columns and the
  // position in ten. Output has to go on at byte 250 of the 300.
  write_file("conf_qor", rec("") + rec("") + rec("") + rec("") + r5 + r6 + rec(pad("out.txt", 40) + "       250"));
  EXPECT_EQ(read_conf(), 0);
  EXPECT_EQ(shared_state.output_destination, 2);
  EXPECT_NE(unit_table.handle[6], -1);
  EXPECT_EQ(unit_table.position[6], 250);
  EXPECT_EQ(std::string(output_file_name, 7), "out.txt");

  // A position past the file's end, or a name that is not a regular file,
  // is refused: output goes off.
  for (std::string name : {std::string("out.txt                                        900"),
                           pad(".", 40) + "         0"}) {
    // Without the close, a handle from an earlier read could still be there and hide whether this
    // one was refused.
    unit_close(6);
    write_file("conf_qor", rec("") + rec("") + rec("") + rec("") + r5 + r6 + rec(name));
    read_conf();
    EXPECT_EQ(shared_state.output_destination, 1) << name;
    EXPECT_EQ(unit_table.handle[6], -1) << name;
  }
}

TEST_F(Conf, AMissingOutputFileTurnsOutputOffAndSkipsTheMacroRecord) {
  std::string r5 = rec(i5({1, 2, 1, 2, 0, 1, 0, 0, 0, 0, 555, 6425, 0, 1}));
  // The macro file exists and position 1 lies inside it, so unit 9 staying closed shows that its
  // record was not used, not that opening failed.
  write_file("m.mac", "abc");
  write_file("conf_qor", rec("") + rec("") + rec("") + rec("") + r5 + rec("") + rec(pad("gone.txt", 40) + "         0") +
                             rec(pad("m.mac", 40) + "         1"));
  EXPECT_EQ(read_conf(), 0);
  EXPECT_EQ(shared_state.output_destination, 1);
  EXPECT_EQ(unit_table.handle[9], -1);
}

TEST_F(Conf, APlayingMacroIsReopenedAndTravelsOn) {
  write_file("qorAlt01.mac", "abcdef");
  std::string r5 = rec(i5({1, 1, 1, 2, 0, 1, 0, 0, 0, 0, 555, 6425, 0, 1}));
  std::string r6 = rec(pad("", 10) + " 112 121 116 127  23   7   7" + i5({79, 1, 1, 3085, 2, 60}) + " 0 0 0");
  write_file("conf_qor", rec("") + rec("") + rec("") + rec("") + r5 + r6 + rec(pad("qorAlt01.mac", 40) + "         2"));
  EXPECT_EQ(read_conf(), 0);
  EXPECT_EQ(macro_state.playing, 1);
  EXPECT_EQ(unit_table.position[9], 2);
  // Moves the macro on by hand; write_conf has to store the position the unit has now, not the 2
  // it was read with.
  unit_table.position[9] = 5;
  write_conf();
  std::string out = read_file("conf_qor");
  EXPECT_NE(out.find(pad("qorAlt01.mac", 40) + "         5"), std::string::npos);

  // A macro that cannot be reopened loses its play and record bits.
  unit_close(9);
  std::remove("qorAlt01.mac");
  macro_state.playing = 0;
  read_conf();
  EXPECT_EQ(shared_state.macro_mode & 3, 0);
  EXPECT_EQ(macro_state.playing, 0);
}

// Records 7 and 8 hand the output file and a playing or recording macro on
// to the next program of the same user.  A conf_qor that another user left
// in a shared directory could name any file of this user's there, to be
// written into or played as keys: its settings are taken, but no file is
// reopened (the printer names none and is still taken).
TEST_F(Conf, OnlyTheUsersOwnFileHandsOverAnOutputFileOrAMacro) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the file to a second user";
  setenv("QOR_PRINTER", "./printer.txt", 1);
  write_file("out.txt", std::string(300, 'x'));
  write_file("qorAlt01.mac", "abcdef");
  const std::string r6 = rec(pad("", 10) + " 112 121 116 127  23   7   7" + i5({79, 1, 1, 3085, 2, 60}) + " 0 0 0");
  struct handover {
    const char* what;
    int destination, macro_mode;
  };
  for (const handover& h : {handover{"disk output and a playing macro", 2, 1},
                            handover{"disk output and a recording", 2, 2},
                            handover{"the printer and a playing macro", 3, 1}}) {
    for (uid_t owner : {uid_t{0}, uid_t{65534}}) {
      SCOPED_TRACE(std::string(h.what) + (owner == 0 ? ", the user's own file" : ", a second user's file"));
      unit_close(kDiskOutputUnit);
      unit_close(kPrinterUnit);
      unit_close(kMacroUnit);
      macro_state.playing = macro_state.recording = 0;
      std::string r5 = rec(i5({1, h.destination, 1, 2, 0, 1, 0, 0, 0, 0, 555, 6425, 0, h.macro_mode}));
      std::string r7 = h.destination == 2 ? rec(pad("out.txt", 40) + "       250") : rec(pad("prn", 40) + "         0");
      write_file("conf_qor", rec("") + rec("") + rec("") + rec("") + r5 + r6 + r7 + rec(pad("qorAlt01.mac", 40) + "         2"));
      ASSERT_EQ(chown("conf_qor", owner, owner), 0);
      EXPECT_EQ(read_conf(), 0);
      const bool own = owner == 0;
      if (h.destination == 2) {
        EXPECT_EQ(shared_state.output_destination, own ? 2 : 1);
        EXPECT_EQ(unit_table.handle[kDiskOutputUnit] != -1, own);
      } else {
        EXPECT_EQ(shared_state.output_destination, 3);
        EXPECT_NE(unit_table.handle[kPrinterUnit], -1);
      }
      // Output that went off skips the macro record, as a missing file does.
      EXPECT_EQ(unit_table.handle[kMacroUnit] != -1, own);
      EXPECT_EQ(macro_state.playing, own && h.macro_mode == 1 ? 1 : 0);
      EXPECT_EQ(macro_state.recording, own && h.macro_mode == 2 ? 1 : 0);
    }
  }
  EXPECT_EQ(read_file("out.txt"), std::string(300, 'x'));
  EXPECT_EQ(read_file("qorAlt01.mac"), "abcdef");
}

TEST_F(Conf, HostileFilesNeverCrashAndStartWithDefaultsOrClamps) {
  const std::vector<std::string> files = {
      std::string(81 * 7, '\0'),
      std::string(81 * 7, '\xFF'),
      rec("") + rec("") + rec("") + rec("") + rec(std::string(79, '9')) + rec(std::string(79, '-')),
      rec("") + rec("") + rec("") + rec(pad("", 57) + "xx") + rec("abcde fghij") + rec("zzz"),
      rec("") + "short",
      rec("") + rec("") + rec("") + rec("") + rec(i5({1, 3, 1, 2, 0, 1, 0, 0, 0, 0, 555, 6425, 0, 3})) + rec("") +
          rec(pad("/dev/zero", 40) + "2147483647") + rec(pad("x", 40) + "-999999999"),
  };
  for (const std::string& f : files) {
    write_file("conf_qor", f);
    read_conf();
    // Little is asked of the values: the output stays within 1 to 3. The rest of the check is that
    // read_conf returns at all, even with /dev/zero as the output file.
    EXPECT_GE(shared_state.output_destination, 1);
    EXPECT_LE(shared_state.output_destination, 3);
    for (int u = 1; u <= 9; ++u) unit_close(u);
  }
}

// The settings of the run before, written by a program that ended well.
static std::string previous_conf() {
  read_conf();
  shared_state.last_exit_value = 27;
  write_conf();
  std::string old = read_file("conf_qor");
  // The state now differs from the file just saved. If it did not, a write that went through would
  // leave the same bytes and the tests of failed writes could not tell.
  shared_state.last_exit_value = 29;
  shared_state.report_style = 4;
  return old;
}

static bool new_file_left_behind() {
  for (const auto& e : std::filesystem::directory_iterator("."))
    if (e.path().filename().string() != "conf_qor" && e.path().filename().string().rfind("conf_qor", 0) == 0)
      return true;
  return false;
}

TEST_F(Conf, AFailedWriteLeavesTheOldFileByteForByte) {
  const std::string old = previous_conf();
  ASSERT_EQ(old, default_file(27));
  // The device fails the first record, the user answers Fail, and the
  // notice of the failed write waits for its key.
  install_error_handler();
  qor_test::script_keys("f\r");
  plat::inject_io_errors(1);
  write_conf();
  EXPECT_EQ(read_file("conf_qor"), old);
  EXPECT_EQ(unit_table.handle[kConfUnit], -1);
  EXPECT_EQ(last_dos_error, 0);
  EXPECT_EQ(qor_test::script_left(), 0u);
  EXPECT_FALSE(new_file_left_behind());
}

// A file size limit (ulimit -f 0, SIGXFSZ ignored, as a shell with
// "trap '' XFSZ" leaves it): every write is refused as too large.
TEST_F(Conf, AWriteOverTheFileSizeLimitLeavesTheOldFile) {
  const std::string old = previous_conf();
  qor_test::script_keys(std::string(8, '\r'));  // the notice of the full disk
  struct sigaction ignore = {}, saved;
  // Ignored, the signal lets the write fail with an error; its default action would end the test
  // process.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &saved);
  rlimit limit, zero;
  getrlimit(RLIMIT_FSIZE, &limit);
  zero = limit;
  // Only the soft limit goes to 0. Were the hard limit lowered too, a process without privileges
  // could not raise it again.
  zero.rlim_cur = 0;
  setrlimit(RLIMIT_FSIZE, &zero);
  write_conf();
  setrlimit(RLIMIT_FSIZE, &limit);
  sigaction(SIGXFSZ, &saved, nullptr);
  EXPECT_EQ(read_file("conf_qor"), old);
  EXPECT_EQ(unit_table.handle[kConfUnit], -1);
  EXPECT_FALSE(new_file_left_behind());
  // A later write that can go through replaces it.
  write_conf();
  // The state still holds style 4 and exit value 29, so the fifth record is spelled out between
  // the default ones: 4 * 81 bytes before it, and everything from 5 * 81 after it.
  EXPECT_EQ(read_file("conf_qor"), default_file(29).substr(0, 4 * 81) +
                                       rec(i5({1, 1, 1, 2, 0, 4, 0, 0, 0, 0, 555, 6425, 29, 0})) +
                                       default_file(29).substr(5 * 81));
}

// A full file system: the records fit only partly.
TEST_F(Conf, AWriteOnAFullFileSystemLeavesTheOldFile) {
  std::string why;
  if (!qor_test::mount_namespaces_available(why)) GTEST_SKIP() << why;
  const std::string dir = std::filesystem::absolute("full").string();
  std::filesystem::create_directory(dir);
  // Runs in a child process so that the mount and the change of directory end with it. The result
  // is a number: 90 to 92 mean the preparation failed, 1 to 3 name the check that did.
  int failed = qor_test::in_child([&] {
    std::string reason;
    if (!qor_test::mount_small_tmpfs(dir, 64 * 1024, reason)) return 90;
    if (::chdir(dir.c_str()) != 0) return 91;
    std::string old = previous_conf();
    // Fill the file system up to the last few bytes.
    {
      std::string block(4096, 'x');
      FILE* f = std::fopen("filler", "wb");
      if (!f) return 92;
      // Whole blocks first, then single bytes for what is left. Without the fflush stdio would
      // buffer the data and notice the full disk late.
      while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
      }
      std::fclose(f);
      f = std::fopen("filler2", "wb");
      while (f && std::fputc('x', f) != EOF && std::fflush(f) == 0) {
      }
      if (f) std::fclose(f);
    }
    qor_test::script_keys(std::string(8, '\r'));
    write_conf();
    if (read_file("conf_qor") != old) return 1;
    if (unit_table.handle[kConfUnit] != -1) return 2;
    return new_file_left_behind() ? 3 : 0;
  });
  EXPECT_EQ(failed, 0);
}

// A five-column field holds five characters: -9999 is written as its digits.
TEST_F(Conf, NumbersThatFitTheirColumnsAreWrittenAsDigits) {
  read_conf();
  for (int16_t value : {int16_t{-9999}, int16_t{-999}, int16_t{9999}, int16_t{-1}, int16_t{0}}) {
    SCOPED_TRACE(value);
    shared_state.weight_variable = 0;
    shared_state.report_style = value;
    shared_state.last_exit_value = value;
    output_settings.page_number = value;
    write_conf();
    std::string file = read_file("conf_qor");
    std::string n = std::to_string(value);
    std::string field = std::string(5 - n.size(), ' ') + n;
    // Offsets count from the record's start: 25 is the sixth five-column field, 60 the thirteenth.
    // In the sixth record 48 is ten blanks, seven colours of four columns and two fields of five.
    EXPECT_EQ(file.substr(4 * 81 + 25, 5), field) << "report style";
    EXPECT_EQ(file.substr(4 * 81 + 60, 5), field) << "last exit value";
    EXPECT_EQ(file.substr(5 * 81 + 48, 5), field) << "page number";
    EXPECT_EQ(read_conf(), 0);
    EXPECT_EQ(shared_state.last_exit_value, value);
    EXPECT_EQ(output_settings.page_number, value);
  }
}

TEST_F(Conf, AConfigurationThatCannotBeCreatedIsLeftAlone) {
  // A directory in the place of the file cannot be read or written as one; write_conf must neither
  // remove it nor leave the unit open.
  std::filesystem::create_directory("conf_qor");
  read_conf();
  write_conf();
  EXPECT_TRUE(std::filesystem::is_directory("conf_qor"));
  EXPECT_EQ(unit_table.handle[kConfUnit], -1);
}

// ---- conf_qor is replaced whole, never written through a planted name

static mode_t mode_of(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(Conf, TheFileKeepsItsPermissionBits) {
  for (mode_t mode : {0600, 0640, 0664}) {
    SCOPED_TRACE(mode);
    previous_conf();
    ASSERT_EQ(::chmod("conf_qor", mode), 0);
    write_conf();
    EXPECT_EQ(mode_of("conf_qor"), mode);
    EXPECT_FALSE(new_file_left_behind());
  }
}

// Whatever stands at a name the write might use, nothing outside the
// working directory is written: a link at conf_qor itself is replaced, and
// the new file is made under a name of the process's own.
TEST_F(Conf, ALinkPlantedAtAnyNameOfTheWriteIsNeverFollowed) {
  const std::string victim = std::filesystem::absolute("victim.txt").string();
  for (const char* planted : {"conf_qor", "conf_qor~new", "CONF_QOR~NEW", "CONF_QOR"}) {
    SCOPED_TRACE(planted);
    std::filesystem::remove("conf_qor");
    write_file(victim, "my thesis");
    std::filesystem::create_symlink(victim, planted);
    write_conf();
    EXPECT_EQ(read_file(victim), "my thesis");
    EXPECT_FALSE(std::filesystem::is_symlink("conf_qor"));
    EXPECT_EQ(read_conf(), 0) << "conf_qor holds the settings";
    std::filesystem::remove(planted);
  }
}

// A file the user may not write stays as it is (DOS's read-only file), as
// a program file does; root may write anything, so another user tries.
TEST_F(Conf, AReadOnlyFileIsNotReplaced) {
  if (!qor_test::can_act_as_other_user()) GTEST_SKIP() << "needs root to act as another user";
  ASSERT_EQ(::chmod(".", 0777), 0);
  write_file("conf_qor", default_file(27));
  ASSERT_EQ(::chmod("conf_qor", 0444), 0);
  int failed = qor_test::in_child([&] {
    if (!qor_test::become_other_user()) return 90;
    read_conf();
    shared_state.last_exit_value = 29;
    write_conf();
    if (read_file("conf_qor") != default_file(27)) return 1;
    if (unit_table.handle[kConfUnit] != -1) return 2;
    return new_file_left_behind() ? 3 : 0;
  });
  EXPECT_EQ(failed, 0);
}

// Two programs ending at the same moment: each writes its own new file, so
// conf_qor is always the whole file of one of them, however their writes
// interleave (one is slowed so that they overlap).
TEST_F(Conf, TwoProgramsEndingAtOnceLeaveTheWholeFileOfOne) {
  read_conf();
  // Every record differs between the two.
  auto settings_of = [](char who) {
    std::memset(shared_state.job_header, who, 79);
    std::memset(path_settings.vfq_data_file_name, who, 40);
    std::memset(shared_state.data_file_name, who, 40);
    std::memset(shared_state.selection_file_name, who, 40);
    shared_state.last_exit_value = who;
    output_settings.page_width = who;
  };
  auto file_of = [&](char who) {
    settings_of(who);
    write_conf();
    return read_file("conf_qor");
  };
  const std::string a = file_of('A'), b = file_of('B');
  ASSERT_NE(a, b);
  auto start = [&](char who, int delay_us, int start_us) {
    pid_t pid = ::fork();
    if (pid == 0) {
      ::usleep(static_cast<useconds_t>(start_us));
      plat::delay_writes(delay_us);
      settings_of(who);
      write_conf();
      ::_exit(0);
    }
    return pid;
  };
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    pid_t slow = start('A', 3000, 0), fast = start('B', 0, 1000 * (round % 6) + 500);
    ASSERT_GT(slow, 0);
    ASSERT_GT(fast, 0);
    int status = 0;
    ::waitpid(slow, &status, 0);
    ::waitpid(fast, &status, 0);
    std::string now = read_file("conf_qor");
    EXPECT_TRUE(now == a || now == b) << "a mixed file:\n" << now;
    EXPECT_FALSE(new_file_left_behind());
  }
}
