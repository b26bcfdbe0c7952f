// qor_adv's question screen run headless from its start: the layout, the
// walk through the tree to conclusions and back, the history, the key help,
// the line mode, the exit and the failures of data.adv.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "advisor/adv_data.h"
#include "advisor/adv_screen.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "support/advisor.h"
#include "support/fixture.h"
#include "support/keys.h"
#include "tools/adv_writer.h"

using namespace qor;
using qor_test::fixture_file;
using qor_test::fixture_image;
using qor_test::fixture_index;
using qor_test::row_at_wait;
using qor_test::run_qor_adv;
using qor_test::screen_row;
using qor_test::screens_at_waits;
using qor_test::write_file;
using qor_tools::adv_image;

namespace {

const std::string kEnter = "\r", kEsc = "\x1b";
using qor_test::ext;
const std::string kUp = ext(0x48), kDown = ext(0x50), kF1 = ext(0x3B), kF2 = ext(0x3C), kF5 = ext(0x3F),
                  kF9 = ext(0x43), kF10 = ext(0x44), kAltQ = ext(0x10), kAltX = ext(0x2D), kAltP = ext(0x19);

std::string padded(const std::string& s) { return s + std::string(80 - s.size(), ' '); }

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == 0)) s.pop_back();
  return s;
}

// A row without its right border, trimmed.
std::string inner(const std::string& row) { return trimmed(row.substr(0, 79)); }
// Row r of the screen at a wait, without its right border, trimmed.
std::string text_at(size_t wait, int row) { return inner(row_at_wait(wait, row)); }

// Whether the history window (rows 2..H+1) at a wait holds the text.
bool history_shows(size_t wait, const std::string& text, int h = 11) {
  for (int r = 2; r <= h + 1; ++r)
    if (row_at_wait(wait, r).find(text) != std::string::npos) return true;
  return false;
}

}  // namespace

class AdvisorScreen : public qor_test::advisor_test {
 protected:
  void SetUp() override {
    advisor_test::SetUp();
    write_file("data.adv", fixture_file());
  }
  int slot(int n) { return colour_table[n]; }
};

TEST_F(AdvisorScreen, TheStartScreenAt25Lines) {
  EXPECT_EQ(run_qor_adv(""), -1);
  // The frame of rows 1..24 with the two labels at column 35.
  std::string top = screen_row(1);
  EXPECT_EQ(top.substr(0, 34), "\xC9" + std::string(33, '\xCD'));
  EXPECT_EQ(top.substr(34, 9), " HISTORY ");
  EXPECT_EQ(top.substr(43), std::string(36, '\xCD') + "\xBB");
  std::string sep = screen_row(13);  // H + 2 with H = 11
  EXPECT_EQ(sep.substr(0, 34), "\xCC" + std::string(33, '\xCD'));
  EXPECT_EQ(sep.substr(34, 10), " QUESTION ");
  EXPECT_EQ(sep.substr(44), std::string(35, '\xCD') + "\xB9");
  EXPECT_EQ(screen_row(24), "\xC8" + std::string(78, '\xCD') + "\xBC");
  EXPECT_EQ(screen_row(2).substr(0, 1), "\xBA");
  EXPECT_EQ(screen_row(25), kAdvStatusLines[0]);
  EXPECT_EQ(std::string(kAdvStatusLines[0]),
            "                <cr>-OK    <esc>-previous question    <Alt> X - eXit    F9-Help ");
  // The question at row 14, column 3; its answers from column 5, the first
  // highlighted.
  EXPECT_EQ(screen_row(14).substr(2, 20), "What do you compare?");
  EXPECT_EQ(screen_row(15).substr(4, 22), "Averages of two groups");
  EXPECT_EQ(screen_row(17).substr(4, 8), "Survival");
  EXPECT_EQ(qor_test::cell_attr(1, 1), slot(4));
  EXPECT_EQ(qor_test::cell_attr(1, 35), slot(6));
  EXPECT_EQ(qor_test::cell_attr(13, 1), slot(4));
  EXPECT_EQ(qor_test::cell_attr(25, 1), slot(5));
  EXPECT_EQ(qor_test::cell_attr(15, 5), slot(6));
  EXPECT_EQ(qor_test::cell_attr(16, 5), slot(2));
  EXPECT_EQ(qor_test::cell_attr(14, 3), slot(1));
}

