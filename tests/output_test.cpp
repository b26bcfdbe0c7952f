#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "library/conf.h"
#include "library/dos.h"
#include "library/fields.h"
#include "library/keys.h"
#include "library/messages.h"
#include "library/numbers.h"
#include "library/output.h"
#include "library/output_device.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/keymap.h"
#include "platform/platform.h"
#include "support/fixture.h"

using namespace qor;
using qor_test::read_file;
using qor_test::script_keys;
using qor_test::script_left;
using qor_test::write_file;

namespace {

// ---- qor_com's own name prompt, driven by the test
struct typed_name {
  // At most 40 characters, because fake_prompt copies it into a 40-byte field without cutting it.
  std::string name;
  int16_t key;  // 13 Enter, 27 Esc
};
std::deque<typed_name> g_typed;
std::string g_prompt_current;
int g_prompt_calls = 0;

// Returns 1 for a cancelled prompt and 0 for an accepted one. An empty queue counts as Esc, and a
// cancelled prompt leaves the output field untouched. Only key 27 is told apart, so a queued name
// with another key is accepted, padded with blanks to 40.
int fake_prompt(const char* current, char* out, const char*, int&, const char*) {
  ++g_prompt_calls;
  // The length is given because the current name is a fixed field of 40 characters, filled up with
  // blanks; tests therefore compare only its first part.
  g_prompt_current.assign(current, 40);
  if (g_typed.empty()) return 1;
  typed_name t = g_typed.front();
  g_typed.pop_front();
  if (t.key == 27) return 1;
  std::memset(out, ' ', 40);
  std::memcpy(out, t.name.data(), t.name.size());
  return 0;
}

// Accepts whatever name it is given, so that unusable names such as "plainfile/out.txt" get as far
// as the attempt to create the file.
int accept_name(char*) { return 0; }

std::string crlf(const std::string& s) { return s + "\r\n"; }

std::string field(const char* text, int width) { return std::string(text, static_cast<size_t>(width)); }

}  // namespace

class Output : public qor_test::library_test {
 protected:
  void SetUp() override {
    library_test::SetUp();
    load_command_language_data();
    program_code = 26;
    qor_test::screen_as_started();
    shared_state.report_style = 1;
    output_settings = output_settings_record{79, 1, 1, 0x0C0D, 2, 60, 1};
    reset_output_state();
    reset_field_editors();
    plat::set_critical_handler(nullptr);  // a failed device write fails at once
    output_file_prompt_hook = fake_prompt;
    check_file_name = accept_name;
    g_typed.clear();
    g_prompt_calls = 0;
    setenv("QOR_NOW", "2024-03-05 07:08:09", 1);
    unsetenv("QOR_PRINTER");
    std::memset(shared_state.job_header, ' ', 79);
    clear_output_lines();
    interrupt_mode = 1;
  }
  void TearDown() override {
    plat::printer_end_job();
    unsetenv("QOR_PRINTER");
    reset_field_editors();
    library_test::TearDown();
  }

  // Disk output on unit 6, created directly (no dialogue).
  void open_disk(const char* name) {
    shared_state.output_destination = 2;
    output_settings.output_unit = kDiskOutputUnit;
    // File names are fixed fields of 40 characters padded with blanks, not terminated strings. The
    // name passed in must fit into 40.
    char n[40];
    std::memset(n, ' ', sizeof n);
    std::memcpy(n, name, std::strlen(name));
    std::memcpy(output_file_name, n, 40);
    unit_create(kDiskOutputUnit, n);
    // A failed ASSERT returns from this helper only, and the calling test carries on.
    ASSERT_GT(unit_table.handle[kDiskOutputUnit], 0) << name;
    // Comes after the unit is open: select_line_chars turns a handle of 0 into -1, and leaves an
    // open unit, whose handle is above 0, alone.
    select_line_chars();
  }

  // Puts the text at column 1 of a cleared line but writes nothing, so a test can choose between
  // flush_output_line and end_output_line for the writing.
  static void put_line(const std::string& text) {
    clear_output_lines();
    append_output_text(1, static_cast<int>(text.size()), text.data());
  }
  static void line(const std::string& text) {
    put_line(text);
    end_output_line();
  }
};

// ---------------------------------------------------------------- lines

