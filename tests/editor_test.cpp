// The program editor's keys, its editing routines on the line records, the
// screen and the status line, and the 240-line limit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/keys.h"
#include "library/screen.h"
#include "library/state.h"
#include "support/editor_fixture.h"

using namespace qor;
using namespace editor_test;
using qor_test::cell_attr;
using qor_test::screen_row;
using qor_test::screens_at_waits;

namespace {

std::string chars(char c, int n) { return std::string(static_cast<size_t>(n), c); }
// A line of n characters that tells its columns apart.
std::string numbered(int n, char first = 'a') {
  std::string s;
  // The letters repeat after 26 columns, so column 80 of numbered(80) is 'b' and that of
  // numbered(80, 'A') is 'B'. This is how the tests recognise a character carried to the next
  // line.
  for (int i = 0; i < n; ++i) s += static_cast<char>(first + i % 26);
  return s;
}

// The screen row (1-based) at the wait before the i-th key from the end.
const std::vector<std::string>& screen_before_last(size_t from_end) {
  const auto& all = screens_at_waits();
  // The result is the whole screen, with rows counted from 0; a from_end of 0 means the wait
  // before the last key. The subtraction is unsigned, so from_end must be smaller than the number
  // of waits.
  return all[all.size() - 1 - from_end];
}

}  // namespace

class Editor : public EditorFixture {};

// ---------------------------------------------------------------- typing

TEST_F(Editor, TypingInsertsAtTheCursorAndMarksTheTextChanged) {
  set_text({"DESC VARS ALL"});
  edit(at(1, 6) + "XY" + kEsc);
  EXPECT_EQ(text(), (std::vector<std::string>{"DESC XYVARS ALL"}));
  EXPECT_EQ(editor.current_column, 8);
  EXPECT_FALSE(text_saved());
  EXPECT_EQ(screen_row(1).substr(0, 15), "DESC XYVARS ALL");
}

TEST_F(Editor, TypingAtColumn80OfALast79CharacterLineOpensAnEmptyLine) {
  set_text({chars('x', 79)});
  edit(at(1, 80) + "Z" + kEsc);
  EXPECT_EQ(text(), (std::vector<std::string>{chars('x', 79) + "Z", ""}));
  EXPECT_EQ(editor.current_line, 2);
  EXPECT_EQ(editor.current_column, 1);
}

TEST_F(Editor, AnInsertIntoAChainOfFullLinesCarriesEachLastCharacterOn) {
  struct chain_case {
    std::vector<std::string> lines;
    std::vector<std::string> expected;
  } cases[] = {
      // The chain ends at a shorter line, which gains one character.
      {{numbered(80, 'a'), numbered(80, 'A'), "tail"},
       {"*" + numbered(79, 'a'), numbered(80, 'a').substr(79) + numbered(79, 'A'), numbered(80, 'A').substr(79) + "tail"}},
      // The chain is the end of the text: a line of one character follows.
      {{numbered(80, 'a'), numbered(80, 'A')},
       {"*" + numbered(79, 'a'), numbered(80, 'a').substr(79) + numbered(79, 'A'), numbered(80, 'A').substr(79)}},
  };
  for (const chain_case& c : cases) {
    set_text(c.lines);
    edit("*" + kEsc);
    EXPECT_EQ(text(), c.expected);
    EXPECT_EQ(editor.current_column, 2);
  }
}

TEST_F(Editor, OverwriteReplacesExtendsAndWrapsAtColumn80) {
  set_text({"abc", chars('y', 80)});
  edit(kIns + "XYZW" + at(2, 80) + "Q" + kEsc);
  EXPECT_EQ(text(), (std::vector<std::string>{"XYZW", chars('y', 79) + "Q", ""}));
  // Past column 80 of the last line the cursor goes to a new empty line.
  EXPECT_EQ(editor.current_line, 3);
  EXPECT_EQ(editor.current_column, 1);
}

