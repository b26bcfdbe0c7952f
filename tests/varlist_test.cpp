#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/dos.h"
#include "library/keys.h"
#include "library/module_table.h"
#include "library/numbers.h"
#include "library/output.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/varlist.h"
#include "library/windows.h"
#include "support/fixture.h"

using namespace qor;
using qor_test::read_file;
using qor_test::screen_row;
using qor_test::screens_at_waits;
using qor_test::script_keys;
using qor_test::write_file;

namespace {

const std::string kEsc = "\x1b", kEnter = "\r";
// The length argument is needed because these keys begin with a NUL byte: built from the literal
// alone, the strings would be empty.
const std::string kUp("\0\x48", 2), kDown("\0\x50", 2), kPgDn("\0\x51", 2), kEnd("\0\x4F", 2),
    kHome("\0\x47", 2);

// n names VAR1, VAR2, ... as one array of 8-character names.
std::string names(int n) {
  std::string s;
  for (int k = 1; k <= n; ++k) {
    std::string name = "V" + std::to_string(k);
    name.resize(8, ' ');
    s += name;
  }
  return s;
}

// One long-label entry as the data file keeps it.
std::string label_entry(int variable, const std::string& text, int length = -1) {
  // The head is three bytes: the variable number, low byte first, then the length. A length of -1
  // counts the text, so variable 3 with "abc" becomes 03 00 03 61 62 63.
  std::string s;
  s += static_cast<char>(variable & 0xFF);
  s += static_cast<char>((variable >> 8) & 0xFF);
  s += static_cast<char>(length < 0 ? static_cast<int>(text.size()) : length);
  return s + text;
}

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

constexpr int32_t kAreaStart = 100;

}  // namespace

class VariableList : public qor_test::library_test {
 protected:
  void SetUp() override {
    library_test::SetUp();
    load_command_language_data();
    load_program_table(false);
    program_code = 27;
    qor_test::screen_as_started();
  }
  // A data file whose area A holds the entries, open on unit 3.
  void open_labels(const std::string& area, int32_t area_size = -1) {
    write_file("labels.QOR", std::string(kAreaStart, 'h') + area + std::string(600, 'c'));
    char name[40];
    std::memset(name, ' ', sizeof name);
    std::memcpy(name, "labels.QOR", 10);
    unit_open(3, name);
    ASSERT_NE(unit_table.handle[3], -1);
    shared_state.data_unit = 3;
    long_label_source = {1, kAreaStart, area_size < 0 ? static_cast<int32_t>(area.size()) : area_size};
  }
  const std::vector<std::vector<std::string>>& browse(const std::string& list, int count, const std::string& keys,
                                                      int top = 4, int height = 19) {
    script_keys(keys);
    variable_list_browser(top, height, list.data(), count, false);
    return screens_at_waits();
  }
};

TEST_F(VariableList, GridShowsSixToARowAndBlanksTheRestOfTheLastRow) {
  std::string n = names(13);
  const auto& at = browse(n, 13, kEsc);
  ASSERT_EQ(at.size(), 1u);
  const auto& s = at[0];
  // A cell takes 13 columns: three for the number, a dash, eight for the name and a blank. Cell k
  // of a row starts at index 1 + 13 * (k - 1), which puts the sixth at 66.
  EXPECT_EQ(s[4].substr(1, 13), "  1-V1       ");
  EXPECT_EQ(s[4].substr(66, 13), "  6-V6       ");
  EXPECT_EQ(s[6].substr(1, 12), " 13-V13     ");
  EXPECT_EQ(s[6].substr(13, 66), std::string(66, ' ')) << "columns 14..79 of the third row";
  EXPECT_EQ(s[7].substr(1, 78), std::string(78, ' '));
  EXPECT_EQ(s[21].substr(61, 18), " <cr>-Zoom  <esc> ") << "the hint ends at column 79";
  EXPECT_EQ(qor_test::cell_attr(6, 3), colour_table[slot_normal]);
  EXPECT_EQ(qor_test::cell_attr(6, 6), colour_table[slot_active_text]);
  // Esc from the grid takes the hint away.
  EXPECT_EQ(screen_row(22).substr(61, 18), std::string(18, '\xC4'));
  EXPECT_EQ(number_format.flags, nf_screen);
  EXPECT_EQ(number_format.width, 3);
}

TEST_F(VariableList, NamesAreTrimmedAndControlBytesKept) {
  std::string n = "  AB    " + std::string("x\x01y\x1b    ", 8) + std::string(8, ' ');
  const auto& at = browse(n, 3, kEsc);
  EXPECT_EQ(at[0][4].substr(5, 8), "AB      ");
  EXPECT_EQ(at[0][4].substr(18, 8), std::string("x\x01y\x1b    ", 8));
  EXPECT_EQ(at[0][4].substr(31, 8), std::string(8, ' '));
}

