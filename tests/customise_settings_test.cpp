// qor_cus's settings screen run headless: each setting set by its keys and
// found in the fields of conf_qor afterwards; the undo; the leaving.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "customise/settings.h"
#include "library/conf.h"
#include "library/dos.h"
#include "library/module_table.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/platform.h"
#include "support/customiser.h"

using namespace qor;
using qor_test::enter;
using qor_test::esc;
using qor_test::ext;

namespace {

constexpr int kUp = 0x48, kDown = 0x50, kRight = 0x4D;

class CustomiserSettings : public qor_test::customiser_test {};

// What the file holds read as the next program reads it, and written again.
std::string read_and_write_back() {
  reset_library();
  load_matrix_input_data();
  load_program_table(true);
  qor_test::screen_as_started();
  read_conf();
  write_conf();
  return qor_test::read_file("conf_qor");
}


TEST_F(CustomiserSettings, EnterLeavesWithExitValue29AndTheDefaults) {
  EXPECT_EQ(run(enter()), 211);
  EXPECT_EQ(qor_test::read_file("conf_qor"), qor_test::default_conf(29));
}

TEST_F(CustomiserSettings, FormatCyclesThroughTheFourReportStyles) {
  struct {
    std::string keys;
    int style;
    const char* shown;
  } cases[] = {{"f", 2, " short "}, {"ff", 3, " medium "}, {"fff", 4, " long "}, {"ffff", 1, " brief "},
               {"F", 2, " short "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    std::filesystem::remove("conf_qor");
    EXPECT_EQ(run(c.keys + enter()), 211);
    EXPECT_EQ(word5(5), c.style);
    EXPECT_EQ(last_row(6).substr(20, std::strlen(c.shown)), c.shown);
  }
}

TEST_F(CustomiserSettings, OutputWidthStepsThroughItsFourWidthsAndRoundAgain) {
  struct {
    std::string keys;
    int width;
  } cases[] = {{"", 79}, {"w", 124}, {"ww", 132}, {"www", 220}, {"wwww", 79}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    std::filesystem::remove("conf_qor");
    EXPECT_EQ(run(c.keys + enter()), 211);
    EXPECT_EQ(output_word(0), c.width);
    EXPECT_EQ(last_row(11).substr(23, 3), qor_test::numbers(3, {c.width}));
  }
}

TEST_F(CustomiserSettings, TheYesNoItemsWriteHeaderFlagsSeparatorAndFrameCharacters) {
  struct {
    std::string keys;
    int header_flags, separator, semigraphics;
  } cases[] = {
      {"", 0, 0x0C0D, 2},  {"c", 4, 0x0C0D, 2}, {"d", 3, 0x0C0D, 2},
      {"cd", 7, 0x0C0D, 2}, {"p", 0, 0x0A0D, 2}, {"g", 0, 0x0C0D, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    std::filesystem::remove("conf_qor");
    EXPECT_EQ(run(c.keys + enter()), 211);
    EXPECT_EQ(word5(8), c.header_flags);
    EXPECT_EQ(output_word(3), c.separator);
    EXPECT_EQ(output_word(4), c.semigraphics);
  }
}

TEST_F(CustomiserSettings, BeepMouseDelayAndPrinterPort) {
  // From 555: beep 6, mouse speed 7, delay 6; printer lpt1 -> lpt3.
  EXPECT_EQ(run("bmmyrr" + enter()), 211);
  EXPECT_EQ(word5(10), 766);
  EXPECT_EQ(printer_port(), 2);
  EXPECT_EQ(last_row(13).substr(52, 4), "lpt3");
  // The beep digit runs 0..9, the mouse digits 1..9.
  std::filesystem::remove("conf_qor");
  EXPECT_EQ(run("bbbbbmmmmm" + enter()), 211);
  EXPECT_EQ(word5(10), 150);
}

TEST_F(CustomiserSettings, PageLengthInInches) {
  struct {
    std::string typed;
    int lines;
  } cases[] = {{"11", 60}, {"8.5", 45}, {"998", 9999}, {"9999", 9999}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    std::filesystem::remove("conf_qor");
    EXPECT_EQ(run("l" + c.typed + enter() + enter()), 211);
    EXPECT_EQ(output_word(5), c.lines);
  }
  // 9999 lines are shown as 999 inches next time.
  EXPECT_EQ(run(""), -3);
  EXPECT_NE(last_row(12).find("999"), std::string::npos) << last_row(12);
  // Below 8.5 inches is refused with its message, and asked again.
  std::filesystem::remove("conf_qor");
  EXPECT_EQ(run("l8.4" + enter()), -3);
  EXPECT_EQ(last_row(14).substr(26, 11), " 8.5\xF3length");
  std::filesystem::remove("conf_qor");
  EXPECT_EQ(run("l8.4" + enter() + "12" + enter() + enter()), 211);
  EXPECT_EQ(output_word(5), 66);
  // Esc leaves the length as it was.
  std::filesystem::remove("conf_qor");
  EXPECT_EQ(run("l12" + esc() + enter()), 211);
  EXPECT_EQ(output_word(5), 60);
}

TEST_F(CustomiserSettings, PageNumberBetweenOneAnd998) {
  EXPECT_EQ(run("#0" + enter()), -3);
  EXPECT_EQ(last_row(14).substr(26, 9), " 0<#<999 ");
  EXPECT_EQ(run("#999" + enter() + "998" + enter() + enter()), 211);
  EXPECT_EQ(output_word(2), 998);
  EXPECT_EQ(run("#7" + enter() + enter()), 211);
  EXPECT_EQ(output_word(2), 7);
}

TEST_F(CustomiserSettings, SpaceActsOnTheHighlightedItemAndArrowsMoveIt) {
  // Down to "c - Center titles:": Space toggles it.
  EXPECT_EQ(run(ext(kDown) + " " + enter()), 211);
  EXPECT_EQ(word5(8), 4);
  // Up from item 1 wraps to the last item of the last column (the scheme);
  // Right from item 1 goes to the beep.
  std::filesystem::remove("conf_qor");
  EXPECT_EQ(run(ext(kRight) + " " + enter()), 211);
  EXPECT_EQ(word5(10), 556);
  std::filesystem::remove("conf_qor");
  EXPECT_EQ(run(ext(kUp) + " " + enter()), 211);
  EXPECT_EQ(slot(1), 0x70);  // the scheme, USER -> A: the defaults again
  // A key that is no item's hot key does nothing.
  std::filesystem::remove("conf_qor");
  EXPECT_EQ(run("zq!" + enter()), 211);
  EXPECT_EQ(qor_test::read_file("conf_qor"), qor_test::default_conf(29));
}

TEST_F(CustomiserSettings, F9OpensTheOptionsPanelAndItsEscComesBack) {
  constexpr int kF9 = 0x43;
  EXPECT_EQ(run(ext(kF9)), -3);
  bool panel = false;
  for (int r = 1; r <= 25; ++r) panel = panel || last_row(r).find(" M O U S E ") != std::string::npos;
  EXPECT_TRUE(panel);
  EXPECT_EQ(run(ext(kF9) + esc() + "f"), -3);
  EXPECT_EQ(last_row(6).substr(2, 80 - 4).find("M O U S E"), std::string::npos);
  EXPECT_EQ(last_row(6).substr(20, 7), " short ");
  // The Esc that closed the panel is not the first of two in a row.
  EXPECT_EQ(run(ext(kF9) + esc() + esc() + "f" + enter()), 211);
  EXPECT_EQ(word5(5), 2);
}

TEST_F(CustomiserSettings, OutputToADiskFileAndTheReportStyleOfTheOptionsPanel) {
  constexpr int kF9 = 0x43, kF4 = 0x3E, kF5 = 0x3F;
  // F4 makes the output a disk file, whose name and job header the panel's
  // Esc then asks for; F5 steps the report style, which the settings screen
  // then shows and keeps.
  EXPECT_EQ(run(ext(kF9) + ext(kF4) + ext(kF5) + esc() + "out.txt" + enter() + enter() + "w" + enter()), 211);
  EXPECT_EQ(word5(1), 2);
  EXPECT_EQ(word5(5), 2);
  EXPECT_EQ(output_word(0), 124);
  EXPECT_EQ(text_of(7, 1, 7), "out.txt");
  EXPECT_EQ(last_row(6).substr(20, 7), " short ");
  EXPECT_TRUE(qor_test::file_present("out.txt"));
}

// Whatever the options panel leaves as the output, the file qor_cus writes
// reads back as written: a disk destination with the file it goes to, else
// none; the printer under the name it is written with.
TEST_F(CustomiserSettings, TheOutputItWritesReadsBackAsWritten) {
  constexpr int kF9 = 0x43, kF4 = 0x3E, kCtrlBreak = 0;
  setenv("QOR_PRINTER", "./printed.txt", 1);
  const std::string panel_disk = ext(kF9) + ext(kF4) + esc();
  struct output_case {
    const char* what;
    std::string keys;
    int destination;
    std::string record7;  // columns 1..7 of record 7; empty: no record 7
  } cases[] = {
      {"a disk file", panel_disk + "out.txt" + enter() + enter() + enter(), 2, "out.txt"},
      {"the disk dialogue broken off by Ctrl-Break", panel_disk + ext(kCtrlBreak) + enter(), 1, ""},
      {"a device typed as the disk file's name", panel_disk + "prn" + enter() + enter() + "y" + enter(), 1, ""},
      // Refused as no file's name (the key after the notice, then Esc
      // gives up the dialogue): it would otherwise make the hidden file
      // "sub/.QOR", whose name the next reading completes once more.
      {"a directory typed as the disk file's name", panel_disk + "sub/" + enter() + " " + esc() + enter(), 1, ""},
      {"the printer", ext(kF9) + ext(kF4) + ext(kF4) + esc() + enter(), 3, "prn    "},
  };
  // The defaults as a reading has settled them (a file written without one
  // to read changes once at its first reading, its blank selection name).
  std::filesystem::remove("conf_qor");
  ASSERT_EQ(run(enter()), 211);
  const std::string settled = read_and_write_back();
  std::filesystem::create_directory("sub");
  for (const output_case& c : cases) {
    SCOPED_TRACE(c.what);
    qor_test::write_file("conf_qor", settled);
    EXPECT_EQ(run(c.keys), 211);
    EXPECT_EQ(word5(1), c.destination);
    EXPECT_EQ(text_of(7, 1, 7), c.record7);
    std::string written = qor_test::read_file("conf_qor");
    EXPECT_EQ(read_and_write_back(), written);
    reset_dos_layer();
  }
  unsetenv("QOR_PRINTER");
}

TEST_F(CustomiserSettings, ColourItemsComposeTheColourTable) {
  // Normal text 0 -> 1 on background 7: slots 1 and 6 follow.
  EXPECT_EQ(run("1" + enter()), 211);
  EXPECT_EQ(slot(1), 0x71);
  EXPECT_EQ(slot(6), 0x17);
  // With background 7, "1" from 6 gives 8 (7 is passed over).
  std::filesystem::remove("conf_qor");
  EXPECT_EQ(run("1111111" + enter()), 211);
  EXPECT_EQ(slot(1), 0x78);
  // The general background moves slots 1..4 and 6; the window colours slot 5.
  std::filesystem::remove("conf_qor");
  EXPECT_EQ(run("55" + std::string("67") + enter()), 211);
  EXPECT_EQ(slot(1), 0x10);  // background 7 -> 0 -> 1
  EXPECT_EQ(slot(2), 0x19);
  EXPECT_EQ(slot(3), 0x14);
  EXPECT_EQ(slot(4), 0x1F);
  EXPECT_EQ(slot(6), 0x01);
  EXPECT_EQ(slot(5), 0x28);  // frame 7 -> 8, background 1 -> 2
  EXPECT_EQ(last_row(10).substr(76, 2), " 1");
}

TEST_F(CustomiserSettings, ABackgroundRunsThroughTheEightItCanBeStoredAs) {
  // Eight steps of "5" from 7 come back to 7; no background ever gets the
  // blink bit.
  for (int steps = 1; steps <= 8; ++steps) {
    SCOPED_TRACE(steps);
    std::filesystem::remove("conf_qor");
    EXPECT_EQ(run(std::string(static_cast<size_t>(steps), '5') + enter()), 211);
    int expected = (7 + steps) % 8;
    EXPECT_EQ(slot(1), expected * 16);
    EXPECT_EQ(last_row(10).substr(76, 2), qor_test::numbers(2, {expected}));
  }
}

TEST_F(CustomiserSettings, TheSchemesInTurnAndAColourItemMakesItUser) {
  struct {
    std::string keys;
    int slots[7];
    const char* name;
  } cases[] = {
      {"o", {0x70, 0x79, 0x74, 0x7F, 0x17, 0x07, 0x07}, "   A"},
      {"oo", {0x30, 0x35, 0x34, 0x30, 0x13, 0x03, 0x07}, "   B"},
      {"ooo", {0x07, 0x02, 0x0E, 0x0C, 0x09, 0x70, 0x03}, "   C"},
      {"oooo", {0x03, 0x05, 0x04, 0x02, 0x30, 0x30, 0x03}, "   D"},
      {"ooooo", {0x07, 0x0F, 0x0F, 0x07, 0x70, 0x70, 0x07}, "MONO"},
      {"oooooo", {0x70, 0x79, 0x74, 0x7F, 0x17, 0x07, 0x07}, "USER"},
      // A colour item sets the scheme to USER; "o" then starts from A.
      {"oo2", {0x30, 0x36, 0x34, 0x30, 0x13, 0x03, 0x07}, "USER"},
      {"oo2o", {0x70, 0x79, 0x74, 0x7F, 0x17, 0x07, 0x07}, "   A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    std::filesystem::remove("conf_qor");
    EXPECT_EQ(run(c.keys + enter()), 211);
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(slot(k), c.slots[k - 1]) << "slot " << k;
    EXPECT_EQ(last_row(13).substr(73, 6), std::string(" ") + c.name + " ");
  }
}

TEST_F(CustomiserSettings, OnAMonochromeDisplaySchemesAndForegroundsAlternate) {
  plat::init_headless(50, true);
  // "o" alternates MONO and USER.
  EXPECT_EQ(run("o" + enter()), 211);
  EXPECT_EQ(last_row(13).substr(74, 4), "MONO");
  EXPECT_EQ(slot(2), 0x0F);
  std::filesystem::remove("conf_qor");
  EXPECT_EQ(run("oo" + enter()), 211);
  EXPECT_EQ(last_row(13).substr(74, 4), "USER");
  // A foreground step alternates 7 and 15 and never gives 16.
  struct {
    std::string keys;
    int normal;
  } cases[] = {{"1", 15}, {"11", 7}, {"111", 15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    std::filesystem::remove("conf_qor");
    EXPECT_EQ(run(c.keys + enter()), 211);
    EXPECT_EQ(slot(1), c.normal);
  }
}

TEST_F(CustomiserSettings, EscapeUndoesEveryChangeAndALeavingWritesTheFileAsItWas) {
  // A file with settings of its own.
  std::string file = qor_test::conf_record("a job") + qor_test::conf_record("") + qor_test::conf_record("") +
                     qor_test::conf_record(std::string(57, ' ') + " 3 2 611") +
                     qor_test::conf_record(qor_test::numbers(5, {1, 1, 1, 1, 0, 3, 0, 0, 4, 0, 437, 6425, 27, 0})) +
                     qor_test::conf_record(std::string(10, ' ') + qor_test::numbers(4, {48, 62, 52, 63, 23, 3, 7}) +
                                           qor_test::numbers(5, {132, 1, 5, 2573, 1, 66}) + " 2 0 0");
  for (const std::string& leave : {esc(), enter()}) {
    SCOPED_TRACE(leave == esc() ? "Esc Esc" : "Esc Enter");
    qor_test::write_file("conf_qor", file);
    EXPECT_EQ(run("fwcdpgbmyr1o#5" + enter() + "u" + ext(kDown) + " " + enter() + esc() + leave), 211);
    std::string expected = file;
    expected.replace(4 * 81 + 60, 5, qor_test::numbers(5, {29}));  // the exit value
    EXPECT_EQ(qor_test::read_file("conf_qor"), expected);
  }
  // The undo also gives back what a missing file left at its built-in
  // values: the colours and the user menu.
  std::filesystem::remove("conf_qor");
  EXPECT_EQ(run("1o" + std::string("u") + " " + enter() + esc() + esc()), 211);
  EXPECT_EQ(qor_test::read_file("conf_qor"), qor_test::default_conf(29));
  // A second Esc only counts right after the first.
  std::filesystem::remove("conf_qor");
  EXPECT_EQ(run(esc() + "f" + esc()), -3);
}

TEST_F(CustomiserSettings, ADamagedFileStartsWithTheDefaultsAndClampsAndWritesWhatReadsBack) {
  // Record 5 of five words only: the rest is short, so the defaults apply.
  qor_test::write_file("conf_qor", qor_test::conf_record("x") + "short");
  EXPECT_EQ(run(" f" + enter()), 211);
  EXPECT_EQ(qor_test::screens_at_waits()[0][24].substr(0, 21), " Internal read error ");
  EXPECT_EQ(word5(5), 2);
  // Values out of range: style 9, speed digits -5, port 12, frame
  // characters 7, scratch mode 3 without a path.
  std::string file = qor_test::conf_record("") + qor_test::conf_record("") + qor_test::conf_record("") +
                     qor_test::conf_record("") +
                     qor_test::conf_record(qor_test::numbers(5, {3, 1, 1, 2, 0, 9, 0, 0, 0, 0, -5, 6425, 0, 0})) +
                     qor_test::conf_record(std::string(10, ' ') + qor_test::numbers(4, {112, 121, 116, 127, 23, 7, 7}) +
                                           qor_test::numbers(5, {100, 1, 1, 3085, 7, 60}) + "12 0 0");
  qor_test::write_file("conf_qor", file);
  EXPECT_EQ(run("rb" + enter()), 211);
  EXPECT_EQ(word5(5), 4);
  EXPECT_EQ(word5(0), 1);
  EXPECT_EQ(word5(10), 111);  // mouse 1, delay 1, beep 0 + 1
  EXPECT_EQ(printer_port(), 0);  // 7 + 1 wraps
  EXPECT_EQ(output_word(4), 2);  // 7 - 1 taken as 1, written back as 2
  // What qor_cus wrote reads back and writes again byte for byte.
  std::string written = qor_test::read_file("conf_qor");
  EXPECT_EQ(read_and_write_back(), written);
}

TEST_F(CustomiserSettings, ResultsGridLinesOnALongDisplayAndBackTo25AtTheEnd) {
  EXPECT_EQ(run("e"), -3);
  EXPECT_EQ(screen_rows(), 50);
  EXPECT_EQ(last_row(12).substr(54, 2), "50");
  // The information box moved to the bottom of the 50 lines.
  EXPECT_EQ(last_row(44).substr(0, 3), "\xC9\xCD\xCD");
  EXPECT_EQ(last_row(49).substr(0, 3), "\xC8\xCD\xCD");
  EXPECT_EQ(run("e" + enter()), 211);
  EXPECT_EQ(screen_rows(), 25);
  EXPECT_EQ(word5(11), 50 * 256 + 25);
  // Without a long line mode the item does nothing.
  plat::init_headless(0, false);
  std::filesystem::remove("conf_qor");
  EXPECT_EQ(run("e" + enter()), 211);
  EXPECT_EQ(word5(11), 6425);
}

TEST_F(CustomiserSettings, DataPathShownFromItsStartOrByItsLastSevenCharacters) {
  std::filesystem::create_directories("d/longer_name");
  // A path of 10 characters or fewer is shown from its start.
  EXPECT_EQ(run("a" + std::string("d") + enter() + enter()), 211);
  EXPECT_EQ(text_of(3, 41, 30), "d/" + std::string(28, ' '));
  EXPECT_EQ(last_row(7).substr(45, 11), "d/         ");
  // A longer one as "..." and its last 7 characters.
  std::filesystem::remove("conf_qor");
  EXPECT_EQ(run("a" + std::string("d/longer_name") + enter() + enter()), 211);
  EXPECT_EQ(text_of(3, 41, 30), "d/longer_name/" + std::string(16, ' '));
  EXPECT_EQ(last_row(7).substr(45, 10), "...r_name/");
  // "a" on a defined path makes it undefined; leaving then blanks it.
  EXPECT_EQ(run("a" + enter()), 211);
  EXPECT_EQ(text_of(3, 41, 30), std::string(30, ' '));
  EXPECT_EQ(last_row(7).substr(45, 11), "  undefined");
  // A path that is no directory is refused and edited again; Esc leaves it
  // undefined.
  std::filesystem::remove("conf_qor");
  EXPECT_EQ(run("a" + std::string("nodir") + enter() + " " + esc() + enter()), 211);
  EXPECT_EQ(text_of(3, 41, 30), std::string(30, ' '));
}

TEST_F(CustomiserSettings, TheNamesThatStandForTheDataPathFollowIt) {
  std::filesystem::create_directories("d");
  // Set, leave; set and end by Ctrl-Break answered Yes; set then undefine.
  // (A directory is no selection file's name: the one that stood for the
  // path follows it when it is undefined.)
  struct {
    std::string keys;
    const char* data_name;  // record 3 columns 1..40
    const char* selection_name;  // record 4 columns 1..40
    int exit_value;
  } cases[] = {
      {"ad" + enter() + enter(), "d/", "d/", 29},
      {"ad" + enter() + qor_test::bytes({0, 0}) + "y", "d/", "d/", 0},
      {"ad" + enter() + "a" + enter(), "", "", 29},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    std::filesystem::remove("conf_qor");
    EXPECT_EQ(run(c.keys), 211);
    EXPECT_EQ(word5(12), c.exit_value);
    std::string data_name = c.data_name, selection_name = c.selection_name;
    data_name.resize(40, ' ');
    selection_name.resize(40, ' ');
    EXPECT_EQ(text_of(3, 1, 40), data_name);
    EXPECT_EQ(text_of(4, 1, 40), selection_name);
    std::string written = qor_test::read_file("conf_qor");
    EXPECT_EQ(read_and_write_back(), written);
  }
}

TEST_F(CustomiserSettings, ScratchPathOfItsOwn) {
  std::filesystem::create_directories("tmpd");
  EXPECT_EQ(run("s" + std::string("tmpd") + enter() + enter()), 211);
  EXPECT_EQ(word5(0), 2);
  EXPECT_EQ(text_of(6, 1, 10), "tmpd/     ");
  EXPECT_EQ(last_row(8).substr(47, 9), "tmpd/    ");
  // "s" again goes back to the default.
  EXPECT_EQ(run("s" + enter()), 211);
  EXPECT_EQ(word5(0), 1);
  // Esc in the dialog keeps the default.
  EXPECT_EQ(run("s" + std::string("tmpd") + esc() + enter()), 211);
  EXPECT_EQ(word5(0), 1);
  EXPECT_EQ(last_row(8).substr(47, 9), "default .");
}

// The scratch-path field opens empty on the screen as in the text: nothing
// of the "default ." shown before stays in it.
TEST_F(CustomiserSettings, TheScratchPathFieldOpensWithoutTheOldValue) {
  EXPECT_EQ(run("s" + esc() + enter()), 211);
  // The wait in the field: its marker at the field's tenth column.
  bool seen = false;
  for (const auto& screen : qor_test::screens_at_waits()) {
    const std::string row = screen.at(7);
    if (row[56] != '\x11') continue;
    seen = true;
    EXPECT_EQ(row.substr(47, 9), std::string(9, ' ')) << row;
  }
  EXPECT_TRUE(seen);
}

TEST_F(CustomiserSettings, StartedFromTheMainMenuItLeavesTheScreenAndCarriesZero) {
  std::string file = qor_test::default_conf(0);
  file.replace(4 * 81 + 45, 5, qor_test::numbers(5, {1}));
  qor_test::write_file("conf_qor", file);
  EXPECT_EQ(run("f" + esc() + enter()), 211);
  EXPECT_EQ(word5(9), 0);
  EXPECT_NE(qor_test::screen_row(4).find("SCREEN COLORS"), std::string::npos);
}

}  // namespace