TEST_F(Output, FlushCutsTrailingBlanksTranslatesAndWritesBlankLinesFull) {
  // With semigraphics 1 the high characters are turned into plain ones, with 2 they pass
  // unchanged. An empty line is written as 79 blanks, the page width. The text with the zero byte
  // is built with an explicit length of 3, since a plain literal would end at that byte; the zero
  // comes out as a blank.
  struct {
    std::string text;
    int semigraphics;
    std::string written;
  } cases[] = {
      {"abc   ", 2, "abc"},
      {"", 2, std::string(79, ' ')},
      {std::string("a\0b", 3), 2, "a b"},
      {"x\xC4\xC4y", 1, "x--y"},
      {"x\xC4\xC4y", 2, "x\xC4\xC4y"},
      {"\xDA\xC5\xFF\x80", 1, "++ C"},
  };
  open_disk("out.txt");
  std::string expected;
  for (const auto& c : cases) {
    output_settings.semigraphics = static_cast<int16_t>(c.semigraphics);
    put_line(c.text);
    flush_output_line();
    expected += crlf(c.written);
    EXPECT_TRUE(field_is_blank(output_line, kOutputLineLength)) << "the line is cleared after it was written";
  }
  unit_close(kDiskOutputUnit);
  EXPECT_EQ(read_file("out.txt"), expected);
  // Each flush counts one line: starting from 1, the six cases leave page_line at 7.
  EXPECT_EQ(output_settings.page_line, 1 + static_cast<int>(std::size(cases)));
}

TEST_F(Output, TextNearColumn127RunsOnIntoTheSecondLine) {
  clear_output_lines();
  // Columns count from 1, so column 125 is index 124. Six characters fill columns 125 to 130 and
  // leave the next free column, 131.
  number_format.column = 125;
  append_to_line("ABCDEF", 6);
  EXPECT_EQ(number_format.column, 131);
  EXPECT_EQ(std::string(output_line + 124, 6), "ABCDEF");
  // Columns 218, 219 and 220 take "012" and the other seven characters are dropped. The append of
  // length 0 below must not touch the line even though its text is not empty.
  append_output_text(218, 10, "0123456789");  // cut at column 220, never past it
  EXPECT_EQ(std::string(output_line + 217, 3), "012");
  append_output_text(5, 0, "zzz");
  EXPECT_EQ(output_line[4], ' ');
}

TEST_F(Output, EveryHighCharacterBecomesPlainText) {
  // The counter is an int because an 8-bit one could never pass 0xFF, and the loop would not end.
  for (int b = 0x80; b <= 0xFF; ++b) {
    char c = static_cast<char>(b);
    translate_high_char(c);
    EXPECT_TRUE(c >= ' ' && c < 0x7F) << std::hex << b;
  }
  char c = 'q';
  translate_high_char(c);
  EXPECT_EQ(c, 'q');
  EXPECT_EQ(high_char_table[0xC4 - 0x80], '-');
  EXPECT_EQ(high_char_table[0xB3 - 0x80], '|');
  EXPECT_EQ(high_char_table[0xE1 - 0x80], 'b');
}

TEST_F(Output, LineCharactersFollowSemigraphicsAndFreeAnAbandonedUnit) {
  output_settings.semigraphics = 1;
  output_settings.output_unit = kDiskOutputUnit;
  // The handle tells the state of a unit: above 0 it is open, 0 means its output was abandoned,
  // and -1 means it is free. select_line_chars does the step from 0 to -1.
  unit_table.handle[kDiskOutputUnit] = 0;
  select_line_chars();
  EXPECT_EQ(std::string(line_chars, 15), "+++++++++|-=*+#");
  EXPECT_EQ(unit_table.handle[kDiskOutputUnit], -1);
  output_settings.semigraphics = 2;
  select_line_chars();
  EXPECT_EQ(static_cast<uint8_t>(line_chars[10]), 0xC4);
}

// ---------------------------------------------------------------- pages

TEST_F(Output, BriefPagesHaveSeparatorsAndFourLineEndsOnly) {
  open_disk("out.txt");
  // Trace of the calls: the first page writes a line end and four more, and leaves page_line at 4.
  // The second call finds the page still unused and does nothing. After "one" the separator 0x0C0D
  // gives CR and form feed, after "two" 0x0A0D gives CR and line feed. Three pages were really
  // started, so page_number goes from 1 to 4.
  new_page();  // the report's first page: a line end instead of the form feed
  new_page();  // right after another: nothing
  line("one");
  new_page();
  output_settings.page_separator = 0x0A0D;
  line("two");
  new_page();
  unit_close(kDiskOutputUnit);
  std::string four = "\r\n\r\n\r\n\r\n";
  EXPECT_EQ(read_file("out.txt"), "\r\n" + four + crlf("one") + "\r\f" + four + crlf("two") + "\r\n" + four);
  EXPECT_EQ(output_settings.page_number, 4);
  EXPECT_EQ(output_settings.page_line, 4);
}

