// The file chooser and the viewer launch: DOS wildcard matching, the
// directory listing into far memory, the sort, the list on the screen, the
// choice put into the field, the viewer of each extension and the quick
// view; the module side's name routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "library/chooser.h"
#include "library/dos.h"
#include "library/fields.h"
#include "library/keys.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/text.h"
#include "library/windows.h"
#include "platform/platform.h"
#include "support/fake_programs.h"
#include "support/fixture.h"

namespace {

using namespace qor;
using qor_test::read_file;
using qor_test::write_file;
// The file-name field's end-position word, as the key reader's record holds it.
using end_word_type = std::remove_pointer_t<decltype(hot_key_context_record::file_field_end)>;

// Name and extension are matched apart, split at the last dot, so "*" refuses data.qor while "*.c"
// takes a.tar.c. A "*" swallows the rest of its part, so "da*x.qor" takes dazzz.qor. A "?" may
// stand for nothing at the end of its part, as in "data?.qor", but not in the middle, so "d?ta.*"
// refuses dta.x.
TEST(DosNameMatch, WildcardsFollowDosRulesWithoutRegardToCase) {
  struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "data.qor", true},        {"*.*", "README", true},         {"*.QOR", "data.qor", true},
      {"*.QOR", "data.qorx", false},    {"*.QOR", "data", false},        {"*", "README", true},
      {"*", "data.qor", false},         {"*.", "README", true},          {"d?ta.*", "DATA.x", true},
      {"d?ta.*", "dta.x", false},       {"data?.qor", "data.qor", true},  {"da*x.qor", "dazzz.qor", true},
      {"*.q?r", "a.QOR", true},         {"*.q?r", "a.q", false},         {"*.c", "a.tar.c", true},
      {"notes.txt", "NOTES.TXT", true}, {"notes.txt", "notes.txt2", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(plat::dos_name_matches(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

// Puts three small programs in place of the viewers and points QOR at their directory. They append
// what they were started with to a log, which a test reads to learn which viewer ran and which
// path it got.
class ChooserTest : public qor_test::library_test {
 protected:
  void SetUp() override {
    library_test::SetUp();
    shared_state.screen_lines[0] = 25;
    alloc_window_save_area();
    pkg_ = dir_.path() + "/pkg";
    log_ = dir_.path() + "/log";
    std::system(("mkdir -p '" + pkg_ + "' sub empty").c_str());
    setenv("QOR", pkg_.c_str(), 1);
    for (const char* v : {"QOR_QDAT", "QOR_SV", "QOR_TV"}) qor_test::write_logging_program(pkg_, v, log_);
    launch_settings.launch_mode = 2;
  }
  // The environment belongs to the whole process, so QOR left set would point later tests at a
  // directory made for this one.
  void TearDown() override {
    unsetenv("QOR");
    library_test::TearDown();
  }
  // The names in a block after list_directory.
  static std::vector<std::string> names(uint32_t block, int count) {
    // strnlen stops at the end of the slot, so a name that fills its slot without a zero does not
    // run on into the next one.
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
      const uint8_t* p = far_ptr(block + static_cast<uint32_t>(i * kNameSlot));
      out.emplace_back(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), kNameSlot));
    }
    return out;
  }
  std::string pkg_, log_;
};

// Of the six files made here four can be listed: the hidden one and the name longer than twelve
// characters drop out. The directory dir.qor is left out too, although it matches *.qor. That
// gives 4 for the whole directory and 2 for *.QOR, a.qor and B.QOR.
TEST_F(ChooserTest, ListDirectoryRewritesPatternsAndListsNormalFilesOnly) {
  for (const char* f : {"sub/a.qor", "sub/B.QOR", "sub/c.txt", "sub/README", "sub/.hidden.qor",
                        "sub/averyverylongname.qor"})
    write_file(f, "x");
  std::system("mkdir -p sub/dir.qor");
  uint32_t block = 0;
  ASSERT_EQ(alloc_block(kNameListBytes, block), 0);
  struct {
    const char* pattern;
    const char* rewritten;
    int count;
  } cases[] = {
      {"sub/                         ", "sub/*.*", 4},  // a blank-padded directory
      {"sub/FULL.QOR", "sub/*.QOR", 2},                // the extension of a full name
      {"SUB/*.qor", "SUB/*.qor", 2},                   // a directory found whatever its case
      {"sub/*", "sub/*", 1},                           // only names without an extension
      {"empty/", "empty/*.*", 0},
      {"nothere/x.qor", "nothere/*.qor", 0},
      {"1:x.qor", "1:*.qor", kListBadDrive},
      {"c:\\x.qor", "c:\\*.qor", 0},  // a drive letter is a path Linux has not got
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    char pattern[kPatternLength + 1] = {};
    std::strcpy(pattern, c.pattern);
    // The answer is a count or one of the error codes; a missing directory counts as 0 names, the
    // same as an empty one.
    EXPECT_EQ(list_directory(pattern, block, kNameListBytes), c.count);
    EXPECT_STREQ(pattern, c.rewritten);
  }
  char pattern[kPatternLength + 1] = "sub/*.qor";
  ASSERT_EQ(list_directory(pattern, block, kNameListBytes), 2);
  std::vector<std::string> got = names(block, 2);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"B.QOR", "a.qor"})) << "no directory, no hidden file, no name over 12";
  // A block without room for every name.
  std::strcpy(pattern, "sub/*.*");
  // Four names match but the size given holds three slots, so the answer is kListFull and not a
  // short count.
  EXPECT_EQ(list_directory(pattern, block, 3 * kNameSlot), kListFull);
}