TEST_F(AdvisorScreen, AScreenLeftInItsLongModeStartsAt25Lines) {
  plat::set_display_rows(50);
  EXPECT_EQ(run_qor_adv(""), -1);
  EXPECT_EQ(plat::display_rows(), 25);
  EXPECT_EQ(screen_row(13).substr(34, 10), " QUESTION ");
}

TEST_F(AdvisorScreen, WalksToAConclusionAndBackThroughTheHistory) {
  // Enter: the first answer; "y": Yes; then Esc twice and "b".
  EXPECT_EQ(run_qor_adv(kEnter + "y" + kEsc + kEsc + "B" + kEsc), -1);
  auto& w = screens_at_waits();
  ASSERT_GE(w.size(), 6u);
  // Wait 1: the second question, the first pair in the history.
  EXPECT_EQ(text_at(1, 14), "\xBA Are the values roughly normal?");
  EXPECT_EQ(text_at(1, 2), "\xBA What do you compare?");
  EXPECT_EQ(text_at(1, 3), "\xBA   Averages of two groups");
  // Wait 2: the conclusion box, its title centred on the top border; the
  // question area under it blanked.
  const adv_box box = conclusion_box(0);
  std::string border = row_at_wait(2, box.top);
  EXPECT_EQ(border.substr(static_cast<size_t>(box.left - 1), 1), "\xDA");
  size_t title_at = static_cast<size_t>(box.left + (box.width - 8) / 2 - 1);
  EXPECT_EQ(border.substr(title_at, 8), " t-TEST ");
  EXPECT_EQ(row_at_wait(2, box.top + 1).substr(static_cast<size_t>(box.left + 1), 19), "Compares two means.");
  EXPECT_TRUE(history_shows(2, "Are the values roughly normal?"));
  EXPECT_TRUE(history_shows(2, "  Yes"));
  // Wait 3: Esc took the box away and the pair back: the second question
  // with Yes highlighted, the history without that pair.
  EXPECT_EQ(text_at(3, 14), "\xBA Are the values roughly normal?");
  EXPECT_FALSE(history_shows(3, "Are the values roughly normal?"));
  EXPECT_TRUE(history_shows(3, "What do you compare?"));
  // Wait 4: Esc at the second question: back to the first, its answer
  // highlighted, an empty history.
  EXPECT_EQ(text_at(4, 14), "\xBA What do you compare?");
  EXPECT_FALSE(history_shows(4, "What do you compare?"));
  // Wait 5: "B" chose "Bigger or smaller ranks": its conclusion.
  EXPECT_TRUE(history_shows(5, "  Bigger or smaller ranks"));
  EXPECT_NE(w[5][static_cast<size_t>(conclusion_box(1).top - 1)].find(" U TEST "), std::string::npos);
  // And Esc from there highlights that answer again.
  EXPECT_EQ(adv_state.current_question, 0);
  EXPECT_EQ(adv_state.current_answer, 1);
  EXPECT_EQ(qor_test::cell_attr(16, 5), slot(6));
  EXPECT_EQ(qor_test::cell_attr(15, 5), slot(2));
}