TEST_F(Editor, TabInsertsFiveBlanksAlsoInOverwriteModeAndWrapsTheCursor) {
  set_text({"ab", chars('z', 77)});
  edit(at(1, 2) + kTab + kIns + at(2, 78) + kTab + kEsc);
  EXPECT_EQ(text()[0], "a     b");
  EXPECT_EQ(text()[1], chars('z', 77) + "   ");
  EXPECT_EQ(text()[2], "  ");
  // Column 78 + 5 = 83 is column 3 of the next line.
  EXPECT_EQ(editor.current_line, 3);
  EXPECT_EQ(editor.current_column, 3);
}

TEST_F(Editor, AHotKeyTheKeyReaderUsedUpIsNeverTyped) {
  set_text({"abc"});
  edit("\xff" + kEsc);
  EXPECT_EQ(text(), (std::vector<std::string>{"abc"}));
  EXPECT_TRUE(text_saved());
}

// ---------------------------------------------------------------- Enter, Backspace, Del, Ctrl-Backspace

TEST_F(Editor, EnterKeepsTheLeadingBlanksOfTheCursorsPart) {
  struct enter_case {
    int column;
    std::vector<std::string> expected;
    int cursor_column;
  } cases[] = {
      {5, {"    ", "    DESC VARS ALL"}, 5},
      {1, {"", "    DESC VARS ALL"}, 1},
      {10, {"    DESC ", "    VARS ALL"}, 5},
      {18, {"    DESC VARS ALL", "    "}, 5},
  };
  for (const enter_case& c : cases) {
    set_text({"    DESC VARS ALL"});
    // The new line gets as many leading blanks as stand before the cursor column. At column 10
    // that is four, so "VARS ALL" moves down behind four blanks with the cursor in column 5. At
    // column 1 it is none, and the line moves down with just its own blanks.
    edit(at(1, c.column) + kEnter + kEsc);
    EXPECT_EQ(text(), c.expected) << "column " << c.column;
    EXPECT_EQ(editor.current_line, 2);
    EXPECT_EQ(editor.current_column, c.cursor_column);
  }
}

TEST_F(Editor, BackspaceAtColumn1AfterAFullLineTakesItsLastCharacter) {
  set_text({numbered(80), "next"});
  // The full line has no room for "next", so nothing is joined. Its character in column 80 is
  // deleted instead, and the cursor lands just past the 79 that remain.
  edit(at(2, 1) + kBksp + kEsc);
  EXPECT_EQ(text(), (std::vector<std::string>{numbered(79), "next"}));
  EXPECT_EQ(editor.current_line, 1);
  EXPECT_EQ(editor.current_column, 80);
}

TEST_F(Editor, BackspaceDeletesLeftInInsertModeAndOnlyMovesInOverwrite) {
  set_text({"abcdef", "gh"});
  edit(at(1, 4) + kBksp + at(2, 1) + kBksp + kEsc);
  // The second Backspace joins "gh" onto the first line.
  EXPECT_EQ(text(), (std::vector<std::string>{"abdefgh"}));
  set_text({"abcdef", "gh"});
  edit(kIns + at(2, 1) + kBksp + kBksp + kEsc);
  EXPECT_EQ(text(), (std::vector<std::string>{"abcdef", "gh"}));
  EXPECT_EQ(editor.current_line, 1);
  EXPECT_EQ(editor.current_column, 6);
}

TEST_F(Editor, DelPastTheEndJoinsWhatFitsOfTheNextLine) {
  set_text({numbered(70), numbered(30, 'A'), "last"});
  edit(kEnd + kDel + kEsc);
  EXPECT_EQ(text(), (std::vector<std::string>{numbered(70) + numbered(10, 'A'), numbered(30, 'A').substr(10), "last"}));
  // A next line that fits whole is taken and removed; Del on the last
  // line's end does nothing.
  set_text({"ab", "cd"});
  edit(kEnd + kDel + kEnd + kDel + kHome + kDel + kEsc);
  EXPECT_EQ(text(), (std::vector<std::string>{"bcd"}));
}

