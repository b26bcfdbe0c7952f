// qor_com's program files, byte for byte, and its state file "QPL.cnf".
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include <cstring>
#include <string>
#include <vector>

#include "library/dos.h"
#include "library/state.h"
#include "platform/platform.h"
#include "support/isolation.h"
#include "support/qorcom.h"

using namespace qor;
using qor_test::read_file;
using qor_test::script_keys;
using qor_test::set_text;
using qor_test::text_lines;
using qor_test::was_shown;
using qor_test::write_file;

namespace {

using lines = std::vector<std::string>;

void set_name(const char* name) {
  // Clearing the whole field first keeps the tail of a longer earlier name from staying behind the
  // new one. The name must be shorter than the field, since strcpy does not check.
  std::memset(program_state.program_name, 0, kNameField);
  std::strcpy(program_state.program_name, name);
}

// Loads the file through the line reader with a read buffer of size bytes:
// load_text's result.
int load_file(const std::string& path, int32_t size = kReadBufferBytes) {
  int16_t handle = file_open(path.c_str());
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
  // used in a function that returns int.
  EXPECT_GE(handle, 0) << path;
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  std::vector<char> line(kLineBufferBytes);
  int result = load_text(handle, buffer.data(), size, line.data(), kLineBufferBytes, path.c_str());
  file_close(handle);
  return result;
}

// Builds the expected or given bytes of "QPL.cnf": the name at 0, the options at 41, the run
// copy's name at 43 and the flag at 84. Each name has 41 bytes, room for 40 characters and a zero;
// both numbers are stored low byte first, so options 5 gives 05h 00h.
std::string state_file(const std::string& name, int16_t options, const std::string& tmp, int16_t flag) {
  // Starting from zeros fills the unused tail of both names. A later replace swaps equal lengths,
  // so the size stays kStateFileBytes as long as the names fit their fields.
  std::string bytes(kStateFileBytes, '\0');
  bytes.replace(0, name.size(), name);
  bytes[41] = static_cast<char>(options & 0xFF);
  bytes[42] = static_cast<char>(options >> 8);
  bytes.replace(43, tmp.size(), tmp);
  bytes[84] = static_cast<char>(flag & 0xFF);
  bytes[85] = static_cast<char>(flag >> 8);
  return bytes;
}

}  // namespace

class ProgramFiles : public qor_test::com_test {};

TEST_F(ProgramFiles, SavedTextIsItsLinesWithCrLfBetweenAndOneEndByte) {
  struct {
    lines text;
    std::string bytes;
  } cases[] = {
      {{"DESC VARS ALL", "STOP"}, "DESC VARS ALL\r\nSTOP\x1A"},
      {{""}, "\x1A"},
      {{"A  ", "", "B"}, "A  \r\n\r\nB\x1A"},  // trailing blanks as typed
      {{std::string(80, 'x')}, std::string(80, 'x') + "\x1A"},
  };
  set_name("P.QPL");
  for (const auto& c : cases) {
    set_text(c.text);
    clear_text_flags(editor_text_saved);
    script_keys("\r");
    EXPECT_EQ(save_program(1), 0);
    EXPECT_EQ(read_file("P.QPL"), c.bytes);
    EXPECT_TRUE(text_saved());
    EXPECT_TRUE(was_shown(" O.K. Program saved."));
    // And back.
    set_text({"other"});
    EXPECT_EQ(load_file("P.QPL"), 0);
    EXPECT_EQ(text_lines(), c.text);
  }
  EXPECT_FALSE(qor_test::new_file_left("P.QPL"));
}