TEST_F(AdvisorScreen, ArrowsWrapAndLettersChooseTheFirstAnswerThatBeginsWithThem) {
  // Up on the first answer highlights the last; Down on the last the
  // first; "z" begins no answer.
  EXPECT_EQ(run_qor_adv(kUp + kDown + "z" + kDown), -1);
  ASSERT_EQ(screens_at_waits().size(), 4u);
  EXPECT_EQ(adv_state.current_question, 0) << "z chose nothing";
  EXPECT_EQ(qor_test::cell_attr(16, 5), slot(6));  // Up, Down, z, Down: the second
  // Two answers beginning with the same letter: the first of them.
  adv_image m = fixture_image(
      "question START\ntext Pick?\nanswer Same one -> C_T\nanswer same two -> C_MWU\nanswer Other -> C_KM\n"
      "conclusion C_T\ntitle T\ntask TTEST\nline TTEST\nconclusion C_MWU\ntitle U\ntask MW_UTEST\nline MW_UTEST\n"
      "conclusion C_KM\ntitle K\ntask KAPLAN_MEIER\nline KAPLAN_MEIER\n",
      fixture_index("term A\n"));
  write_file("data.adv", qor_tools::encode_advisor(m));
  EXPECT_EQ(run_qor_adv("s"), -1);
  EXPECT_EQ(adv_state.history[0].answer, 0);
  EXPECT_EQ(adv_state.current_question, 0);  // conclusion 0
}

TEST_F(AdvisorScreen, EscAtTheFirstQuestionAsksBeforeLeaving) {
  const std::string prompt = padded(" Exit STATISTICAL ADVISOR (Y/N) ? (<esc>=exit)");
  EXPECT_EQ(run_qor_adv(kEsc + "n" + kAltX + "x" + kF10 + "Y"), 211);
  auto& w = screens_at_waits();
  ASSERT_EQ(w.size(), 6u);
  EXPECT_EQ(row_at_wait(1, 25), prompt);
  EXPECT_EQ(row_at_wait(2, 25), kAdvStatusLines[0]) << "n: the status line back";
  EXPECT_EQ(row_at_wait(3, 25), prompt);
  EXPECT_EQ(row_at_wait(4, 25), kAdvStatusLines[0]) << "any other key stays";
  EXPECT_EQ(row_at_wait(5, 25), prompt);
  EXPECT_EQ(shared_state.last_exit_value, 26);
  EXPECT_EQ(trimmed(screen_row(1)), "") << "the screen is cleared at the end";
  // Enter and Esc confirm too; Alt+P at the first question asks as well.
  for (const std::string& keys : {kEsc + kEnter, kAltP + kEsc}) {
    EXPECT_EQ(run_qor_adv(keys), 211);
    EXPECT_EQ(shared_state.last_exit_value, 26);
  }
}

TEST_F(AdvisorScreen, AltQInAConclusionLeavesAtOnce) {
  EXPECT_EQ(run_qor_adv("s" + kAltQ), 211);
  EXPECT_EQ(screens_at_waits().size(), 2u);
  EXPECT_EQ(shared_state.last_exit_value, 26);
}

TEST_F(AdvisorScreen, HistoryReviewShowsArrowsOnTheBorder) {
  // F2 with an empty history does nothing; after an answer it shows the
  // arrows and status line 1 until Esc.
  EXPECT_EQ(run_qor_adv(kF2 + kEnter + kF2 + kDown + kUp + kEsc), -1);
  auto& w = screens_at_waits();
  ASSERT_EQ(w.size(), 6u);
  EXPECT_EQ(w[1], w[0]) << "F2 with an empty history";
  EXPECT_EQ(row_at_wait(3, 3).substr(0, 1), "\x18");
  EXPECT_EQ(row_at_wait(3, 4).substr(0, 1), "\x19");
  EXPECT_EQ(row_at_wait(3, 25), kAdvStatusLines[1]);
  EXPECT_EQ(std::string(kAdvStatusLines[1]), std::string(55, ' ') + "<esc>-return to QUESTION ");
  EXPECT_EQ(screen_row(3).substr(0, 1), "\xBA");
  EXPECT_EQ(screen_row(4).substr(0, 1), "\xBA");
  EXPECT_EQ(qor_test::cell_attr(3, 1), slot(4));
  EXPECT_EQ(screen_row(25), kAdvStatusLines[0]);
  EXPECT_EQ(qor_test::cell_attr(15, 5), slot(6)) << "the highlight is back";
}