TEST_F(Editor, CtrlBackspaceDeletesTheCursorLine) {
  struct delete_case {
    std::vector<std::string> lines;
    int line;
    std::vector<std::string> expected;
    int cursor_line, cursor_column;
  } cases[] = {
      {{"only line"}, 1, {""}, 1, 1},
      {{"first", "a long second line", "x"}, 2, {"first", "x"}, 2, 2},
      {{"first", "second", "last"}, 3, {"first", "second"}, 2, 5},
  };
  for (const delete_case& c : cases) {
    set_text(c.lines);
    // The text keeps at least one line, so deleting the only one just empties it. When the last of
    // several goes, the cursor moves up one line. Column 5 is cut to just past the end of the line
    // reached: 2 for "x", but still 5 for "second".
    edit(at(c.line, 5) + kCtrlBksp + kEsc);
    EXPECT_EQ(text(), c.expected);
    EXPECT_EQ(editor.current_line, c.cursor_line);
    EXPECT_EQ(editor.current_column, c.cursor_column);
  }
}

// ---------------------------------------------------------------- moving

TEST_F(Editor, MovementKeysStayWithinTheText) {
  // The cursor can stand one past the end of a line, column 3 on "ab", but not beyond column 80,
  // so End on a full line gives 80 and not 81. No column is remembered: going up from column 60 to
  // "ab" gives 3, and Down keeps 3.
  struct move_case {
    const char* what;
    std::string keys;
    int line, column;
  } cases[] = {
      {"Left at 1 goes to the end of the line above", at(2, 1) + kLeft, 1, 11},
      {"Left at 1 after a full line stops at 80", at(4, 1) + kLeft, 3, 80},
      {"Left at the very start stays", at(1, 1) + kLeft, 1, 1},
      {"Right past the end goes to the next line", at(1, 11) + kRight, 2, 1},
      {"Right on a full line stops at 80 then wraps", at(3, 80) + kRight, 4, 1},
      {"Right at the text's end stays", at(4, 3) + kRight, 4, 3},
      {"Up onto a short line goes just past its end", at(3, 60) + kUp, 2, 3},
      {"Down again does not return to the column", at(3, 60) + kUp + kDown, 3, 3},
      {"Up on line 1 stays", at(1, 4) + kUp, 1, 4},
      {"Down on the last line stays", at(4, 2) + kDown, 4, 2},
      {"Home", at(3, 40) + kHome, 3, 1},
      {"End of a full line is 80", at(3, 1) + kEnd, 3, 80},
      {"End", at(1, 1) + kEnd, 1, 11},
      {"Ctrl-PgDn", at(1, 5) + kCtrlPgDn, 4, 3},
      {"Ctrl-PgUp", at(3, 5) + kCtrlPgUp, 1, 1},
  };
  for (const move_case& c : cases) {
    set_text({"0123456789", "ab", numbered(80), "cd"});
    edit(c.keys + kEsc);
    EXPECT_EQ(editor.current_line, c.line) << c.what;
    EXPECT_EQ(editor.current_column, c.column) << c.what;
  }
}

TEST_F(Editor, PagesMoveByTheTextRowsAndStopWithTheLastLineOnTheLastRow) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 30; ++i) lines.push_back("line " + std::to_string(i));
  set_text(lines);
  edit(kPgDn + kEsc);
  // 24 text rows on a 25-row screen.
  EXPECT_EQ(editor.current_line, 25);
  EXPECT_EQ(editor.first_shown_line, 7);
  EXPECT_EQ(screen_before_last(0)[23].substr(0, 7), "line 30");
  // Each edit call here goes on from where the last one ended. 25 + 24 is past the text, so the
  // cursor stops at 30; PgUp then gives 30 - 24 = 6.
  edit(kPgDn + kEsc);
  EXPECT_EQ(editor.current_line, 30);
  EXPECT_EQ(editor.first_shown_line, 7);
  edit(kPgUp + kEsc);
  EXPECT_EQ(editor.current_line, 6);
  EXPECT_EQ(editor.first_shown_line, 1);
  edit(kPgUp + kPgUp + kEsc);
  EXPECT_EQ(editor.current_line, 1);
}