// The byte that ends a program file's text is never stored, whatever brings
// it (a typed key in either mode, a replacement): it beeps, and the saved
// text reads back whole.
TEST_F(ProgramFiles, AnEndOfTextByteNeverEntersTheTextSoASavedTextLoadsWhole) {
  const std::string kIns("\0\x52", 2), kF3("\0\x3D", 2), kEsc("\x1b");
  struct {
    const char* what;
    std::string keys;
    lines text;
  } cases[] = {
      {"typed in insert mode", "AB\x1A" "CD" + kEsc, {"ABCDdesc vars all", "stop"}},
      {"typed in overwrite mode", kIns + "X\x1AY" + kEsc, {"XYsc vars all", "stop"}},
      {"in a replacement", kF3 + "vars\r" "VA\x1ARS\r" "y" + kEsc, {"desc VARS all", "stop"}},
      {"in a replacement, then typed on", kF3 + "vars\r" "\x1A" "X\r" "y" "Z" + kEsc, {"desc XZ all", "stop"}},
  };
  set_name("P.QPL");
  tone_factor = 1.0f;
  for (const auto& c : cases) {
    set_text({"desc vars all", "stop"});
    editor_goto(1, 1);
    long tones = plat::tone_count();
    script_keys(c.keys);
    edit_text();
    EXPECT_GT(plat::tone_count(), tones) << c.what;
    EXPECT_EQ(text_lines(), c.text) << c.what;
    script_keys("\r");
    ASSERT_EQ(save_program(1), 0) << c.what;
    set_text({"other"});
    EXPECT_EQ(load_file("P.QPL"), 0) << c.what;
    EXPECT_EQ(text_lines(), c.text) << c.what;
  }
}

TEST_F(ProgramFiles, ReadingRules) {
  std::string l200(200, 'a'), l999(999, 'b');
  // The expected splits follow from 80 characters per line: 200 gives 80, 80 and 40, and 999 gives
  // twelve full lines and one of 39. Sixteen tabs are exactly 80 blanks, which leaves Z for a
  // second line. The CR after 1Ah would make the file non-text if it were read, so that case also
  // shows that reading stops there.
  struct {
    const char* what;
    std::string bytes;
    lines expected;
  } cases[] = {
      {"CR LF then 1Ah gives an empty last line", "A\r\nB\r\n\x1A", {"A", "B", ""}},
      {"the end of the file ends the text", "A\r\nB", {"A", "B"}},
      {"nothing after 1Ah is read", std::string("A\x1A") + "X\rY", {"A"}},
      {"an empty file is one empty line", "", {""}},
      {"a Tab is five blanks", "\tX\t", {"     X     "}},
      {"a long line splits at 80", l200, {l200.substr(0, 80), l200.substr(80, 80), l200.substr(160)}},
      {"tabs may push a line past 80", std::string(16, '\t') + "Z", {std::string(80, ' '), "Z"}},
      {"999 characters are a line", l999,
       {l999.substr(0, 80), l999.substr(80, 80), l999.substr(160, 80), l999.substr(240, 80), l999.substr(320, 80),
        l999.substr(400, 80), l999.substr(480, 80), l999.substr(560, 80), l999.substr(640, 80), l999.substr(720, 80),
        l999.substr(800, 80), l999.substr(880, 80), l999.substr(960)}},
      {"a zero byte is a character", std::string("A\0B", 3), {std::string("A\0B", 3)}},
  };
  // With one byte per read, CR and LF always arrive in different buffers, and so do a line and its
  // end. The result must not depend on where a buffer ends.
  for (int32_t size : {kReadBufferBytes, 1, 3}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", buffer " + std::to_string(size));
      write_file("in.QPL", c.bytes);
      set_text({"old"});
      EXPECT_EQ(load_file("in.QPL", size), 0);
      EXPECT_EQ(text_lines(), c.expected);
      EXPECT_TRUE(text_present());
      EXPECT_TRUE(text_saved());
      EXPECT_EQ(qor_test::program_name(), "in.QPL");
      // Characters past a line's length are zero.
      for (int i = 0; i < text_line_count(); ++i)
        for (int k = program_text[i].length; k < kEditorLineChars; ++k) ASSERT_EQ(program_text[i].chars[k], 0);
    }
  }
}