TEST_F(AdvisorScreen, TheHistoryShowsOnlyTheNewestPairsThatFitWhole) {
  // Questions of two rows: each pair takes 3 of the 11 rows, so 3 fit.
  std::string tree;
  for (int i = 0; i < 5; ++i) {
    std::string next = i < 4 ? "Q" + std::to_string(i + 1) : "C_T";
    tree += "question Q" + std::to_string(i) + "\ntext Question number " + std::to_string(i) +
            "\ntext on two rows\nanswer Answer " + std::to_string(i) + " -> " + next + "\n";
  }
  tree += "conclusion C_T\ntitle T\ntask TTEST\nline TTEST\n";
  write_file("data.adv", qor_tools::encode_advisor(fixture_image(tree, fixture_index("term A\n"))));
  EXPECT_EQ(run_qor_adv(kEnter + kEnter + kEnter + kEnter), -1);
  EXPECT_EQ(adv_state.history_count, 4);
  EXPECT_EQ(adv_state.first_shown, 1);
  EXPECT_EQ(adv_state.shown_count, 3);
  EXPECT_EQ(inner(screen_row(2)), "\xBA Question number 1");
  EXPECT_EQ(inner(screen_row(3)), "\xBA on two rows");
  EXPECT_EQ(inner(screen_row(4)), "\xBA   Answer 1");
  EXPECT_EQ(inner(screen_row(10)), "\xBA   Answer 3");
  EXPECT_EQ(inner(screen_row(11)), "\xBA");
}

TEST_F(AdvisorScreen, AQuestionOfExactly76CharactersTakesOneRow) {
  std::string text(76, 'q');
  write_file("data.adv", qor_tools::encode_advisor(fixture_image(
                             "question START\ntext " + text + "\nanswer First -> C_T\nconclusion C_T\ntitle T\n"
                             "task TTEST\nline TTEST\n",
                             fixture_index("term A\n"))));
  EXPECT_EQ(run_qor_adv(""), -1);
  EXPECT_EQ(screen_row(14).substr(2, 76), text);
  EXPECT_EQ(screen_row(15).substr(4, 5), "First");
}

TEST_F(AdvisorScreen, KeyHelpBoxAndTheKeysItHandsOn) {
  // F9 then Esc closes the box and nothing else; F9 then F1 goes to the
  // first question.
  EXPECT_EQ(run_qor_adv(kEnter + kF9 + kEsc + kF9 + kF1), -1);
  auto& w = screens_at_waits();
  ASSERT_EQ(w.size(), 5u);
  // The box: rows 17..25 (row - 8 .. row), columns 41..80.
  EXPECT_EQ(row_at_wait(2, 17).substr(40, 2), "\xC9\xCD");
  for (int i = 0; i < 7; ++i) EXPECT_EQ(row_at_wait(2, 18 + i).substr(42, 36), kAdvKeyHelp[i]);
  EXPECT_EQ(row_at_wait(2, 25).substr(52, 16), " F9 - more help ");
  EXPECT_EQ(row_at_wait(2, 25).substr(0, 40), std::string(40, ' '));
  EXPECT_EQ(std::string(kAdvKeyHelp[6]), "eXit advisor          F10 or <Alt> X");
  EXPECT_EQ(w[3], w[1]) << "Esc closed the box and did nothing else";
  EXPECT_EQ(adv_state.current_question, 0);
  EXPECT_EQ(adv_state.history_count, 0);
  EXPECT_EQ(inner(screen_row(2)), "\xBA") << "F1 empties the history window";
}

TEST_F(AdvisorScreen, F9InTheKeyHelpOpensTheOptionsPanel) {
  EXPECT_EQ(run_qor_adv(kF9 + kF9), -1);
  bool panel = false;
  for (int r = 1; r <= 25; ++r) panel = panel || screen_row(r).find("F9  - more help") != std::string::npos;
  EXPECT_TRUE(panel);
}