TEST_F(Editor, MovingPastTheLastTextRowScrollsByOneLine) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 40; ++i) lines.push_back("line " + std::to_string(i));
  set_text(lines);
  edit(repeat(kDown, 24) + kUp + kEsc);
  const auto& screens = screens_at_waits();
  // At the wait after the 24th Down the text moved up by one line.
  const auto& scrolled = screens[screens.size() - 2];
  EXPECT_EQ(scrolled[0].substr(0, 7), "line 2 ");
  EXPECT_EQ(scrolled[23].substr(0, 7), "line 25");
  EXPECT_EQ(editor.first_shown_line, 2);
  // Up stays inside the rows: nothing scrolls.
  EXPECT_EQ(screen_row(1).substr(0, 7), "line 2 ");
  // Up above the first text row scrolls down by one.
  edit(repeat(kUp, 23) + kEsc);
  EXPECT_EQ(editor.first_shown_line, 1);
  EXPECT_EQ(screen_row(1).substr(0, 7), "line 1 ");
}

// ---------------------------------------------------------------- status line, modes

TEST_F(Editor, TheStatusLineShowsNameLineColumnAndMode) {
  set_text({"abc", "defgh"});
  edit(at(2, 4) + kIns + kF7 + kEsc);
  const auto& screens = screens_at_waits();
  // Each screen shows the effect of the keys before its wait: the last wait is for Esc, after F7;
  // the one before is for F7, after Ins; the third from the end is for Ins, still in insert mode.
  const std::string insert_status = screens[screens.size() - 3][24];
  const std::string overwrite_status = screens[screens.size() - 2][24];
  const std::string block_status = screens[screens.size() - 1][24];
  EXPECT_EQ(insert_status,
            "File:SURVEY.QPL    Line:2    Column:4                                   F9-Help ");
  EXPECT_EQ(overwrite_status.substr(40, 5), "Ovr  ");
  EXPECT_EQ(block_status.substr(40, 5), "Block");
  EXPECT_EQ(cell_attr(25, 1), colour_table[slot_reversed]);
  EXPECT_EQ(cell_attr(25, 80), colour_table[slot_reversed]);
}

TEST_F(Editor, TheStatusLineCutsALongNameBeforeTheLineNumber) {
  static const char long_name[] = "/data/A_VERY_LONG_PROGRAM_NAME.QPL";
  std::vector<std::string> lines = {"x"};
  for (int i = 2; i <= 240; ++i) lines.push_back("");
  set_text(lines);
  editor_set_name(long_name, 240);
  edit(kCtrlPgDn + kEsc);
  // The directories are dropped and the name is cut to 13 characters, which with "File:" and one
  // blank keeps "Line:" in the column it has for a short name.
  EXPECT_EQ(screen_row(25).substr(0, 29), "File:A_VERY_LONG_P Line:240  ");
}

TEST_F(Editor, EntryAndExitSwitchTheOptionsPanelsF9AndEmptyTheSearchTexts) {
  set_text({"abc"});
  std::memcpy(editor.search_text, "old", 3);
  // Index 8 is the entry for F9. It is set before the call so that the snapshot taken at F10 can
  // show it off, and the check after Esc can show it restored.
  hot_key_context.fkey_table[8] = kKeyAvailable;
  edit(kF10 + kEsc);
  ASSERT_EQ(snapshots().size(), 1u);
  EXPECT_EQ(snapshots()[0].f9_switch, 0);
  EXPECT_EQ(hot_key_context.fkey_table[8], kKeyAvailable);
  EXPECT_EQ(editor.search_text[0], 0);
  // The cursor is parked below the screen.
  int row = 0, column = 0;
  plat::get_cursor(row, column);
  EXPECT_GE(row, 25);
}

