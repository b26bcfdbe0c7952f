// The editor's key help, the split-screen help with its text, and printing
// the program.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/dos.h"
#include "library/output.h"
#include "library/state.h"
#include "support/editor_fixture.h"

using namespace qor;
using namespace editor_test;
using qor_test::cell_attr;
using qor_test::screen_row;
using qor_test::screens_at_waits;

namespace {

// Here n counts help lines from 1. Padding to 78 columns gives the line as it stands inside the
// window frame, ready to compare with columns 2 to 79 of a screen row.
std::string help_row(int n) {
  std::string s(editor_help_text[n - 1]);
  s.resize(78, ' ');
  return s;
}

std::vector<std::string> numbered_lines(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

}  // namespace

class Help : public EditorFixture {};

TEST_F(Help, TheHelpTextHas81LinesOfTopicsOpenedByRulers) {
  for (int i = 0; i < kHelpLineCount; ++i) {
    ASSERT_NE(editor_help_text[i], nullptr);
    EXPECT_LE(std::strlen(editor_help_text[i]), static_cast<size_t>(kHelpLineWidth)) << "line " << i + 1;
  }
  EXPECT_STREQ(editor_help_text[0], "  ----------------------------------------------------  Example QPL Program");
  EXPECT_STREQ(editor_help_text[1], "  FILE \"data/VELMORA.QOR\"              {Use data file: VELMORA.QOR}");
  EXPECT_STREQ(editor_help_text[3], "  INCLUDE IF \"V1 > 'MALE'\"             {Include only males in the analyses}");
  EXPECT_STREQ(editor_help_text[9], "  REGR DEP = MEASUR20-MEASUR23  INDEP = MEASUR1-MEASUR5/CASEWISE");
  struct topic {
    int line;
    const char* title;
  } topics[] = {{1, "Example QPL Program"}, {11, "General Overview"}, {20, "General Overview"},
                {28, "FILE"}, {32, "PRINTER"}, {37, "OUTPUT"}, {40, "PLOT"}, {44, "SELECT/INCLUDE/EXCLUDE"},
                {49, "MACRO"}, {52, "STOP"}, {55, "Variable Lists"}, {60, "Codes"}, {65, "Basic Statistics"},
                {67, "Correlations"}, {73, "t-test, independent samples"}, {77, "t-test, dependent samples"}};
  int rulers = 0;
  for (int i = 0; i < kHelpLineCount; ++i)
    if (std::strncmp(editor_help_text[i], "  ---", 5) == 0) ++rulers;
  EXPECT_EQ(rulers, 16);
  for (const topic& t : topics) {
    std::string line = editor_help_text[t.line - 1];
    EXPECT_EQ(line.substr(0, 5), "  ---") << t.line;
    EXPECT_NE(line.find(t.title), std::string::npos) << t.line;
  }
}

TEST_F(Help, F1ShowsTheHelpAboveTheTextAndHidesItAgain) {
  set_text(numbered_lines(3));
  edit(kF1 + kEsc);
  EXPECT_EQ(editor.help_position, 1);
  EXPECT_EQ(screen_row(1).substr(36, 6), " HELP ");
  EXPECT_EQ(screen_row(12).substr(41, 37), " <Alt> H-scroll Help  F1-zoom ON/OFF ");
  // The frame takes rows 1 and 12, which leaves rows 2 to 11 for ten help lines: row r shows help
  // line r - 1. The text starts at row 13.
  for (int r = 2; r <= 11; ++r) EXPECT_EQ(screen_row(r).substr(1, 78), help_row(r - 1)) << r;
  EXPECT_EQ(static_cast<uint8_t>(screen_row(1)[0]), 0xDA);
  EXPECT_EQ(cell_attr(5, 10), colour_table[slot_window]);
  EXPECT_EQ(cell_attr(1, 38), inverse_attr(colour_table[slot_window]));
  EXPECT_EQ(screen_row(13).substr(0, 6), "line 1");
  // The help stays shown at the next entry; Alt+L hides it.
  edit(kAltL + kEsc);
  EXPECT_EQ(editor.help_position, -1);
  EXPECT_EQ(screen_row(1).substr(0, 6), "line 1");
}

TEST_F(Help, ShowingTheHelpKeepsTheCursorLineOnTheScreen) {
  set_text(numbered_lines(40));
  edit(repeat(kDown, 20) + kF1 + kF10 + kEsc);
  // The cursor line was 20 lines below the first shown: that moves on by 12.
  EXPECT_EQ(editor.first_shown_line, 13);
  EXPECT_EQ(screen_row(13 + 20 - 12).substr(0, 7), "line 21");
}

TEST_F(Help, TheScrollModeMovesThroughTheHelpLines) {
  set_text({"x"});
  struct scroll_case {
    const char* what;
    std::string keys;
    int first_shown;  // help line on row 2
  } cases[] = {
      {"End shows lines 72 to 81", kEnd, 72},
      {"Down at the end does nothing", kEnd + kDown, 72},
      {"Up goes one back", kEnd + kUp, 71},
      {"Down goes one on", kDown, 2},
      {"Up at the start does nothing", kUp, 1},
      {"PgDn ten on", kPgDn + kPgDn, 21},
      {"PgDn stops at 72", repeat(kPgDn, 8), 72},
      {"PgUp ten back, then to 1", kEnd + kPgUp + kPgUp + kPgUp + kPgUp + kPgUp + kPgUp + kPgUp + kPgUp, 1},
      {"Home", kEnd + kHome, 1},
      {"other keys are ignored", "q" + kDel + kDown, 2},
  };
  for (const scroll_case& c : cases) {
    editor.help_position = -1;
    // The first Esc leaves the scroll mode, the second ends the editor. Ten of the 81 lines are
    // shown at once, so 72 is the highest first line: seven PgDn reach 71 and the eighth stops at
    // 72 instead of 81. Seven PgUp from 72 reach 2 and the eighth stops at 1.
    edit(kAltH + c.keys + kEsc + kEsc);
    EXPECT_EQ(editor.help_position, c.first_shown) << c.what;
    EXPECT_EQ(screen_row(2).substr(1, 78), help_row(c.first_shown)) << c.what;
    // Row 11 holds the tenth shown line. The bound keeps help_row inside the table; 72 just meets
    // it, as 72 + 9 = 81.
    if (c.first_shown + 9 <= kHelpLineCount) {
      EXPECT_EQ(screen_row(11).substr(1, 78), help_row(c.first_shown + 9)) << c.what;
    }
    EXPECT_EQ(text(), (std::vector<std::string>{"x"})) << c.what;
  }
}

TEST_F(Help, TheScrollModeShowsItsKeysAndLeavesWithTheHelpShownOrHidden) {
  set_text({"x"});
  edit(kAltH + kEsc + kEsc);
  const auto& screens = screens_at_waits();
  // Index 0 is the wait for Alt+H itself, so index 1 is the screen after it. Rows in these screens
  // count from 0, while screen_row counts from 1: index 11 is row 12.
  const auto& in_scroll = screens[1];
  EXPECT_EQ(in_scroll[11].substr(39, 40), " <esc>-exit to editor  F1-exit and zoom ");
  EXPECT_EQ(in_scroll[24].substr(45, 33), "\x18\x19 <Home> <End> <PgUp> <PgDn> F9 ");
  EXPECT_EQ(static_cast<uint8_t>(in_scroll[2][0]), 0x18);
  EXPECT_EQ(static_cast<uint8_t>(in_scroll[3][0]), 0x19);
  // Leaving redraws the frame and the status line.
  EXPECT_EQ(screen_row(12).substr(41, 37), " <Alt> H-scroll Help  F1-zoom ON/OFF ");
  EXPECT_EQ(screen_row(25).substr(0, 5), "File:");
  EXPECT_GT(editor.help_position, 0);
  // F1 leaves the scroll mode and hides the help in one key, so a single Esc then ends the editor.
  // Alt+L does the same. Enter leaves like Esc, with the help still shown.
  edit(kAltH + kF1 + kEsc);
  EXPECT_LT(editor.help_position, 0);
  EXPECT_EQ(screen_row(1).substr(0, 1), "x");
  edit(kAltH + kAltL + kEsc);
  EXPECT_LT(editor.help_position, 0);
  edit(kAltH + kEnter + kEsc);
  EXPECT_GT(editor.help_position, 0);
}

TEST_F(Help, F9ShowsTheKeyHelpAndActsOnTheKeyChosenThere) {
  set_text({"abc"});
  edit(kF9 + kF7 + kEsc);
  const auto& screens = screens_at_waits();
  const auto& window = screens[1];
  for (int i = 0; i < kKeyHelpEntries; ++i) EXPECT_EQ(window[11 + i].substr(47, 31), key_help_entries[i]) << i;
  EXPECT_EQ(window[24].substr(55, 16), " F9 - more help ");
  // F7 chosen in the window began a block.
  EXPECT_EQ(screens[2][24].substr(40, 5), "Block");
  // The window is gone; Esc in it returns to editing.
  edit(kF9 + kEsc + "z" + kEsc);
  EXPECT_EQ(text(), (std::vector<std::string>{"zabc"}));
  EXPECT_EQ(screen_row(12).substr(47, 10), std::string(10, ' '));
}

TEST_F(Help, F9InTheScrollModeHandlesTheChosenKeyThere) {
  set_text({"x"});
  edit(kAltH + kF9 + kEnd + kEsc + kEsc);
  EXPECT_EQ(editor.help_position, 72);
}

TEST_F(Help, OnA50RowScreenTheTextUsesTheRowsBelowTheHelp) {
  plat::set_display_rows(50);
  set_text(numbered_lines(60));
  edit(kF1 + kPgDn + kEsc);
  // 37 text rows (13..49).
  EXPECT_EQ(editor.current_line, 38);
  EXPECT_EQ(screen_row(50).substr(0, 5), "File:");
  EXPECT_EQ(screen_row(49).substr(0, 7), "line 60");
}

// ---------------------------------------------------------------- printing

TEST_F(Help, AltTPrintsTheProgramToTheDiskOutputFile) {
  set_text({"FILE \"SURVEY\"", "", "DESC VARS ALL"});
  char name[40];
  set_field(name, 40, "prog.out");
  unit_create(6, name);
  // The test stops here if the file could not be created, because printing to a unit that is not
  // open only turns the output OFF, as the last test shows.
  ASSERT_GT(unit_table.handle[6], 0);
  shared_state.output_destination = 2;
  output_settings.output_unit = 6;
  output_settings.page_width = 79;
  output_settings.page_length = 60;
  output_settings.page_line = 4;
  clear_output_lines();
  edit(kAltT + " " + kEsc);
  unit_close(6);
  std::string out = qor_test::read_file("prog.out");
  size_t at = out.find(" QPL Program:\r\n");
  // Without this stop npos + 15 would wrap round to 14 and the checks would read from the wrong
  // place.
  ASSERT_NE(at, std::string::npos) << out;
  // The heading with its line end is 15 characters long. The first program line takes 13 + 2 = 15
  // and the empty one 79 + 2 = 81, so the third starts at 15 + 81 = 96.
  std::string rest = out.substr(at + 15);
  EXPECT_EQ(rest.substr(0, 15), "FILE \"SURVEY\"\r\n");
  // The empty line is written at the full page width.
  EXPECT_EQ(rest.substr(15, 81), std::string(79, ' ') + "\r\n");
  EXPECT_EQ(rest.substr(96, 15), "DESC VARS ALL\r\n");
  bool done = false;
  for (const auto& screen : screens_at_waits())
    for (const std::string& row : screen)
      if (row.find("O.K. Text printed.") != std::string::npos) done = true;
  EXPECT_TRUE(done);
}

TEST_F(Help, PrintingWithoutAnOpenDeviceWritesNothingAndSaysNothing) {
  set_text({"DESC VARS ALL"});
  shared_state.output_destination = 2;
  output_settings.output_unit = 6;
  // A device that cannot be opened leaves the output OFF (a dialogue that
  // asks for a file takes the first Esc).
  edit(kAltT + kEsc + kEsc);
  EXPECT_EQ(shared_state.output_destination, 1);
  EXPECT_EQ(text(), (std::vector<std::string>{"DESC VARS ALL"}));
}
