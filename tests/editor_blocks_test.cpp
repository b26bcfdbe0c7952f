// The editor's marked block (marking, the marks across every kind of edit,
// copy, move, delete) and search and replace with the case switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/state.h"
#include "support/editor_fixture.h"

using namespace qor;
using namespace editor_test;
using qor_test::cell_attr;
using qor_test::screens_at_waits;

namespace {

// Keys that mark from one position to the other, lines and columns counted from 1 and both end
// characters included. The order of the two is free: mark(3, 4, 2, 5) gives the same block as
// mark(2, 5, 3, 4).
std::string mark(int l1, int c1, int l2, int c2) { return at(l1, c1) + kF7 + at(l2, c2) + kF7; }

const std::vector<std::string> kBase = {"first line", "0123456789ABCDEF", "ghijklmnop", "tail"};
// The block of most cases: "456789ABCDEF" on line 2 and "ghij" on line 3.
const std::string kBlock = mark(2, 5, 3, 4);
const std::string kBlockText = "456789ABCDEF\nghij";

// Searches the screens kept from each wait for a key, so a message that has since been wiped still
// counts. A text broken over two rows is not found, as each row is searched by itself.
bool seen_on_screen(const char* part) {
  for (const auto& screen : screens_at_waits())
    for (const std::string& row : screen)
      if (row.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace

class Blocks : public EditorFixture {
 protected:
  // The block's text as the review key saw it after the keys.
  std::string block_after(const std::vector<std::string>& lines, const std::string& keys) {
    set_text(lines);
    // Old snapshots must go first, or back() could return the block of an earlier run.
    snapshots().clear();
    // F10 takes the snapshot and has to come before Esc, because leaving the editor clears the
    // marks.
    edit(keys + kF10 + kEsc);
    // The fallback differs from "", which many cases expect for a cleared block; a run without a
    // snapshot therefore cannot pass as one.
    return snapshots().empty() ? "<no snapshot>" : snapshots().back().block;
  }
};

// ---------------------------------------------------------------- marking

TEST_F(Blocks, MarkingPutsTheBlockInOrderAndTrimsItsEnds) {
  struct mark_case {
    const char* what;
    std::vector<std::string> lines;
    std::string keys;
    std::string block;
  } cases[] = {
      {"begin then end", kBase, mark(2, 5, 3, 4), kBlockText},
      {"end then begin", kBase, mark(3, 4, 2, 5), kBlockText},
      {"one line, columns reversed", kBase, mark(2, 8, 2, 3), "234567"},
      {"an end just past the line ends on its last character", kBase, mark(2, 5, 2, 17), "456789ABCDEF"},
      {"an end at column 1 of an empty line ends the line before", {"abc", "0123456789", "", "x"},
       mark(2, 5, 3, 1), "456789"},
      {"a begin past its line's end moves to the next line", kBase, mark(1, 11, 3, 2), "0123456789ABCDEF\ngh"},
      {"a begin past the end of the last line clears the block", kBase, mark(4, 5, 4, 5), ""},
      {"an end at column 1 of an empty first line clears the block", {"", "abc"}, mark(1, 1, 1, 1), ""},
  };
  for (const mark_case& c : cases) EXPECT_EQ(block_after(c.lines, c.keys), c.block) << c.what;
}

// The keys run twice: first to show that the final screen has its normal colour again, then with
// F10 before Esc, so that the callback reads the cells while the block is still marked.
TEST_F(Blocks, AMarkedBlockIsDrawnInTheInverseOfTheActiveKeysColour) {
  set_text(kBase);
  edit(kBlock + kEsc);
  // The screen at the wait before Esc: the block is still marked there.
  const int block = inverse_attr(colour_table[slot_active_keys]);
  const int normal = colour_table[slot_normal];
  // If both colours were equal, the cell checks below would pass without a block being drawn.
  EXPECT_NE(block, normal);
  // cell_attr reads the final screen, where Esc has cleared the block.
  EXPECT_EQ(cell_attr(2, 5), normal);
  set_text(kBase);
  qor_test::script_keys(kBlock + kF10 + kEsc);
  // The lambda captures nothing, so it can reach these only because they are static.
  static int seen_begin, seen_inside, seen_before, seen_after, seen_next_line;
  editor.review_callback = [] {
    seen_before = cell_attr(2, 4);
    seen_begin = cell_attr(2, 5);
    seen_inside = cell_attr(2, 16);
    seen_next_line = cell_attr(3, 4);
    seen_after = cell_attr(3, 5);
  };
  edit_text();
  EXPECT_EQ(seen_before, normal);
  EXPECT_EQ(seen_begin, block);
  EXPECT_EQ(seen_inside, block);
  EXPECT_EQ(seen_next_line, block);
  EXPECT_EQ(seen_after, normal);
}

TEST_F(Blocks, TheFirstMarkShowsAndF8ClearsEitherState) {
  EXPECT_EQ(block_after(kBase, kBlock + kF8), "");
  EXPECT_EQ(block_after(kBase, kBlock + kAltC), "");
  set_text(kBase);
  edit(at(2, 3) + kF7 + kF8 + kEsc);
  const auto& screens = screens_at_waits();
  // The last screen is the wait before Esc, with F8 done; the one before it is the wait before F8,
  // with only the begin marked. Screen indexes count from 0, so [24] with substr(40, 5) is row 25,
  // columns 41 to 45.
  EXPECT_EQ(screens[screens.size() - 2][24].substr(40, 5), "Block");
  EXPECT_EQ(screens[screens.size() - 1][24].substr(40, 5), "     ");
  // The begun block's first character shows in the block colour.
  EXPECT_EQ(static_cast<uint8_t>(screens[screens.size() - 2][1][2]), '2');
  // A third F7 starts a new block.
  EXPECT_EQ(block_after(kBase, kBlock + at(1, 1) + kAltB + at(1, 5) + kAltB), "first");
}

// ---------------------------------------------------------------- marks across edits

TEST_F(Blocks, EveryKindOfEditKeepsTheMarksOnTheirCharacters) {
  // The marks stick to characters, and the edges decide the rest. An X at column 2 moves the begin
  // from 5 to 6 with its "4"; an X at column 5 leaves the begin there and so joins the block; an X
  // just after the end stays out. When a marked end character is deleted, the mark passes to its
  // neighbour inside the block. When the whole begin line goes, the block starts at column 1 of
  // the next line; when the end line goes, it ends on the last character of the line before.
  struct edit_case {
    const char* what;
    // Typed after kBlock, so each case starts with the same finished block on a fresh copy of
    // kBase.
    std::string keys;
    std::string block;
  } cases[] = {
      // character inserts
      {"insert on a line above", at(1, 1) + "X", kBlockText},
      {"insert before, on the begin line", at(2, 2) + "X", kBlockText},
      {"insert on the begin character", at(2, 5) + "X", "X" + kBlockText},
      {"insert inside, on the begin line", at(2, 7) + "X", "45X6789ABCDEF\nghij"},
      {"insert inside, on the end line", at(3, 2) + "X", "456789ABCDEF\ngXhij"},
      {"insert just after the end", at(3, 5) + "X", kBlockText},
      {"insert on a line below", at(4, 1) + "X", kBlockText},
      {"Tab before, on the begin line", at(2, 1) + kTab, kBlockText},
      // splits
      {"Enter on a line above", at(1, 3) + kEnter, kBlockText},
      {"Enter before, on the begin line", at(2, 3) + kEnter, kBlockText},
      {"Enter on the begin character", at(2, 5) + kEnter, kBlockText},
      {"Enter inside, on the begin line", at(2, 9) + kEnter, "4567\n89ABCDEF\nghij"},
      {"Enter inside, on the end line", at(3, 3) + kEnter, "456789ABCDEF\ngh\nij"},
      {"Enter after, on the end line", at(3, 8) + kEnter, kBlockText},
      // character deletes
      {"Del before, on the begin line", at(2, 2) + kDel, kBlockText},
      {"Del of the begin character", at(2, 5) + kDel, "56789ABCDEF\nghij"},
      {"Del inside", at(2, 6) + kDel, "46789ABCDEF\nghij"},
      {"Del of the end character", at(3, 4) + kDel, "456789ABCDEF\nghi"},
      {"Del after, on the end line", at(3, 7) + kDel, kBlockText},
      {"Backspace inside", at(3, 3) + kBksp, "456789ABCDEF\ngij"},
      // joins
      {"join of the begin line onto the line above", at(1, 11) + kDel, kBlockText},
      {"Backspace at column 1 of the begin line", at(2, 1) + kBksp, kBlockText},
      {"join of the end line onto the begin line", at(2, 17) + kDel, "456789ABCDEFghij"},
      {"join after the block", at(3, 11) + kDel, kBlockText},
      // line deletes
      {"line delete above", at(1, 1) + kCtrlBksp, kBlockText},
      {"line delete of the begin line", at(2, 1) + kCtrlBksp, "ghij"},
      {"line delete of the end line", at(3, 1) + kCtrlBksp, "456789ABCDEF"},
      {"line delete below", at(4, 1) + kCtrlBksp, kBlockText},
  };
  for (const edit_case& c : cases) EXPECT_EQ(block_after(kBase, kBlock + c.keys), c.block) << c.what;
}

TEST_F(Blocks, MarksFollowTheirCharactersThroughTheOverflowCascade) {
  std::string full(78, '.');
  full += "ST";
  struct cascade_case {
    const char* what;
    std::string block_keys;
    std::string block;
  } cases[] = {
      {"a block at the end of a full line is split by the carried character", mark(1, 79, 1, 80), "S\nT"},
      {"a block on the next line moves on by one", mark(2, 1, 2, 3), "nex"},
      {"a block over both lines", mark(1, 80, 2, 2), "Tne"},
  };
  for (const cascade_case& c : cases)
    EXPECT_EQ(block_after({full, "next"}, c.block_keys + at(1, 1) + "*"), c.block) << c.what;
}

TEST_F(Blocks, ALineDeleteThatRemovesTheBlocksOnlyLineEndsIt) {
  EXPECT_EQ(block_after(kBase, mark(2, 3, 2, 6) + at(2, 1) + kCtrlBksp), "");
  // The block also ends when its characters go one by one: the first Del leaves only "3" marked,
  // the second leaves nothing, although the line itself remains.
  EXPECT_EQ(block_after(kBase, mark(2, 3, 2, 4) + at(2, 3) + kDel + kDel), "");
}

// ---------------------------------------------------------------- copy, move, delete

TEST_F(Blocks, CopyingThreeLinesIntoTheMiddleOfALineAddsTwoLines) {
  std::string forty(40, 'A');
  set_text({forty, "b1", "b2", "b3"});
  edit(mark(2, 1, 4, 2) + at(1, 21) + kF4 + kF10 + kEsc);
  EXPECT_EQ(text(), (std::vector<std::string>{std::string(20, 'A') + "b1", "b2", "b3" + std::string(20, 'A'), "b1",
                                              "b2", "b3"}));
  // An assertion that stops the test, since snapshots()[0] is read below.
  ASSERT_EQ(snapshots().size(), 1u);
  // The marks stay on the source, which moved down by two lines.
  EXPECT_EQ(snapshots()[0].block, "b1\nb2\nb3");
  EXPECT_EQ(editor.block_begin_line, 0);  // cleared when the editor was left
  EXPECT_EQ(snapshots()[0].line, 1);
  EXPECT_EQ(snapshots()[0].column, 21);
  EXPECT_FALSE(text_saved());
}

TEST_F(Blocks, CopyingPastALinesEndAddsTheBlockWithoutSplitting) {
  set_text({"head", "xyz"});
  // Column 5 is one past "head", so no rest of the line has to be carried behind the block, and a
  // one-line block adds no line.
  edit(mark(2, 1, 2, 3) + at(1, 5) + kAltP + kEsc);
  EXPECT_EQ(text(), (std::vector<std::string>{"headxyz", "xyz"}));
}

TEST_F(Blocks, ACopyThatDoesNotFitStaysOnItsOwnLine) {
  std::string seventy(70, 'q');
  set_text({seventy, "0123456789ABCDEF"});
  // 70 + 16 characters is 6 more than the 80 columns hold. The surplus "ABCDEF" gets a line to
  // itself and is not run into the line that follows.
  edit(mark(2, 1, 2, 16) + at(1, 71) + kF4 + kEsc);
  EXPECT_EQ(text(), (std::vector<std::string>{seventy + "0123456789", "ABCDEF", "0123456789ABCDEF"}));
}

TEST_F(Blocks, CopyOrMoveOntoTheBlockItselfIsRefused) {
  // The begin, the end, and one further position inside the block on each of its lines: the end
  // characters count as part of the block.
  struct refused_case {
    std::string target;
  } cases[] = {{at(2, 5)}, {at(3, 4)}, {at(2, 12)}, {at(3, 1)}};
  for (const refused_case& c : cases) {
    for (const std::string& key : {kF4, kF5}) {
      set_text(kBase);
      snapshots().clear();
      // The space is for the notice. F10 then shows that the refusal left the marks as they were.
      edit(kBlock + c.target + key + " " + kF10 + kEsc);
      EXPECT_EQ(text(), kBase);
      EXPECT_TRUE(seen_on_screen("Cannot copy/move block onto itself."));
      EXPECT_EQ(snapshots().back().block, kBlockText);
    }
  }
}

TEST_F(Blocks, ACopyThatWouldPass240LinesIsRefused) {
  std::vector<std::string> lines(239, "x");
  lines[0] = "abc";
  lines[1] = "def";
  set_text(lines);
  // A block of two lines is refused at 239 lines, although a copy into a line adds one line fewer
  // than the block has. The refused copy must leave no part of itself behind.
  edit(mark(1, 1, 2, 3) + at(5, 1) + kF4 + " " + kEsc);
  EXPECT_EQ(text(), lines);
  EXPECT_TRUE(seen_on_screen("Text size limit exceeded."));
}

TEST_F(Blocks, CopyAndMoveToAnEarlierColumnOfTheBeginLineKeepTheMarksRight) {
  set_text({"0123456789"});
  // The target lies before the block on the same line, so the insert shifts the source itself: its
  // marks go from columns 6 to 8 to columns 9 to 11.
  edit(mark(1, 6, 1, 8) + at(1, 3) + kF4 + kF10 + kEsc);
  EXPECT_EQ(text(), (std::vector<std::string>{"0156723456789"}));
  EXPECT_EQ(snapshots().back().block, "567");
  set_text({"0123456789", "more"});
  edit(mark(1, 6, 2, 2) + at(1, 3) + kF4 + kF10 + kEsc);
  EXPECT_EQ(text(), (std::vector<std::string>{"0156789", "mo23456789", "more"}));
  EXPECT_EQ(snapshots().back().block, "56789\nmo");
  set_text({"0123456789"});
  // The move also takes the source out: "01", "567", "234", "89". The cursor stays at column 3,
  // now on the first moved character.
  edit(mark(1, 6, 1, 8) + at(1, 3) + kF5 + kEsc);
  EXPECT_EQ(text(), (std::vector<std::string>{"0156723489"}));
  EXPECT_EQ(editor.current_column, 3);
}

TEST_F(Blocks, AMoveKeepsTheCursorOnTheSameText) {
  // The block after the cursor: the cursor stays.
  set_text({"abcdefghij"});
  edit(mark(1, 6, 1, 8) + at(1, 2) + kF5 + kEsc);
  EXPECT_EQ(text(), (std::vector<std::string>{"afghbcdeij"}));
  EXPECT_EQ(editor.current_column, 2);
  // The block before the cursor on its line: the cursor moves left by the
  // block's width, onto the moved text.
  set_text({"abcdefghij"});
  // Taking "cde" out shifts the "h" under the cursor from column 8 to 5, and the block goes in
  // there, before the "h".
  edit(mark(1, 3, 1, 5) + at(1, 8) + kAltM + kEsc);
  EXPECT_EQ(text(), (std::vector<std::string>{"abfgcdehij"}));
  EXPECT_EQ(editor.current_column, 5);
  EXPECT_EQ(editor.block_begin_line, 0);
}

TEST_F(Blocks, DeleteAsksAndLeavesTheFirstAndLastPartsUnjoined) {
  set_text(kBase);
  edit(kBlock + at(3, 8) + kF6 + "n" + kF10 + kEsc);
  EXPECT_EQ(text(), kBase);
  EXPECT_EQ(snapshots().back().block, kBlockText);
  // There is no set_text here: this run goes on with the text that "n" must have left whole.
  edit(kBlock + at(3, 8) + kAltD + "y" + kEsc);
  EXPECT_EQ(text(), (std::vector<std::string>{"first line", "0123", "klmnop", "tail"}));
  // The cursor after the block on its end line goes back by the end column.
  EXPECT_EQ(editor.current_line, 3);
  EXPECT_EQ(editor.current_column, 4);
}

TEST_F(Blocks, DeleteMovesTheCursorWithTheText) {
  struct delete_case {
    const char* what;
    std::vector<std::string> lines;
    std::string keys;
    std::vector<std::string> expected;
    int line, column;
  } cases[] = {
      {"cursor inside goes to the begin", kBase, kBlock + at(2, 10), {"first line", "0123", "klmnop", "tail"}, 2, 5},
      {"cursor before stays", kBase, kBlock + at(1, 3), {"first line", "0123", "klmnop", "tail"}, 1, 3},
      {"whole lines go; the cursor below moves up", kBase, mark(2, 1, 3, 10) + at(4, 2), {"first line", "tail"}, 2, 2},
      {"a one-line block that empties its line removes it", {"a", "xyz", "b"}, mark(2, 1, 2, 3) + at(3, 2),
       {"a", "b"}, 2, 2},
      {"the whole text leaves one empty line", {"abc", "def"}, mark(1, 1, 2, 3), {""}, 1, 1},
  };
  for (const delete_case& c : cases) {
    set_text(c.lines);
    edit(c.keys + kF6 + "y" + kEsc);
    EXPECT_EQ(text(), c.expected) << c.what;
    EXPECT_EQ(editor.current_line, c.line) << c.what;
    EXPECT_EQ(editor.current_column, c.column) << c.what;
  }
}

TEST_F(Blocks, BlockKeysWithoutAMarkedBlockDoNothing) {
  for (const std::string& key : {kF4, kF5, kF6, kF8, kAltP, kAltM, kAltD, kAltC}) {
    set_text(kBase);
    // F7 is pressed once only, so a block is begun but not finished. F8 and Alt-C may drop that
    // mark, but no key here may change the text or make it count as unsaved.
    edit(at(2, 3) + kF7 + at(3, 3) + key + kEsc);
    EXPECT_EQ(text(), kBase);
    EXPECT_TRUE(text_saved());
  }
}

// ---------------------------------------------------------------- search

class Search : public Blocks {};

TEST_F(Search, WithoutTheCaseFlagDescFindsDescAndThenTheNextOne) {
  set_text({"corr vars 1-3", "x DESC VARS ALL", "desc vars 2"});
  edit(kF2 + "desc" + kEnter + kF10 + kAltS + kEnter + kF10 + kEsc);
  ASSERT_EQ(snapshots().size(), 2u);
  EXPECT_EQ(snapshots()[0].line, 2);
  EXPECT_EQ(snapshots()[0].column, 7);
  EXPECT_EQ(snapshots()[1].line, 3);
  EXPECT_EQ(snapshots()[1].column, 5);
  // The prompt window was at the top with its label.
  const auto& screens = screens_at_waits();
  // Screen 0 is the wait before F2, so screen 1 is the first with the prompt open.
  EXPECT_EQ(screens[1][0].substr(1, 13), " Search for: ");
  EXPECT_EQ(screens[1][0].substr(66, 12), " F1-Case:NO ");
}

TEST_F(Search, F1InThePromptSwitchesTheCaseFlagWhichLastsAcrossEntries) {
  set_text({"corr vars 1-3", "x DESC VARS ALL", "desc vars 2"});
  edit(kF2 + kF1 + "desc" + kEnter + kF10 + kEsc);
  EXPECT_EQ(snapshots().back().line, 3);
  EXPECT_EQ(snapshots().back().column, 5);
  EXPECT_TRUE(editor.flags & editor_case_search);
  const auto& screens = screens_at_waits();
  // Screen 1 is the wait before F1, screen 2 the first one after it.
  EXPECT_EQ(screens[2][0].substr(66, 12), " F1-Case:YES");
  // Case flag on, the search for lower case does not find DESC.
  set_text({"DESC VARS ALL"});
  // No F1 this time: the flag is still on from the edit above, and a second F1 would switch it
  // off.
  edit(kF2 + "desc" + kEnter + " " + kEsc);
  EXPECT_TRUE(seen_on_screen("Search string not found."));
  EXPECT_EQ(editor.current_column, 1);
}

TEST_F(Search, AMatchEndingAtColumn80PutsTheCursorOnTheNextLine) {
  std::string line(77, '-');
  // The match fills columns 78 to 80, so the place after it would be column 81. That becomes
  // column 1 of the next line, or column 80 when there is no next line.
  line += "END";
  set_text({line, "after"});
  edit(kF2 + "end" + kEnter + kF10 + kEsc);
  EXPECT_EQ(snapshots().back().line, 2);
  EXPECT_EQ(snapshots().back().column, 1);
  set_text({line});
  edit(kF2 + "end" + kEnter + kF10 + kEsc);
  EXPECT_EQ(snapshots().back().line, 1);
  EXPECT_EQ(snapshots().back().column, 80);
}

TEST_F(Search, NotFoundEmptyAndCancelledSearches) {
  struct search_case {
    const char* what;
    // The space answers the notice. The Esc row brings up no notice and has no space, which would
    // be typed into the text there.
    std::string keys;
    bool message;
  } cases[] = {
      {"not found", kF2 + "zzz" + kEnter + " ", true},
      {"an empty text is never found", kF2 + kEnter + " ", true},
      {"Esc closes the prompt", kF2 + "corr" + kEsc, false},
  };
  for (const search_case& c : cases) {
    set_text({"corr vars 1-3", "desc"});
    edit(at(1, 3) + c.keys + kF10 + kEsc);
    EXPECT_EQ(seen_on_screen("Search string not found."), c.message) << c.what;
    EXPECT_EQ(snapshots().back().line, 1) << c.what;
    EXPECT_EQ(snapshots().back().column, 3) << c.what;
  }
}

// The line and column go in as the start and come back as the first character of the match, not
// the place after it. The start itself counts: from 1,3 the match is at 1,3, from 1,4 it is at
// 2,2. Without a match the result is 0, the position is unchanged, and the search does not wrap to
// the top.
TEST_F(Search, FindTextStartsAtTheGivenColumn) {
  set_text({"abab", "xab"});
  struct find_case {
    int line, column;
    int found, at_line, at_column;
  } cases[] = {{1, 1, 1, 1, 1}, {1, 2, 1, 1, 3}, {1, 3, 1, 1, 3}, {1, 4, 1, 2, 2}, {2, 3, 0, 2, 3}};
  for (const find_case& c : cases) {
    int line = c.line, column = c.column;
    EXPECT_EQ(find_text("ab", line, column), c.found);
    EXPECT_EQ(line, c.at_line);
    EXPECT_EQ(column, c.at_column);
  }
  int line = 1, column = 1;
  // An empty text has to count as not found, since it would otherwise match at every position.
  EXPECT_EQ(find_text("", line, column), 0);
}

// ---------------------------------------------------------------- replace

TEST_F(Search, ReplaceAsksAtEveryMatch) {
  // There are three matches, at 1,1, at 2,1 and at 2,15, and one answer is used for each. The
  // replacement goes in as typed, whatever the case of the text it replaces.
  struct replace_case {
    const char* what;
    std::string answers;
    std::vector<std::string> expected;
  } cases[] = {
      {"Yes to both, Esc at the third", "yy" + kEsc, {"CORR vars all", "CORR VARS 1-3 desc"}},
      {"Yes, No, then Yes", "yny", {"CORR vars all", "DESC VARS 1-3 CORR"}},
      {"No to all", "nnn", {"desc vars all", "DESC VARS 1-3 desc"}},
      {"Esc at the first question replaces nothing", kEsc, {"desc vars all", "DESC VARS 1-3 desc"}},
      {"Esc after one replacement", "y" + kEsc, {"CORR vars all", "DESC VARS 1-3 desc"}},
  };
  for (const replace_case& c : cases) {
    set_text({"desc vars all", "DESC VARS 1-3 desc"});
    editor.flags = static_cast<uint8_t>(editor.flags & ~editor_case_search);
    edit(kF3 + "desc" + kEnter + "CORR" + kEnter + c.answers + kEsc);
    EXPECT_EQ(text(), c.expected) << c.what;
  }
}

TEST_F(Search, ReplacePromptsAndTheBlock) {
  set_text({"desc"});
  // The cursor goes back to column 1 after marking, because the search starts at the cursor and
  // would miss "desc" from column 3.
  edit(at(1, 1) + kF7 + at(1, 3) + kF7 + at(1, 1) + kAltR + "desc" + kEnter + "x" + kEnter + "y" + kF10 +
       kEsc);
  EXPECT_EQ(text(), (std::vector<std::string>{"x"}));
  // Replace clears a marked block before it starts.
  EXPECT_EQ(snapshots().back().block, "");
  // The second prompt stood at row 4 below the first.
  const auto& screens = screens_at_waits();
  bool second_prompt = false;
  // Both labels must be on one screen, rows 1 and 4, which shows that the first prompt stays up
  // while the second is open.
  for (const auto& screen : screens)
    if (screen[3].substr(1, 15) == " Replace with: " && screen[0].substr(1, 13) == " Search for: ") second_prompt = true;
  EXPECT_TRUE(second_prompt);
  // Esc in either prompt ends without a change.
  set_text({"desc"});
  // The first Esc closes the prompt, the second leaves the editor. The next run uses the same
  // text, so one check covers both prompts.
  edit(kF3 + "desc" + kEnter + "x" + kEsc + kEsc);
  edit(kF3 + kEsc + kEsc);
  EXPECT_EQ(text(), (std::vector<std::string>{"desc"}));
}

TEST_F(Search, AnEmptySearchTextNeverLoops) {
  set_text({"abc"});
  // The replacement is still asked for. A match of no length would never move the search on, so
  // the replace has to end without a question and leave Esc to the editor.
  edit(kF3 + kEnter + "xyz" + kEnter + kEsc);
  EXPECT_EQ(text(), (std::vector<std::string>{"abc"}));
}

TEST_F(Search, AMatchAtTheEndOfTheLastLineIsReplacedOnce) {
  std::string line(79, '-');
  set_text({line + "X"});
  // No leaves the cursor after the match, at column 80 of the last line;
  // the match must not be offered again, so the second "n" is typed.
  edit(kF3 + "x" + kEnter + "X" + kEnter + "n" + "n" + kEsc);
  // The second "n" is typed at column 80 and pushes the "X" onto a new line. Taken as an answer to
  // a repeated question, it would have left the text as it was.
  EXPECT_EQ(text(), (std::vector<std::string>{line + "n", "X"}));
}

TEST_F(Search, AReplacementThatOverflowsWrapsOntoTheNextLine) {
  std::string line(75, '.');
  set_text({line + "ab", "next"});
  // 75 + 6 characters is one too many for the line, so the "R" is carried to the front of "next",
  // as with typed text.
  edit(kF3 + "ab" + kEnter + "LONGER" + kEnter + "y" + kF10 + kEsc);
  EXPECT_EQ(text(), (std::vector<std::string>{line + "LONGE", "Rnext"}));
  // The cursor just after the replacement: column 82 is column 2 of line 2.
  EXPECT_EQ(snapshots().back().line, 2);
  EXPECT_EQ(snapshots().back().column, 2);
}

TEST_F(Search, AReplacementWithoutRoomChangesNothing) {
  std::vector<std::string> lines(240, std::string(80, 'z'));
  lines[0] = "ab" + std::string(78, 'z');
  set_text(lines);
  edit(kF3 + "ab" + kEnter + "abc" + kEnter + "y" + " " + kEsc);
  EXPECT_EQ(text(), lines);
  EXPECT_TRUE(seen_on_screen("Text size limit exceeded."));
}
