// The line editor every typed field shares: the editing keys over lines
// padded with blanks (positions from 1, the end a word of the caller's) and
// lines ended by a zero (positions from 0), the replace rule, and where the
// cursor may be placed.
#include "library/line_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace qor;

namespace {

constexpr int kWidth = 5;

struct named_key {
  const char* name;
  line_key key;
};
const named_key kKeyNames[] = {
    {"<home>", line_key::home}, {"<end>", line_key::end}, {"<last>", line_key::after_last},
    {"<left>", line_key::left}, {"<right>", line_key::right}, {"<del>", line_key::del},
    {"<bs>", line_key::backspace}, {"<clear>", line_key::clear}, {"<ins>", line_key::insert_mode},
};

// Runs the steps (characters typed, editing keys in angle brackets) and
// gives what the last one reported.
bool run_steps(line_editor& line, const std::string& steps) {
  bool reported = false;
  for (size_t i = 0; i < steps.size();) {
    bool named = false;
    for (const named_key& k : kKeyNames) {
      std::string name = k.name;
      if (steps.compare(i, name.size(), name) == 0) {
        reported = line.edit(k.key);
        i += name.size();
        named = true;
        break;
      }
    }
    if (!named) reported = line.type(steps[i++]);
  }
  return reported;
}

struct edit_case {
  const char* what;
  const char* text;   // the line at the start, the rest of it filled
  const char* steps;  // typed into an empty line first, then edited
  std::string line;   // all kWidth positions afterwards
  int cursor, end;
  bool reported;      // what the last step said: text changed, or character taken
};

}  // namespace

TEST(LineEditor, KeysOnALinePaddedWithBlanks) {
  const edit_case cases[] = {
      {"typed into an empty line", "", "ab", "ab   ", 3, 3, true},
      {"inserted at the start", "abc", "<home>X", "Xabc ", 2, 5, true},
      {"inserted into a full line: its last character drops off", "abcde", "<home>X", "Xabcd", 2, 6, true},
      {"nothing goes in after the last position", "abcde", "<end>x", "abcde", 6, 6, false},
      {"overwritten: the end still moves on", "XYZ", "<ins><home>A", "AYZ  ", 2, 5, true},
      {"overwritten at the end", "XYZ", "<ins><end>A", "XYZA ", 5, 5, true},
      {"Del takes the character at the cursor", "abc", "<home><del>", "bc   ", 1, 3, true},
      {"Del at the end does nothing", "abc", "<end><del>", "abc  ", 4, 4, false},
      {"Backspace takes the character before the cursor", "abc", "<end><bs>", "ab   ", 3, 3, true},
      {"Backspace in the middle", "abc", "<end><left><bs>", "ac   ", 2, 3, true},
      {"Backspace at the start does nothing", "abc", "<home><bs>", "abc  ", 1, 4, false},
      {"clear empties every position", "abc", "<clear>", "     ", 1, 1, true},
      {"Left stops at the first position", "abc", "<home><left>", "abc  ", 1, 4, false},
      {"Right stops at the end", "abc", "<end><right>", "abc  ", 4, 4, false},
      {"moves go one position", "abc", "<end><left><left><right>", "abc  ", 3, 4, false},
      {"the end counts typed blanks, after_last does not", "", "ab  <last>", "ab   ", 3, 5, false},
      {"End goes to the end", "", "ab  <home><end>", "ab   ", 5, 5, false},
  };
  for (const edit_case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = std::string(c.text) + std::string(kWidth - std::string(c.text).size(), ' ') + "\x11";
    bool insert = true;
    int end = static_cast<int>(std::string(c.text).size()) + 1;
    line_editor line(text.data(), kWidth, end, insert);
    line.place(1);
    bool reported = run_steps(line, c.steps);
    EXPECT_EQ(text.substr(0, kWidth), c.line);
    EXPECT_EQ(text[kWidth], '\x11');  // the marker after the line is never touched
    EXPECT_EQ(line.cursor(), c.cursor);
    EXPECT_EQ(line.end(), c.end);
    EXPECT_EQ(end, c.end);  // the caller's end word follows
    EXPECT_EQ(reported, c.reported);
  }
}

