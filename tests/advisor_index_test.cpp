// The advisor's index of terms: the page of two columns, the keys that move
// over it, the page-reference box and its categories, the search with its
// one-line editor, and the index key help.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "advisor/adv_data.h"
#include "advisor/adv_index.h"
#include "advisor/adv_screen.h"
#include "library/keys.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/windows.h"
#include "support/advisor.h"
#include "support/fixture.h"
#include "support/keys.h"
#include "tools/adv_writer.h"

using namespace qor;
using qor_test::fixture_file;
using qor_test::row_at_wait;
using qor_test::screen_row;
using qor_test::screens_at_waits;
using qor_test::script_keys;
using qor_test::write_file;

namespace {

using qor_test::ext;
const std::string kEnter = "\r", kEsc = "\x1b", kUp = ext(0x48), kDown = ext(0x50), kLeft = ext(0x4B),
                  kRight = ext(0x4D), kPgUp = ext(0x49), kPgDn = ext(0x51), kHome = ext(0x47), kEnd = ext(0x4F),
                  kAltS = ext(0x1F), kF9 = ext(0x43), kDel = ext(0x53), kIns = ext(0x52);

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == 0)) s.pop_back();
  return s;
}

// n terms "Term 00" .. with one page reference each.
std::string numbered_terms(int n) {
  std::string t;
  for (int i = 0; i < n; ++i) {
    char line[40];
    std::snprintf(line, sizeof line, "term Term %02d | COM:1\n", i);
    t += line;
  }
  return t;
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace

class AdvisorIndex : public qor_test::advisor_test {
 protected:
  void load(const std::string& terms) {
    write_file("data.adv", fixture_file(qor_test::kFixtureTree, terms));
    qor_test::screen_as_started();
    script_keys("");
    ASSERT_EQ(load_advisor_data(), 0);
    adv_reset_state();
    // As the question screen leaves it: F9 reaches the advisor.
    hot_key_context.fkey_table[8] = 0;
  }
  // The index over the keys; false when the keys ran out inside it.
  bool run(const std::string& keys) {
    reset_windows();  // a run whose keys ran out left its windows open
    hot_key_context.fkey_table[8] = 0;
    script_keys(keys);
    try {
      index_screen();
    } catch (const qor_test::keys_ran_out&) {
      return false;
    }
    return true;
  }
  int current() { return adv_state.index_current; }
  int top() { return adv_state.index_top; }
  int inverse5() { return inverse_attr(colour_table[5]); }
};

TEST_F(AdvisorIndex, ThePageOfTwoColumnsOverTheHistory) {
  load(numbered_terms(30));
  EXPECT_FALSE(run(""));
  // R = 11 rows a column: the window of rows 1..13, the title at column 37.
  EXPECT_EQ(screen_row(1).substr(0, 1), "\xC9");
  EXPECT_EQ(screen_row(1).substr(36, 7), " INDEX ");
  EXPECT_EQ(qor_test::cell_attr(1, 37), colour_table[5]);
  EXPECT_EQ(screen_row(13).substr(0, 2), "\xC8\xCD");
  EXPECT_EQ(screen_row(2).substr(2, 37), "Term 00" + std::string(30, ' '));
  EXPECT_EQ(screen_row(12).substr(2, 7), "Term 10");
  EXPECT_EQ(screen_row(2).substr(41, 7), "Term 11");
  EXPECT_EQ(screen_row(9).substr(41, 7), "Term 18");
  EXPECT_EQ(screen_row(12).substr(41, 7), "Term 21") << "Term 22 is on the next page";
  EXPECT_EQ(screen_row(25), kAdvStatusLines[2]);
  EXPECT_EQ(std::string(kAdvStatusLines[2]),
            "                       <esc>-return to QUESTION    <cr>-review pages    F9-Help ");
  EXPECT_EQ(qor_test::cell_attr(2, 3), inverse5()) << "the current term";
  EXPECT_EQ(qor_test::cell_attr(3, 3), colour_table[5]);
  EXPECT_EQ(qor_test::cell_attr(2, 39), colour_table[5]) << "blanks in the colour of slot 5";
}

TEST_F(AdvisorIndex, KeysMoveOverThePage) {
  load(numbered_terms(60));  // pages of 22 terms
  struct move {
    std::string keys;
    int current, top;
  };
  const std::vector<move> cases = {
      {kUp, 0, 0},
      {repeat(kDown, 22), 22, 1},
      {kRight, 11, 0},
      {kRight + kRight, 21, 0},
      {kRight + kRight + kRight, 22, 1},  // at the page's last place: as Down
      {kRight + kLeft, 0, 0},
      {repeat(kDown, 5) + kLeft, 0, 0},   // the top of the left column
      {kLeft, 0, 0},                      // at the top: as Up
      {kPgDn, 22, 22},
      {kPgDn + kPgDn, 44, 38},
      {kPgDn + kPgDn + kPgDn, 59, 38},
      {kPgDn + kPgDn + kPgDn + kPgDn, 59, 38},
      {kEnd, 59, 38},
      {kEnd + kDown, 59, 38},
      {kEnd + kHome, 0, 0},
      {kEnd + kPgUp, 37, 16},
      {kEnd + kPgUp + kPgUp + kPgUp, 0, 0},
      {repeat(kDown, 22) + repeat(kUp, 22), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    adv_state.index_current = adv_state.index_top = 0;
    run(c.keys);
    EXPECT_EQ(current(), c.current);
    EXPECT_EQ(top(), c.top);
  }
}

TEST_F(AdvisorIndex, AShortIndexKeepsItsPageAtTheStart) {
  load(numbered_terms(15));
  const std::vector<std::pair<std::string, int>> cases = {
      {repeat(kDown, 5) + kRight, 14},  // no right-hand neighbour: the last term
      {repeat(kDown, 12) + kRight, 14},  // right column, shorter: the last term
      {kPgDn, 14},
      {kEnd, 14},
      {"t", 0},
  };
  for (const auto& c : cases) {
    adv_state.index_current = adv_state.index_top = 0;
    run(c.first);
    EXPECT_EQ(current(), c.second);
    EXPECT_EQ(top(), 0);
  }
}

TEST_F(AdvisorIndex, EnteringAgainPutsTheCurrentTermOnThePageItsLastPlaceAllows) {
  load(numbered_terms(60));
  EXPECT_TRUE(run(kEnd + repeat(kUp, 19) + kEsc));
  EXPECT_EQ(current(), 40);
  EXPECT_EQ(top(), 38);
  run("");
  EXPECT_EQ(top(), 19) << "term 40 in the last place of the page";
  EXPECT_EQ(qor_test::cell_attr(12, 42), inverse5());
  // Near the start the page cannot begin before term 0.
  adv_state.index_current = 5;
  adv_state.index_top = 5;
  run("");
  EXPECT_EQ(top(), 0);
}

TEST_F(AdvisorIndex, LettersJumpToTheFirstTermThatBeginsWithThem) {
  load("term A\nterm Alpha | COM:1\nterm B\nterm beta | COM:1\nterm M\nterm Mu | COM:1\nterm Zeta | COM:1\n");
  run("m");
  EXPECT_EQ(current(), 4);
  run("M");
  EXPECT_EQ(current(), 4);
  run("b");
  EXPECT_EQ(current(), 2);
  run("q");
  EXPECT_EQ(current(), 6) << "no term begins with it: the last term";
}

TEST_F(AdvisorIndex, TheTermBoxListsItsPagesByCategory) {
  load("term A\nterm Analysis of variance\nterm  one-way | COM:9 QOR:2 ADV:1 COM:12\n");
  EXPECT_FALSE(run(kDown + kDown + kEnter));
  // W = 26 (" Command language: 109 112"); the box of width 29 at row R - 3 = 8,
  // column (80 - 29) / 2 = 25.
  EXPECT_EQ(screen_row(8).substr(24, 3), "\xDA\xC4\xC4");
  EXPECT_EQ(screen_row(8).substr(52, 1), "\xBF");
  EXPECT_EQ(screen_row(9).substr(24 + (29 - 8) / 2, 8), " one-way");
  EXPECT_EQ(qor_test::cell_attr(9, 25 + (29 - 8) / 2 + 1), colour_table[2]);
  EXPECT_EQ(trimmed(screen_row(10).substr(25, 27)), " General help: 2");
  EXPECT_EQ(trimmed(screen_row(11).substr(25, 27)), " Command language: 109 112");
  EXPECT_EQ(trimmed(screen_row(12).substr(25, 27)), " Advisor help: 201");
  EXPECT_EQ(screen_row(13).substr(24, 1), "\xC0");
  // A key closes it and gives the page back.
  EXPECT_FALSE(run(kEnter + "x"));
  EXPECT_EQ(screen_row(10).substr(24, 5), std::string(5, ' ')) << "the box is gone";
}

TEST_F(AdvisorIndex, TitleTermsShowANoticeButLetterHeadingsNothing) {
  load("term A\nterm Analysis of variance\nterm  one-way | COM:9\n");
  EXPECT_FALSE(run(kDown + kEnter));
  EXPECT_EQ(screen_row(10).substr(25, 1), "\xDA");
  EXPECT_EQ(screen_row(11).substr(28, 21), "This is a title term.");
  EXPECT_EQ(screen_row(12).substr(27, 23), "See pages for subterms.");
  // "A": no box and no key taken; the next key moves the index.
  adv_state.index_current = 0;
  EXPECT_FALSE(run(kEnter + kDown));
  EXPECT_EQ(current(), 1);
}

// A box wider than 80 columns is wrapped: its category lines go on over
// more rows, and the box stays on the screen.
TEST_F(AdvisorIndex, ATermBoxWiderThanTheScreenIsWrapped) {
  std::string refs;
  for (int i = 0; i < 40; ++i) refs += " COM:" + std::to_string(i % 12 + 1);
  load("term Many pages |" + refs + " QOR:1\n");
  EXPECT_FALSE(run(kEnter));
  std::vector<std::string> lines = term_box_lines(0, 77);
  ASSERT_EQ(lines.size(), 5u);
  for (const auto& l : lines) EXPECT_LE(l.size(), 77u);
  EXPECT_EQ(lines[1].substr(0, 23), " Command language: 101 ");
  EXPECT_EQ(lines[2].substr(0, 19), std::string(19, ' ')) << "the continuation under the first page";
  // The widest piece has 74 characters: a box of 77 columns at column 1,
  // rows 8 .. 8 + 5 + 2.
  EXPECT_EQ(screen_row(8).substr(0, 1), "\xDA");
  EXPECT_EQ(screen_row(8).substr(76, 1), "\xBF");
  EXPECT_EQ(screen_row(15).substr(0, 1), "\xC0");
  EXPECT_EQ(trimmed(screen_row(10).substr(1, 70)), " General help: 1");
  EXPECT_EQ(screen_row(11).substr(1, 22), " Command language: 101");
  // At most the rows the screen has: hundreds of pages still fit.
  refs.clear();
  for (int i = 0; i < 600; ++i) refs += " COM:" + std::to_string(i % 12 + 1);
  load("term Very many |" + refs + "\n");
  EXPECT_FALSE(run(kEnter));
  EXPECT_EQ(screen_row(1).substr(0, 1), "\xDA");
  EXPECT_EQ(screen_row(24).substr(0, 1), "\xC0");
  EXPECT_EQ(screen_row(25), kAdvStatusLines[2]);
}

TEST_F(AdvisorIndex, PagesFindTheirCategoryByBinarySearch) {
  load("term A\n");
  adv_data.index.range_count[0] = 1;
  adv_data.ranges[0][0] = {1, 6};
  adv_data.index.range_count[1] = 3;
  adv_data.ranges[1][0] = {101, 112};
  adv_data.ranges[1][1] = {150, 160};
  adv_data.ranges[1][2] = {170, 170};
  adv_data.index.range_count[2] = 1;
  adv_data.ranges[2][0] = {201, 204};
  const std::vector<std::pair<int, int>> cases = {{1, 0},   {6, 0},   {101, 1}, {155, 1}, {160, 1}, {170, 1},
                                                  {165, 0}, {204, 2}, {999, 0}, {-5, 0},  {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(page_category(c.first), c.second) << c.first;
  EXPECT_EQ(range_compare(5, {6, 9}), -1);
  EXPECT_EQ(range_compare(10, {6, 9}), 1);
  EXPECT_EQ(range_compare(9, {6, 9}), 0);
}

TEST_F(AdvisorIndex, SearchWrapsAndNeverFindsTheCurrentTerm) {
  load("term Apple | COM:1\nterm Banana | COM:1\nterm Cherry | COM:1\nterm Grape | COM:1\nterm Pineapple | COM:1\n");
  // "ap": Grape, then the text offered again: Pineapple, then round to Apple.
  EXPECT_FALSE(run(kAltS + "ap" + kEnter));
  EXPECT_EQ(current(), 3);
  EXPECT_STREQ(adv_state.search_text, "ap");
  EXPECT_EQ(screen_row(25), kAdvStatusLines[2]);
  EXPECT_FALSE(run(kAltS + kEnter));
  EXPECT_EQ(current(), 4);
  EXPECT_FALSE(run(kAltS + kEnter));
  EXPECT_EQ(current(), 0);
  EXPECT_FALSE(run(kAltS + "PPLE" + kEnter));
  EXPECT_EQ(current(), 4);
  // The only match is the current term itself: not found.
  EXPECT_FALSE(run(kAltS + "pineap" + kEnter));
  EXPECT_EQ(trimmed(screen_row(25)), " Text not found. (press any key)");
  EXPECT_EQ(current(), 4);
  EXPECT_FALSE(run(kAltS + "ZZ" + kEnter));
  EXPECT_EQ(trimmed(screen_row(25)), " Text not found. (press any key)");
  EXPECT_EQ(current(), 4);
  // Esc leaves the text as it was and searches nothing.
  EXPECT_FALSE(run(kAltS + "Ch" + kEsc));
  EXPECT_STREQ(adv_state.search_text, "ZZ");
  EXPECT_EQ(current(), 4);
}

TEST_F(AdvisorIndex, TheSearchPromptAndItsField) {
  load("term Apple | COM:1\nterm Grape | COM:1\nterm Grapefruit | COM:1\n");
  std::memcpy(adv_state.search_text, "rap", 4);
  EXPECT_FALSE(run(kAltS));
  EXPECT_EQ(screen_row(25).substr(0, 21), " Enter search text:  ");
  EXPECT_EQ(screen_row(25).substr(21, 3), "rap");
  EXPECT_EQ(screen_row(25).substr(58, 1), "\x11");
  EXPECT_EQ(qor_test::cell_attr(25, 1), colour_table[5]);
  // Moving the cursor first keeps the offered text: "rap" + "e".
  EXPECT_FALSE(run(kAltS + kEnd + "e" + kEnter));
  EXPECT_STREQ(adv_state.search_text, "rape");
  EXPECT_EQ(current(), 1);
  // Typing first replaces it.
  EXPECT_FALSE(run(kAltS + "fruit" + kEnter));
  EXPECT_STREQ(adv_state.search_text, "fruit");
  EXPECT_EQ(current(), 2);
}

TEST_F(AdvisorIndex, TheSearchTakesLongTextsAndControlBytes) {
  load("term Apple | COM:1\n");
  EXPECT_FALSE(run(kAltS + "\x01" + std::string(50, 'x')));
  // Byte 1 is kept and shown as its glyph; 37 characters fit, the rest is
  // dropped.
  EXPECT_EQ(screen_row(25).substr(21, 1), "\x01");
  EXPECT_EQ(screen_row(25).substr(22, 36), std::string(36, 'x'));
  EXPECT_EQ(screen_row(25).substr(58, 1), "\x11");
  EXPECT_FALSE(run(kAltS + "\x01" + std::string(50, 'x') + kEnter));
  EXPECT_EQ(adv_state.search_text[0], 1);
  EXPECT_EQ(std::string(adv_state.search_text + 1), std::string(36, 'x'));
}

TEST_F(AdvisorIndex, TheLineEditorsKeys) {
  load("term A\n");
  struct edit {
    std::string keys, text;
  };
  // The field starts as "abc" with the cursor at its start (first set).
  const std::vector<edit> cases = {
      {kEnd + "d", "abcd"},
      {kRight + kIns + "X", "aXc"},           // overwrite
      {kRight + "X", "aXbc"},                 // insert
      {kEnd + "\b", "ab"},                    // Backspace
      {"\b", "abc"},                          // at the start: nothing
      {kDel, "bc"},
      {kRight + "\x7F" + "z", "z"},          // Ctrl+Backspace clears
      {ext(0x74) + "Q", "abcQ"},              // Ctrl+Right: the end of the text
      {kEnd + kLeft + kHome + "Z", "Zabc"},   // a key moved first: the text is kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    char field[8] = {'a', 'b', 'c', 0, 0, 0, 0, 0};
    script_keys(c.keys + kEnter);
    EXPECT_EQ(adv_edit_line(1, 25, 22, 7, field), 13);
    EXPECT_EQ(std::string(field, strnlen(field, 7)), c.text);
  }
  // Esc ends at once; an extended key the editor does not use is handed back.
  char field[8] = {'a', 0};
  script_keys(kEsc);
  EXPECT_EQ(adv_edit_line(1, 25, 22, 7, field), 27);
  script_keys(ext(0x3B));
  EXPECT_EQ(adv_edit_line(1, 25, 22, 7, field), 0x3B);
}

TEST_F(AdvisorIndex, TheEditCursorStaysInsideTheText) {
  struct clamp_case {
    int x, y, length, width, want_x, want_y;
  };
  const std::vector<clamp_case> cases = {
      {0, 0, 0, 37, 0, 0},    {5, 0, 0, 37, 0, 0},   {-1, 0, 3, 37, 0, 0},  {4, 0, 3, 37, 3, 0},
      {37, 0, 37, 37, 37, 0}, {37, 0, 10, 37, 10, 0}, {2, -1, 10, 37, 2, 0}, {2, 1, 10, 37, 2, 0},
      {-1, 1, 15, 10, 9, 0},  {10, 0, 15, 10, 0, 1},  {9, 1, 15, 10, 5, 1},  {3, 5, 20, 10, 3, 1},
  };
  for (const auto& c : cases) {
    int x = c.x, y = c.y;
    clamp_edit_cursor(x, y, c.length, c.width);
    EXPECT_EQ(x, c.want_x) << c.x << "," << c.y << " in " << c.length << "/" << c.width;
    EXPECT_EQ(y, c.want_y) << c.x << "," << c.y << " in " << c.length << "/" << c.width;
  }
}

TEST_F(AdvisorIndex, TheIndexKeyHelp) {
  load("term A\nterm Alpha | COM:1\nterm B\nterm Beta | COM:1\n");
  EXPECT_FALSE(run(kF9));
  EXPECT_EQ(screen_row(19).substr(40, 2), "\xC9\xCD");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(screen_row(20 + i).substr(42, 36), kAdvIndexHelp[i]);
  EXPECT_EQ(std::string(kAdvIndexHelp[4]), "  \x1B\x18\x19\x1A <Home> <End> <PgUp> <PgDn>   ");
  EXPECT_EQ(screen_row(25).substr(52, 16), " F9 - more help ");
  EXPECT_EQ(hot_key_context.fkey_table[8], kKeyAvailable);
  // Esc closes it; any other key is handled by the index.
  EXPECT_FALSE(run(kF9 + kEsc));
  EXPECT_EQ(screen_row(25), kAdvStatusLines[2]);
  EXPECT_EQ(hot_key_context.fkey_table[8], 0);
  EXPECT_FALSE(run(kF9 + "b"));
  EXPECT_EQ(current(), 2);
}

// An index of no terms never opens term -1 and searches nothing.
TEST_F(AdvisorIndex, AnIndexOfNoTermsIsGuarded) {
  load("");
  EXPECT_TRUE(run(kDown + kRight + kLeft + kEnd + kPgDn + kPgUp + kHome + "a" + kEnter + " " + kAltS + "x" + kEnter +
                  "k" + kEsc));
  EXPECT_EQ(current(), 0);
  EXPECT_EQ(top(), 0);
  EXPECT_EQ(row_at_wait(0, 2).substr(2, 37), std::string(37, ' '));
}

TEST_F(AdvisorIndex, FromTheQuestionScreenAndBack) {
  load("term A\nterm Analysis | COM:9\n");
  script_keys(ext(0x3D) + kDown + kEsc + ext(0x17) + kEsc);
  try {
    adv_draw_frame();
    question_screen();
  } catch (const qor_test::keys_ran_out&) {
  }
  auto& w = screens_at_waits();
  ASSERT_EQ(w.size(), 5u);
  EXPECT_EQ(row_at_wait(1, 1).substr(36, 7), " INDEX ");
  EXPECT_EQ(row_at_wait(3, 1).substr(34, 9), " HISTORY ") << "Esc gave the history back";
  EXPECT_EQ(row_at_wait(3, 25), kAdvStatusLines[0]);
  EXPECT_EQ(row_at_wait(4, 1).substr(36, 7), " INDEX ") << "Alt+I";
  EXPECT_EQ(current(), 1) << "the current term is kept";
}
