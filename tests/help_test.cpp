#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/dos.h"
#include "library/help.h"
#include "library/keys.h"
#include "library/module_table.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/windows.h"
#include "support/fixture.h"
#include "support/isolation.h"
#include "tools/hlp_writer.h"

using namespace qor;
using qor_test::screen_row;
using qor_test::screens_at_waits;
using qor_test::script_keys;
using qor_test::write_file;

namespace {

// Function and paging keys are two bytes, a NUL and a scan code. The length 2 is needed because a
// string made from the bare literal would stop at the NUL and be empty.
const std::string kEsc = "\x1b", kEnter = "\r";
const std::string kPgUp("\0\x49", 2), kPgDn("\0\x51", 2), kF1("\0\x3B", 2), kF6("\0\x40", 2);
const std::string kF8("\0\x42", 2);

// A help line as stored: 80 characters and CR LF.
std::string stored(const std::string& text) {
  std::string s = text;
  s.resize(80, ' ');
  return s + "\r\n";
}

// A module help file of pages whose first lines begin with HELP, written
// by the package's own help writer.
std::string module_file(const std::vector<std::vector<std::string>>& pages) {
  // The writer adds the mark that closes the last page, so callers pass just the pages; a test
  // that needs an unclosed page cuts the bytes afterwards.
  qor_tools::help_source source;
  source.pages = pages;
  return qor_tools::encode_help(source);
}

std::vector<std::string> page_lines(const std::string& title, int lines) {
  std::vector<std::string> page{"HELP " + title};
  for (int i = 2; i <= lines; ++i) page.push_back(title + " line " + std::to_string(i));
  return page;
}

// Strips NUL as well as blanks from the end, so a row compares equal whichever of the two fills
// its unused cells.
std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == 0)) s.pop_back();
  return s;
}

// Binary mode keeps CR LF and other bytes as they are for the exact comparison. A file that cannot
// be opened gives an empty string.
std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

}  // namespace

class Help : public qor_test::library_test {
 protected:
  void SetUp() override {
    library_test::SetUp();
    load_command_language_data();
    load_program_table(false);
    program_code = 27;
    qor_test::screen_as_started();
    // Something for the viewer to cover and give back.
    put_text_at(3, 1, 14, "under the help");
  }
  // Runs the viewer over the keys; the screens at every key wait.
  const std::vector<std::vector<std::string>>& run(int16_t start, const std::string& keys) {
    script_keys(keys);
    help_viewer(start);
    return screens_at_waits();
  }
  static std::string general_status() { return kGeneralHelpStatus; }
  static std::string module_status(const char* tag) {
    std::string s = kModuleHelpStatus;
    s.replace(1, 3, tag);
    return s;
  }
};

// Six keys give six screens, and at[i] is the screen after the i-th key: F6 goes to page 6, PgDn
// stays, PgUp goes to 5, F1 to 1, and the last PgUp stays. The final Esc leaves no screen of its
// own.
TEST_F(Help, GeneralHelpPagesByFunctionKeysAndPaging) {
  std::string file;
  for (int p = 1; p <= 6; ++p)
    for (int l = 1; l <= 24; ++l) file += stored("general " + std::to_string(p) + "." + std::to_string(l));
  // The general help has no marks between its pages; they are found by size alone, six of 1968
  // bytes, so a wrong total would shift every page.
  ASSERT_EQ(file.size(), 6u * 1968u);
  write_file("QOR.HLP", file);
  const auto& at = run(0, kF6 + kPgDn + kPgUp + kF1 + kPgUp + kEsc);
  ASSERT_EQ(at.size(), 6u);
  EXPECT_EQ(trimmed(at[0][0]), "general 1.1");
  EXPECT_EQ(trimmed(at[0][24]), general_status().substr(0, general_status().size()));
  EXPECT_EQ(trimmed(at[1][0]), "general 6.1");
  EXPECT_EQ(trimmed(at[1][23]), "general 6.24") << "F6 shows the file's last 24 lines";
  EXPECT_EQ(trimmed(at[2][0]), "general 6.1") << "PgDn on page 6 stays there";
  EXPECT_EQ(trimmed(at[3][0]), "general 5.1");
  EXPECT_EQ(trimmed(at[4][0]), "general 1.1");
  EXPECT_EQ(trimmed(at[5][0]), "general 1.1") << "PgUp on page 1 stays there";
  EXPECT_EQ(trimmed(screen_row(3)), "under the help") << "the screen comes back";
  // A handle of -1 means that the viewer has closed its file.
  EXPECT_EQ(unit_table.handle[kHelpUnit], -1);
}