TEST_F(Output, HeaderLinesPlaceTitleDateTimePageAndJobHeader) {
  // PAGE starts at width - 7 and the number, three wide and right-aligned, at width - 2: columns
  // 72 and 77 for width 79. Flag 1 leaves out the date and flag 2 the time, with blanks in their
  // place. Flag 4 centres the 79-character job header: for width 132, (132 - 79) / 2 is 26, so it
  // starts in column 27, while at width 79 it stays in column 1.
  struct {
    int width, flags;
    int page_column, number_column, header_column;
    bool date, time;
  } cases[] = {
      {79, 0, 72, 77, 1, true, true},
      {132, 4, 125, 130, 27, true, true},
      {79, 4, 72, 77, 1, true, true},
      {100, 1, 93, 98, 1, false, true},
      {100, 2, 93, 98, 1, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width * 10 + c.flags);
    open_disk("out.txt");
    shared_state.report_style = 3;
    shared_state.header_flags = static_cast<int16_t>(c.flags);
    output_settings.page_width = static_cast<int16_t>(c.width);
    output_settings.page_number = 7;
    output_settings.page_line = 1;
    set_field(shared_state.job_header, 79, "My job");
    new_page();
    unit_close(kDiskOutputUnit);
    std::string file = read_file("out.txt");
    // separator, line end, title line, job-header line, line end
    ASSERT_EQ(file.size(), 2u + 2 + (c.width + 2) * 2 + 2) << file;
    EXPECT_EQ(file.substr(0, 4), "\r\f\r\n");
    std::string title = file.substr(4, static_cast<size_t>(c.width));
    // The title line starts after the 4 bytes of separator and line end. The header line follows
    // one page width and one line end later, at 4 + 79 + 2 = 85 for width 79.
    std::string header = file.substr(4 + static_cast<size_t>(c.width) + 2, static_cast<size_t>(c.width));
    EXPECT_EQ(title.substr(0, 10), "QOR/3: C O");
    EXPECT_EQ(title.substr(49, 8), c.date ? "03-05-24" : "        ");
    EXPECT_EQ(title.substr(59, 8), c.time ? "07:08:09" : "        ");
    EXPECT_EQ(title.substr(static_cast<size_t>(c.page_column - 1), 4), "PAGE");
    EXPECT_EQ(title.substr(static_cast<size_t>(c.number_column - 1), 3), "  7");
    EXPECT_EQ(header.substr(static_cast<size_t>(c.header_column - 1), 6), "My job");
    EXPECT_EQ(file.substr(file.size() - 4), "\r\n\r\n");
    EXPECT_EQ(output_settings.page_number, 8);
  }
}

TEST_F(Output, PageNumberAfter999IsOne) {
  open_disk("out.txt");
  output_settings.page_number = 999;
  // A page with lines already on it; new_page would pass over one that has just been started.
  output_settings.page_line = 10;
  new_page();
  EXPECT_EQ(output_settings.page_number, 1);
}

TEST_F(Output, APageBreaksWhenItsLinesAreUsedUp) {
  open_disk("out.txt");
  output_settings.page_length = 7;
  new_page();  // page_line 4
  for (int i = 1; i <= 5; ++i) line("L" + std::to_string(i));
  unit_close(kDiskOutputUnit);
  // Lines 5 and 6 fit; the third reaches the page length and breaks the page.
  std::string head = "\r\n\r\n\r\n\r\n\r\n";
  std::string four = "\r\n\r\n\r\n\r\n";
  // L3 has no line end of its own, because the separator's CR follows its text directly. The head
  // has five line ends: one in place of the first form feed, and the usual four.
  EXPECT_EQ(read_file("out.txt"), head + crlf("L1") + crlf("L2") + "L3\r\f" + four + crlf("L4") + crlf("L5"));
  EXPECT_EQ(output_settings.page_line, 6);
}

TEST_F(Output, ALineAndItsLineEndGoToTheFileInOneWrite) {
  // Every write to a file moves the change count once; a line costs one.
  open_disk("out.txt");
  output_settings.page_length = 7;
  new_page();
  uint32_t before = plat::file_change_count();
  line("L1");
  line("L2");
  // L1 and L2 bring page_line to 5 and 6, inside the page length of 7, so no page break adds a
  // write. Writing text and line end separately would count 4 here.
  EXPECT_EQ(plat::file_change_count() - before, 2u);
  line("L3");  // the page's last line: its text, then the new page
  line("L4");
  unit_close(kDiskOutputUnit);
  std::string four = "\r\n\r\n\r\n\r\n";
  EXPECT_EQ(read_file("out.txt"), "\r\n" + four + crlf("L1") + crlf("L2") + "L3\r\f" + four + crlf("L4"));
  EXPECT_EQ(output_settings.page_line, 5);
}

TEST_F(Output, AdvanceLinesWritesLineEndsOrBreaksThePage) {
  open_disk("out.txt");
  output_settings.page_line = 5;
  // 5 + 3 = 8 stays below the length of 60, so three line ends are written. Further down 58 + 2
  // reaches 60, so no line ends are counted out: a new page starts instead, and page_line is 4
  // again.
  advance_lines(3);
  EXPECT_EQ(output_settings.page_line, 8);
  output_settings.page_line = 58;
  advance_lines(2);
  EXPECT_EQ(output_settings.page_line, 4);
  unit_close(kDiskOutputUnit);
  EXPECT_EQ(read_file("out.txt"), "\r\n\r\n\r\n" + std::string("\r\n") + "\r\n\r\n\r\n\r\n");
}