TEST_F(ChooserTest, SortIsByteOrderAndComplete) {
  uint32_t block = 0;
  ASSERT_EQ(alloc_block(kNameListBytes, block), 0);
  auto fill = [&](const std::vector<std::string>& v) {
    for (size_t i = 0; i < v.size(); ++i)
      store_list_name(v[i].c_str(), far_ptr(block + static_cast<uint32_t>(i * kNameSlot)));
  };
  std::vector<std::string> v{"b.qor", "B.QOR", "AB", "A", "a", "ABC.X", "Z"};
  fill(v);
  // sort_names counts its elements from 1, so the address passed lies one slot before the first
  // name and element 1 is at block itself.
  sort_names(static_cast<int>(v.size()), block - kNameSlot, kNameSlot);
  EXPECT_EQ(names(block, static_cast<int>(v.size())),
            (std::vector<std::string>{"A", "AB", "ABC.X", "B.QOR", "Z", "a", "b.qor"}));

  // Every count, including the powers of two where the passes change.
  std::mt19937 rng(7);
  for (int count = 1; count <= 70; ++count) {
    std::vector<std::string> w;
    // Numbers below 1000 allow duplicates and names of different length, such as n7 and n70. The
    // fixed seed makes a count that fails do so again in the next run.
    for (int i = 0; i < count; ++i) w.push_back("n" + std::to_string(rng() % 1000));
    fill(w);
    sort_names(count, block - kNameSlot, kNameSlot);
    std::vector<std::string> expected = w;
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(names(block, count), expected) << count;
  }
}