TEST_F(ProgramFiles, ANonTextFileIsRefusedAndTheTextInPlaceStays) {
  // 1,000 characters is the first length refused; 999 still loads as one long line. In the last
  // case two good lines come before the bad one, so lines already read must not have replaced the
  // text in place.
  struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a lone CR", "DESC\rVARS"},
      {"a CR at the end of the file", "DESC\r"},
      {"a line of 1,000 characters", std::string(1000, 'c')},
      {"a long line after good ones", "A\r\nB\r\n" + std::string(5000, 'c')},
  };
  for (int32_t size : {kReadBufferBytes, 2}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      set_name("KEEP.QPL");
      set_text({"KEEP", "THIS"});
      // Marked unsaved beforehand, so that a refused load which set the saved flag would be
      // noticed.
      clear_text_flags(editor_text_saved);
      write_file("bad.QPL", c.bytes);
      script_keys("\r");
      EXPECT_EQ(load_file("bad.QPL", size), 1);
      EXPECT_TRUE(was_shown(" Probably non-text file."));
      // The extra parentheses keep the comma inside the braces from splitting the macro's
      // arguments.
      EXPECT_EQ(text_lines(), (lines{"KEEP", "THIS"}));
      EXPECT_EQ(qor_test::program_name(), "KEEP.QPL");
      EXPECT_FALSE(text_saved());
    }
  }
}

TEST_F(ProgramFiles, AFullStoreTruncatesAtTwoHundredFortyLines) {
  std::string file;
  // The last line gets no CR LF, which would add an empty line after it and spoil the count.
  for (int i = 1; i <= 241; ++i) file += "L" + std::to_string(i) + (i < 241 ? "\r\n" : "");
  write_file("big.QPL", file);
  script_keys("\r");
  // Truncation is reported to the user but still counts as a load: the result is 0, not the 1 of a
  // refused file.
  EXPECT_EQ(load_file("big.QPL"), 0);
  EXPECT_TRUE(was_shown(" Text size limit exceeded.              "));
  EXPECT_TRUE(was_shown("File truncated."));
  ASSERT_EQ(text_line_count(), 240);
  EXPECT_EQ(text_lines().back(), "L240");

  // Exactly 240 lines fit without a word; a long last line that needs a
  // 241st record is cut.
  file.clear();
  for (int i = 1; i <= 240; ++i) file += "L" + std::to_string(i) + (i < 240 ? "\r\n" : "");
  write_file("fits.QPL", file);
  script_keys("");
  EXPECT_EQ(load_file("fits.QPL"), 0);
  EXPECT_EQ(text_line_count(), 240);
  // The file ends in "L240" without a line end, so the z's lengthen that line to 104 characters.
  // Its first 80 are "L240" and 76 z's; the other 24 would need another record and are dropped.
  write_file("cut.QPL", file + std::string(100, 'z'));
  script_keys("\r");
  EXPECT_EQ(load_file("cut.QPL"), 0);
  EXPECT_EQ(text_lines().back(), "L240" + std::string(76, 'z'));
}

TEST_F(ProgramFiles, LoadAsksForTheNameAndExplainsWhatCannotBeOpened) {
  write_file("PROG.QPL", "DESC VARS ALL\r\nSTOP\x1A");
  // A regular file, so that "plain/x" names a path through something that is not a directory.
  write_file("plain", "x");
  struct {
    const char* keys;
    const char* message;
  } refusals[] = {
      {"MISSING\r", " Cannot find file."},
      {"nodir/x\r", " Invalid pathname."},
      {"plain/x\r", " Invalid pathname."},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.keys);
    script_keys(std::string(r.keys) + "\r\x1b");  // the message, then Esc at the prompt again
    EXPECT_EQ(load_program(), 0);
    EXPECT_TRUE(was_shown(r.message));
    EXPECT_TRUE(was_shown(" Enter program name: "));
    EXPECT_TRUE(was_shown(" F1:review files "));
    EXPECT_FALSE(text_present());
  }
  // The name gets the default extension.
  script_keys("PROG\r");
  // Set beforehand to show that loading a program withdraws the verification of the one before.
  program_state.verified = 1;
  // load_program gives 1 for a loaded program and 0 when the user leaves, the reverse of
  // load_text, where 0 is success.
  EXPECT_EQ(load_program(), 1);
  EXPECT_EQ(qor_test::program_name(), "PROG.QPL");
  EXPECT_EQ(text_lines(), (lines{"DESC VARS ALL", "STOP"}));
  EXPECT_EQ(is_verified(), 0);
}