TEST_F(Output, NothingIsWrittenWhileOffOrStopped) {
  open_disk("out.txt");
  // The destinations are 1 for off, 2 for the disk file and 3 for the printer. Off and
  // output_stopped both suppress writing while the unit stays open, which is why "on" can still be
  // written at the end.
  shared_state.output_destination = 1;
  line("off");
  new_page();
  EXPECT_EQ(write_line_end(), 0);
  shared_state.output_destination = 2;
  output_stopped = 1;
  line("stopped");
  EXPECT_TRUE(field_is_blank(output_line, kOutputLineLength)) << "a dropped line leaves nothing behind";
  output_stopped = 0;
  line("on");
  unit_close(kDiskOutputUnit);
  EXPECT_EQ(read_file("out.txt"), crlf("on"));
}

TEST_F(Output, DiskOutputWithoutItsUnitIsASystemError) {
  shared_state.output_destination = 2;
  output_settings.output_unit = kDiskOutputUnit;
  script_keys("\r");
  unit_table.transfer_count = 2;
  // The fixture turns the end of the program into an exception, so the test can catch it and go
  // on. The Enter in the script answers the notice shown before that.
  EXPECT_THROW(check_output_device(2, reinterpret_cast<const uint8_t*>("ab")), qor_test::process_ended);
}

// ---------------------------------------------------------------- opening the disk file

TEST_F(Output, TheDialogueCreatesTheFileWithItsDefaultExtension) {
  shared_state.output_destination = 2;
  set_field(output_file_name, 42, "report");
  set_field(shared_state.header_text, 79, "From the header text");
  script_keys("\r\r");  // the name as offered, the header as offered
  open_output_device();
  // The field started from the default name with the extension added.
  const auto& first = qor_test::screens_at_waits().front();
  // The first recorded screen is the one shown while the program waited for the name, before the
  // first Enter was taken.
  EXPECT_EQ(first[21].substr(36, 18), " Output file name ");
  EXPECT_EQ(first[22].substr(36, 10), "report.LST");
  EXPECT_EQ(hot_key_context.file_field_end, nullptr);
  EXPECT_GT(unit_table.handle[kDiskOutputUnit], 0);
  EXPECT_EQ(shared_state.output_destination, 2);
  EXPECT_EQ(output_settings.page_line, 1);
  EXPECT_EQ(std::string(output_file_name, 10), "report.LST");
  EXPECT_EQ(field(shared_state.job_header, 20), "From the header text");
  EXPECT_TRUE(qor_test::file_present("report.LST"));
  EXPECT_EQ(window_stack.depth, 1) << "the dialogue closed its window";

  // Open already: nothing is asked.
  script_keys("");
  open_output_device();
}

TEST_F(Output, EscInTheNamePromptSwitchesOffAndRestoresTheJobHeader) {
  shared_state.output_destination = 2;
  set_field(shared_state.header_text, 79, "Substituted");
  // A name, a header typed and abandoned (back to the name), Esc there.
  script_keys("a.txt\rEdited then abandoned\x1b\x1b");
  open_output_device();
  EXPECT_EQ(script_left(), 0u);
  EXPECT_EQ(shared_state.output_destination, 1);
  EXPECT_EQ(field(shared_state.job_header, 11), "Substituted");
  // The file is created only once both name and header are accepted, so leaving at the name prompt
  // leaves no file behind.
  EXPECT_FALSE(qor_test::file_present("a.txt"));
}

TEST_F(Output, AFileThatCannotBeCreatedIsReportedAndAskedAgain) {
  // A regular file used as a directory makes the first name fail, and a missing directory under
  // /proc the second. Each failure takes three Enters: name, header and message.
  write_file("plainfile", "x");
  shared_state.output_destination = 2;
  set_field(shared_state.job_header, 79, "Kept");
  // Each name and its header, then " Cannot create file." for the first two.
  script_keys("plainfile/out.txt\r\r\r/proc/no/out.txt\r\r\rgood.txt\r\r");
  open_output_device();
  EXPECT_EQ(script_left(), 0u);
  EXPECT_EQ(shared_state.output_destination, 2);
  EXPECT_GT(unit_table.handle[kDiskOutputUnit], 0);
  EXPECT_EQ(std::string(output_file_name, 8), "good.txt");
  EXPECT_EQ(field(shared_state.job_header, 4), "Kept");
}

TEST_F(Output, AnExistingFileIsOverwrittenOnlyAfterYes) {
  write_file("old.txt", "precious");
  shared_state.output_destination = 2;
  script_keys("old.txt\r\rnold.txt\r\ry");  // name, header, No; name, header, Yes
  open_output_device();
  EXPECT_EQ(script_left(), 0u);
  EXPECT_GT(unit_table.handle[kDiskOutputUnit], 0);
  // Yes creates the file afresh, so the old text is gone before a line has been written.
  EXPECT_EQ(read_file("old.txt"), "");
}

