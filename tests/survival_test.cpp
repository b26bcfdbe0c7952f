// The survival tasks: program text to stream bytes, the records they leave,
// their refusals, statements cut short.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qpl/keywords.h"
#include "qpl/tasks/survival.h"
#include "support/translator_fixture.h"

using namespace qor;
using qor_test::kEsc;
using qor_test::kF4;

namespace {

// Runs survival-analysis statements through the verifier and compares what comes out: the
// keystrokes a statement types, the words left in its task record, or the message and cursor
// position when it is refused. Small helpers assemble the program text, so that most cases share
// one censoring clause and one run of keys for it. The program text, the task table and the last
// message are globals, so a result has to be read before the next program is verified. Cutting
// statements token by token covers the messages for missing pieces.
class SurvivalTest : public qor_test::family_test {};

// The number esc goes to task_keys with the program, and keys must equal what comes back. It
// depends on the options: SURV_COMP has 4 when one test is named, but 3 without TESTS or with
// TESTS ALL.
struct keys_case {
  std::string program;
  int esc;
  std::string keys;
};

// The three numbers differ, so mixing up the variable and a code, or one code and the other,
// changes the typed keys.
const std::string kCensoring = "CENSOR 7 CENSORED 0 COMPLETE 1";
const std::string kCensoringKeys = "e7\r1\r0\r";  // the variable, COMPLETE, CENSORED

// Puts the censoring clause between head and tail with single blanks, and adds no blank after it
// when there is no tail. "SURV_COMP VARS 1" becomes "SURV_COMP VARS 1 CENSOR 7 CENSORED 0 COMPLETE
// 1".
std::string with_censoring(const std::string& head, const std::string& tail = "") {
  return head + " " + kCensoring + (tail.empty() ? "" : " " + tail);
}

TEST_F(SurvivalTest, TasksTypeTheirKeys) {
  const std::string comp = with_censoring("SURV_COMP VARS 1");
  // Ends in a blank so that a method, or "= NORMAL", can be appended directly.
  const std::string reg = "SURV_REG DEP 1 INDEP 2-4 METHOD ";
  // The method's letters come between the "r" and these keys, so each case spells them in front:
  // EXP gives "rm", then "v1 ".
  const std::string reg_keys = "v1 \r2-4 \r" + kCensoringKeys + "\r";
  // Pairs with and without "=" or commas must type the same keys. Two listed groups, (1 2), take
  // the "t" form, while a range or ALL takes the "m" form, where 1-3 is typed out as "1 2 3 ".
  // START = (0) is repeated for the three variables of INDEP 2-4, giving three zeros.
  const keys_case cases[] = {
      {with_censoring("KAPLAN VARS 1-6"), 4, "kv1-6 \r" + kCensoringKeys + "\r" "p"},
      {with_censoring("LIFET INPUT RAWDATA VARS 1", "/ INTERVALS 12"), 4,
       "lv1 \r" + kCensoringKeys + "n12\r" "\r  "},
      {with_censoring("LIFETABLE INPUT = RAWDATA VARS 1-6"), 4, "lv1-6 \r" + kCensoringKeys + "\r  "},
      {"LIFET INPUT TABLE INTERVALS 3 (10) CENSORED 4 FAILED 5", 4, "liv3 4 5\r" "n10\r" "\r  "},
      {"LIFET INPUT = TABLE INTERVALS = 3 (= 10) CENSORED = 4 FAILED = 5", 4, "liv3 4 5\rn10\r\r  "},
      {(comp + " GROUPS 3 (1, 2) / TESTS LOGRANK"), 4, "tv1 \r" + kCensoringKeys + "g3\r1\r2\r\r" "l"},
      {(comp + " GROUPS = 3 (1 2) / TESTS = GEHAN"), 4, "tv1 \r" + kCensoringKeys + "g3\r1\r2\r\r" "e"},
      {(comp + " GROUPS 3 (1 2)"), 3, "tv1 \r" + kCensoringKeys + "g3\r1\r2\r\r"},
      {(comp + " GROUPS 3 (1 2) / TESTS ALL"), 3, "tv1 \r" + kCensoringKeys + "g3\r1\r2\r\r"},
      {(comp + " GROUPS 3 (1-3)"), 3, "mv1 \r" + kCensoringKeys + "g3\r1 2 3 \r\r"},
      {(comp + " GROUPS 3 (ALL)"), 3, "mv1 \r" + kCensoringKeys + "g3\r*\r\r\r"},
      {with_censoring(reg + "COX", "/ START = (0)"), 3, "r" + reg_keys + "snn0\r0\r0\r\r" "\r "},
      {with_censoring(reg + "COX", "/ START (1, 2, 3) / MEANSUBST"), 3,
       "r" + reg_keys + "snn1\r2\r3\r\r" "\r "},
      {with_censoring(reg + "EXP", "/ ITERATIONS 30 / CONVERG 0.25 / CASEWISE / PRINT MEANS"), 3,
       "rm" + reg_keys + "n30\r" "c.25\r" "d" "\r "},
      {with_censoring(reg + "= NORMAL", "/ CASEWISE"), 3, "rmmm" + reg_keys + "d\r "},
      {with_censoring(reg + "LOGNORMAL"), 3, "rmm" + reg_keys + "\r "},
  };
  for (const keys_case& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(task_keys(c.program, c.esc), c.keys);
  }
}

// STOP ends each program, so the expected streams finish with the task's own keys and have no
// closing Esc keys.
TEST_F(SurvivalTest, PrintRequestsAndPlotKeysWithTheOutputOn) {
  const std::string on = "PLOT ON PRINTER ON ";
  const auto request = [](char key) { return std::string(1, key) + "p\r" + kEsc; };
  // Valid for the tasks reached through "v". SURV_REG is reached through "w", so its case below
  // spells out its own opening.
  const std::string head = kEsc + "v" + kF4 + kF4;
  // KAPLAN_MEIER and LIFETABLE have the graph flag: "g" Enter after them.
  EXPECT_EQ(stream({with_censoring(on + "KAPLAN VARS 1", "STOP")}),
            head + "kv1 \r" + kCensoringKeys + "\r" "12" + request('s') + "p" "p\r" "g\r");
  EXPECT_EQ(stream({with_censoring(on + "LIFET INPUT RAWDATA VARS 1", "STOP")}),
            head + "lv1 \r" + kCensoringKeys + "\r  " "p\r" "g\r");
  const std::string comp = with_censoring(on + "SURV_COMP VARS 1");
  // A named test types its one letter and a single print key. Without TESTS, the next case expects
  // a separate request for each of five letters instead.
  EXPECT_EQ(stream({comp + " GROUPS 3 (1 2) / TESTS PETO STOP"}),
            head + "tv1 \r" + kCensoringKeys + "g3\r1\r2\r\r" "23" "p" "p\r");
  EXPECT_EQ(stream({comp + " GROUPS 3 (1 2) STOP"}), head + "tv1 \r" + kCensoringKeys + "g3\r1\r2\r\r" "23" +
                                                         request('e') + request('f') + request('c') +
                                                         request('l') + request('p'));
  // In the "m" form the requests come before the plot digits, the reverse of the "t" form above.
  EXPECT_EQ(stream({comp + " GROUPS 3 (1-3) STOP"}), head + "mv1 \r" + kCensoringKeys + "g3\r1 2 3 \r\r" +
                                                         request('t') + request('d') + request('s') + "12");
  EXPECT_EQ(stream({with_censoring(on + "SURV_REG DEP 1 INDEP 2 METHOD COX", "/ PRINT MEANS STOP")}),
            kEsc + "w" + kF4 + kF4 + "rv1 \r2 \r" + kCensoringKeys + "\r" "\r " + request('p') +
                request('v') + request('m') + "12");
}

TEST_F(SurvivalTest, SurvRegStartWithIndependentAllIsRefusedBeforeAnyBlockIsTaken) {
  const std::string head = with_censoring("SURV_REG DEP 1 INDEP ALL METHOD COX");
  // The blocks the statement takes up to START: the record and the list.
  qor_test::set_program_text({head + " / CASEWISE"});
  // Set after the text is in place, so that only verify_text draws on it. What is missing from
  // 1000 afterwards is the amount the statement took.
  task_memory_budget = 1000;
  ASSERT_EQ(verify_text(), 0);
  const int used = 1000 - task_memory_budget;
  // Exactly those: a block taken for START would run out and give 1.
  reset_verifier();
  qor_test::set_program_text({head + " / START = (0)"});
  task_memory_budget = used;
  EXPECT_EQ(verify_text(), msg_invalid_number_of_values);
  // The budget is a global; without this the verifications below would be held to the small
  // amount.
  task_memory_budget = -1;
  const std::string program = head + " / START = (0)";
  EXPECT_EQ(last_verify.line, 1);
  // find counts from 0 and the cursor stands one column right of the token's first character,
  // hence 2. START is at offset 69 here, so the column is 71.
  EXPECT_EQ(last_verify.column, static_cast<int>(program.find("START")) + 2);
  EXPECT_EQ(task_table.task_count, 0);
  // With a list, START = (0) fills one value per INDEPENDENT variable.
  ASSERT_EQ(verify({with_censoring("SURV_REG DEP 1 INDEP 2-4 METHOD COX", "/ START = (0.5)")}), 0);
  // INDEP 2-4 names three variables, so this word is 3, and the extension must hold as many
  // doubles. Reading more than three would run past the values expected here.
  EXPECT_EQ(task(0).task_words[4], 3);
  ASSERT_NE(task(0).extension, nullptr);
  const auto* values = static_cast<const double*>(task(0).extension);
  // 0.5 is exact in binary, so comparing the doubles for equality is sound.
  EXPECT_EQ(std::vector<double>(values, values + 3), std::vector<double>({0.5, 0.5, 0.5}));
  ASSERT_EQ(verify({with_censoring("SURV_REG DEP 1 INDEP ALL METHOD COX")}), 0);
  // With ALL the same word holds -1 instead of a number of variables.
  EXPECT_EQ(task(0).task_words[4], -1);
}

TEST_F(SurvivalTest, SurvRegMethodTakesTheTaskCodesOfNormalAndLognormal) {
  const struct {
    const char* method;
    int code;
    const char* keys;
  } methods[] = {{"COX", kw_cox, "r"}, {"EXP", kw_exp, "rm"}, {"LOGNORMAL", kw_lognormal, "rmm"},
                 {"NORMAL", kw_normal, "rmmm"}};
  for (const auto& m : methods) {
    SCOPED_TRACE(m.method);
    const std::string program = with_censoring(std::string("SURV_REG DEP 1 INDEP 2 METHOD = ") + m.method);
    ASSERT_EQ(verify({program}), 0);
    EXPECT_EQ(task_table.task_count, 1) << "the method is not a task of its own";
    EXPECT_EQ(task(0).task_words[2], m.code);
    // The added "v" proves that the letters stop there. For EXP the first three keys must be
    // "rmv"; comparing only "rm" would also accept the "rmm" of LOGNORMAL.
    EXPECT_EQ(task_keys(program, 3).substr(0, std::string(m.keys).size() + 1), std::string(m.keys) + "v");
  }
  // The loop compares against these same names and would pass with any values, so the numbers are
  // pinned here.
  EXPECT_EQ(kw_normal, 0x21A);
  EXPECT_EQ(kw_lognormal, 0x21E);
}

TEST_F(SurvivalTest, SurvRegEndsItsOptionsOnAnUnknownToken) {
  // The text ends in a slash, so whatever is appended stands where another option could begin.
  const std::string program = with_censoring("SURV_REG DEP 1 INDEP 2 METHOD COX", "/ ITERATIONS 5 /");
  // The token begins the next statement.
  EXPECT_EQ(verify({program + " DESC VARS ALL"}), 0);
  EXPECT_EQ(task_table.task_count, 2);
  // The case keeps only a pointer to the characters, so this string has to outlive the call.
  const std::string foo = program + " FOO";
  expect_refusals({{foo.c_str(), 11, "FOO"}});
  // Out of order is unknown there too.
  EXPECT_EQ(verify({program + " ITERATIONS 6"}), 10);
}

TEST_F(SurvivalTest, RefusalsGiveTheirMessageAtTheToken) {
  const std::string comp = with_censoring("SURV_COMP VARS 1");
  const std::string reg = "SURV_REG DEP 1 INDEP 2-4 METHOD ";
  // Matched by position with the list of messages and tokens below; a program added or moved here
  // needs the same change there. Several cases sit just beyond what is accepted: with three INDEP
  // variables, START is refused both with two values, at the closing bracket, and with four, at
  // the last one.
  const std::vector<std::string> programs = {
      "KAPLAN VARS 1-2 CENSOR 7 CENSORED 0 COMPLETE 1",
      "KAPLAN VARS ALL CENSOR 7 CENSORED 0 COMPLETE 1",
      "KAPLAN VARS 1-7 CENSOR 7 CENSORED 0 COMPLETE 1",
      "KAPLAN VARS 1 CENSORED 0",
      "KAPLAN VARS 1 CENSOR ALL",
      "KAPLAN VARS 1 CENSOR 2 COMPLETE 1",
      "KAPLAN VARS 1 CENSOR 2 CENSORED 0 FAILED 1",
      "KAPLAN VARS 1 CENSOR 2 CENSORED 0 COMPLETE 1.5",
      "KAPLAN VARS 1 CENSOR 2 CENSORED DEAD COMPLETE 1",
      "LIFET VARS 1",
      "LIFET INPUT CODES",
      "LIFET INPUT RAWDATA VARS 1 CENSOR 2 CENSORED 0 COMPLETE 1 / 12",
      "LIFET INPUT TABLE 3 (10)",
      "LIFET INPUT TABLE INTERVALS 3 10",
      "LIFET INPUT TABLE INTERVALS 3 (10 CENSORED",
      "LIFET INPUT TABLE INTERVALS 3 (10) FAILED 5",
      "LIFET INPUT TABLE INTERVALS 3 (10) CENSORED 4 5",
      comp + " G 3",
      comp + " GROUPS 3 (1)",
      comp + " GROUPS 3 (1-10)",
      comp + " GROUPS 3 (1 2 3) / TESTS LOGRANK",
      comp + " GROUPS 3 (ALL) / TESTS LOGRANK",
      comp + " GROUPS 3 (1 2) / TESTS ON",
      comp + " GROUPS 3 (1 2) / LOGRANK",
      "SURV_REG DEP 1",
      "SURV_REG INDEP 1",
      "SURV_REG DEP 1-2 INDEP 3",
      "SURV_REG DEP 1 INDEP 2 CENSOR 5",
      "SURV_REG DEP 1 INDEP 2 METHOD LOGIT CENSOR 5",
      with_censoring(reg + "EXP", "/ START = (0)"),
      with_censoring(reg + "COX", "/ START = (0 1)"),
      with_censoring(reg + "COX", "/ START = (0 1 2 3)"),
      with_censoring(reg + "COX", "/ PRINT COUNTS"),
  };
  const std::vector<std::pair<int, std::string>> expected = {
      {118, "CENSOR"}, {118, "CENSOR"}, {118, "CENSOR"}, {114, "CENSORED"}, {46, "ALL"}, {115, "COMPLETE"},
      {116, "FAILED"}, {62, "1.5"},     {51, "DEAD"},    {113, "VARS"},     {12, "CODES"}, {86, "12"},
      {86, "3"},       {45, "10"},      {49, "CENSORED"}, {115, "FAILED"},  {117, "5"},   {57, "G 3"},
      {47, ")"},       {84, "10"},      {12, "TESTS"},   {12, "TESTS"},     {12, "ON"},   {12, "LOGRANK"},
      {87, ""},        {88, "INDEP"},   {118, "INDEP"},  {70, "CENSOR"},    {12, "LOGIT"}, {12, "START"},
      {95, ")"},       {95, "3)"},      {94, "COUNTS"},
  };
  // Stops the test before the loop can index past the shorter list. It catches a missing entry but
  // not two entries in the wrong order.
  ASSERT_EQ(programs.size(), expected.size());
  std::vector<qor_test::token_refusal> cases;
  for (size_t i = 0; i < programs.size(); ++i)
    cases.push_back({programs[i].c_str(), expected[i].first, expected[i].second.c_str()});
  expect_refusals(cases);
}

TEST_F(SurvivalTest, StatementsCutAtAnyTokenGiveTheMessageOfWhatIsMissing) {
  // Entry n is the message when only the first n tokens are kept: "KAPLAN" alone gives 58, "KAPLAN
  // VARS" gives 30, and all twelve tokens give 0. Brackets are set apart by blanks in these texts
  // because they count as tokens of their own.
  expect_cuts("KAPLAN VARS 1 CENSOR = 2 CENSORED = 0 COMPLETE = 1",
              {58, 30, 114, 46, 46, 115, 50, 50, 116, 50, 50, 0});
  // The 0 before the end is the statement complete without its option; the slash after it then
  // demands INTERVALS and gives 86.
  expect_cuts("LIFET INPUT RAWDATA VARS 1 CENSOR 2 CENSORED 0 COMPLETE 1 / INTERVALS 12",
              {113, 12, 58, 30, 114, 46, 115, 50, 116, 50, 0, 86, 73, 0});
  expect_cuts("LIFET INPUT TABLE INTERVALS 3 ( 10 ) CENSORED 4 FAILED 5",
              {113, 12, 86, 46, 45, 73, 49, 115, 46, 117, 46, 0});
  // A slash with nothing after it gives 12 here, while after SURV_REG below it gives 0.
  expect_cuts("SURV_COMP VARS 1 CENSOR 2 CENSORED 0 COMPLETE 1 GROUPS 3 ( 1 2 ) / TESTS = GEHAN",
              {58, 30, 114, 46, 115, 50, 116, 50, 57, 46, 45, 50, 50, 50, 0, 12, 12, 12, 0});
  // SURV_REG's options end without a message wherever they stop.
  expect_cuts("SURV_REG DEP = 1 INDEP = 2-4 METHOD = COX CENSOR 5 CENSORED 0 COMPLETE 1"
              " / ITERATIONS 9 / CONVERG 0.5 / START = ( 0 ) / CASEWISE / PRINT MEANS",
              {88, 30, 30, 87, 30, 30, 70, 12, 12, 114, 46, 115, 50, 116, 50, 0, 0, 73, 0, 0, 73, 0, 0,
               45, 45, 73, 73, 0, 0, 0, 0, 94, 0});
}

TEST_F(SurvivalTest, CensoringCodesMayBeValueLabels) {
  qor_test::fake_dictionary::install();
  program_state.verifier_options = 7;
  // GENDER (variable 2) has the labels MALE 1 and FEMALE 2.
  ASSERT_EQ(verify({"KAPLAN VARS AGE CENSOR GENDER CENSORED MALE COMPLETE = FEMALE"}), 0);
  // The record keeps CENSORED in word 6 and COMPLETE in word 7, although the keys type COMPLETE
  // first.
  EXPECT_EQ(task(0).task_words[1], 2);
  EXPECT_EQ(task(0).task_words[6], 1);
  EXPECT_EQ(task(0).task_words[7], 2);
  // A word that is no label gives 51, as DEAD does without a dictionary.
  EXPECT_EQ(verify({"KAPLAN VARS AGE CENSOR GENDER CENSORED MALE COMPLETE OTHER"}), 51);
  EXPECT_EQ(verify({"KAPLAN VARS AGE CENSOR GENDER CENSORED MALE COMPLETE HALF"}), 62) << "2.5 is no code";
}

}  // namespace
