// qor_com's file and memory services: names, the prompts, opening with its
// messages, block transfers, copies and far blocks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/dos.h"
#include "library/screen.h"
#include "platform/platform.h"
#include "support/qorcom.h"

using namespace qor;
using qor_test::read_file;
using qor_test::script_keys;
using qor_test::was_shown;
using qor_test::write_file;

class FileServices : public qor_test::com_test {};

TEST_F(FileServices, DefaultExtensions) {
  struct {
    const char* path;
    const char* extension;
    bool force;
    const char* out;
    int differs;
  } cases[] = {
      {"PROG", ".QPL", false, "PROG.QPL", 1},
      {"prog.qpl", ".QPL", false, "prog.qpl", 0},
      {"PROG.QPL", ".TMP", true, "PROG.TMP", 1},
      {"PROG.QPL", ".QPL", true, "PROG.QPL", 0},
      {"PROG.X", ".QPL", false, "PROG.X", 1},
      {"a.long.name.program", ".QPL", true, "a.long.name.QPL", 1},  // the whole name is kept
      {"averyverylongname", ".BAK", false, "averyverylongname.BAK", 1},
      {"dir.d/prog", ".QPL", false, "dir.d/prog.QPL", 1},  // a dot in a directory is no extension
      {"dir.d\\prog", ".QPL", false, "dir.d\\prog.QPL", 1},
      {"data/.hidden", ".QPL", false, "data/.hidden.QPL", 1},
  };
  // The result compares the path's own extension with the wanted one and says nothing about
  // whether out was changed: "PROG.X" without force comes out as it went in and still gives 1. The
  // comparison ignores case, so "prog.qpl" against ".QPL" gives 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    char out[kNameField] = {};
    EXPECT_EQ(set_default_extension(c.path, c.extension, out, sizeof out, c.force), c.differs);
    EXPECT_STREQ(out, c.out);
  }
  // A result that does not fit is refused, not cut.
  char out[kNameField] = {};
  // Forty characters and the closing NUL just fill the 41-byte field, but with ".QPL" the name
  // needs 45 bytes, so out must stay empty.
  std::string forty(40, 'n');
  set_default_extension(forty.c_str(), ".QPL", out, sizeof out, false);
  EXPECT_STREQ(out, "");
}

TEST_F(FileServices, NamePartsAndPadding) {
  struct {
    const char* path;
    const char* name;
  } cases[] = {{"/data/PROG.QPL", "PROG.QPL"}, {"C:\\DATA\\S.QOR", "S.QOR"}, {"PROG", "PROG"}, {"dir/", ""}};
  for (const auto& c : cases) {
    char out[kNameField] = {};
    file_name_part(c.path, out, sizeof out);
    EXPECT_STREQ(out, c.name);
  }
  // The field is filled with x first, so a byte the padding left alone would show. Two letters and
  // 39 NULs make up the 41 bytes.
  char name[kNameField];
  std::memset(name, 'x', sizeof name);
  std::strcpy(name, "AB");
  pad_name_41(name);
  EXPECT_EQ(std::string(name, kNameField), "AB" + std::string(39, '\0'));
}

TEST_F(FileServices, OpeningExplainsEachDosError) {
  // An ordinary file used as a directory gives the path error, and a directory opened as a file
  // gives the access error.
  write_file("plain", "x");
  mkdir("adir", 0755);
  struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"missing.QPL", " Cannot find file."},
      {"nodir/x.QPL", " Invalid pathname."},
      {"plain/x.QPL", " Invalid pathname."},
      {"adir", " Access denied (read-only file)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each failure puts up a message that waits for a key, so one Enter has to be queued before
    // the call.
    script_keys("\r");
    // Any value but -1 will do here: it proves that a failed open overwrites the caller's handle.
    int16_t handle = 7;
    EXPECT_EQ(open_checked(handle, c.name), 1);
    EXPECT_EQ(handle, -1);
    EXPECT_TRUE(was_shown(c.message));
    // The error is used up by the message. Left set, it could be taken for a failure of the next
    // call.
    EXPECT_EQ(last_dos_error, 0);
  }
  int16_t handle = -1;
  EXPECT_EQ(open_checked(handle, "plain"), 0);
  EXPECT_EQ(file_can_open("plain"), 1);
  EXPECT_EQ(file_can_open("adir"), 0);
  close_handle(handle);
  EXPECT_EQ(handle, -1);
  close_handle(handle);  // -1 is ignored
  EXPECT_EQ(last_dos_error, 0);
}