TEST_F(ChooserTest, ViewerByExtensionGetsTheWholePath) {
  struct {
    std::string name;
    const char* viewer;
  } cases[] = {
      {"data.QOR", "QOR_QDAT"},
      {"sel.sel", "QOR_SV"},
      {"notes.txt", "QOR_TV"},
      {"README", "QOR_TV"},
      {"a.qor/README", "QOR_TV"},  // the extension is the file's, not its directory's
      {"/a/rather/long/directory/path/that/passes/forty/one/x.qor", "QOR_QDAT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The logging programs append, so the old log has to go or the comparison would see the
    // launches of earlier rounds too.
    std::remove(log_.c_str());
    std::string padded = c.name + "      ";
    EXPECT_EQ(launch_viewer(padded.c_str(), static_cast<int>(padded.size())), 0);
    EXPECT_EQ(read_file(log_), std::string(c.viewer) + " 1 " + c.name + "\n");
  }
  // qor_mat starts its viewers directly and wants 128,000 bytes.
  variant.build = side::module;
  variant.has_xspawn = false;
  // Memory is counted in 16-byte paragraphs: 7999 of them are 127,984 bytes, just short, and 8000
  // are exactly 128,000.
  plat::mem_reset(7999);
  EXPECT_EQ(launch_viewer("x.qor", 5), 1);
  plat::mem_reset(8000);
  EXPECT_EQ(launch_viewer("x.qor", 5), 0);
}

// The window grows upward with the number of names. For 13 its top is row 21, leaving rows 22 to
// 24 above the key help in row 25; 200 names push the top to row 1. The table counts rows from 1,
// the screen vector from 0.
TEST_F(ChooserTest, ListWindowSizeFollowsTheNumberOfNames) {
  struct {
    int files;
    int top;
  } cases[] = {{13, 21}, {200, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.files);
    std::system("rm -rf many && mkdir many");
    // Starting at 1000 keeps the numbers four digits wide, so byte order is number order and
    // f1000.txt comes first.
    for (int i = 0; i < c.files; ++i) write_file("many/f" + std::to_string(1000 + i) + ".txt", "x");
    std::memset(path_settings.data_path, ' ', 30);
    std::memcpy(path_settings.data_path, "many/", 5);
    qor_test::script_keys("\x1b");
    // With no file-name field set, Esc answers 0; from a field it answers 2.
    EXPECT_EQ(file_list_browser(), 0);
    const auto& screen = qor_test::screens_at_waits().front();
    // The top frame, with the title " many/*.* " centred on it.
    EXPECT_EQ(static_cast<uint8_t>(screen[c.top - 1][0]), 0xC9) << screen[c.top - 1];
    EXPECT_NE(screen[c.top - 1].find(" many/*.* "), std::string::npos);
    if (c.top > 1) {
      EXPECT_EQ(static_cast<uint8_t>(screen[c.top - 2][0]), 0);  // nothing above the window
    }
    EXPECT_NE(screen[24].find(" <space>-review/edit "), std::string::npos);
    EXPECT_NE(screen[c.top].find("f1000.txt"), std::string::npos);
    EXPECT_EQ(interrupt_mode, 1);
    EXPECT_EQ(window_stack.depth, 1) << "every window closed";
  }
}

TEST_F(ChooserTest, EnterPutsTheChosenNameIntoTheField) {
  write_file("sub/one.qor", "x");
  write_file("sub/two.qor", "x");
  char text[42];
  std::memset(text, ' ', 41);
  std::memcpy(text, "sub/*.qor", 9);
  end_word_type end_word = 10;
  hot_key_context.field_text = text;
  hot_key_context.field_length = 40;
  hot_key_context.file_field_end = &end_word;
  qor_test::script_keys(std::string("\0\x4d\r", 3));  // Right to the second name, Enter
  EXPECT_EQ(file_list_browser(), 1);
  EXPECT_EQ(std::string(text, 40), "sub/two.qor" + std::string(29, ' '));
  EXPECT_EQ(end_word, 12);
  EXPECT_NE(qor_test::screens_at_waits().front()[24].find(" <cr>-load  <space>-review/edit "), std::string::npos);

  // Esc from a file-name field.
  qor_test::script_keys("\x1b");
  EXPECT_EQ(file_list_browser(), 2);
  hot_key_context = hot_key_context_record{};
}

TEST_F(ChooserTest, ANameThatDoesNotFitTheFieldIsRefused) {
  std::string dir = "d2345678901234567890123456789/";  // 30 characters
  std::system(("mkdir -p " + dir).c_str());
  write_file(dir + "twelve.chars", "x");  // 30 + 12 > 39 positions
  char text[40];
  std::memset(text, ' ', sizeof text);
  std::string field = dir + "*.*";
  std::memcpy(text, field.data(), field.size());
  int end = static_cast<int>(field.size()) + 1;
  tone_factor = 1.0f;
  long tones = plat::tone_count();
  // Enter on the name is refused and the list stays open, so a second key, Esc, is needed to
  // leave; that gives the 2.
  qor_test::script_keys("\r\x1b");
  EXPECT_EQ(field_chooser(text, 40, end), 2);
  EXPECT_GT(plat::tone_count(), tones) << "the refusal beeps";
  EXPECT_EQ(std::string(text, field.size()), field) << "the field is left alone";
}

// F1 in a field shorter than the chooser's 40 positions: a name that fits is
// put in and blanked to the field's end, one that does not is refused; the
// bytes after the field are never written.
TEST_F(ChooserTest, F1KeepsTheChosenNameWithinAShortField) {
  write_file("sub/a.qor", "x");
  write_file("sub/longname.qor", "x");  // "sub/longname.qor" is 16 > 12 positions
  constexpr int kField = 12;
  const std::string start = "sub/*.*     ";
  struct {
    const char* name;
    std::string keys;
    std::string field;
    bool beeps;
  } const cases[] = {
      {"fits", std::string("\0\x3b\r", 3), "sub/a.qor   ", false},
      {"too long", std::string("\0\x3b\0\x4d\r\x1b\x1b", 7), start, true},
  };
  tone_factor = 1.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = start + std::string(40, '#');  // what follows the field
    int end = 8, mode = 0, key = 0, cursor = 1;
    hot_key_context.file_field_end = &end;
    long tones = plat::tone_count();
    qor_test::script_keys(c.keys);
    edit_field(mode, key, 5, 10, text.data(), kField, kField, cursor, end);
    EXPECT_EQ(text.substr(0, kField), c.field);
    EXPECT_EQ(text.substr(kField), std::string(40, '#')) << "nothing is written past the field";
    EXPECT_EQ(plat::tone_count() > tones, c.beeps);
  }
  hot_key_context = hot_key_context_record{};
}