TEST_F(Output, TheCommandLanguageUsesItsOwnPromptOnTheDataFileName) {
  // Code 27 takes the name from output_file_prompt_hook instead of the screen field. The name
  // therefore comes from g_typed, and the key script holds only the Enter for the header.
  program_code = 27;
  set_field(shared_state.data_file_name, 41, "survey.QOR");
  shared_state.output_destination = 2;
  g_typed = {{"survey.L", 13}};
  script_keys("\r");  // the header
  open_output_device();
  EXPECT_EQ(g_prompt_calls, 1);
  EXPECT_EQ(g_prompt_current.substr(0, 10), "survey.QOR");
  EXPECT_GT(unit_table.handle[kDiskOutputUnit], 0);
}

// ---------------------------------------------------------------- a full disk

TEST_F(Output, AFullDiskAsksToRedirectAndNoAbandonsTheOutput) {
  for (int mode : {1, 0}) {  // asked whatever the interrupt mode
    SCOPED_TRACE(mode);
    // On Linux /dev/full can be opened, but writes to it fail for lack of space, so the error
    // comes with the line and not with the opening.
    open_disk("/dev/full");
    interrupt_mode = static_cast<int16_t>(mode);
    script_keys("\rn");  // " Disk full.", then No to the redirect
    line("lost to a full disk");
    EXPECT_EQ(script_left(), 0u);
    EXPECT_EQ(shared_state.output_destination, 1);
    EXPECT_EQ(unit_table.handle[kDiskOutputUnit], 0);
    EXPECT_EQ(interrupt_mode, 0);
    // Abandoning left the handle at 0. This call frees the unit, which the second round of the
    // loop opens again.
    select_line_chars();
    EXPECT_EQ(unit_table.handle[kDiskOutputUnit], -1);
  }
}

TEST_F(Output, YesRedirectsTheFailedLineToANewFileOnce) {
  open_disk("/dev/full");
  put_line("first line");
  // Enter for the notice, y for the redirect, then the new name and its header. The failed line
  // must survive the whole dialogue, as it is written to the new file afterwards.
  script_keys("\rynew.txt\r\r");
  end_output_line();
  line("second line");
  EXPECT_EQ(script_left(), 0u);
  EXPECT_EQ(shared_state.output_destination, 2);
  unit_close(kDiskOutputUnit);
  EXPECT_EQ(read_file("new.txt"), crlf("first line") + crlf("second line"));
}

TEST_F(Output, ARedirectWhoseDialogueIsCancelledDropsTheLine) {
  open_disk("/dev/full");
  script_keys("\ry\x1b");
  line("dropped");
  EXPECT_EQ(script_left(), 0u) << "asked once, no loop";
  EXPECT_EQ(shared_state.output_destination, 1);
}

TEST_F(Output, ModuleSideFullDiskAsksOnTheBottomLine) {
  variant.build = side::module;
  program_code = 28;
  // No to the redirect, No to leaving the program: the output is closed.
  open_disk("/dev/full");
  script_keys("\rnn");
  line("x");
  EXPECT_EQ(script_left(), 0u);
  EXPECT_EQ(shared_state.output_destination, 1);
  // The module side frees the unit at once with -1, where the main side leaves 0 for
  // select_line_chars to clear.
  EXPECT_EQ(unit_table.handle[kDiskOutputUnit], -1);

  // Yes to leaving ends the program with exit value 0.
  open_disk("/dev/full");
  script_keys("\rny");
  EXPECT_THROW(line("x"), qor_test::process_ended);
  EXPECT_EQ(shared_state.last_exit_value, 0);
}

// ---------------------------------------------------------------- the printer

TEST_F(Output, PrinterOutputReachesTheFileSink) {
  setenv("QOR_PRINTER", "./printed.txt", 1);
  shared_state.output_destination = 3;
  set_field(shared_state.job_header, 79, "unchanged");
  // Printer output asks for neither name nor header: no keys are scripted, and the job header
  // keeps its text.
  open_output_device();
  EXPECT_GT(unit_table.handle[kPrinterUnit], 0);
  EXPECT_EQ(output_settings.output_unit, kPrinterUnit);
  EXPECT_EQ(std::string(output_file_name, 4), "prn ");
  line("to the printer");
  unit_close(kPrinterUnit);
  EXPECT_EQ(read_file("printed.txt"), crlf("to the printer"));
  EXPECT_EQ(field(shared_state.job_header, 9), "unchanged");
}

TEST_F(Output, PrinterOutputIsPipedToTheCommand) {
  // In these tests a setting with a slash names a file, and one without is a command that reads
  // the output from its input. The status=none option keeps dd from printing its statistics.
  setenv("QOR_PRINTER", "dd of=piped.txt status=none", 1);
  shared_state.output_destination = 3;
  open_output_device();
  ASSERT_GT(unit_table.handle[kPrinterUnit], 0);
  line("one");
  line("two");
  unit_close(kPrinterUnit);  // the job ends: the command has everything
  EXPECT_EQ(read_file("piped.txt"), crlf("one") + crlf("two"));
}