TEST_F(FileServices, BlocksGoInPiecesAndFailuresSayWhy) {
  // 40000 is more than a signed 16-bit count can hold, so the size must be carried in a wider
  // type.
  std::string data(40000, '\0');
  // i * 7 alone repeats every 256 bytes. Adding i / 251 shifts the pattern, so byte 256 is 1 where
  // byte 0 is 0, and a piece put in the wrong place shows up.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 251);
  int16_t h = file_create("block");
  ASSERT_GE(h, 0);
  // The arguments after the buffer are the file position and the count: 40000 bytes from position
  // 10 make a file of 40010.
  EXPECT_EQ(write_file_block(h, reinterpret_cast<const uint8_t*>(data.data()), 10, 40000), 0);
  EXPECT_EQ(file_size(h), 40010);
  std::vector<uint8_t> back(40000);
  EXPECT_EQ(read_file_block(h, back.data(), 10, 40000), 0);
  EXPECT_EQ(std::string(back.begin(), back.end()), data);
  // A count of 0 succeeds without a message, so no key is queued for it.
  EXPECT_EQ(read_file_block(h, back.data(), 0, 0), 0);

  // Past the end: a short read.
  script_keys("\r");
  // The file ends at 40010, so only 10 of the 100 bytes asked for exist. A partial read counts as
  // a failure.
  EXPECT_EQ(read_file_block(h, back.data(), 40000, 100), 1);
  EXPECT_TRUE(was_shown(" Internal read error."));
  // A device that fails.
  plat::inject_io_errors(1);
  script_keys("\r");
  EXPECT_EQ(write_file_block(h, back.data(), 0, 100), 1);
  // Switched off before the file is used again, so that the close below does not meet the injected
  // error.
  plat::inject_io_errors(0);
  EXPECT_TRUE(was_shown(" Internal write error."));
  EXPECT_EQ(last_dos_error, 0);
  close_file(h);
}

TEST_F(FileServices, CopiesAndTheRenameThatFallsBackToOne) {
  std::string data(20000, '\0');
  // The period of 253 divides no power of two, so a block of such a size that is lost or copied
  // twice changes the result.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 253);
  write_file("src", data);
  int16_t s = file_open("src"), t = file_create("dst");
  // Bytes 100 to 19999 go to position 5 of the new file. The five bytes before them are never
  // written and read back as zeros.
  EXPECT_EQ(copy_range(s, 100, 19900, t, 5), 0);
  close_file(s);
  close_file(t);
  EXPECT_EQ(read_file("dst"), std::string(5, '\0') + data.substr(100));

  EXPECT_EQ(rename_or_copy("src", "moved"), 0);
  EXPECT_FALSE(qor_test::file_present("src"));
  EXPECT_EQ(read_file("moved"), data);

  // The rename never replaces: over an existing file it copies, and the old
  // file stays.
  write_file("there", "short");
  EXPECT_EQ(rename_or_copy("moved", "there"), 0);
  EXPECT_EQ(read_file("there"), data);
  EXPECT_EQ(read_file("moved"), data);
  EXPECT_EQ(copy_progress_mode_word, 0);

  // A missing source is reported as an internal error and waits for a key; it does not give the
  // "Cannot find file." text of open_checked.
  script_keys("\r");
  EXPECT_EQ(rename_or_copy("missing", "x"), 1);
  EXPECT_TRUE(was_shown(" Internal QOR error."));
  EXPECT_EQ(last_dos_error, 0);
}