TEST_F(AdvisorScreen, TheLineModeTogglesBetween25AndTheLongMode) {
  plat::init_headless(43);
  EXPECT_EQ(run_qor_adv(kEnter + kF5 + kF5 + kF5), -1);
  auto& w = screens_at_waits();
  ASSERT_EQ(w.size(), 4u);
  // 43 lines: a history window of 29 rows, the separator at row 31.
  EXPECT_EQ(row_at_wait(2, 31).substr(34, 10), " QUESTION ");
  EXPECT_EQ(row_at_wait(2, 43), kAdvStatusLines[0]);
  EXPECT_EQ(text_at(2, 32), "\xBA Are the values roughly normal?");
  EXPECT_TRUE(history_shows(2, "What do you compare?", 29));
  // Back at 25: 11 rows.
  EXPECT_EQ(row_at_wait(3, 13).substr(34, 10), " QUESTION ");
  EXPECT_EQ(plat::display_rows(), 43);
  EXPECT_EQ(adv_state.history_height, 29);
  // On a VGA display the long mode has 50 lines; leaving goes back to 25.
  plat::init_headless(50);
  EXPECT_EQ(run_qor_adv(kF5 + kEsc + kEsc), 211);
  EXPECT_EQ(row_at_wait(1, 38).substr(34, 10), " QUESTION ");
  EXPECT_EQ(row_at_wait(1, 50), kAdvStatusLines[0]);
  EXPECT_EQ(plat::display_rows(), 25);
}

// The history keeps the last 50 pairs: a 51st drops the oldest.
TEST_F(AdvisorScreen, TheHistoryKeepsTheLast50Pairs) {
  for (int i = 0; i < 60; ++i) history_push(i, i % 6);
  EXPECT_EQ(adv_state.history_count, 50);
  EXPECT_EQ(adv_state.history[0].question, 10);
  EXPECT_EQ(adv_state.history[49].question, 59);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(history_pop(), 1);
  EXPECT_EQ(adv_state.current_question, 10);
  EXPECT_EQ(history_pop(), 0);
  EXPECT_EQ(adv_state.current_question, 10);
}

// A tree with a cycle is legal in the file: walking it past 50 answers
// drops the oldest pairs, and Esc walks back as far as the 50 pairs go.
TEST_F(AdvisorScreen, ACycleWalkedPast50AnswersDropsTheOldestPairs) {
  adv_image m = fixture_image(qor_test::kFixtureTree, fixture_index("term A\n"));
  m.questions[1].answer[1].target = 1;  // "No" leads back to the first question
  write_file("data.adv", qor_tools::encode_advisor(m));
  std::string keys;
  for (int i = 0; i < 30; ++i) keys += kEnter + "n";  // 60 answers round the loop
  // 61 answers: the last 50 are kept, the oldest of them the 12th, a "No".
  EXPECT_EQ(run_qor_adv(keys + kEnter), -1);
  EXPECT_EQ(adv_state.history_count, 50);
  EXPECT_EQ(adv_state.current_question, 1);
  EXPECT_EQ(adv_state.history[0].question, 1);
  EXPECT_EQ(adv_state.history[0].answer, 1);
  EXPECT_EQ(adv_state.history[49].question, 0);
  // Esc walks back one pair: the first question, with its answer.
  EXPECT_EQ(run_qor_adv(keys + kEnter + kEsc), -1);
  EXPECT_EQ(adv_state.history_count, 49);
  EXPECT_EQ(adv_state.current_question, 0);
  EXPECT_TRUE(history_shows(screens_at_waits().size() - 1, "Are the values roughly normal?"));
}