TEST_F(ChooserTest, NoListGivesItsMessage) {
  struct {
    const char* field;
    const char* message;
  } cases[] = {
      {"empty/*.*", " No specified files or invalid path."},
      {"1:*.*", " Wrong disk spec. or invalid path."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    char text[41];
    std::memset(text, ' ', sizeof text);
    std::memcpy(text, c.field, std::strlen(c.field));
    int end = static_cast<int>(std::strlen(c.field)) + 1;
    end_word_type word = 0;
    auto* marker = &word;
    // The value of the word does not matter; what is checked is that the same pointer is back in
    // the context after the message.
    hot_key_context.file_field_end = marker;
    qor_test::script_keys("x");
    EXPECT_EQ(field_chooser(text, 41, end), 2);
    ASSERT_EQ(qor_test::screens_at_waits().size(), 1u);
    const auto& screen = qor_test::screens_at_waits().front();
    bool shown = false;
    for (const std::string& row : screen) shown = shown || row.find(c.message) != std::string::npos;
    EXPECT_TRUE(shown);
    EXPECT_EQ(hot_key_context.file_field_end, marker) << "the marker comes back after the message";
    EXPECT_EQ(window_stack.depth, 1);
  }
  hot_key_context = hot_key_context_record{};
}

TEST_F(ChooserTest, ThousandsOfFilesFillTheListAndSaySo) {
  // One shell makes all 2000 files in a loop. They are more than the list can take, so a message
  // comes instead of the names.
  std::system("mkdir -p lots && cd lots && i=0; while [ $i -lt 2000 ]; do : > f$i.dat; i=$((i+1)); done");
  std::memset(path_settings.data_path, ' ', 30);
  std::memcpy(path_settings.data_path, "lots/", 5);
  qor_test::script_keys("x");
  EXPECT_EQ(file_list_browser(), 2);
  const auto& screen = qor_test::screens_at_waits().front();
  bool shown = false;
  for (const std::string& row : screen) shown = shown || row.find(" This option is not available now.") != std::string::npos;
  EXPECT_TRUE(shown);
}

TEST_F(ChooserTest, SpaceShowsTheFileAndTheListGoesOn) {
  write_file("sub/notes.txt", "x");
  write_file("sub/zz.sel", "x");
  std::memset(path_settings.data_path, ' ', 30);
  std::memcpy(path_settings.data_path, "sub/", 4);
  // Five bytes, four keys: Space on notes.txt, Right as two bytes, Space on zz.sel, Esc. The list
  // has to take keys again after the first viewer ends, or the log would lack its second line.
  qor_test::script_keys(std::string(" \0\x4d \x1b", 5));
  EXPECT_EQ(file_list_browser(), 0);
  EXPECT_EQ(read_file(log_), "QOR_TV 1 sub/notes.txt\nQOR_SV 1 sub/zz.sel\n");
}

TEST_F(ChooserTest, AViewerThatFailsOrIsMissingIsReported) {
  write_file("sub/a.txt", "x");
  std::memset(path_settings.data_path, ' ', 30);
  std::memcpy(path_settings.data_path, "sub/", 4);
  for (int failing : {0, 1}) {
    SCOPED_TRACE(failing);
    if (failing == 0)
      qor_test::write_logging_program(pkg_, "QOR_TV", log_, 3);  // exits non-zero
    else
      std::remove((pkg_ + "/QOR_TV").c_str());  // missing
    // Space starts the viewer, x dismisses the message and Esc leaves the list. That makes three
    // waits, with the message on the screen at the middle one, waits[1].
    qor_test::script_keys(" x\x1b");
    EXPECT_EQ(file_list_browser(), 0);
    const auto& waits = qor_test::screens_at_waits();
    ASSERT_EQ(waits.size(), 3u);
    bool shown = false;
    for (const std::string& row : waits[1]) shown = shown || row.find(" QOR: VIEWER cannot be loaded") != std::string::npos;
    EXPECT_TRUE(shown);
  }
}

TEST_F(ChooserTest, QuickViewStartsTheViewerOfTheTypedName) {
  install_chooser_hooks();
  write_file("report.txt", "x");
  qor_test::script_keys("report.txt\r");
  quick_view_prompt();
  EXPECT_EQ(read_file(log_), "QOR_TV 1 report.txt\n");
  const auto& first = qor_test::screens_at_waits().front();
  EXPECT_NE(first[1].find(" Enter file name to view "), std::string::npos);
  EXPECT_NE(first[3].find(" F1-expand global file name "), std::string::npos);
  EXPECT_NE(first[2].find("*.qor"), std::string::npos) << "the default name";
  EXPECT_EQ(hot_key_context.file_field_end, nullptr);
  EXPECT_EQ(window_stack.depth, 1);

  // A data file named but not yet checked is the default; Esc starts nothing.
  std::remove(log_.c_str());
  shared_state.data_file_state = 3;
  set_field(shared_state.data_file_name, 40, "mydata.qor");
  qor_test::script_keys("\x1b");
  quick_view_prompt();
  EXPECT_NE(qor_test::screens_at_waits().front()[2].find("mydata.qor"), std::string::npos);
  EXPECT_FALSE(qor_test::file_present(log_));

  // A wildcard and Enter goes through the chooser, whose choice is viewed.
  write_file("pick.sel", "x");
  shared_state.data_file_state = 1;
  // The first Enter sends the pattern to the chooser, the second takes the only match, pick.sel;
  // the viewer then starts without a further key.
  qor_test::script_keys("*.sel\r\r");
  quick_view_prompt();
  EXPECT_EQ(read_file(log_), "QOR_SV 1 pick.sel\n");
}

TEST(ChooserNames, SmallRoutines) {
  // The extension is what follows the last dot of the file name, in upper case. A dot in a
  // directory name does not count, so dir.x/name has none.
  EXPECT_EQ(file_extension("dir.x/name.qor"), "QOR");
  EXPECT_EQ(file_extension("dir.x/name"), "");
  EXPECT_EQ(file_extension("a.tar.Gz"), "GZ");
  EXPECT_EQ(trimmed_length("ab  \0\0", 6), 2);
  EXPECT_EQ(trimmed_length("      ", 6), 0);
  uint16_t offset = 0, segment = 0;
  // The offset keeps the low four bits and the segment takes the rest: 0x1234 * 16 + 5 is 0x12345
  // again.
  split_linear(0x12345, offset, segment);
  EXPECT_EQ(offset, 5);
  EXPECT_EQ(segment, 0x1234);
  EXPECT_TRUE(is_drive_letter('C'));
  EXPECT_FALSE(is_drive_letter('c'));

  struct {
    const char* name;
    int declared;
    const char* after;
    int end;
  } dots[] = {
      {"DATA    ", 8, "DATA.   ", 6},  // a dot written after the name
      {"DATA.QOR", 8, "DATA.QOR", 6},  // cut after its dot
      {"AB.C    ", 8, "AB.C    ", 4},
      {"        ", 8, "        ", 1},  // empty: nothing more
      {"ABCDEFGH", 8, "ABCDEFGH", 9},  // no room for the dot
  };
  // The end counts from 1 and points just past the dot: the dot of DATA. is character 5, so the
  // end is 6. Without room for a dot it is one past the declared length, 9 for eight characters.
  for (const auto& d : dots) {
    char name[16] = {};
    std::memcpy(name, d.name, 8);
    int end = 0;
    stem_with_dot(name, d.declared, end);
    EXPECT_EQ(std::string(name, 8), d.after) << d.name;
    EXPECT_EQ(end, d.end) << d.name;
  }
  int out = 0;
  name_stem_length("DATA.QOR    ", out, 12);
  EXPECT_EQ(out, 6);
  name_stem_length("A", out, 1);
  EXPECT_EQ(out, 1);
}

TEST_F(ChooserTest, ModuleSideRefusesABadNameWithItsMessage) {
  variant.build = side::module;
  char name[42];
  std::memset(name, ' ', 41);
  name[41] = 0;
  std::memcpy(name, "a~b", 3);
  qor_test::script_keys("x");
  EXPECT_EQ(check_typed_file_name(name), 1);
  EXPECT_EQ(qor_test::screens_at_waits().front()[24].substr(0, 24), " invalid file name: a~b ");
  std::memset(name, ' ', 41);
  std::memcpy(name, "good", 4);
  EXPECT_EQ(check_typed_file_name(name), 0);
  // A valid name without an extension gets .QOR written into the blanks behind it.
  EXPECT_EQ(std::string(name, 8), "good.QOR");
}

}  // namespace