TEST_F(Output, APrinterThatCannotBeReachedAsksAndNoSwitchesOff) {
  setenv("QOR_PRINTER", "no-such-printer-command", 1);
  shared_state.output_destination = 3;
  set_field(shared_state.job_header, 79, "unchanged");
  // y tries the printer again, which fails again, and n gives up.
  script_keys("yn");
  open_output_device();
  EXPECT_EQ(script_left(), 0u);
  EXPECT_EQ(shared_state.output_destination, 1);
  EXPECT_LE(unit_table.handle[kPrinterUnit], 0);
  EXPECT_EQ(field(shared_state.job_header, 9), "unchanged");
}

namespace {
// Makes the printer's directory while the program waits for the answer.
void make_dir_then_yes() {
  mkdir("spool", 0777);
  plat::key_push(plat::key_word_for_char('y'));
}
void answer_no() { plat::key_push(plat::key_word_for_char('n')); }
}  // namespace

TEST_F(Output, APrinterNotReadyWhileWritingIsAskedAndTheLineGoesOnce) {
  setenv("QOR_PRINTER", "spool/out.txt", 1);
  shared_state.output_destination = 3;
  output_settings.output_unit = kPrinterUnit;
  plat::set_out_of_keys_hook(make_dir_then_yes);
  line("after a retry");
  EXPECT_EQ(read_file("spool/out.txt"), crlf("after a retry"));

  // No: the output goes OFF and nothing more is written.
  setenv("QOR_PRINTER", "no-such-printer-command", 1);
  plat::printer_end_job();
  plat::set_out_of_keys_hook(answer_no);
  line("never printed");
  EXPECT_EQ(shared_state.output_destination, 1);
  line("nor this");
  EXPECT_EQ(read_file("spool/out.txt"), crlf("after a retry"));
}

TEST_F(Output, APrintedLineResumesAtTheByteThatFailed) {
  setenv("QOR_PRINTER", "./printed.txt", 1);
  const uint8_t text[] = "abcdef";
  int sent = 3;  // three bytes went before the printer failed
  // The count is read as well as written: printing starts at text + 3, so only "def" reaches the
  // file, and the count ends at 6. The result is 0 for success and 1 for failure; after a failure
  // the count still tells where to resume.
  EXPECT_EQ(print_via_bios(0, text, 6, sent), 0);
  EXPECT_EQ(sent, 6);
  plat::printer_end_job();
  EXPECT_EQ(read_file("printed.txt"), "def");

  setenv("QOR_PRINTER", "/dev/full", 1);
  sent = 0;
  EXPECT_EQ(print_via_bios(0, text, 6, sent), 1);
  EXPECT_EQ(sent, 0);
}

TEST_F(Output, PrinterStatusBits) {
  struct {
    int status;
    bool ok;
  } cases[] = {{0x90, true}, {0x10, true}, {0x40, true}, {0x80, true}, {0x00, false},
               {0xB0, false}, {0x98, false}, {0x91, false}, {plat::kPrinterNotReady, false}};
  for (const auto& c : cases) EXPECT_EQ(printer_status_ok(c.status), c.ok) << std::hex << c.status;
}

TEST_F(Output, ModuleSidePrinterNotReadyClosesTheOutput) {
  variant.build = side::module;
  program_code = 28;
  setenv("QOR_PRINTER", "./printed.txt", 1);
  shared_state.output_destination = 3;
  open_output_device();
  ASSERT_GT(unit_table.handle[kPrinterUnit], 0);
  setenv("QOR_PRINTER", "no-such-printer-command", 1);
  int finished = 0;
  // Static, so that the lambda below can use it without a capture and still convert to a plain
  // function pointer. It is set anew on each run because the counter it points to is a local.
  static int* counter;
  counter = &finished;
  progress_finish_hook = [] { ++*counter; };
  interrupt_mode = 0;
  script_keys("n");
  line("x");
  EXPECT_EQ(script_left(), 0u);
  EXPECT_EQ(shared_state.output_destination, 1);
  EXPECT_EQ(unit_table.handle[kPrinterUnit], -1);
  EXPECT_EQ(finished, 1);
}