TEST_F(ProgramFiles, LoadPromptStartsWithTheMaskAndReviewsTheFiles) {
  // The field holds "*.QPL" (empty data path): Enter with a wildcard opens
  // the file list, whose Enter takes the name under the cursor.
  write_file("ONLY.QPL", "DESC VARS ALL\x1A");
  script_keys("\r\r");
  EXPECT_EQ(load_program(), 1);
  EXPECT_TRUE(was_shown("*.QPL"));
  EXPECT_TRUE(was_shown("ONLY.QPL"));
  EXPECT_EQ(qor_test::program_name(), "ONLY.QPL");
}

TEST_F(ProgramFiles, SaveAsKeepsTheOverwrittenFileAsBak) {
  write_file("OLD.QPL", "previous\x1A");
  write_file("OLD.BAK", "older\x1A");
  set_name("NEW.QPL");
  set_text({"new text"});
  clear_text_flags(editor_text_saved);
  // The keys are the name with Enter, y to overwrite, and Enter for the message after the save.
  // "OLD" becomes OLD.QPL, whose former contents then push "older" out of OLD.BAK.
  script_keys("OLD\ry\r");
  EXPECT_EQ(save_program_as(), 0);
  EXPECT_TRUE(was_shown(" File exists. Overwrite?"));
  EXPECT_EQ(read_file("OLD.QPL"), "new text\x1A");
  EXPECT_EQ(read_file("OLD.BAK"), "previous\x1A");
  EXPECT_EQ(qor_test::program_name(), "OLD.QPL");
  EXPECT_TRUE(text_saved());

  // Onto its own name: no question and no new backup.
  set_text({"again"});
  // The first Enter accepts the name already in the field, the second answers the message.
  script_keys("\r\r");
  EXPECT_EQ(save_program_as(), 0);
  EXPECT_FALSE(was_shown(" File exists. Overwrite?"));
  EXPECT_EQ(read_file("OLD.QPL"), "again\x1A");
  EXPECT_EQ(read_file("OLD.BAK"), "previous\x1A");

  // No: the name is asked again; Esc then saves nothing.
  write_file("OTHER.QPL", "keep\x1A");
  script_keys("OTHER.QPL\rn\x1b");
  EXPECT_EQ(save_program_as(), 1);
  EXPECT_EQ(read_file("OTHER.QPL"), "keep\x1A");
  EXPECT_EQ(qor_test::program_name(), "OLD.QPL");

  // A backup answered over itself is simply replaced.
  script_keys("OLD.bak\ry\r");
  EXPECT_EQ(save_program_as(), 0);
  EXPECT_EQ(read_file("OLD.bak"), "again\x1A");
  EXPECT_FALSE(qor_test::file_present("OLD.BAK"));
  EXPECT_EQ(qor_test::program_name(), "OLD.bak");
}