// A page counts once something closes it: the next HELP line, the final mark, or its 24th line.
// The second case keeps 8 lines of 82 bytes, the 5 of page one and the 3 of page two, and so loses
// the final mark; page two stays open and the count is 1. A full page followed by the mark is
// still one page, not two.
TEST_F(Help, ModulePagesCountOnlyWhenTheyEnd) {
  struct {
    const char* what;
    std::string file;
    int pages;
  } cases[] = {
      {"three pages and a final mark", module_file({page_lines("one", 5), page_lines("two", 24), page_lines("three", 3)}),
       3},
      {"a last page without an end",
       module_file({page_lines("one", 5), page_lines("two", 3)}).substr(0, static_cast<size_t>(8 * 82)), 1},
      {"ten lines, no mark", [] {
         std::string f;
         for (int i = 1; i <= 10; ++i) f += stored("plain " + std::to_string(i));
         return f;
       }(),
       0},
      {"a full page of 24 followed by the end mark", module_file({page_lines("one", 24)}), 1},
      {"an empty file", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("COM.HLP", c.file);
    // The scan works on an open handle, and each case closes its own before the next one rewrites
    // the file.
    int16_t h = file_open("COM.HLP");
    EXPECT_EQ(scan_help_pages(h), c.pages);
    file_close(h);
  }
}

TEST_F(Help, DigitKeysReachCountedPagesOnly) {
  write_file("COM.HLP", module_file({page_lines("one", 5), page_lines("two", 24), page_lines("three", 3)}));
  // The 4 has no page, so screen 2 must equal screen 1. The std::string in the middle is what lets
  // + join the literals.
  const auto& at = run(1, "3" + std::string("4") + "2" + kEsc);
  ASSERT_EQ(at.size(), 4u);
  EXPECT_EQ(trimmed(at[0][0]), "HELP one");
  EXPECT_EQ(trimmed(at[0][4]), "one line 5");
  EXPECT_EQ(trimmed(at[0][5]), "") << "rows below the page are cleared";
  EXPECT_EQ(trimmed(at[0][24]), trimmed(module_status("COM")));
  EXPECT_EQ(trimmed(at[1][0]), "HELP three");
  EXPECT_EQ(trimmed(at[1][3]), "") << "the final mark is not shown";
  EXPECT_EQ(trimmed(at[2][0]), "HELP three") << "4 is above the pages";
  EXPECT_EQ(trimmed(at[3][0]), "HELP two");
  EXPECT_EQ(trimmed(at[3][23]), "two line 24");
}

// A start beyond the end opens the last page: 7 with two pages shows page 2.
TEST_F(Help, StartPageIsClampedToThePages) {
  write_file("COM.HLP", module_file({page_lines("one", 2), page_lines("two", 2)}));
  const auto& at = run(7, kEsc);
  EXPECT_EQ(trimmed(at[0][0]), "HELP two");
}

// The scan counts 0 pages here, yet the viewer must treat the file as having a first page. PgDn,
// PgUp and 1 all leave that page and the status line unchanged.
TEST_F(Help, AFileWithoutPagesStillShowsItsFirstPage) {
  std::string f;
  for (int i = 1; i <= 10; ++i) f += stored("plain " + std::to_string(i));
  write_file("COM.HLP", f);
  const auto& at = run(1, kPgDn + kPgUp + "1" + kEsc);
  ASSERT_EQ(at.size(), 4u);
  for (const auto& screen : at) {
    EXPECT_EQ(trimmed(screen[0]), "plain 1");
    EXPECT_EQ(trimmed(screen[9]), "plain 10");
    EXPECT_EQ(trimmed(screen[24]), trimmed(module_status("COM")));
  }
}

// A digit reaches page 9 at most, so PgDn covers the rest: five presses lead from 9 to 14 and the
// sixth must stay there. With the first screen and the 9 that makes eight waits.
TEST_F(Help, ThePageTableGrowsWithTheFile) {
  std::vector<std::vector<std::string>> pages;
  for (int p = 1; p <= 14; ++p) pages.push_back(page_lines("p" + std::to_string(p), 3));
  write_file("COM.HLP", module_file(pages));
  std::string keys = "9";
  for (int i = 0; i < 6; ++i) keys += kPgDn;
  const auto& at = run(1, keys + kEsc);
  EXPECT_EQ(help_state.pages, 14);
  ASSERT_EQ(at.size(), 8u);
  EXPECT_EQ(trimmed(at[1][0]), "HELP p9");
  EXPECT_EQ(trimmed(at[6][0]), "HELP p14");
  EXPECT_EQ(trimmed(at[7][0]), "HELP p14") << "PgDn stops at the last page";
}

TEST_F(Help, LineEndsAndLongLines) {
  // 85 characters and no line end in the first 81 bytes; then LF-only
  // lines, a CR LF pair, an LF CR pair and an empty line of two CRs.
  std::string long_line(85, 'x');
  // Marks the 81st character, the first that no longer fits in a row of 80, so the second row
  // shows exactly where the break falls.
  long_line[80] = 'y';
  // After "pair" come LF CR CR CR. Taken two at a time, the first pair ends the row and the second
  // makes one empty row, which puts "after" on row 6; counting each byte as a line end would push
  // it further down.
  std::string f = long_line + "\r\n" + "lf only\n" + "next\n" + "pair\n\r" + "\r\rafter" + std::string(200, ' ');
  write_file("QOR.HLP", f);
  const auto& at = run(0, kEsc);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_EQ(at[0][0], std::string(80, 'x'));
  EXPECT_EQ(trimmed(at[0][1]), "yxxxx") << "the rest continues on the next row";
  EXPECT_EQ(trimmed(at[0][2]), "lf only");
  EXPECT_EQ(trimmed(at[0][3]), "next");
  EXPECT_EQ(trimmed(at[0][4]), "pair");
  EXPECT_EQ(trimmed(at[0][5]), "") << "two CRs in a row are one line end";
  EXPECT_EQ(trimmed(at[0][6]), "after");
}

// The bytes must land in the screen cells as they are: an Esc or a bell in the text is a character
// to show, not a command.
TEST_F(Help, ControlBytesAreShownAsGlyphs) {
  std::string text = "a\x01\x02\x1b\x07z";
  write_file("QOR.HLP", stored(text) + std::string(82, ' '));
  const auto& at = run(0, kEsc);
  EXPECT_EQ(at[0][0].substr(0, 6), text);
}

// The blanks make the general file longer than one page of 1968 bytes.
TEST_F(Help, EnterSwitchesBetweenTheGeneralAndTheModuleHelp) {
  write_file("QOR.HLP", stored("general") + std::string(82 * 30, ' '));
  write_file("COM.HLP", module_file({page_lines("module", 2)}));
  const auto& at = run(1, kEnter + kEnter + kEsc);
  ASSERT_EQ(at.size(), 3u);
  EXPECT_EQ(trimmed(at[0][0]), "HELP module");
  EXPECT_EQ(trimmed(at[1][0]), "general");
  EXPECT_EQ(trimmed(at[1][24]), trimmed(general_status()));
  EXPECT_EQ(trimmed(at[2][0]), "HELP module");
}

// Started at 0, the viewer has no module help to change to. The blank answers the message, and the
// general page must then be back, with the mode unchanged, for Esc to end.
TEST_F(Help, EnterWithoutAProgramSaysSoAndStaysInTheGeneralHelp) {
  write_file("QOR.HLP", stored("general") + std::string(82 * 30, ' '));
  const auto& at = run(0, kEnter + " " + kEsc);
  ASSERT_EQ(at.size(), 3u);
  bool shown = false;
  for (const auto& row : at[1]) shown = shown || row.find("Program not selected.") != std::string::npos;
  EXPECT_TRUE(shown);
  EXPECT_EQ(trimmed(at[2][0]), "general");
  EXPECT_EQ(help_state.mode, 0);
}

// One key is enough: it dismisses the message, and the viewer ends by itself without an Esc.
// Running both starts in turn also shows that the first failure leaves no open file, error code or
// window behind for the second.
TEST_F(Help, AMissingFileIsReportedAndTheScreenComesBack) {
  for (int16_t start : {int16_t{0}, int16_t{1}}) {
    const auto& at = run(start, " ");
    ASSERT_EQ(at.size(), 1u);
    bool shown = false;
    for (const auto& row : at[0]) shown = shown || row.find(" Help file not found") != std::string::npos;
    EXPECT_TRUE(shown);
    EXPECT_EQ(trimmed(screen_row(3)), "under the help");
    EXPECT_EQ(unit_table.handle[kHelpUnit], -1);
    EXPECT_EQ(last_dos_error, 0);
    EXPECT_EQ(window_stack.depth, 1);
  }
}

// Only a regular file is a help file: a device is "not found", whichever
// help it stands for.
TEST_F(Help, ADeviceNamedAsAHelpFileIsNotFound) {
  // Opening the link would succeed, so the refusal has to come from the type of the file and not
  // from a failed open.
  std::filesystem::create_symlink("/dev/null", "QOR.HLP");
  std::filesystem::create_symlink("/dev/null", "COM.HLP");
  for (int16_t start : {int16_t{0}, int16_t{1}}) {
    SCOPED_TRACE(start);
    const auto& at = run(start, " ");
    ASSERT_EQ(at.size(), 1u);
    bool shown = false;
    for (const auto& row : at[0]) shown = shown || row.find(" Help file not found") != std::string::npos;
    EXPECT_TRUE(shown);
    EXPECT_EQ(unit_table.handle[kHelpUnit], -1);
    EXPECT_EQ(window_stack.depth, 1);
  }
}

// The page scan stops at the page table's end: a file of more pages (or a
// file of gigabytes, whose positions do not fit 32 bits) is scanned only
// that far, at once.
TEST_F(Help, ThePageScanStopsAtThePageTable) {
  std::vector<std::vector<std::string>> pages;
  for (int p = 1; p <= kHelpPageTablePages + 6; ++p) pages.push_back(page_lines("page " + std::to_string(p), 3));
  write_file("COM.HLP", module_file(pages));
  int16_t h = file_open("COM.HLP");
  EXPECT_EQ(scan_help_pages(h), kHelpPageTablePages);
  // The table holds one position more than there are pages: the extra entry is where the last page
  // ends.
  EXPECT_EQ(help_state.page_starts.size(), static_cast<size_t>(kHelpPageTablePages + 1));
  file_close(h);

  // 3 GiB of NUL bytes, without a line end or a HELP line: the pages of 24
  // lines of 80 characters would go on past 2 GiB.
  {
    std::ofstream big("BIG.HLP", std::ios::binary);
  }
  // Setting the size writes no data, so on a file system with sparse files the 3 GiB take almost
  // no room or time.
  std::filesystem::resize_file("BIG.HLP", 3ull << 30);
  h = file_open("BIG.HLP");
  ASSERT_NE(h, -1);
  EXPECT_EQ(scan_help_pages(h), kHelpPageTablePages);
  // Without line ends a row is 80 bytes and not 82, so each page advances by 1920. The product is
  // formed in 64 bits.
  EXPECT_EQ(help_state.page_starts.back(), int64_t{kHelpPageTablePages} * 24 * 80);
  file_close(h);
  std::filesystem::remove("BIG.HLP");

  // The viewer pages through the counted pages only.
  std::string keys;
  // Three more presses than there are pages; with the first screen and the wait that Esc answers,
  // the waits are the table size plus 4. COM.HLP still holds six pages more than the table.
  for (int i = 0; i < kHelpPageTablePages + 3; ++i) keys += kPgDn;
  const auto& at = run(1, keys + kEsc);
  ASSERT_EQ(at.size(), static_cast<size_t>(kHelpPageTablePages + 4));
  EXPECT_EQ(trimmed(at.back()[0]), "HELP page " + std::to_string(kHelpPageTablePages));
}

// A help file the user may read but not write is shown (the package
// directory is owned by someone else).
TEST_F(Help, AReadOnlyHelpFileIsShown) {
  std::string why;
  // Needs a mount namespace, which not every system grants, so the test is skipped there with the
  // reason.
  if (!qor_test::mount_namespaces_available(why)) GTEST_SKIP() << why;
  std::filesystem::create_directory("pkg");
  write_file("pkg/COM.HLP", module_file({page_lines("read only", 4)}));
  std::string dir = std::filesystem::absolute("pkg").string();
  setenv("QOR", dir.c_str(), 1);
  // A child process makes the directory read-only, so the mount does not touch the tests that
  // follow. Its outcome comes back as a number: 90 when the mount failed, 1 for a wrong count of
  // screens, 2 for a wrong page.
  int failed = qor_test::in_child([&] {
    std::string reason;
    if (!qor_test::make_read_only(dir, reason)) return 90;
    const auto& at = run(1, kEsc);
    if (at.size() != 1) return 1;
    return trimmed(at[0][0]) == "HELP read only" ? 0 : 2;
  });
  // The environment belongs to the whole process; left set, it would point later tests at this
  // directory.
  unsetenv("QOR");
  EXPECT_EQ(failed, 0);
}

// On this side the report stands in row 24 together with its prompt, whereas the tests above
// accept it in any row.
TEST_F(Help, TheModuleSideReportsOnTheMessageLine) {
  variant.build = side::module;
  program_code = 28;
  const auto& at = run(1, " ");
  ASSERT_EQ(at.size(), 1u);
  EXPECT_NE(at[0][24].find(" Help file not found"), std::string::npos);
  EXPECT_NE(at[0][24].find("Press any key"), std::string::npos);
}

// Two files share the name and differ in their title, so the first row tells which directory was
// used: the one named by QOR, not the current one.
TEST_F(Help, TheAdvisorLooksOnlyInThePackageDirectory) {
  variant.advisor = true;
  program_code = 26;
  std::filesystem::create_directory("pkg");
  write_file("pkg/ADV.HLP", module_file({page_lines("advisor", 2)}));
  write_file("ADV.HLP", module_file({page_lines("here", 2)}));
  setenv("QOR", "pkg", 1);
  const auto& at = run(1, kEsc);
  EXPECT_EQ(trimmed(at[0][0]), "HELP advisor");
  EXPECT_EQ(trimmed(at[0][24]), trimmed(module_status("ADV")));
  unsetenv("QOR");
}

TEST_F(Help, F8RunsTheDosCommandDialogAndShowsThePageAgain) {
  // Static so that the lambda can count without a capture; set to 0 each time because a static
  // keeps its value when the test is repeated in one process.
  static int calls;
  calls = 0;
  help_shell_command = [](int16_t& cursor, int16_t& end, char*) {
    ++calls;
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(end, 1);
    // Row 5 here is at[1][4] below, since put_text_at counts rows from 1. The page has two lines,
    // so that row must be blank again after the dialog.
    put_text_at(5, 1, 5, "shell");
  };
  write_file("COM.HLP", module_file({page_lines("one", 2)}));
  const auto& at = run(1, kF8 + kEsc);
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_EQ(trimmed(at[1][0]), "HELP one");
  EXPECT_EQ(trimmed(at[1][4]), "") << "the page is drawn again over the dialog";
}

// The package's own help files, made at build time from data/help: the
// viewer finds every page the sources hold.
TEST_F(Help, ThePackageHelpFilesHoldTheirSourcePages) {
  const std::string pkg = std::string(QOR_BUILD_DIR) + "/pkg/";
  for (const char* name : {"QOR", "COM", "MAT", "ADV", "CUS"}) {
    SCOPED_TRACE(name);
    const std::string built = pkg + name + ".HLP";
    if (!std::filesystem::exists(built)) GTEST_SKIP() << "the help files were not built";
    qor_tools::help_source source;
    std::string error;
    ASSERT_TRUE(qor_tools::parse_help_source(slurp(std::string(QOR_SOURCE_DIR) + "/data/help/" + name + ".txt"),
                                             source, error))
        << error;
    std::string bytes = slurp(built);
    // Equal bytes show that the built file is up to date with its source, not merely readable.
    EXPECT_EQ(bytes, qor_tools::encode_help(source));
    // The general help has no HELP lines to count, so its fixed size is checked in place of a
    // scan.
    if (source.general) {
      EXPECT_EQ(bytes.size(), 6u * 1968u);
      continue;
    }
    int16_t h = file_open(built.c_str());
    EXPECT_EQ(scan_help_pages(h), static_cast<int>(source.pages.size()));
    file_close(h);
  }
}

// Uses plain TEST, as the parser needs none of the viewer's state.
TEST(HelpWriter, RefusesSourcesTheViewerWouldMisread) {
  // Every entry breaks one rule the viewer relies on. A HELP line inside a page would begin
  // another page, and a module page must begin with one. The general help needs exactly six pages
  // and no HELP line. The line of 85 characters would run on to a second row, and HELP with 24
  // more lines makes 25, one more than a page holds.
  const std::string bad[] = {
      "%module\n%page\nno mark first\n",
      "%module\n%page\nHELP one\nHELP inside\n",
      "%general\n%page\nHELP\n%page\na\n%page\na\n%page\na\n%page\na\n%page\na\n",
      "%general\n%page\na\n",
      "%module\n%page\nHELP\ttab\n",
      "%module\n%page\nHELP " + std::string(80, 'x') + "\n",
      "text before\n",
      "%module\n%page\nHELP\n" + [] {
        std::string s;
        for (int i = 0; i < 24; ++i) s += "line\n";
        return s;
      }(),
  };
  for (const auto& text : bad) {
    qor_tools::help_source s;
    std::string error;
    EXPECT_FALSE(qor_tools::parse_help_source(text, s, error)) << text;
    // A refusal without a reason would leave the writer of the help text with nothing to go by.
    EXPECT_FALSE(error.empty());
  }
}