TEST_F(Output, AFailedPrinterWriteIsRedirected) {
  // Main side: the internal-error notice, then question 9; No abandons.
  setenv("QOR_PRINTER", "./printed.txt", 1);
  shared_state.output_destination = 3;
  open_output_device();
  ASSERT_GT(unit_table.handle[kPrinterUnit], 0);
  setenv("QOR_PRINTER", "no-such-printer-command", 1);
  script_keys("\rn");
  unit_table.transfer_count = 3;
  EXPECT_EQ(write_output_line(kPrinterUnit, reinterpret_cast<const uint8_t*>("abc")), 1);
  EXPECT_EQ(script_left(), 0u);
  EXPECT_EQ(shared_state.output_destination, 1);
  EXPECT_EQ(unit_table.handle[kPrinterUnit], 0);

  // Module side: Yes to question 10 moves the output to a disk file, where
  // the line goes once.
  variant.build = side::module;
  program_code = 28;
  setenv("QOR_PRINTER", "./printed.txt", 1);
  // The first half left the printer unit at 0; this frees it before the printer is opened again.
  select_line_chars();
  shared_state.output_destination = 3;
  open_output_device();
  ASSERT_GT(unit_table.handle[kPrinterUnit], 0);
  setenv("QOR_PRINTER", "no-such-printer-command", 1);
  script_keys("ymoved.txt\r\r");
  // write_output_line takes its byte count from here and not from an argument, so it must be set
  // before each direct call.
  unit_table.transfer_count = 3;
  EXPECT_EQ(write_output_line(kPrinterUnit, reinterpret_cast<const uint8_t*>("abc")), 0);
  EXPECT_EQ(script_left(), 0u);
  EXPECT_EQ(shared_state.output_destination, 2);
  EXPECT_EQ(unit_table.handle[kPrinterUnit], -1);
  unit_close(kDiskOutputUnit);
  // No line end follows, since write_output_line passes on just the bytes it is given;
  // end_output_line is what adds one.
  EXPECT_EQ(read_file("moved.txt"), "abc");
  EXPECT_EQ(read_file("printed.txt"), "");
}

// ---------------------------------------------------------------- the user's stop

namespace {
// True when the key reader takes a pending Ctrl-C as a request to stop.
bool key_reader_notices_break() {
  plat::key_push(kCtrlC);
  script_keys("n");
  check_interrupt();
  bool noticed = plat::key_peek() != kCtrlC;
  plat::key_clear();
  script_keys("");
  return noticed;
}
}  // namespace

TEST_F(Output, CtrlCInTheMiddleOfAPageStopsOrGoesOn) {
  if (!key_reader_notices_break()) GTEST_SKIP() << "the key reader does not notice Ctrl-C yet";
  open_disk("out.txt");
  line("one");
  plat::key_push(kCtrlC);
  script_keys("n");  // go on: the line is written once
  line("two");
  EXPECT_EQ(script_left(), 0u);
  plat::key_push(kCtrlC);
  script_keys("y");  // stop: the output goes OFF
  // The stop comes before this line is written, so "three" is missing from the file, and "four" is
  // dropped because the output is off by then.
  line("three");
  EXPECT_EQ(shared_state.output_destination, 1);
  line("four");
  unit_close(kDiskOutputUnit);
  EXPECT_EQ(read_file("out.txt"), crlf("one") + crlf("two"));
}

TEST_F(Output, AStopNoticedByTheWriterEndsTheFileWithANote) {
  if (!key_reader_notices_break()) GTEST_SKIP() << "the key reader does not notice Ctrl-C yet";
  open_disk("out.txt");
  line("one");
  plat::key_push(kCtrlC);
  script_keys("y");
  unit_table.transfer_count = 3;
  EXPECT_EQ(write_output_line(kDiskOutputUnit, reinterpret_cast<const uint8_t*>("two")), 1);
  EXPECT_EQ(output_stopped, 1);
  line("dropped");
  unit_close(kDiskOutputUnit);
  // The interrupted "two" is not written. The note comes after an extra line end and has none
  // after it.
  EXPECT_EQ(read_file("out.txt"), crlf("one") + "\r\nTerminated by user");
}

// ---------------------------------------------------------------- across programs

TEST_F(Output, TheNextProgramAppendsWhereTheLastOneStopped) {
  open_disk("report.txt");
  line("from the first program");
  write_conf();
  reset_dos_layer();
  // Set to off, so that the 2 checked below can only have come from the configuration.
  shared_state.output_destination = 1;
  ASSERT_EQ(read_conf(), 0);
  EXPECT_EQ(shared_state.output_destination, 2);
  ASSERT_GT(unit_table.handle[kDiskOutputUnit], 0);
  line("from the second program");
  unit_close(kDiskOutputUnit);
  EXPECT_EQ(read_file("report.txt"), crlf("from the first program") + crlf("from the second program"));
}

TEST_F(Output, ThePrinterIsReopenedFromTheConfiguration) {
  setenv("QOR_PRINTER", "./printed.txt", 1);
  shared_state.output_destination = 3;
  open_output_device();
  write_conf();
  reset_dos_layer();
  // read_conf opens the printer unit itself, so the next line goes out without a call to
  // open_output_device.
  ASSERT_EQ(read_conf(), 0);
  EXPECT_EQ(shared_state.output_destination, 3);
  ASSERT_GT(unit_table.handle[kPrinterUnit], 0);
  line("after the change of program");
  unit_close(kPrinterUnit);
  EXPECT_EQ(read_file("printed.txt"), crlf("after the change of program"));
}