TEST(LineEditor, KeysOnALineEndedByAZero) {
  using namespace std::string_literals;
  const edit_case cases[] = {
      {"typed into an empty line", "", "ab", "ab\0\0\0"s, 2, 2, true},
      {"inserted at the start", "abc", "<home>X", "Xabc\0"s, 1, 4, true},
      {"inserted into a full line: its last character drops off", "abcde", "<home>X", "Xabcd", 1, 5, true},
      {"nothing goes in after the last position", "abcde", "<end>x", "abcde", 5, 5, false},
      {"overwritten: the text stays as long", "XYZ", "<ins><home>A", "AYZ\0\0"s, 1, 3, true},
      {"overwritten at the end: the text grows", "XYZ", "<ins><end>A", "XYZA\0"s, 4, 4, true},
      {"Del takes the character at the cursor", "abc", "<home><del>", "bc\0\0\0"s, 0, 2, true},
      {"Del at the end does nothing", "abc", "<end><del>", "abc\0\0"s, 3, 3, false},
      {"Backspace takes the character before the cursor", "abc", "<end><bs>", "ab\0\0\0"s, 2, 2, true},
      {"Backspace at the start does nothing", "abc", "<home><bs>", "abc\0\0"s, 0, 3, false},
      {"clear empties every position", "abc", "<clear>", "\0\0\0\0\0"s, 0, 0, true},
      {"Right stops at the end", "abc", "<end><right>", "abc\0\0"s, 3, 3, false},
      {"the end counts typed blanks, after_last does not", "", "ab  <last>", "ab  \0"s, 2, 4, false},
      {"End goes to the end", "", "ab  <home><end>", "ab  \0"s, 4, 4, false},
  };
  for (const edit_case& c : cases) {
    SCOPED_TRACE(c.what);
    // One byte more, a buffer's terminator, which is never written.
    std::string text = std::string(c.text) + std::string(kWidth - std::string(c.text).size(), '\0') + "#";
    bool insert = true;
    line_editor line(text.data(), kWidth, insert);
    line.place(0);
    bool reported = run_steps(line, c.steps);
    EXPECT_EQ(text.substr(0, kWidth), c.line);
    EXPECT_EQ(text[kWidth], '#');
    EXPECT_EQ(line.cursor(), c.cursor);
    EXPECT_EQ(line.end(), c.end);
    EXPECT_EQ(reported, c.reported);
  }
}

// A C buffer reused for a shorter text keeps bytes after its zero: an
// inserted character moves the zero on with the text and leaves the rest.
TEST(LineEditor, AZeroEndedLineMovesOnlyItsText) {
  std::string text("ab\0QQ", 5);
  bool insert = true;
  line_editor line(text.data(), kWidth, insert);
  EXPECT_TRUE(line.type('X'));
  EXPECT_EQ(text, std::string("Xab\0Q", 5));
  EXPECT_EQ(line.end(), 3);
  line.place(3);
  EXPECT_TRUE(line.edit(line_key::backspace));
  EXPECT_EQ(text, std::string("Xa\0\0Q", 5));
}

TEST(LineEditor, InsertModeIsTheCallersFlag) {
  std::string text = "abc  ";
  bool insert = true;
  int end = 4;
  line_editor line(text.data(), kWidth, end, insert);
  line.place(1);
  EXPECT_FALSE(line.edit(line_key::insert_mode));
  EXPECT_FALSE(insert);
  line.type('X');
  EXPECT_EQ(text, "Xbc  ");
  insert = true;  // changed by someone else: the next character sees it
  line.type('Y');
  EXPECT_EQ(text, "XYbc ");
}

// The key reader may rewrite a blank-padded line's end word while the
// line is edited (a file picked into the field): the editor reads it anew.
TEST(LineEditor, ABlankPaddedLineReadsItsEndFromTheCallersWord) {
  std::string text = "ab   ";
  bool insert = true;
  int end = 3;
  line_editor line(text.data(), kWidth, end, insert);
  std::memcpy(text.data(), "abcd", 4);
  end = 5;
  EXPECT_EQ(line.end(), 5);
  line.edit(line_key::end);
  EXPECT_EQ(line.cursor(), 5);
  std::memcpy(text.data(), "xy   ", 5);
  line.measure();
  EXPECT_EQ(end, 3);
}

TEST(LineEditor, ThePlacedCursorStaysWithinTheText) {
  struct {
    bool blanks;
    int position, want;
  } cases[] = {{true, 9, 4}, {true, 0, 1}, {true, -2, 1}, {true, 2, 2}, {false, 9, 3}, {false, -3, 0}, {false, 2, 2}};
  for (const auto& c : cases) {
    std::string text = c.blanks ? std::string("abc  ") : std::string("abc\0\0", 5);
    bool insert = true;
    int end = 4;
    line_editor blank(text.data(), kWidth, end, insert);
    line_editor zero(text.data(), kWidth, insert);
    line_editor& line = c.blanks ? blank : zero;
    line.place(c.position);
    EXPECT_EQ(line.cursor(), c.want) << c.blanks << " " << c.position;
  }
}

TEST(LineEditor, TheReplaceRuleLastsForTheFirstKeyOnly) {
  std::string text = "abc  ";
  bool insert = true;
  int end = 4;
  line_editor line(text.data(), kWidth, end, insert);
  EXPECT_FALSE(line.first_key());
  line.arm_replace();
  EXPECT_TRUE(line.first_key());
  EXPECT_FALSE(line.first_key());
}

TEST(LineEditor, AKeyMapGivesTheEditingKeyOfACode) {
  const line_key_code map[] = {{0x08, line_key::backspace}, {0x7F, line_key::clear}};
  ASSERT_NE(find_line_key(map, 0x7F), nullptr);
  EXPECT_EQ(*find_line_key(map, 0x7F), line_key::clear);
  EXPECT_EQ(find_line_key(map, 'a'), nullptr);
}