TEST_F(ProgramFiles, AFailedSaveLeavesTheFileAndTheTextUnsaved) {
  // A directory that cannot be written: a path under a regular file.
  write_file("plain", "x");
  set_name("plain/P.QPL");
  set_text({"text"});
  clear_text_flags(editor_text_saved);
  script_keys("\r");
  EXPECT_EQ(save_program(1), 1);
  EXPECT_TRUE(was_shown(" Cannot create file."));
  EXPECT_FALSE(was_shown(" O.K. Program saved."));
  EXPECT_FALSE(text_saved());

  // A write that fails: the old file is untouched.
  write_file("P.QPL", "old contents\x1A");
  set_name("P.QPL");
  plat::inject_io_errors(1);
  script_keys("\r");
  EXPECT_EQ(save_program(1), 1);
  plat::inject_io_errors(0);
  EXPECT_TRUE(was_shown(" Internal write error."));
  EXPECT_EQ(read_file("P.QPL"), "old contents\x1A");
  EXPECT_FALSE(text_saved());
  EXPECT_FALSE(qor_test::new_file_left("P.QPL"));

  // Save As into the unwritable directory keeps the old name.
  script_keys("plain/Q\r\r");
  EXPECT_EQ(save_program_as(), 1);
  EXPECT_EQ(qor_test::program_name(), "P.QPL");
}

// A program file the user may read but not write loads, and a save does
// not put a new file in its place.  The user is another than root (the
// suite's), in a directory anyone may write.
TEST_F(ProgramFiles, AReadOnlyProgramLoadsButIsNotSavedOver) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  ASSERT_EQ(chmod(".", 0755), 0);
  ASSERT_EQ(mkdir("shared", 0777), 0);
  ASSERT_EQ(chmod("shared", 0777), 0);
  write_file("shared/P.QPL", "DESC VARS ALL\x1A");
  ASSERT_EQ(chmod("shared/P.QPL", 0444), 0);
  int failed = qor_test::in_child([&] {
    if (chdir("shared") != 0 || setgid(65534) != 0 || setuid(65534) != 0) return 90;
    if (load_file("P.QPL") != 0 || text_lines() != lines{"DESC VARS ALL"}) return 1;
    set_name("P.QPL");
    set_text({"changed"});
    script_keys("\r");
    if (save_program(1) != 1) return 2;
    if (!was_shown(" Cannot create file.")) return 3;
    if (read_file("P.QPL") != "DESC VARS ALL\x1A") return 4;
    return qor_test::new_file_left("P.QPL") ? 5 : 0;
  });
  EXPECT_EQ(failed, 0);
}

