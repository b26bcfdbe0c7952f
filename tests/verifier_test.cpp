#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/state.h"
#include "library/windows.h"
#include "qpl/args.h"
#include "qpl/editor_text.h"
#include "qpl/keywords.h"
#include "qpl/tasks.h"
#include "qpl/tokens.h"
#include "qpl/verifier.h"
#include "qpl/verify_api.h"
#include "support/fake_dictionary.h"
#include "support/fixture.h"
#include "support/program_text.h"

using namespace qor;
using qor_test::fake_dictionary;
using qor_test::set_program_text;

namespace {

class VerifierTest : public qor_test::library_test {
 protected:
  void SetUp() override {
    library_test::SetUp();
    reset_tokens();
    reset_verifier();
    fake_dictionary::remove();
    program_state.verifier_options = kDefaultVerifierOptions;
    program_state.verified = 0;
    task_memory_budget = -1;
    shared_state.data_file_state = 1;
    qor_test::screen_as_started();
  }
  void TearDown() override {
    reset_verifier();
    fake_dictionary::remove();
    task_memory_budget = -1;
    reset_editor_text();
    library_test::TearDown();
  }

  // Returns the message number, 0 for a good program. The options and the fake dictionary stay as
  // the test left them, so several programs can be run under the same or changed conditions within
  // one test.
  int verify(const std::vector<std::string>& lines) {
    set_program_text(lines);
    return verify_text();
  }
  // Index 0 is the first task. The record belongs to the table, which the next verification builds
  // afresh, so a reference must not be used after another verify().
  const task_record& task(int i) { return *task_table.tasks[i]; }
};

std::string repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

// A program, the message it gives and where the cursor goes (line and
// column, 1-based: one column right of the first character of the token at
// which the error was found; the end of the text is column 0 of the line
// after the last).
struct program_case {
  const char* what;
  std::vector<std::string> lines;
  int message, line, column;
};

// The cursor shows where the verifier notices an error, which can be later than where it lies. A
// repeated single number is judged once the next token is read: in DESC VARS 3-5 4 ; the semicolon
// is in column 17, so the cursor goes to 18. A repeated range is judged at its end number: in DESC
// VARS 1-5 3-8 the 8 is in column 17 too. A number out of bounds is refused at once, like the 0 in
// column 11. Eight grouping variables in BREAKDOWN are refused only after its VARS list has been
// read.
const program_case error_cases[] = {
    // statements
    {"empty text", {}, 24, 1, 1},
    {"only a separator", {";"}, 24, 1, 2},
    {"only comments", {"{ a } { b }"}, 24, 2, 1},
    {"a task after STOP", {"DESC VARS ALL STOP; DESC VARS ALL"}, 55, 1, 22},
    {"options after the task keyword open the next statement", {"DESC VARS ALL PRINTER ON"}, 24, 2, 1},
    {"GROUPS before a task", {"GROUPS 1 DESC VARS ALL"}, 52, 1, 2},
    {"VARS before a task", {"VARS ALL DESC"}, 9, 1, 2},
    {"= before a task", {"= DESC VARS ALL"}, 9, 1, 2},
    {"/ before a task", {"/ DESC"}, 8, 1, 2},
    {"an unknown name", {"FOO DESC VARS ALL"}, 11, 1, 2},
    {"a stray number between statements", {"DESC VARS ALL; 5 DESC VARS ALL"}, 10, 1, 17},
    {"a task option as a global option", {"PAIRWISE DESC VARS ALL"}, 10, 1, 2},
    // the tokeniser's errors
    {"a comment not closed", {"DESC VARS ALL { open"}, 142, 1, 12},
    {"a text cut by the line end", {"DESC VARS ALL HEADER 'abc"}, 6, 1, 23},
    {"a name too long", {"DESC VARS ALL; ABCDEFGHIJKLMNOPQRSTUVW"}, 5, 1, 17},
    {"a NUL byte", {std::string("DESC VARS \0", 11)}, 3, 1, 12},
    // FILE
    {"FILE twice", {"FILE 'A' FILE 'B' DESC VARS ALL"}, 14, 1, 11},
    {"FILE without a text", {"FILE = DATA DESC VARS ALL"}, 13, 1, 9},
    {"FILE of 41 characters", {"FILE '" + repeat('A', 41) + "' DESC VARS ALL"}, 15, 1, 7},
    {"FILE that .QOR makes longer than 40", {"FILE '" + repeat('A', 37) + "' DESC VARS ALL"}, 15, 1, 7},
    // SELECT, INCLUDE, EXCLUDE
    {"SELECT then INCLUDE", {"SELECT OFF INCLUDE 'V1=1' DESC VARS ALL"}, 16, 1, 13},
    {"EXCLUDE then SELECT", {"EXCLUDE 'A' SELECT OFF DESC VARS ALL"}, 16, 1, 14},
    {"SELECT with another word", {"SELECT ON DESC VARS ALL"}, 20, 1, 9},
    {"SELECT FILE without a text", {"SELECT FILE 5"}, 13, 1, 14},
    {"SELECT FILE of 41 characters", {"SELECT FILE '" + repeat('S', 41) + "'"}, 15, 1, 14},
    {"INCLUDE without quotes", {"INCLUDE IF V1 DESC VARS ALL"}, 17, 1, 13},
    // OUTPUT, PRINTER, PLOT
    {"OUTPUT with another word", {"OUTPUT = FOO DESC VARS ALL"}, 22, 1, 11},
    {"OUTPUT twice", {"OUTPUT LONG OUTPUT SHORT DESC VARS ALL"}, 21, 1, 14},
    {"PRINTER twice", {"PRINTER ON PRINTER OFF DESC VARS ALL"}, 19, 1, 13},
    {"PRINTER with another word", {"PRINTER = MAYBE DESC VARS ALL"}, 23, 1, 12},
    {"PRINTER FILE without a text", {"PRINTER FILE = X"}, 13, 1, 17},
    {"PRINTER FILE that the extension makes too long", {"PRINTER FILE '" + repeat('P', 37) + "'"}, 15, 1, 15},
    {"PLOT with another word", {"PLOT = 1 DESC VARS ALL"}, 22, 1, 9},
    // HEADER
    {"HEADER twice", {"HEADER 'A' HEADER 'B' DESC VARS ALL"}, 31, 1, 13},
    {"HEADER without a text", {"HEADER = 5 DESC VARS ALL"}, 13, 1, 11},
    {"HEADER of 41 characters", {"HEADER '" + repeat('H', 41) + "' DESC VARS ALL"}, 32, 1, 9},
    // WEIGHT
    {"WEIGHT twice", {"WEIGHT 2 WEIGHT OFF DESC VARS ALL"}, 25, 1, 11},
    {"WEIGHT with another word", {"WEIGHT = ALL DESC VARS ALL"}, 26, 1, 11},
    {"WEIGHT 0", {"WEIGHT 0 DESC VARS ALL"}, 27, 1, 9},
    {"WEIGHT 301", {"WEIGHT 301 DESC VARS ALL"}, 27, 1, 9},
    {"WEIGHT by name without a dictionary", {"WEIGHT W DESC VARS ALL"}, 41, 1, 9},
    // DESCRIPTIVES and the list errors
    {"DESC without VARS", {"DESC ALL"}, 58, 1, 7},
    {"VARS without a list", {"DESC VARS = ;"}, 30, 1, 14},
    {"a variable inside an earlier range", {"DESC VARS 3-5 4 ;"}, 34, 1, 18},
    {"a range over an earlier variable", {"DESC VARS 4 3-5"}, 34, 1, 16},
    {"overlapping ranges", {"DESC VARS 1-5 3-8"}, 34, 1, 18},
    {"overlapping ranges, the other way", {"DESC VARS 3-8 1-5"}, 34, 1, 18},
    {"a variable twice", {"DESC VARS 7 7 ;"}, 34, 1, 16},
    {"an empty range", {"DESC VARS 5-5"}, 35, 1, 14},
    {"a backward range", {"DESC VARS 5-3"}, 35, 1, 14},
    {"variable 0", {"DESC VARS 0"}, 27, 1, 12},
    {"variable 301", {"DESC VARS 301"}, 27, 1, 12},
    {"a fraction as a variable", {"DESC VARS 1.5"}, 27, 1, 12},
    {"a name without a dictionary", {"DESC VARS AGE"}, 41, 1, 12},
    {"a range without its end", {"DESC VARS 1- ;"}, 46, 1, 15},
    // CORRELATION
    {"CORR list of 101", {"CORR VARS 1-101 ;"}, 127, 1, 18},
    {"CORR BY list of 101", {"CORR VARS 1 BY 2-102 ;"}, 127, 1, 23},
    {"CORR unknown option", {"CORR VARS 1 / FOO"}, 38, 1, 16},
    {"CORR option missing after /", {"CORR VARS 1 /"}, 38, 2, 1},
    // TPAIRS
    {"TPAIRS list of 51", {"TPAIRS VARS 1-51 ;"}, 127, 1, 19},
    {"TPAIRS EXTENDED", {"TPAIRS VARS 1-4 BY 5-8 / EXTENDED"}, 38, 1, 27},
    // TTEST
    {"TTEST without GROUPS", {"TTEST VARS ALL"}, 57, 1, 8},
    {"TTEST codes without (", {"TTEST GROUPS 3 1 2 VARS ALL"}, 45, 1, 17},
    {"TTEST codes without )", {"TTEST GROUPS 3 (1 2 VARS ALL"}, 49, 1, 22},
    {"TTEST without its variable", {"TTEST GROUPS (1 2) VARS ALL"}, 46, 1, 15},
    {"TTEST code 32767", {"TTEST GROUPS 3 (1 32767) VARS ALL"}, 62, 1, 20},
    {"TTEST code 2.5", {"TTEST GROUPS 3 (1 2.5) VARS ALL"}, 62, 1, 20},
    {"TTEST code that is no code", {"TTEST GROUPS 3 (/ 2) VARS ALL"}, 50, 1, 18},
    {"TTEST alphanumeric codes without labels", {"TTEST GROUPS 3 (MALE FEMALE) VARS ALL"}, 51, 1, 18},
    {"TTEST grouping name without a dictionary", {"TTEST GROUPS GENDER (MALE FEMALE) VARS ALL"}, 41, 1, 15},
    {"TTEST without VARS", {"TTEST GROUPS 3 (1 2) ALL"}, 58, 1, 23},
    {"TTEST unknown option", {"TTEST GROUPS 3 (1 2) VARS ALL / FOO"}, 38, 1, 34},
    {"TTEST second option", {"TTEST GROUPS 3 (1 2) VARS ALL / CASEWISE / PAIRWISE"}, 8, 1, 43},
    // BREAKDOWN
    {"BREAKDOWN 8 grouping variables", {"BREAKDOWN GROUPS 1-8 VARS 9 ;"}, 127, 1, 30},
    {"BREAKDOWN without grouping variables", {"BREAKD GROUPS VARS 1"}, 46, 1, 16},
    {"BREAKDOWN without GROUPS", {"BREAKDOWN VARS 1"}, 57, 1, 12},
    {"BREAKDOWN without VARS", {"BREAKDOWN GROUPS 1 2 ALL"}, 58, 1, 23},
};

// The programs run one after another in the same fixture, so a case also shows that the failed
// program before it leaves nothing behind that changes the next result.
TEST_F(VerifierTest, ErrorsGiveTheirMessageWithTheCursorOnTheToken) {
  for (const program_case& c : error_cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(verify(c.lines), c.message);
    EXPECT_EQ(last_verify.message, c.message);
    EXPECT_EQ(last_verify.line, c.line);
    EXPECT_EQ(last_verify.column, c.column);
    EXPECT_EQ(task_table.task_count, 0) << "the table is emptied after an error";
  }
}

// Here message holds the number of tasks expected, and line and column are not read. Several cases
// sit on the passing side of a limit whose failing side is in error_cases: 36 letters and the 4
// characters of .QOR make 40 and pass, where 37 make 41; lists of 100, 50 and 7 variables pass,
// where 101, 51 and 8 do not. The list after BY is counted on its own, so 1-100 BY 101-200 passes.
const program_case good_cases[] = {
    {"one task", {"DESC VARS ALL"}, 1, 0, 0},
    {"lower case", {"desc vars all"}, 1, 0, 0},
    {"synonyms of the task and of VARS", {"DESCR VARLIST ALL; DESCRIPTIVES VAR *"}, 2, 0, 0},
    {"two tasks with a separator", {"FILE 'X' DESC VARS ALL; CORR VARS 1-3"}, 2, 0, 0},
    {"two tasks without a separator", {"DESC VARS ALL CORR VARS 1-3"}, 2, 0, 0},
    {"END as a separator", {"DESC VARS ALL END DESC VARS 1"}, 2, 0, 0},
    {"a separator after the last task and one more", {"DESC VARS ALL;;"}, 1, 0, 0},
    {"STOP ends the program", {"DESC VARS ALL STOP"}, 1, 0, 0},
    {"statements across lines with comments", {"{ first }", "DESC", "  VARS = 1 3-5 9 { list }", "END"}, 1, 0, 0},
    {"every global option", {"FILE = 'D' SELECT FILE 'S' PRINTER = FILE 'P' OUTPUT = LONG", "HEADER = 'H' WEIGHT = 3 PLOT = YES DESC VARS ALL"}, 1, 0, 0},
    {"PLOT twice, the last wins", {"PLOT ON PLOT OFF DESC VARS ALL"}, 1, 0, 0},
    {"a FILE that .QOR makes 40 long", {"FILE '" + repeat('A', 36) + "' DESC VARS ALL"}, 1, 0, 0},
    {"a HEADER of 40", {"HEADER '" + repeat('H', 40) + "' DESC VARS ALL"}, 1, 0, 0},
    {"a FILE of a file not there, check Files on but no dictionary", {"FILE 'NOWHERE' DESC VARS ALL"}, 1, 0, 0},
    {"CORR with every option", {"CORR VARS 1-5 BY 6-8 / EXTENDED / PAIRWISE / SINGLE / CASEWISE / DOUBLE"}, 1, 0, 0},
    {"CORR of 100 and 100", {"CORR VARS 1-100 BY 101-200"}, 1, 0, 0},
    {"TPAIRS of 50", {"TPAIRS VARS 1-50 BY 51-100 / COMPRESSED / CASEWISE / SINGLE"}, 1, 0, 0},
    {"TTEST", {"TTEST GROUPS = 3 (1, 2) VARS ALL / PAIRWISE"}, 1, 0, 0},
    {"BREAKDOWN of 7", {"BREAKDOWN GROUPS 1-7 VARS 9"}, 1, 0, 0},
};

TEST_F(VerifierTest, GoodProgramsVerifyIntoTheirTasks) {
  for (const program_case& c : good_cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(verify(c.lines), 0);
    EXPECT_EQ(last_verify.message, 0);
    EXPECT_EQ(last_verify.line, 0);
    EXPECT_EQ(task_table.task_count, c.message);  // the number of tasks
  }
}

TEST_F(VerifierTest, GlobalOptionsFillTheRecordOfTheirStatement) {
  ASSERT_EQ(verify({"FILE = 'D' SELECT FILE 'S' PRINTER = FILE 'P' OUTPUT = MEDIUM",
                    "HEADER = 'Head' WEIGHT = 3 PLOT = YES DESC VARS ALL;",
                    "INCLUDE IF 'V1 = 2' PRINTER YES OUTPUT BRIEF WEIGHT OFF CORR VARS 1 2;",
                    "EXCLUDE 'V2>1' PRINTER FILE 'OUT.LST' SELECT OFF PLOT NO TPAIRS VARS 1 2;",
                    "SELECT OFF PRINTER NO OUTPUT SHORT DESC VARS 1"}),
            16)
      << "EXCLUDE and SELECT OFF in one statement";
  EXPECT_EQ(last_verify.line, 4);

  ASSERT_EQ(verify({"FILE = 'D' SELECT FILE 'S' PRINTER = FILE 'P' OUTPUT = MEDIUM",
                    "HEADER = 'Head' WEIGHT = 3 PLOT = YES DESC VARS ALL;",
                    "INCLUDE IF 'V1 = 2' PRINTER YES OUTPUT BRIEF WEIGHT OFF CORR VARS 1 2;",
                    "EXCLUDE 'v2>1' PRINTER FILE 'out.lst' PLOT NO TPAIRS VARS 1 2;",
                    "SELECT OFF PRINTER NO OUTPUT LONG DESC VARS 1"}),
            0);
  ASSERT_EQ(task_table.task_count, 4);
  // Options written before a task keyword go into that task's record, so these values come from
  // the first two lines of the text, up to the first semicolon.
  const task_record& a = task(0);
  EXPECT_EQ(a.task_code, kw_descriptives);
  EXPECT_EQ(a.file_given, 1);
  EXPECT_STREQ(a.data_file_name, "D.QOR");
  EXPECT_EQ(a.selection_kind, selection_file);
  EXPECT_STREQ(a.selection_text, "S") << "no extension added";
  EXPECT_EQ(a.printer_given, 1);
  EXPECT_EQ(a.printer_mode, printer_to_file);
  EXPECT_STREQ(a.printer_file_name, "P.D  ") << "a point, D and two blanks";
  // The levels checked in this test are 1 for BRIEF, 3 for MEDIUM and 4 for LONG.
  EXPECT_EQ(a.output_level, 3);
  EXPECT_EQ(a.header_given, 1);
  EXPECT_STREQ(a.header_text, "Head") << "case kept inside quotes";
  EXPECT_EQ(a.weight_kind, weight_variable);
  EXPECT_EQ(a.weight_variable, 3);
  EXPECT_EQ(a.plot, 1);
  EXPECT_EQ(a.lists[0].kind, list_all);

  const task_record& b = task(1);
  EXPECT_EQ(b.file_given, 0) << "FILE belongs to its own statement";
  EXPECT_EQ(b.data_file_name[0], 0);
  EXPECT_EQ(b.selection_kind, selection_condition);
  EXPECT_EQ(b.include_flag, 1);
  EXPECT_STREQ(b.selection_text, "V1 = 2");
  EXPECT_EQ(b.printer_mode, printer_on);
  EXPECT_EQ(b.output_level, 1);
  EXPECT_EQ(b.weight_kind, weight_off);
  EXPECT_EQ(b.header_given, 0);
  EXPECT_EQ(b.plot, 1) << "PLOT carries on to later tasks";

  const task_record& c = task(2);
  // INCLUDE and EXCLUDE store the same kind of selection with the condition as text; include_flag,
  // 1 or 0, is what tells them apart.
  EXPECT_EQ(c.selection_kind, selection_condition);
  EXPECT_EQ(c.include_flag, 0);
  EXPECT_STREQ(c.selection_text, "v2>1");
  EXPECT_STREQ(c.printer_file_name, "out.lst") << "an extension of its own is kept";
  EXPECT_EQ(c.plot, 0);
  // A statement without WEIGHT gives weight_none, which is kept apart from the weight_off that
  // WEIGHT OFF stored for the task before. Unlike PLOT, the setting does not carry over.
  EXPECT_EQ(c.weight_kind, weight_none);

  const task_record& d = task(3);
  EXPECT_EQ(d.selection_kind, selection_off);
  // PRINTER NO counts as given, so a task that turns the printer off can be told from one that
  // does not mention it.
  EXPECT_EQ(d.printer_given, 1);
  EXPECT_EQ(d.printer_mode, printer_off);
  EXPECT_EQ(d.output_level, 4);
  EXPECT_EQ(d.plot, 0) << "until a PLOT ON";
}

TEST_F(VerifierTest, PlotOnBeforeTheFirstTaskCarriesToEveryLaterTask) {
  // The setting is remembered from statement to statement: ON holds for the three tasks of the
  // first line, and OFF takes over for the two of the second.
  ASSERT_EQ(verify({"PLOT ON DESC VARS ALL; DESC VARS 1; DESC VARS 2;", "PLOT OFF DESC VARS 3; DESC VARS 4"}), 0);
  const int expected[] = {1, 1, 1, 0, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(task(i).plot, expected[i]) << i;
}

TEST_F(VerifierTest, StopClosesTheTable) {
  ASSERT_EQ(verify({"DESC VARS ALL STOP"}), 0);
  // After STOP only the lowest bit is looked at, while a program without STOP must leave the whole
  // flag 0.
  EXPECT_EQ(task_table.stop_flag & 1, 1);
  ASSERT_EQ(verify({"DESC VARS ALL"}), 0);
  EXPECT_EQ(task_table.stop_flag, 0) << "every verification starts afresh";
}

TEST_F(VerifierTest, NinetyNineTasksVerifyAndTheHundredthIsRefused) {
  std::vector<std::string> lines(99, "DESC VARS ALL");
  ASSERT_EQ(verify(lines), 0);
  EXPECT_EQ(task_table.task_count, 99);
  lines.push_back("DESC VARS 1");
  // The message is the same one that a failed allocation of a task record gives. The 99 good tasks
  // are dropped along with the refused one.
  EXPECT_EQ(verify(lines), 2);
  EXPECT_EQ(last_verify.line, 100);
  EXPECT_EQ(last_verify.column, 2);
  EXPECT_EQ(task_table.task_count, 0);
}

TEST_F(VerifierTest, MemoryThatRunsOutIsReportedNotCrashed) {
  set_program_text({"DESC VARS 1 2 3"});
  // The budget is the number of allocations that may succeed, and -1 sets no limit. It is set
  // again before each run, while the program text stays in place. A failure on the record gives
  // message 2; a failure on the list, or on cutting the list down to its final size, gives 1.
  task_memory_budget = 0;  // not even the record
  EXPECT_EQ(verify_text(), 2);
  task_memory_budget = 1;  // the record, not the list
  EXPECT_EQ(verify_text(), 1);
  task_memory_budget = 2;  // the record and the list, not its shrinking
  EXPECT_EQ(verify_text(), 1);
  task_memory_budget = -1;
  EXPECT_EQ(verify_text(), 0);
}

// A task whose row had no translator would be refused at its keyword with
// 44; every task keyword, synonyms included, now has one.
TEST_F(VerifierTest, NoTaskKeywordIsRefusedForWantOfATranslator) {
  // Counts the keywords that get as far as the refusal below. The final check wants 0, so with a
  // complete table the checks on message 44 are not reached; they describe what a row without a
  // parser would lead to.
  int refused = 0;
  for (const keyword_entry& k : keyword_table) {
    // Words such as FILE are keywords without a task row, so they have to be passed over before
    // the lookup is required to succeed.
    if (!is_task_code(k.code)) continue;
    const task_kind* kind = find_task_kind(k.code);
    ASSERT_NE(kind, nullptr);
    if (kind->parser != nullptr) continue;
    SCOPED_TRACE(k.word);
    // The two blanks put the keyword in column 3 of the second line, so the refusal has to point
    // to column 4.
    EXPECT_EQ(verify({"DESC VARS ALL", std::string("  ") + k.word + " VARS ALL"}), 44);
    EXPECT_STREQ(verify_messages[44], " Internal QPL error.");
    EXPECT_EQ(last_verify.line, 2);
    EXPECT_EQ(last_verify.column, 4);
    ++refused;
  }
  EXPECT_EQ(refused, 0);
}

// ---------------------------------------------------------------- the basic tasks' records

TEST_F(VerifierTest, DescriptivesStoresItsList) {
  ASSERT_EQ(verify({"DESC VARS 1 3-5 9"}), 0);
  const list_descriptor& l = task(0).lists[0];
  EXPECT_EQ(l.kind, list_items);
  ASSERT_EQ(l.count, 4);
  // A single variable is stored as its negative number and a range as two positive ones, its first
  // and last. So 1 3-5 9 becomes -1, 3, 5, -9: count is 4, the number of stored values, though the
  // list names five variables.
  EXPECT_EQ(std::vector<int16_t>(l.items, l.items + 4), (std::vector<int16_t>{-1, 3, 5, -9}));
  EXPECT_EQ(task(0).lists[1].kind, list_none);
}

TEST_F(VerifierTest, CorrelationAndTpairsNumberTheirStylesInOppositeOrders) {
  // The first word is 1 for PAIRWISE in CORR but 1 for CASEWISE in TPAIRS, and the second is 1 for
  // DOUBLE in both. The third numbers the style: CORR has STANDARD 1, COMPRESSED 2 and EXTENDED 3,
  // TPAIRS has COMPRESSED 1 and STANDARD 2. When a program gives two options of the same group the
  // later one wins, so COMPRESSED / STANDARD ends as 1 in CORR. An option left out has its
  // default, such as STANDARD in neither of the two programs that give another style.
  struct style_case {
    const char* program;
    int words[3];
    int by_kind;
  } cases[] = {
      {"CORR VARS 1-5 BY 6-8 / EXTENDED / PAIRWISE", {1, 0, 3}, list_items},
      {"CORR VARS 1-5 / STANDARD", {0, 0, 1}, list_none},
      {"CORR VARS 1-5 / COMPRESSED / STANDARD", {0, 0, 1}, list_none},
      {"CORR VARS 1-5 / STANDARD / COMPRESSED / SINGLE / DOUBLE / CASEWISE", {0, 1, 2}, list_none},
      {"TPAIRS VARS 1-4 BY 5-8 / COMPRESSED / DOUBLE", {0, 1, 1}, list_items},
      {"T_PAIRS VARS 1-4 / STANDARD / PAIRWISE / SINGLE / CASEWISE", {1, 0, 2}, list_none},
  };
  for (const style_case& c : cases) {
    SCOPED_TRACE(c.program);
    ASSERT_EQ(verify({c.program}), 0);
    for (int w = 0; w < 3; ++w) EXPECT_EQ(task(0).task_words[w], c.words[w]) << "task word " << w + 1;
    EXPECT_EQ(task(0).lists[1].kind, c.by_kind);
  }
}

TEST_F(VerifierTest, CorrelationAllCountsTheDictionaryWhileCheckFilesIsOn) {
  // ALL has no size of its own, so the limit of 100 can be applied to it only through the
  // dictionary's variable count: 120 is refused and 100 passes, also when ALL stands on both sides
  // of BY.
  fake_dictionary::install();
  fake_dictionary::variable_count = 120;
  EXPECT_EQ(verify({"CORR VARS ALL ;"}), 127);
  program_state.verifier_options = 0;
  EXPECT_EQ(verify({"CORR VARS ALL ;"}), 0) << "check Files off: ALL passes";
  program_state.verifier_options = kDefaultVerifierOptions;
  fake_dictionary::variable_count = 100;
  EXPECT_EQ(verify({"CORR VARS ALL BY ALL"}), 0);
}

TEST_F(VerifierTest, TtestStoresTheGroupingVariableAndTwoCodes) {
  ASSERT_EQ(verify({"TTEST GROUPS 3 (1 2) VARS ALL"}), 0);
  const task_record& t = task(0);
  EXPECT_EQ(t.group_count, 1);
  EXPECT_EQ(t.groups[0].variable, 3);
  ASSERT_NE(t.groups[0].codes, nullptr);
  EXPECT_EQ(t.groups[0].codes[0], 1);
  EXPECT_EQ(t.groups[0].codes[1], 2);
  // Without an option the word is 0, the same value that CASEWISE gives; PAIRWISE makes it 1.
  EXPECT_EQ(t.task_words[0], 0);
  EXPECT_EQ(t.lists[0].kind, list_all);

  // The equals sign, the comma between the codes and the slash before VARS are optional. The task
  // is fetched anew here, since t refers to the record of the run before.
  ASSERT_EQ(verify({"T_TEST GROUPS = 3 (1, 2) / VARS 4 / PAIRWISE"}), 0);
  EXPECT_EQ(task(0).task_words[0], 1);
  ASSERT_EQ(verify({"TTEST GROUPS 3 (1 2) VARS ALL / CASEWISE"}), 0);
  EXPECT_EQ(task(0).task_words[0], 0);
}

TEST_F(VerifierTest, TtestNamesAndLabelsNeedTheDictionaryChecks) {
  fake_dictionary::install();
  // In the fake dictionary GENDER is variable 2, and its labels MALE and FEMALE have the values 1
  // and 2. Labels are matched without regard to case, with or without quotes.
  ASSERT_EQ(verify({"TTEST GROUPS GENDER (MALE Female) VARS ALL"}), 0);
  EXPECT_EQ(task(0).groups[0].variable, 2);
  EXPECT_EQ(task(0).groups[0].codes[0], 1);
  EXPECT_EQ(task(0).groups[0].codes[1], 2);
  ASSERT_EQ(verify({"TTEST GROUPS GENDER ('male' 'FEMALE') VARS ALL"}), 0) << "quoted labels";

  // Message 51 covers labels that cannot be found, including texts that are empty or too long.
  // HALF is found, but its value cannot serve as a code, hence 62. For the name of the variable
  // itself, 42 means unknown and 43 too long: GENDERXYZ has 9 letters.
  EXPECT_EQ(verify({"TTEST GROUPS GENDER (MALE OTHER) VARS ALL"}), 51);
  EXPECT_EQ(verify({"TTEST GROUPS GENDER (MALE LONGLABEL) VARS ALL"}), 51) << "more than 8 characters";
  EXPECT_EQ(verify({"TTEST GROUPS GENDER (MALE '') VARS ALL"}), 51) << "an empty text";
  EXPECT_EQ(verify({"TTEST GROUPS GENDER (MALE HALF) VARS ALL"}), 62) << "a label whose value is no code";
  EXPECT_EQ(verify({"TTEST GROUPS NOBODY (1 2) VARS ALL"}), 42);
  EXPECT_EQ(verify({"TTEST GROUPS GENDERXYZ (1 2) VARS ALL"}), 43);
  // The two switches are turned off one after the other and stay off. Without alpha the labels
  // fail with 51; without vars even the name GENDER fails with 41, although the codes are plain
  // numbers, just as if no dictionary were installed.
  fake_dictionary::alpha = false;
  EXPECT_EQ(verify({"TTEST GROUPS GENDER (MALE FEMALE) VARS ALL"}), 51);
  fake_dictionary::vars = false;
  EXPECT_EQ(verify({"TTEST GROUPS GENDER (1 2) VARS ALL"}), 41);
}

TEST_F(VerifierTest, BreakdownKeepsItsGroupingVariablesInTheSecondList) {
  // The grouping variables go into the second list although they are written first, and VARS keeps
  // the first list as in the other tasks. The neighbours 9 and 10 stay two single entries, -9 and
  // -10, and are not joined into a range.
  ASSERT_EQ(verify({"BREAKDOWN GROUPS = 1 3-4 VARS 9 10"}), 0);
  const task_record& t = task(0);
  EXPECT_EQ(t.lists[1].kind, list_items);
  EXPECT_EQ(std::vector<int16_t>(t.lists[1].items, t.lists[1].items + t.lists[1].count),
            (std::vector<int16_t>{-1, 3, 4}));
  EXPECT_EQ(std::vector<int16_t>(t.lists[0].items, t.lists[0].items + t.lists[0].count),
            (std::vector<int16_t>{-9, -10}));
  // The check for repeated variables holds for the grouping list as well: 3 already lies inside
  // 1-3.
  EXPECT_EQ(verify({"BREAKDOWN GROUPS 1-3 3 VARS 9"}), 34);
}

// ---------------------------------------------------------------- the dictionary

TEST_F(VerifierTest, VariableNamesAndNumbersAreCheckedAgainstTheDictionary) {
  // The fake dictionary has AGE and GENDER as variables 1 and 2 and holds 20 variables unless a
  // test changes the count. With it the highest number allowed falls from 300 to 20, so 21 fails
  // in a list and after WEIGHT alike.
  fake_dictionary::install();
  ASSERT_EQ(verify({"WEIGHT 20 DESC VARS AGE GENDER 4-20"}), 0);
  EXPECT_EQ(std::vector<int16_t>(task(0).lists[0].items, task(0).lists[0].items + 4),
            (std::vector<int16_t>{-1, -2, 4, 20}));
  EXPECT_EQ(verify({"DESC VARS 21"}), 27);
  EXPECT_EQ(verify({"WEIGHT 21 DESC VARS 1"}), 27);
  EXPECT_EQ(verify({"WEIGHT AGE DESC VARS 1"}), 0);
  EXPECT_EQ(verify({"DESC VARS AGE NOBODY"}), 42);
  EXPECT_EQ(verify({"DESC VARS ABCDEFGHIJ"}), 43);
  // A variable named BY stays a name while a variable is expected.
  ASSERT_EQ(verify({"CORR VARS 1 BY 2"}), 0);
  // BY is variable 3 in the fake dictionary, so it is stored as -3 between the other two. Without
  // a dictionary the same word separates the two lists.
  EXPECT_EQ(std::vector<int16_t>(task(0).lists[0].items, task(0).lists[0].items + 3),
            (std::vector<int16_t>{-1, -3, -2}));
  EXPECT_EQ(task(0).lists[1].kind, list_none) << "the BY was the variable";
}

TEST_F(VerifierTest, FileOpensTheDictionaryAndItsErrorStopsVerification) {
  fake_dictionary::install();
  // The data file state is 1, so nothing is opened ahead of the statements and the record holds
  // just the two files that FILE names. It shows the names as finished by the verifier: DATA has
  // gained .QOR, while b.dat keeps its own extension and its case.
  ASSERT_EQ(verify({"FILE 'DATA' DESC VARS ALL; FILE 'b.dat' DESC VARS 1"}), 0);
  EXPECT_EQ(fake_dictionary::opened, (std::vector<std::string>{"DATA.QOR", "b.dat"}));
  // The result of opening the dictionary becomes the message unchanged. The quote of the name
  // stands in column 6, which gives column 7.
  fake_dictionary::open_result = 39;
  EXPECT_EQ(verify({"FILE 'NOWHERE' DESC VARS ALL"}), 39);
  EXPECT_EQ(last_verify.column, 7) << "at the name";
}

TEST_F(VerifierTest, EveryVerificationStartsOnTheSharedStatesDataFile) {
  fake_dictionary::install();
  shared_state.data_file_state = 2;
  // The field is zeroed first, so the 10 copied bytes are followed by NULs and nothing of an
  // earlier, longer name can remain.
  std::memset(shared_state.data_file_name, 0, sizeof shared_state.data_file_name);
  std::memcpy(shared_state.data_file_name, "SURVEY.QOR", 10);
  ASSERT_EQ(verify({"DESC VARS ALL"}), 0);
  // Once before the statements, once when the table was last reset.
  ASSERT_FALSE(fake_dictionary::opened.empty());
  // The loop leaves the number of opens free and asks only that they are for the shared data file.
  for (const std::string& name : fake_dictionary::opened) EXPECT_EQ(name, "SURVEY.QOR");
  // Opened names pile up from one run to the next, so the list has to be emptied before its
  // emptiness can prove anything.
  fake_dictionary::opened.clear();
  shared_state.data_file_state = 1;
  ASSERT_EQ(verify({"DESC VARS ALL"}), 0);
  EXPECT_TRUE(fake_dictionary::opened.empty()) << "no data file named";
}

// ---------------------------------------------------------------- text arguments

TEST_F(VerifierTest, TextArgumentFillsItsSlot) {
  struct text_case {
    std::string text;
    int message;
  } cases[] = {
      {"SAVEAS = 'Out file'", 0},
      {"SAVEAS 'Out file'", 0},
      {"SAVEAS = 5", 96},
      {"SAVEAS '" + repeat('T', 41) + "'", 97},
  };
  for (const text_case& c : cases) {
    SCOPED_TRACE(c.text);
    // END gives the parser a token to stop on: after a good text the current token must be the one
    // behind it.
    set_program_text({c.text + " END"});
    // The parser starts from a current token, so the source is set up, then the first character is
    // read and then the first token, SAVEAS. The order matters, since a token is built from the
    // current character onwards.
    init_token_source();
    ASSERT_EQ(next_char(), 0);
    ASSERT_EQ(next_token(), 0);
    // Zeroed, so that a given of 0 after an error shows that the slot was not filled.
    text_slot slot{};
    EXPECT_EQ(parse_text_argument(slot), c.message);
    if (c.message == 0) {
      EXPECT_EQ(slot.given, 1);
      EXPECT_STREQ(slot.text, "Out file");
      EXPECT_EQ(tokens.token_code, kw_end) << "the token after the text";
    } else {
      EXPECT_EQ(slot.given, 0);
    }
  }
}

// ---------------------------------------------------------------- the tables

TEST_F(VerifierTest, MessageTableHasItsTextsAsTheyStand) {
  // The runs of blanks belong to the texts: they lay them out over two lines of 40 characters. In
  // message 30 the first 34 characters and 6 blanks fill one line, so the word list begins at
  // index 40; message 18 breaks just before a blank, which then opens its second line.
  EXPECT_STREQ(verify_messages[0], " Internal QPL error.");
  EXPECT_STREQ(verify_messages[8], " Unexpected \"/\".");
  EXPECT_STREQ(verify_messages[14], " Duplicated file definition for one      task.");
  EXPECT_STREQ(verify_messages[17], " Definition of selection conditions      must be quoted (\").");
  EXPECT_STREQ(verify_messages[19], " Duplicated printer definition in        one task.");
  EXPECT_STREQ(verify_messages[30], " Specification of invalid variable      list. ");
  EXPECT_STREQ(verify_messages[41], " Unexpected name in variable list. ");
  EXPECT_STREQ(verify_messages[129], " Cannot define RAW DATA FILE before MDS.");
  EXPECT_STREQ(verify_messages[142], " Comment not closed.");
  for (int i = 0; i < kVerifyMessageCount; ++i) {
    // A null entry has to end the test here, because the next two checks read the text.
    ASSERT_NE(verify_messages[i], nullptr);
    EXPECT_EQ(verify_messages[i][0], ' ') << i;
    EXPECT_LE(std::strlen(verify_messages[i]), 80u) << i << " fits the two lines of the box";
  }
  // The long texts break where their second line begins.
  EXPECT_EQ(std::string(verify_messages[18]).substr(40), " too long.");
  EXPECT_EQ(std::string(verify_messages[30]).substr(40), "list. ");
}

TEST_F(VerifierTest, TaskTableHasARowForEveryTaskCode) {
  // A code without a row gives null, be it an unused number or a keyword that is no task, so the
  // result has to be tested before it is used.
  EXPECT_EQ(find_task_kind(0x200), nullptr);
  EXPECT_EQ(find_task_kind(0x265), nullptr);
  EXPECT_EQ(find_task_kind(kw_file), nullptr);
  struct row_case {
    int code;
    char letter;
    int esc, graph, family;
  } rows[] = {
      {kw_descriptives, 'b', 2, 1, 0}, {kw_correlation, 'b', 3, 1, 0}, {kw_tpairs, 'b', 3, 0, 0},
      {kw_ttest, 'b', 2, 1, 0},        {kw_breakdown, 'b', 5, 0, 0},   {kw_import, 'd', 1, 0, 0},
      {kw_quickvex, 'd', 1, 0, 0},     {kw_signtest, 'n', 3, 1, 0},    {kw_kw_test, 'n', 2, 0, 0},
      {kw_bernoulli, 'n', 3, 1, 10},    {kw_tables, 't', 2, 0, 0},      {kw_banners, 't', 4, 0, 0},
      {kw_ad_stem, 'y', kEscByGenerator, 0, 0},  {kw_regression, 'r', kEscByGenerator, 0, 0},
      {kw_logit, 'o', kEscByGenerator, 0, 1},    {kw_probit, 'o', kEscByGenerator, 0, 2},
      {kw_manova, 'a', kEscByGenerator, 0, 0},   {kw_lags, 'h', kEscByGenerator, 0, 0},
      {kw_factor, 'f', kEscByGenerator, 0, 0},   {kw_canon, 'c', kEscByGenerator, 0, 0},
      {kw_reliability, 'e', kEscByGenerator, 0, 0}, {kw_loglinear, 'l', kEscByGenerator, 0, 0},
      {kw_fourier, 's', kEscByGenerator, 0, 5},  {kw_arima, 's', kEscByGenerator, 0, 0},
      {kw_k_means, 'k', kEscByGenerator, 0, 0},  {kw_x_vchart, 'q', kEscByGenerator, 0, 3},
      {kw_p_chart, 'q', kEscByGenerator, 0, 3},  {kw_lifetable, 'v', kEscByGenerator, 1, 0},
      {kw_kaplan_meier, 'v', kEscByGenerator, 1, 0}, {kw_surv_comp, 'v', kEscByGenerator, 0, 0},
      {kw_surv_reg, 'w', kEscByGenerator, 0, 0}, {kw_discriminant, 'i', kEscByGenerator, 0, 0},
      {kw_mdscaling, 'm', kEscByGenerator, 0, 0}, {kw_macro, '?', 0, 1, 0},
      {kw_histogram, 'g', kEscByGenerator, 0, 0}, {kw_surface4d, 'g', kEscByGenerator, 0, 2},
      {kw_boxplot, 'g', kEscByGenerator, 0, 1},  {kw_boxwhiskersplot, 'g', kEscByGenerator, 0, 2},
      {kw_verticaltimeplot, 'g', kEscByGenerator, 0, 0},
  };
  for (const row_case& r : rows) {
    SCOPED_TRACE(r.code);
    const task_kind* k = find_task_kind(r.code);
    ASSERT_NE(k, nullptr);
    // The code is compared as well because rows can agree in the rest: kw_import and kw_quickvex
    // share letter, counts and family, and a lookup that mixed them up would otherwise pass.
    EXPECT_EQ(k->code, r.code);
    EXPECT_EQ(k->module_letter, r.letter);
    EXPECT_EQ(k->esc_count, r.esc);
    EXPECT_EQ(k->graph_flag, r.graph);
    EXPECT_EQ(k->family, r.family);
  }
  // Counted so that a table without parsers fails. The comparison inside the loop would accept it
  // as long as the generators were missing too.
  int parsers = 0;
  for (const task_kind& k : task_kinds) {
    if (k.parser) ++parsers;
    // A task that verifies can also be executed.
    EXPECT_EQ(k.generator != nullptr, k.parser != nullptr) << k.code;
  }
  EXPECT_GT(parsers, 0);
  // The translated families, by code range.
  const struct {
    // Both ends of a range are included, and the codes between them need a row, because the result
    // of the lookup is used at once.
    int first, last;
  } translated[] = {{kw_descriptives, kw_verticaltimeplot}};
  for (const auto& range : translated)
    for (int code = range.first; code <= range.last; ++code)
      EXPECT_NE(find_task_kind(code)->parser, nullptr) << code;
}

// ---------------------------------------------------------------- the screen

TEST_F(VerifierTest, VerifyProgramShowsTheResultAndMarksTheProgram) {
  set_program_text({"DESC VARS ALL"});
  // The key answers the box that shows the result. It has to be queued before the call, which does
  // not return until the box has been answered.
  qor_test::script_keys(" ");
  EXPECT_EQ(verify_program(), 0);
  EXPECT_EQ(program_state.verified, 1);
  ASSERT_FALSE(qor_test::screens_at_waits().empty());
  // The message is looked for in any row of the last captured screen, so the test does not depend
  // on where the box is placed.
  bool shown = false;
  for (const std::string& row : qor_test::screens_at_waits().back())
    if (row.find(kVerifiedText) != std::string::npos) shown = true;
  EXPECT_TRUE(shown);

  // Put back by hand because the good program has just set it to 1. The 0 found afterwards then
  // shows that a failed verification does not set the mark.
  program_state.verified = 0;
  set_program_text({"DESC VARS ALL", "HEADER 'A' HEADER 'B' DESC VARS ALL"});
  qor_test::script_keys(" ");
  EXPECT_EQ(verify_program(), 1);
  EXPECT_EQ(program_state.verified, 0);
  EXPECT_EQ(last_verify.line, 2);
  EXPECT_EQ(last_verify.column, 13);
  shown = false;
  for (const std::string& row : qor_test::screens_at_waits().back())
    if (row.find(" Duplicated header specification.") != std::string::npos) shown = true;
  EXPECT_TRUE(shown);
  EXPECT_EQ(task_table.task_count, 0);
}

TEST_F(VerifierTest, OptionsWindowSwitchesTheChecksTogether) {
  const int row = 20, column = 49;
  // Window positions count from 1 and captured strings from 0, hence the - 1. A text of 16
  // characters from column + 2 ends at column + 17; a blank follows and the value begins at column
  // + 19, or one column earlier for Vars. The result lists Files, Vars and Alpha in the order of
  // their rows.
  auto values = [&](const std::vector<std::string>& screen) {
    // Files and Alpha behind texts of 16 characters, Vars behind 15.
    return screen[static_cast<size_t>(row + 2 - 1)].substr(column + 19 - 1, 3) + "|" +
           screen[static_cast<size_t>(row + 3 - 1)].substr(column + 18 - 1, 3) + "|" +
           screen[static_cast<size_t>(row + 4 - 1)].substr(column + 19 - 1, 3);
  };
  // 7 has the three checks on. The run ends with only Vars off and a value of 5, so Vars is the
  // bit worth 2.
  program_state.verifier_options = 7;
  // f: Files off takes Vars and Alpha along; A: Alpha on brings Files; Up and
  // Enter: Vars on; v: Vars off; Esc.
  qor_test::script_keys(std::string("fA") + '\0' + "\x48" + "\r" + "v" + "\x1b");
  // An exception is turned into a failure that tells how far the script got. The test then goes on
  // to the size check below, which stops it before it reads a screen that was not captured.
  try {
    options_window(row, column);
  } catch (const qor_test::keys_ran_out&) {
    ADD_FAILURE() << "keys ran out, left " << qor_test::script_left() << " waits " << qor_test::screens_at_waits().size();
  } catch (const qor_test::process_ended& e) {
    ADD_FAILURE() << "ended " << e.code;
  }
  const auto& screens = qor_test::screens_at_waits();
  ASSERT_GE(screens.size(), 6u);
  EXPECT_EQ(screens[0][static_cast<size_t>(row - 1)].substr(column, 14), " QPL options: ");
  EXPECT_EQ(screens[0][static_cast<size_t>(row + 2 - 1)].substr(column + 2 - 1, 16), "f - check Files:");
  // A screen is captured before its key is read, so screens[0] shows the start and screens[1] the
  // effect of f. Files off takes both other checks along, whereas Alpha on brings back Files but
  // not Vars. screens[3] follows the Up key and is not compared.
  EXPECT_EQ(values(screens[0]), "YES|YES|YES");
  EXPECT_EQ(values(screens[1]), "NO |NO |NO ");
  EXPECT_EQ(values(screens[2]), "YES|NO |YES");
  EXPECT_EQ(values(screens[4]), "YES|YES|YES");
  EXPECT_EQ(values(screens[5]), "YES|NO |YES");
  EXPECT_EQ(program_state.verifier_options, 5);
}

}  // namespace