TEST_F(FileServices, SameFileIsWhatTheNamesOpen) {
  mkdir("d", 0755);
  write_file("d/P.QPL", "x");
  write_file("Q.QPL", "x");
  // A hard link has a path of its own but leads to the same file, so comparing the names, however
  // normalised, could not give 1 here.
  ASSERT_EQ(link("d/P.QPL", "hard.QPL"), 0);
  struct {
    const char* a;
    const char* b;
    int same;
  } cases[] = {
      {"d/P.QPL", "d/../d/P.QPL", 1}, {"d/P.QPL", "d\\P.QPL", 1}, {"d/P.QPL", "hard.QPL", 1},
      {"d/P.QPL", "D/p.qpl", 1},      {"d/P.QPL", "Q.QPL", 0},     {"d/P.QPL", "none.QPL", 0},
      {"none.QPL", "none.QPL", 0},
  };
  // Both names must open: "none.QPL" is not even the same as itself. Backslashes and differences
  // of case are accepted on the way to the file.
  for (const auto& c : cases) EXPECT_EQ(same_file(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST_F(FileServices, TheOutputPromptProposesTheExtension) {
  // " Output file" is 12 characters long, so the label is cut before ": more".
  int label_length = 12;
  char out[40];
  std::memset(out, 'x', sizeof out);
  char current[40];
  // The current name is a 40-byte field padded with blanks and has no closing NUL, so its end must
  // be found by length.
  std::memset(current, ' ', sizeof current);
  std::memcpy(current, "C:\\DATA\\SALES.QOR", 17);
  script_keys("\r");
  // Enter accepts the proposal, in which .D has replaced .QOR: 15 characters, and NULs in the
  // other 25 bytes of out.
  EXPECT_EQ(prompt_output_file_name(current, out, " Output file: more", label_length, "DISK"), 0);
  EXPECT_EQ(std::string(out, 40), "C:\\DATA\\SALES.D" + std::string(25, '\0'));
  EXPECT_TRUE(was_shown(" Output file"));
  EXPECT_FALSE(was_shown(" Output file: more"));
  // Esc leaves the prompt with 1, which the caller must tell apart from an accepted name.
  script_keys("\x1b");
  EXPECT_EQ(prompt_output_file_name(current, out, " Output file", label_length, "DISK"), 1);
}

TEST_F(FileServices, FarBlocksComeFromTheDosArena) {
  // Taken before the first allocation and compared at the end, this shows that the freed memory is
  // whole again and not left in fragments.
  uint32_t before = largest_free_block();
  far_pointer p;
  ASSERT_EQ(far_alloc(p, 1000), 0);
  EXPECT_FALSE(is_null(p));
  std::memset(far_bytes(p), 'a', 1000);
  // Growing and shrinking both keep the bytes that fit the smaller of the two sizes. The address
  // is fetched again through p each time, since a resized block may have moved.
  ASSERT_EQ(far_realloc(p, 5000), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(far_bytes(p)), 1000), std::string(1000, 'a'));
  ASSERT_EQ(far_realloc(p, 10), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(far_bytes(p)), 10), std::string(10, 'a'));
  // far_free gives back a null pointer to store over the old one. Freeing that null pointer again
  // does nothing.
  p = far_free(p);
  EXPECT_TRUE(is_null(p));
  EXPECT_EQ(far_free(p).segment, 0);
  EXPECT_EQ(largest_free_block(), before);

  script_keys("\r");
  // Nearly 2 GB cannot come from the arena. The checked form shows its own message, waits for the
  // key and leaves p null.
  EXPECT_EQ(far_alloc_checked(p, 0x7FFFFFF0), 1);
  EXPECT_TRUE(was_shown(" Memory allocation problem."));
  EXPECT_TRUE(is_null(p));
  EXPECT_EQ(last_dos_error, 0);
}

TEST_F(FileServices, ProgressTexts) {
  int row = 3, column = 5, n = 1;
  show_progress_text(row, column, n);
  // Screen columns count from 1 and string positions from 0, so column 5 is found at index 4.
  EXPECT_EQ(qor_test::screen_row(3).substr(4, 19), "Copying the data...");
  n = 16;
  show_progress_text(row, column, n);  // none such: nothing
  EXPECT_STREQ(progress_texts[15], "Creating QOR file...");
}