// A save keeps the file's permission bits, and a symbolic link the user
// made stays a link: the new text goes to the file it names.
TEST_F(ProgramFiles, ASaveKeepsTheModeAndAUsersLinkStaysALink) {
  set_text({"new"});
  for (mode_t mode : {0600, 0640, 0755}) {
    SCOPED_TRACE(mode);
    write_file("P.QPL", "old\x1A");
    ASSERT_EQ(chmod("P.QPL", mode), 0);
    set_name("P.QPL");
    script_keys("\r");
    EXPECT_EQ(save_program(1), 0);
    EXPECT_EQ(read_file("P.QPL"), "new\x1A");
    struct stat st;
    ASSERT_EQ(stat("P.QPL", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
  }

  ASSERT_EQ(mkdir("docs", 0755), 0);
  write_file("docs/REAL.QPL", "old\x1A");
  ASSERT_EQ(symlink("docs/REAL.QPL", "LINK.QPL"), 0);
  set_name("LINK.QPL");
  script_keys("\r");
  EXPECT_EQ(save_program(1), 0);
  EXPECT_TRUE(std::filesystem::is_symlink("LINK.QPL"));
  EXPECT_EQ(read_file("docs/REAL.QPL"), "new\x1A");
  EXPECT_FALSE(qor_test::new_file_left("docs/REAL.QPL"));
  EXPECT_FALSE(qor_test::new_file_left("LINK.QPL"));

  // Save As onto a link: the old text is kept as the ".BAK" copy and the
  // link still names the file, which holds the new text.
  write_file("docs/OTHER.QPL", "other\x1A");
  ASSERT_EQ(symlink("docs/OTHER.QPL", "TO.QPL"), 0);
  script_keys("TO.QPL\ry\r");
  EXPECT_EQ(save_program_as(), 0);
  EXPECT_TRUE(std::filesystem::is_symlink("TO.QPL"));
  EXPECT_EQ(read_file("docs/OTHER.QPL"), "new\x1A");
  EXPECT_EQ(read_file("TO.BAK"), "other\x1A");
  EXPECT_FALSE(std::filesystem::is_symlink("TO.BAK"));
}

// A link planted at a name a save chooses itself is never followed.
TEST_F(ProgramFiles, ALinkAtTheNewFilesOldNameIsNeverFollowed) {
  write_file("victim.txt", "my thesis");
  ASSERT_EQ(symlink("victim.txt", "P.QPL~new"), 0);
  ASSERT_EQ(symlink("victim.txt", "P.QPL~NEW"), 0);
  set_name("P.QPL");
  set_text({"text"});
  script_keys("\r");
  EXPECT_EQ(save_program(1), 0);
  EXPECT_EQ(read_file("P.QPL"), "text\x1A");
  EXPECT_EQ(read_file("victim.txt"), "my thesis");
}

// The state file is replaced whole: a write that fails (here a file-size
// limit, its signal ignored as the programs do) leaves the old one.
TEST_F(ProgramFiles, TheStateFileSurvivesAFailedWrite) {
  const std::string old = state_file("OLD.QPL", 7, "OLD.TMP", 0);
  write_file("QPL.cnf", old);
  set_name("NEW.QPL");
  set_text({"DESC VARS ALL"});
  clear_text_flags(editor_text_saved);
  int failed = qor_test::in_child([&] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit zero = {0, 0};
    if (getrlimit(RLIMIT_FSIZE, &zero) != 0) return 90;
    zero.rlim_cur = 0;
    if (setrlimit(RLIMIT_FSIZE, &zero) != 0) return 91;
    script_keys(std::string(4, '\r'));  // the notice of the full disk
    return save_state_file(1) == 0 ? 1 : 0;
  });
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(read_file("QPL.cnf"), old);
  EXPECT_FALSE(qor_test::new_file_left("QPL.cnf"));
}

TEST_F(ProgramFiles, CreateGivesAnEmptyNonameText) {
  std::strcpy(path_settings.data_path, "");
  program_state.verified = 1;
  script_keys("\x1b");  // leaves the editor
  create_program();
  EXPECT_EQ(qor_test::program_name(), "Noname.QPL");
  EXPECT_TRUE(text_present());
  EXPECT_TRUE(text_saved());
  // An empty text is one line of no characters, not a text without lines.
  EXPECT_EQ(text_lines(), (lines{""}));
  EXPECT_EQ(is_verified(), 0);
}

TEST_F(ProgramFiles, TheStateFileHoldsNameOptionsRunCopyAndFlag) {
  set_name("PROG.QPL");
  program_state.verifier_options = 5;
  set_text({"DESC VARS ALL"});
  // The flag asked for is stored as 1 only while the text is unsaved, so the mark is cleared
  // first.
  clear_text_flags(editor_text_saved);
  save_state_file(1);
  EXPECT_EQ(read_file("QPL.cnf"), state_file("PROG.QPL", 5, "PROG.TMP", 1));
  EXPECT_STREQ(program_state.tmp_name, "PROG.TMP");

  // Saved text: the flag is 0 whatever was asked.
  set_text({"DESC VARS ALL"});
  save_state_file(1);
  EXPECT_EQ(read_file("QPL.cnf"), state_file("PROG.QPL", 5, "PROG.TMP", 0));

  // No text: nothing is written.
  qor_test::write_file("QPL.cnf", "untouched");
  reset_editor_text();
  init_program_files();
  save_state_file(0);
  EXPECT_EQ(read_file("QPL.cnf"), "untouched");
}

TEST_F(ProgramFiles, TheStateFileBringsTheProgramBack) {
  write_file("PROG.QPL", "DESC VARS ALL\r\nSTOP\x1A");
  write_file("PROG.TMP", "RUN COPY\x1A");
  // A run state of 0 loads the program itself, while 1 and 3 load the run copy, though the program
  // keeps the name PROG.QPL. The flag decides only whether the text counts as saved.
  struct {
    int16_t run_state;
    int16_t flag;
    lines text;
    bool saved;
  } cases[] = {
      {0, 0, {"DESC VARS ALL", "STOP"}, true},
      {0, 1, {"DESC VARS ALL", "STOP"}, false},
      {1, 0, {"RUN COPY"}, true},
      {3, 1, {"RUN COPY"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.run_state * 10 + c.flag);
    // Each case starts without a text or name, so nothing left by the one before can satisfy the
    // checks.
    reset_editor_text();
    reset_program_files();
    init_program_files();
    write_file("QPL.cnf", state_file("PROG.QPL", 3, "PROG.TMP", c.flag));
    shared_state.qpl_run_state = c.run_state;
    load_state_file();
    EXPECT_EQ(text_lines(), c.text);
    EXPECT_EQ(qor_test::program_name(), "PROG.QPL");
    EXPECT_STREQ(program_state.tmp_name, "PROG.TMP");
    EXPECT_EQ(program_state.verifier_options, 3);
    EXPECT_EQ(text_saved(), c.saved);
    EXPECT_EQ(is_verified(), 0);
  }
}

TEST_F(ProgramFiles, StateFileNamesAreCutAtFortyCharacters) {
  std::string forty(36, 'n');
  forty += ".QPL";
  write_file(forty, "X\x1A");
  // The "!" makes the name 41 characters, which fills its field with no zero at the end, and the
  // 41 t's do the same to the second. The loader has to stop at 40 by itself; only then does the
  // name match the file written above.
  std::string bytes = state_file(forty + "!", 7, std::string(41, 't'), 0);
  write_file("QPL.cnf", bytes);
  load_state_file();
  EXPECT_EQ(qor_test::program_name(), forty);
  EXPECT_EQ(std::string(program_state.tmp_name), std::string(40, 't'));
  EXPECT_EQ(text_lines(), (lines{"X"}));
}

TEST_F(ProgramFiles, WithoutAStateFileThereIsNoTextAndTheOptionsAreSeven) {
  // Zero beforehand, so the 7 must come from the load.
  program_state.verifier_options = 0;
  load_state_file();
  EXPECT_EQ(program_state.verifier_options, 7);
  EXPECT_FALSE(text_present());
  // A short state file reports its read error and loads nothing.
  write_file("QPL.cnf", "PROG.QPL");
  script_keys("\r");
  load_state_file();
  EXPECT_TRUE(was_shown(" Internal read error."));
  EXPECT_FALSE(text_present());
  // A program that is gone since: its message, no text.
  write_file("QPL.cnf", state_file("GONE.QPL", 7, "GONE.TMP", 0));
  script_keys("\r");
  load_state_file();
  EXPECT_TRUE(was_shown(" Cannot find file."));
  EXPECT_FALSE(text_present());
}

TEST_F(ProgramFiles, ALinuxTextWithLineFeedsOnlyReadsAsItsLines) {
  write_file("UNIX.QPL", "DESC VARS ALL\nSTOP\n");
  script_keys("UNIX.QPL\r");
  EXPECT_EQ(load_program(), 1);
  EXPECT_EQ(text_line_count(), 3);  // the last line end gives an empty last line
  EXPECT_EQ(std::string(program_text[0].chars, program_text[0].length), "DESC VARS ALL");
  EXPECT_EQ(std::string(program_text[1].chars, program_text[1].length), "STOP");
}