TEST_F(VariableList, GridScrollsOnlyWhenThereAreMoreRowsThanShown) {
  // 100 names fill 17 rows and fit, so Down scrolls nothing; 200 fill 34. Page Down moves 16 rows,
  // which makes 16 * 6 + 1 = 97 the first variable, and End moves 17, which makes it 103 and
  // leaves the last 17 rows on show.
  struct {
    int count;
    std::string key;
    int first_variable_shown;
  } cases[] = {
      {100, kDown, 1}, {200, kDown, 7}, {200, kPgDn, 97}, {200, kEnd, 103}, {200, kEnd + kHome, 1},
      {200, kDown + kUp, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " " + std::to_string(c.key.size()));
    std::string n = names(c.count);
    // review_variables takes no arguments and finds the names and their count here. The pointer
    // refers to n, which has to outlive the call.
    hot_key_context.variable_names = n.data();
    shared_state.variable_count = static_cast<int16_t>(c.count);
    script_keys(c.key + kEsc);
    review_variables();
    const auto& last = screens_at_waits().back();
    std::string expected = std::to_string(c.first_variable_shown);
    expected = std::string(3 - expected.size(), ' ') + expected + "-V" + expected;
    EXPECT_EQ(trimmed(last[4].substr(1, 12)), expected);
    EXPECT_EQ(last[1].substr(27, 24), "V A R I A B L E  L I S T");
  }
}

TEST_F(VariableList, LongListShowsLabelsFromTheFile) {
  std::string area = label_entry(1, "") + label_entry(2, std::string(40, 'L')) + label_entry(4, "first") +
                     label_entry(4, "second") + label_entry(5, std::string(45, 'M'));
  open_labels(area);
  std::string n = names(6);
  const auto& at = browse(n, 6, kEnter + kEsc + kEsc);
  ASSERT_EQ(at.size(), 3u);
  const auto& s = at[1];
  EXPECT_EQ(s[4].substr(2, 30), " Variable number   1: V1      ");
  EXPECT_EQ(s[4].substr(32, 46), std::string(46, ' ')) << "a label of length 0 shows nothing";
  EXPECT_EQ(s[5].substr(32, 43), " = " + std::string(40, 'L'));
  EXPECT_EQ(s[5].substr(75, 3), "   ") << "a label of 40 ends at column 75";
  EXPECT_EQ(s[6].substr(32, 46), std::string(46, ' ')) << "no entry";
  EXPECT_EQ(s[7].substr(32, 8), " = first") << "the first entry counts";
  EXPECT_EQ(s[8].substr(32, 43), " = " + std::string(40, 'M')) << "a longer label is cut to 40";
  EXPECT_EQ(s[10].substr(2, 75), std::string(75, ' ')) << "rows after the last variable";
  EXPECT_EQ(s[21].substr(61, 18), " <cr>-Zoom  <esc> ");
  EXPECT_EQ(trimmed(at[2][4].substr(1, 12)), "  1-V1") << "Esc goes back to the grid";
}

TEST_F(VariableList, ReadLongLabelKeepsInsideTheArea) {
  // With size 8 the first entry uses 4 bytes and the head of the second 3, which leaves 1 byte for
  // a text of 6, so the label counts as missing. The length 200 has to be read as an unsigned
  // byte: as a signed one it would be -56 and the step to the next entry would go wrong.
  struct {
    const char* what;
    std::string area;
    int32_t size;
    int variable;
    int result, length;
  } cases[] = {
      {"found", label_entry(3, "abc"), -1, 3, 0, 3},
      {"missing", label_entry(3, "abc"), -1, 4, 1, 1},
      {"entry running past the area", label_entry(1, "x") + label_entry(2, "abcdef"), 8, 2, 1, 1},
      {"area smaller than a head", label_entry(1, "x"), 2, 1, 1, 1},
      {"empty area", "", 0, 1, 1, 1},
      {"after a long entry", label_entry(1, std::string(200, 'z'), 200) + label_entry(2, "ok"), -1, 2, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    open_labels(c.area, c.size);
    int length = -5;
    char text[40];
    EXPECT_EQ(read_long_label(unit_table.handle[3], c.variable, length, text), c.result);
    EXPECT_EQ(length, c.length);
    if (c.result == 1) {
      EXPECT_EQ(std::string(text, 40), std::string(40, ' '));
    }
  }
}

TEST_F(VariableList, ZoomCallsTheReviewForTheCursorVariable) {
  struct call {
    int variable;
    std::string name;
    int32_t area_size;
    int list_row, list_col, max_height;
    bool block;
  };
  // Static, so that the hook can reach it without a capture; cleared because its contents would
  // outlast one run of the test.
  static std::vector<call> calls;
  calls.clear();
  variable_list_hook = [](int, int, int variable, const char* name8, uint8_t*, uint32_t area, int32_t size, int row,
                          int col, int height, uint8_t&) {
    calls.push_back({variable, std::string(name8, 8), size, row, col, height, far_ptr(area) != nullptr});
  };
  open_labels(label_entry(9, "nine"));
  std::string n = names(5);
  // The first Enter opens the long list, two Downs move to variable 3 and the second Enter zooms.
  // The file has a label for variable 9 only, and the hook is still called.
  browse(n, 5, kEnter + kDown + kDown + kEnter + kEsc + kEsc, 6, 10);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].variable, 3);
  EXPECT_EQ(calls[0].name, "V3      ");
  EXPECT_EQ(calls[0].area_size, 15000);
  EXPECT_EQ(calls[0].list_row, 7);
  EXPECT_EQ(calls[0].list_col, 55);
  EXPECT_EQ(calls[0].max_height, 17);
  EXPECT_TRUE(calls[0].block);
  EXPECT_EQ(far_block_table[1], 0u) << "the block is given back";
}