// A box is clamped to the screen: its rows and columns, and its lines and
// title to the inside of the box.
TEST_F(AdvisorScreen, ConclusionBoxesAreClampedToTheScreen) {
  adv_image m = fixture_image(qor_test::kFixtureTree, fixture_index("term A\n"));
  auto& big = m.conclusions[0];  // "y" at the second question
  big.top_row = 20;
  big.left_col = 70;
  big.width = 100;
  big.height = 30;
  auto& small = m.conclusions[1];  // "b" at the first question
  small.top_row = 3;
  small.left_col = 10;
  small.width = 12;
  small.height = 3;
  small.title = "A title longer than its box";
  write_file("data.adv", qor_tools::encode_advisor(m));
  EXPECT_EQ(run_qor_adv(kEnter + "y"), -1);
  EXPECT_EQ(conclusion_box(0).top, 1);
  EXPECT_EQ(conclusion_box(0).height, 25);
  EXPECT_EQ(conclusion_box(0).left, 1);
  EXPECT_EQ(conclusion_box(0).width, 80);
  EXPECT_EQ(screen_row(1).substr(0, 1), "\xDA");
  EXPECT_EQ(screen_row(25).substr(79, 1), "\xD9");
  EXPECT_EQ(screen_row(2).substr(2, 19), "Compares two means.");
  // A box of one inner row shows one line, cut to its width, and a title
  // cut to the border.
  EXPECT_EQ(run_qor_adv("b"), -1);
  EXPECT_EQ(screen_row(3).substr(9, 12), "\xDA" "A title lo" "\xBF");
  EXPECT_EQ(screen_row(4).substr(9, 12), "\xB3 Ranks: MW\xB3");
  EXPECT_EQ(screen_row(5).substr(9, 12), "\xC0" + std::string(10, '\xC4') + "\xD9");
}

// Counts of 0 are guarded: a file of no questions, a question of no answers.
TEST_F(AdvisorScreen, NoQuestionsAndNoAnswersAreGuarded) {
  adv_image m;
  m.category_name[0] = "A";
  m.category_name[1] = "B";
  m.category_name[2] = "C";
  write_file("data.adv", qor_tools::encode_advisor(m));
  EXPECT_EQ(run_qor_adv(kEnter + " " + kDown + kUp + "a" + kF2 + kEsc + kEsc), 211);
  EXPECT_EQ(row_at_wait(7, 25), padded(" Exit STATISTICAL ADVISOR (Y/N) ? (<esc>=exit)"));
  m.question_text = std::string("Nothing to answer?") + '\0';
  m.questions.resize(1);
  write_file("data.adv", qor_tools::encode_advisor(m));
  EXPECT_EQ(run_qor_adv(kEnter + kDown + kUp + "n"), -1);
  EXPECT_EQ(adv_state.history_count, 0);
  EXPECT_EQ(screen_row(14).substr(2, 18), "Nothing to answer?");
}

TEST_F(AdvisorScreen, ACorruptedFileGivesMessage3AndTheEnd) {
  write_file("data.adv", fixture_file().substr(0, 200));
  EXPECT_EQ(run_qor_adv("x"), 211);
  ASSERT_EQ(screens_at_waits().size(), 1u);
  EXPECT_EQ(row_at_wait(0, 25), padded(" Cannot read from file - probably is corrupted. (press any key)"));
  EXPECT_EQ(trimmed(row_at_wait(0, 1)), "") << "no screen of its own";
  EXPECT_EQ(shared_state.last_exit_value, 26);
  EXPECT_EQ(qor_test::cell_attr(1, 1), 0x07) << "the screen is cleared at the end";
  // An empty file, one of the wrong kind: the same.
  for (const std::string& bytes : {std::string(), std::string(5000, '\xFF')}) {
    write_file("data.adv", bytes);
    EXPECT_EQ(run_qor_adv("x"), 211);
    EXPECT_EQ(row_at_wait(0, 25), padded(" Cannot read from file - probably is corrupted. (press any key)"));
  }
}

TEST_F(AdvisorScreen, AMissingFileEndsAtOnceWithoutAScreen) {
  std::remove("data.adv");
  EXPECT_EQ(run_qor_adv("x"), 211);
  EXPECT_TRUE(screens_at_waits().empty());
  EXPECT_EQ(shared_state.last_exit_value, 26);
  EXPECT_TRUE(qor_test::file_present("conf_qor"));
}