TEST_F(Editor, ReviewKeysCallTheCallbackAndPrintNeedsAnOutputDevice) {
  set_text({"abc"});
  edit(kF10 + kAltV + kAltT + "x" + kEsc);
  EXPECT_EQ(snapshots().size(), 2u);
  // Output OFF: message 13, whose key wait took the "x".
  const auto& screens = screens_at_waits();
  bool shown = false;
  for (const std::string& row : screens[screens.size() - 2])
    if (row.find("Select output: printer or disk") != std::string::npos) shown = true;
  EXPECT_TRUE(shown);
  EXPECT_EQ(text(), (std::vector<std::string>{"abc"}));
}

TEST_F(Editor, OtherExtendedKeysDoNothing) {
  set_text({"abc"});
  edit(ext(0x68) /* Alt-F1 */ + ext(0x77) /* Ctrl-Home */ + kEsc);
  EXPECT_EQ(text(), (std::vector<std::string>{"abc"}));
  EXPECT_TRUE(text_saved());
}

// ---------------------------------------------------------------- the 240-line limit

class EditorLimit : public EditorFixture {
 protected:
  // 240 lines: the first `full` of them 80 characters long.
  void fill(int full, int last_length = 0) {
    std::vector<std::string> lines;
    // Full lines start at a letter that depends on their number, so neighbours differ and a
    // character carried from one line to the next shows up when texts are compared.
    for (int i = 1; i <= 240; ++i)
      lines.push_back(i <= full ? numbered(80, static_cast<char>('A' + i % 26)) : numbered(last_length));
    set_text(lines);
  }
  bool message_seen(const char* text_part) const {
    for (const auto& screen : screens_at_waits())
      for (const std::string& row : screen)
        if (row.find(text_part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(EditorLimit, EnterOn240LinesRefusesWithoutATone) {
  fill(0, 5);
  auto before = text();
  long tones = plat::tone_count();
  edit(at(3, 2) + kEnter + " " + kEsc);
  EXPECT_EQ(text(), before);
  EXPECT_TRUE(message_seen("Text size limit exceeded."));
  EXPECT_EQ(plat::tone_count(), tones);
}

TEST_F(EditorLimit, AnInsertThatWouldNeedLine241IsRefusedAndLosesNothing) {
  fill(240);
  auto before = text();
  long tones = plat::tone_count();
  edit(at(1, 1) + "Q" + " " + kTab + " " + at(240, 80) + "R" + " " + kEsc);
  EXPECT_EQ(text(), before);
  EXPECT_TRUE(message_seen("Text size limit exceeded."));
  EXPECT_GT(plat::tone_count(), tones);
  EXPECT_EQ(editor.line_count, 240);
}

TEST_F(EditorLimit, TypingTheLastFreeCharacterKeepsItAndSaysTheTextIsFull) {
  fill(239, 79);
  edit(at(240, 80) + "Z" + " " + "Y" + " " + kEsc);
  // Z filled line 240 (message, its key wait took the blank); Y had no room.
  EXPECT_EQ(text()[239], numbered(79) + "Z");
  EXPECT_EQ(editor.line_count, 240);
  // Filling a last line normally takes the cursor to a new empty line; with 240 lines in use none
  // can be added, so it stays in column 80.
  EXPECT_EQ(editor.current_column, 80);
}

TEST_F(EditorLimit, AHugePasteFillsTheTextAndThenOnlyShowsTheMessage) {
  // 238 full lines and two short ones: 150 free places.
  fill(238, 5);
  std::string paste;
  for (int i = 0; i < 400; ++i) paste += static_cast<char>('a' + i % 26);
  // Once the text is full every key shows the message, whose wait takes the
  // key after it: a second Esc makes sure one reaches the editor.
  edit(at(239, 6) + paste + kEsc + kEsc);
  auto lines = text();
  ASSERT_EQ(lines.size(), 240u);
  for (int i = 0; i < 238; ++i) EXPECT_EQ(lines[static_cast<size_t>(i)].size(), 80u);
  // Every original character is still there, in order, around the paste.
  EXPECT_EQ(lines[238].substr(0, 5), "abcde");
  EXPECT_EQ(lines[239].substr(lines[239].size() - 5), "abcde");
  EXPECT_LE(lines[238].size() + lines[239].size(), 160u);
  EXPECT_TRUE(message_seen("Text size limit exceeded."));
}

TEST_F(EditorLimit, CtrlBackspaceOnTheLastOf240Lines) {
  fill(240);
  edit(kCtrlPgDn + kCtrlBksp + kEsc);
  EXPECT_EQ(editor.line_count, 239);
  EXPECT_EQ(editor.current_line, 239);
  EXPECT_EQ(editor.current_column, 80);
}

// ---------------------------------------------------------------- routines

TEST_F(Editor, GotoClampsAndPutsTheLineOnTheTenthRow) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 50; ++i) lines.push_back("abc");
  set_text(lines);
  struct goto_case {
    int line, column, want_line, want_column, first;
  } cases[] = {{30, 2, 30, 2, 21}, {9, 9, 9, 4, 1}, {10, 1, 10, 1, 1}, {99, 0, 50, 1, 41}, {-3, 80, 1, 4, 1}};
  for (const goto_case& c : cases) {
    editor_goto(static_cast<int16_t>(c.line), static_cast<int16_t>(c.column));
    EXPECT_EQ(editor.current_line, c.want_line);
    EXPECT_EQ(editor.current_column, c.want_column);
    EXPECT_EQ(editor.first_shown_line, c.first);
  }
}

TEST_F(Editor, SetUpNewTextAndTheFlags) {
  editor_setup(program_text, 240, editor_help_text, kHelpLineCount, nullptr);
  EXPECT_EQ(text_line_count(), 0);
  EXPECT_EQ(editor.help_position, -1);
  EXPECT_FALSE(text_present());
  // The keys must be queued first, because editor_new_text runs the editor itself and reads them
  // during the call.
  qor_test::script_keys("abc" + kEsc);
  editor_new_text();
  EXPECT_TRUE(text_present());
  EXPECT_FALSE(text_saved());
  EXPECT_EQ(text(), (std::vector<std::string>{"abc"}));
}

TEST_F(Editor, LeadingBlanksCountOnlyBeforeTheColumn) {
  // Only characters in front of the given column count: column 5 covers all four blanks, column 3
  // just two. The first other character ends the count, so the blanks after x are left out.
  EXPECT_EQ(leading_blanks("    DESC", 5), 4);
  EXPECT_EQ(leading_blanks("    DESC", 3), 2);
  EXPECT_EQ(leading_blanks("  x  ", 9), 2);
  EXPECT_EQ(leading_blanks("DESC", 1), 0);
}

TEST_F(Editor, InsertStringPutsTheCharactersInOrder) {
  set_text({"AD"});
  EXPECT_EQ(insert_string(1, 2, "BC", 2), 1);
  EXPECT_EQ(text(), (std::vector<std::string>{"ABCD"}));
  set_text({numbered(79)});
  EXPECT_EQ(insert_string(1, 79, "123", 3), 2);
  EXPECT_EQ(text(), (std::vector<std::string>{numbered(78) + "12", "3" + numbered(79).substr(78)}));
}

TEST_F(Editor, ScrollAreaOfOneRowBlanksIt) {
  set_text({"abc"});
  // The text is drawn first so that row 1 has something to blank. An area of one row has no other
  // row to move into it.
  redraw_editor();
  scroll_area(1, 1, 80, 1, 0);
  EXPECT_EQ(screen_row(1), std::string(80, ' '));
}