TEST_F(VariableList, WithoutUnit3EnterInTheLongListDoesNothing) {
  static int calls;
  calls = 0;
  variable_list_hook = [](int, int, int, const char*, uint8_t*, uint32_t, int32_t, int, int, int, uint8_t&) {
    ++calls;
  };
  std::string n = names(3);
  const auto& at = browse(n, 3, kEnter + kEnter + kEsc + kEsc);
  EXPECT_EQ(calls, 0);
  ASSERT_EQ(at.size(), 4u);
  EXPECT_EQ(at[1][21].substr(72, 7), " <esc> ") << "no Zoom in the hint";
}

TEST_F(VariableList, MatrixEditorNeedsAnUncheckedDataFile) {
  // In the test before this one Enter opens the long list with program code 27 even without unit
  // 3. Code 28 with data file state 2 is what keeps it in the grid here.
  program_code = 28;
  shared_state.data_file_state = 2;
  std::string n = names(3);
  const auto& at = browse(n, 3, kEnter + kEsc);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_EQ(at[1][4].substr(1, 12), "  1-V1      ") << "Enter stays in the grid";
  EXPECT_EQ(at[0][21].substr(72, 7), " <esc> ");
}

TEST_F(VariableList, DisplayOnlyDrawsAndReturns) {
  std::string n = names(2);
  // No keys are queued: with the last argument true the call has to return without waiting for
  // one.
  script_keys("");
  variable_list_browser(4, 5, n.data(), 2, true);
  EXPECT_EQ(screen_row(5).substr(1, 12), "  1-V1      ");
}

TEST_F(VariableList, PutTextTrimmedBlanksThenWritesTheTrimmedText) {
  put_text_at(2, 1, 10, "XXXXXXXXXX");
  // The field covers columns 2 to 9, so the X left in columns 1 and 10 shows that nothing beside
  // it is blanked. The position is set anew before the second call.
  set_write_pos(2, 2);
  put_text_trimmed(8, "  ab c  ");
  EXPECT_EQ(screen_row(2).substr(0, 10), "Xab c    X");
  set_write_pos(2, 2);
  put_text_trimmed(8, "        ");
  EXPECT_EQ(screen_row(2).substr(0, 10), "X        X");
}

class DataFileLine : public VariableList {
 protected:
  void SetUp() override {
    VariableList::SetUp();
    shared_state.report_style = 1;
    output_settings = output_settings_record{79, 1, 1, 0x0C0D, 2, 60, 1};
    reset_output_state();
    shared_state.output_destination = 2;
    output_settings.output_unit = kDiskOutputUnit;
    char n[40];
    std::memset(n, ' ', sizeof n);
    std::memcpy(n, "out.txt", 7);
    unit_create(kDiskOutputUnit, n);
    select_line_chars();
    shared_state.case_count = 1234;
    shared_state.variable_count = 56;
    set_field(shared_state.header_text, 80, "The header line");
  }
  std::string print(const std::string& name) {
    set_field(shared_state.data_file_name, 40, name.c_str());
    print_data_file_line();
    // The unit is closed before the file is read and not reopened, so a test can call print()
    // once.
    unit_close(kDiskOutputUnit);
    return read_file("out.txt");
  }
};

TEST_F(DataFileLine, CountsFollowAShortName) {
  // The 18 letters end in column 29; three blanks and the 32 characters of the counts bring the
  // line to 64. The 40 letters of the next test would bring it to 86, and there the counts get a
  // line of their own.
  std::string out = print("ABCDEFGHIJKLMNOPQR");
  EXPECT_NE(out.find("\r\ndata file: ABCDEFGHIJKLMNOPQR   [ 1234 cases with 56 variables ]\r\nThe header line\r\n"),
            std::string::npos)
      << out;
}

TEST_F(DataFileLine, CountsGoUnderALongName) {
  std::string name(40, 'N');
  std::string out = print(name);
  EXPECT_NE(out.find("\r\ndata file: " + name + "\r\n" + std::string(11, ' ') +
                     "[ 1234 cases with 56 variables ]\r\nThe header line\r\n"),
            std::string::npos)
      << out;
}

TEST_F(DataFileLine, CaseCountsTakeOnlyTheirDigits) {
  // The column set here gives the indent: 5 yields four blanks, 1 yields none. The call ends its
  // own line.
  number_format.column = 5;
  append_case_counts(1234, 56);
  number_format.column = 1;
  append_case_counts(1234567, 999);
  unit_close(kDiskOutputUnit);
  std::string out = read_file("out.txt");
  EXPECT_NE(out.find("    [ 1234 cases with 56 variables ]\r\n[ 1234567 cases with 999 variables ]\r\n"),
            std::string::npos)
      << out;
}