TEST_F(AdvisorScreen, ThePackageTreeLeadsToItsConclusions) {
  std::string built = qor_test::package_file();
  if (built.empty()) GTEST_SKIP() << "data.adv was not built";
  write_file("data.adv", built);
  // Compare, averages, two groups, independent, interval, 30 or more: the
  // t-test; Esc back; fewer than 30, not normal: the Mann-Whitney test.
  EXPECT_EQ(run_qor_adv("c" + kEnter + kEnter + kEnter + kEnter + "3" + kEsc + "f" + "n" + "o"), -1);
  bool ttest = false, mwu = false;
  for (size_t i = 0; i < screens_at_waits().size(); ++i)
    for (const auto& row : screens_at_waits()[i]) {
      ttest = ttest || row.find("TTEST GROUPS") != std::string::npos;
      mwu = mwu || row.find("MW_UTEST GROUPS") != std::string::npos;
    }
  EXPECT_TRUE(ttest);
  for (int r = 1; r <= 25; ++r) mwu = mwu || screen_row(r).find("MW_UTEST GROUPS") != std::string::npos;
  EXPECT_TRUE(mwu);
  EXPECT_EQ(adv_state.history_count, 8);
}

// qor_adv keeps its recorded macros in the package directory, and its list
// of saved macros shows that directory's.
TEST_F(AdvisorScreen, MacrosAreSavedAndListedInThePackageDirectory) {
  std::filesystem::create_directory("pkg");
  setenv("QOR", "pkg", 1);
  const std::string kCtrlHome = ext(0x77), kCtrlEnd = ext(0x75), kAltF1 = ext(0x68);
  EXPECT_EQ(run_qor_adv(kCtrlHome + "b" + kEsc + kCtrlHome + kAltF1 + "x"), -1);
  EXPECT_EQ(qor_test::read_file("pkg/qorAlt01.mac"), "b\x1b");
  EXPECT_FALSE(qor_test::file_present("qorAlt01.mac"));
  EXPECT_FALSE(qor_test::file_present("pkg/qorterm.mac"));
  write_file("qorAlt02.mac", "listed from here");
  write_file("pkg/qorAlt02.mac", "kept in the package");
  EXPECT_EQ(run_qor_adv(kCtrlEnd), -1);
  unsetenv("QOR");
  bool here = false, package = false;
  for (int r = 1; r <= 25; ++r) {
    here = here || screen_row(r).find("listed from here") != std::string::npos;
    package = package || screen_row(r).find("kept in the package") != std::string::npos;
  }
  EXPECT_FALSE(here);
  EXPECT_TRUE(package);
}

TEST_F(AdvisorScreen, WithoutALongModeF5StaysAt25LinesAndTheIndexStartsAgain) {
  plat::init_headless(0);
  const std::string kF3 = ext(0x3D);
  EXPECT_EQ(run_qor_adv(kF3 + kDown + kEsc + kF5), -1);
  EXPECT_EQ(plat::display_rows(), 25);
  EXPECT_EQ(adv_state.history_height, 11);
  EXPECT_EQ(adv_state.index_current, 0) << "the toggle starts the index again";
  EXPECT_EQ(screen_row(13).substr(34, 10), " QUESTION ");
  EXPECT_EQ(screen_row(25), kAdvStatusLines[0]);
  EXPECT_EQ(screen_row(14).substr(2, 20), "What do you compare?");
}

// The options panel's "more help" opens the general help from the
// package directory: qor_adv starts the help viewer on the general help.
TEST_F(AdvisorScreen, MoreHelpShowsTheGeneralHelpOfThePackageDirectory) {
  const std::string built = qor_test::read_file(std::string(QOR_BUILD_DIR) + "/pkg/QOR.HLP");
  if (built.empty()) GTEST_SKIP() << "the help files were not built";
  std::filesystem::create_directory("pkg");
  write_file("pkg/QOR.HLP", built);
  setenv("QOR", "pkg", 1);
  // F9: the key help; F9: the options panel; F9 there: more help.
  EXPECT_EQ(run_qor_adv(kF9 + kF9 + kF9), -1);
  unsetenv("QOR");
  EXPECT_NE(screen_row(1).find("QOR/3 - GENERAL HELP"), std::string::npos) << screen_row(1);
  EXPECT_EQ(help_start, 0);
}