// ---------------------------------------------------------------- small helpers

TEST_F(Output, WaitMessagesAndLineEnds) {
  // The last argument picks the text: 3 for printing, 0 for transmitting. Column 2 is index 1 of
  // the row, and the text is padded to 30 characters.
  show_wait_message(2, 2, 3);
  EXPECT_EQ(qor_test::screen_row(2).substr(1, 30), " WAIT: printing ...           ");
  EXPECT_EQ(qor_test::cell_attr(2, 2), colour_table[6]);
  show_wait_message(3, 2, 0);
  EXPECT_EQ(qor_test::screen_row(3).substr(1, 30), " WAIT: data transmitting ...  ");
  EXPECT_TRUE(is_line_end('\n'));
  EXPECT_TRUE(is_line_end('\r'));
  EXPECT_FALSE(is_line_end('\f'));
  EXPECT_EQ(output_hook(), 0);
}

// ---------------------------------------------------------------- the platform's printer

class PrinterSink : public qor_test::library_test {
 protected:
  void TearDown() override {
    plat::printer_end_job();
    unsetenv("QOR_PRINTER");
    library_test::TearDown();
  }
};

TEST_F(PrinterSink, DeviceNamesOpenTheSinkInAnyCaseDirectoryOrExtension) {
  setenv("QOR_PRINTER", "./sink.txt", 1);
  for (const char* name : {"PRN", "prn", "lpt1", "LPT3.txt", "sub/Prn", "sub\\lpt2.x"}) {
    int error = 0;
    int16_t h = plat::file_create(name, error);
    ASSERT_GT(h, 0) << name;
    EXPECT_EQ(error, 0) << name;
    // One byte per name, its first letter. The offset is 0 each time, yet the bytes add up to
    // "PplLss", so closing the handle and opening the next name does not start the file again.
    EXPECT_EQ(plat::file_write_at(h, 0, reinterpret_cast<const uint8_t*>(name), 1, error), 1);
    plat::file_close(h, error);
  }
  EXPECT_EQ(qor_test::read_file("sink.txt"), "PplLss");
  int error = 0;
  int16_t h = plat::file_create("prnx", error);  // not a device
  EXPECT_GT(h, 0);
  plat::file_close(h, error);
  EXPECT_TRUE(qor_test::file_present("prnx"));
}

TEST_F(PrinterSink, UnreachableSinksAreNotReady) {
  struct {
    const char* setting;
  } cases[] = {{"no-such-printer-command"}, {"plain/out.txt"}, {"/proc/no/out.txt"}};
  qor_test::write_file("plain", "x");
  for (const auto& c : cases) {
    setenv("QOR_PRINTER", c.setting, 1);
    EXPECT_EQ(plat::printer_status(0), plat::kPrinterNotReady) << c.setting;
    int error = 0;
    EXPECT_EQ(plat::file_open("PRN", error), -1) << c.setting;
    EXPECT_EQ(error, 5);
    // Starts at -1 so that the 0 below shows the call really set it.
    int sent = -1;
    EXPECT_EQ(plat::printer_write(0, reinterpret_cast<const uint8_t*>("ab"), 2, sent), plat::kPrinterNotReady);
    EXPECT_EQ(sent, 0);
  }
}

TEST_F(PrinterSink, ACommandThatFailsIsReportedOnceByTheNextStatus) {
  setenv("QOR_PRINTER", "false", 1);
  EXPECT_EQ(plat::printer_status(0), plat::kPrinterReady);  // found along PATH
  int sent = 0;
  // The command false does not read its input, so the outcome of this write depends on timing and
  // is not checked. Its exit code is known only once the job has ended.
  plat::printer_write(0, reinterpret_cast<const uint8_t*>("ab"), 2, sent);
  plat::printer_end_job();  // waits for the command: it exited with 1
  EXPECT_EQ(plat::printer_status(0), plat::kPrinterNotReady);
  EXPECT_EQ(plat::printer_status(0), plat::kPrinterReady) << "the next try starts afresh";
}

TEST_F(PrinterSink, TheCommandIsNeverTakenFromARelativeDirectory) {
  mkdir("bin", 0777);
  qor_test::write_file("bin/myprint", "#!/bin/sh\nexit 0\n");
  chmod("bin/myprint", 0755);
  std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // Puts the relative directory bin first, then an empty entry, which stands for the current
  // directory. The script is executable, so only the rule against relative entries can make the
  // printer not ready.
  setenv("PATH", ("bin::" + old_path).c_str(), 1);
  setenv("QOR_PRINTER", "myprint", 1);
  EXPECT_EQ(plat::printer_status(0), plat::kPrinterNotReady);
  // The environment belongs to the whole process, so later tests would otherwise search the
  // changed path.
  setenv("PATH", old_path.c_str(), 1);
}
