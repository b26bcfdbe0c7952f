// The option grammar of the task translators: the "/" options tried in
// their order, the [=] step, the token after an option that ends the parse,
// and the named exceptions (an unknown token that ends the parse, a trailing
// "/" stepped over, an option that ends the list, required rows and the "/"
// they need).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qpl/args.h"
#include "qpl/editor_text.h"
#include "qpl/keywords.h"
#include "qpl/tasks.h"
#include "qpl/tasks/options.h"
#include "qpl/tokens.h"
#include "qpl/verify_api.h"
#include "support/fake_dictionary.h"
#include "support/fixture.h"
#include "support/program_text.h"

using namespace qor;

namespace {

// Fixture for calling parse_slash_options directly on a piece of program text. The record belongs
// to the fixture and outlives a parse, so a test can look at its words, reals and lists after
// parse() has returned the message.
class OptionGrammarTest : public qor_test::library_test {
 protected:
  void SetUp() override {
    library_test::SetUp();
    reset_tokens();
    // A dictionary left installed would change how names are read, so a test that wants one
    // installs it itself.
    qor_test::fake_dictionary::remove();
    program_state.verifier_options = kDefaultVerifierOptions;
    record = {};
  }
  void TearDown() override {
    // The blocks go before the record is cleared, because clearing it first would lose the only
    // pointers the fixture has to them.
    for (list_descriptor& l : record.lists) release_task_block(l.items);
    record = {};
    reset_editor_text();
    library_test::TearDown();
  }
  // The options of `text` read by the list: the message, the task words and
  // the token left current.
  int parse(const std::string& text, const option_list& list) {
    // One test calls parse() many times, so the blocks of the previous text are released here and
    // the record starts empty. What a test reads afterwards comes from the last text alone.
    for (list_descriptor& l : record.lists) release_task_block(l.items);
    record = {};
    qor_test::set_program_text({text});
    init_token_source();
    // The parser starts from a current token, not from raw text: next_char() primes the first
    // character and next_token() then makes the first token of it. For "DESC" that token is the
    // keyword itself, and with no "/" in front the parse returns 0 at once.
    EXPECT_EQ(next_char(), 0);
    EXPECT_EQ(next_token(), 0);
    return parse_slash_options(record, list);
  }
  // Copied to a vector so that the whole set is compared and printed at once. Element n holds task
  // word n + 1, since the rows count their words from 1.
  std::vector<int> words() const { return {record.task_words, record.task_words + kTaskWords}; }

  task_record record;
};

// Choice lists end with 0. read_choice stores the code of the keyword found, so "INTERCEPT NO"
// leaves kw_no in word 1 and not a position in this list.
constexpr int16_t yes_no[] = {kw_yes, kw_no, 0};
constexpr int16_t print_values[] = {kw_all, kw_means, kw_correlation, 0};

// The shape of the regression-like families: options in a fixed order.
constexpr option_row ordered_rows[] = {
    {.keywords = {kw_intercept}, .reader = read_choice, .into = 1, .choices = yes_no},
    {.keywords = {kw_tolerance}, .word = 2, .value = 8, .reader = read_real, .into = 3, .flags = opt_add},
    {.keywords = {kw_iterations}, .word = 2, .value = 1, .reader = read_integer, .into = 4, .flags = opt_add},
    {.keywords = {kw_casewise, kw_pairwise, kw_meansubst}, .word = 5, .value = kKeywordCode},
    {.keywords = {kw_print}, .reader = read_choice, .into = 6, .choices = print_values},
};
// Checked while compiling, so a malformed table stops the build before a test can run on it.
static_assert(option_rows_valid(ordered_rows));
constexpr option_list ordered{ordered_rows};

// With opt_add a row adds its value to what the word holds: TOLERANCE gives 8 and ITERATIONS 1, so
// both leave 9 in word 2. The number read goes elsewhere, 0.5 to a real and 7 to word 4. A row's
// word is set before its reader runs, which is why "ITERATIONS = 2.5" fails with 62 but still
// leaves 1 in word 2.
TEST_F(OptionGrammarTest, OrderedOptionsAreTriedInTheirOrderAndTheTokenAfterThemStays) {
  struct grammar_case {
    const char* text;
    int message;
    std::vector<int> words;
    int token_left;  // the token current after the parse
  } cases[] = {
      {"DESC", 0, {0, 0, 0, 0, 0, 0, 0, 0}, kw_descriptives},
      {"/ INTERCEPT NO ;", 0, {kw_no, 0, 0, 0, 0, 0, 0, 0}, ';'},
      {"/ INTERCEPT = YES / TOLERANCE = 0.5 / ITERATIONS 7 STOP", 0, {kw_yes, 9, 0, 7, 0, 0, 0, 0}, kw_stop},
      {"/ TOLERANCE 2 / PAIRWISE / PRINT = MEANS", 0, {0, 8, 0, 0, kw_pairwise, kw_means, 0, 0}, tok_end},
      {"/ MEANSUBST DESC", 0, {0, 0, 0, 0, kw_meansubst, 0, 0, 0}, kw_descriptives},
      // a passed option cannot come back, nor can one repeat
      {"/ TOLERANCE 2 / INTERCEPT YES", 12, {0, 8, 0, 0, 0, 0, 0, 0}, kw_intercept},
      {"/ CASEWISE / CASEWISE", 12, {0, 0, 0, 0, kw_casewise, 0, 0, 0}, kw_casewise},
      {"/ FOO", 12, {0, 0, 0, 0, 0, 0, 0, 0}, tok_name},
      {"/", 12, {0, 0, 0, 0, 0, 0, 0, 0}, tok_end},
      {"/ INTERCEPT MAYBE", 12, {0, 0, 0, 0, 0, 0, 0, 0}, tok_name},
      {"/ ITERATIONS = 2.5", 62, {0, 1, 0, 0, 0, 0, 0, 0}, tok_number},
      {"/ ITERATIONS ZZ", 73, {0, 1, 0, 0, 0, 0, 0, 0}, tok_name},
      // after the last option the parse ends, whatever follows
      {"/ PRINT ALL / INTERCEPT YES", 0, {0, 0, 0, 0, 0, kw_all, 0, 0}, '/'},
  };
  for (const grammar_case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse(c.text, ordered), c.message);
    EXPECT_EQ(words(), c.words);
    // On a failure the current token is the one refused, such as the second CASEWISE, and on
    // success it is the first one the options did not use.
    EXPECT_EQ(tokens.token_code, c.token_left);
  }
  EXPECT_EQ(parse("/ TOLERANCE = -1.25", ordered), 0);
  // The real is in element 2 because .into = 3 counts from 1. -1.25 is exact in binary, so plain
  // equality holds.
  EXPECT_EQ(record.reals[2], -1.25);
}

TEST_F(OptionGrammarTest, AnyOrderAndOneOnlyLists) {
  // These rows lack opt_add, so a value replaces the old one: STANDARD puts 1 in word 3 and
  // COMPRESSED then makes it 2. CASEWISE names no word and is accepted without leaving a trace.
  constexpr static option_row styles[] = {
      {.keywords = {kw_compressed}, .word = 3, .value = 2},
      {.keywords = {kw_standard}, .word = 3, .value = 1},
      {.keywords = {kw_pairwise}, .word = 1, .value = 1},
      {.keywords = {kw_casewise}},
  };
  // The third member is the message for an option not in the rows, here 38 in place of the default
  // 12.
  constexpr option_list any{styles, option_order::any_order, 38};
  EXPECT_EQ(parse("/ STANDARD / PAIRWISE / COMPRESSED / CASEWISE ;", any), 0);
  EXPECT_EQ(words(), (std::vector<int>{1, 0, 2, 0, 0, 0, 0, 0})) << "the later style wins";
  EXPECT_EQ(tokens.token_code, ';');
  EXPECT_EQ(parse("/ PAIRWISE / EXTENDED", any), 38);

  constexpr option_list one{styles, option_order::one_only, 38};
  // The parse stops after PAIRWISE, so STANDARD is not read and word 3 stays 0.
  EXPECT_EQ(parse("/ PAIRWISE / STANDARD", one), 0);
  EXPECT_EQ(words(), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(tokens.token_code, '/') << "a second option is left for the next statement";
  EXPECT_EQ(parse("/ FOO", one), 38);
}

TEST_F(OptionGrammarTest, NamedExceptionsToTheOrderedRule) {
  // A token that opens no option ends the parse with 0 and stays
  // (MDSCALING, SURV_REG): the "/" before it is used.
  constexpr static option_row dims[] = {
      {.keywords = {kw_dimensions}, .reader = read_integer, .into = 2},
      {.keywords = {kw_iterations}, .reader = read_integer, .into = 3},
  };
  // kUnknownEndsParse stands where the message number would, and turns an unknown token from an
  // error into a normal end.
  constexpr option_list ends{dims, option_order::in_order, kUnknownEndsParse};
  EXPECT_EQ(parse("/ DIMENSIONS 2 / FOO", ends), 0);
  EXPECT_EQ(record.task_words[1], 2);
  EXPECT_EQ(tokens.token_code, tok_name);
  EXPECT_EQ(parse("/ DIMENSIONS 2 /", ends), 0);
  EXPECT_EQ(tokens.token_code, tok_end);
  // ITERATIONS is the last row, so no row is left to try and the second "/" is not even taken.
  // DIMENSIONS out of its order therefore raises no message here.
  EXPECT_EQ(parse("/ ITERATIONS 4 / DIMENSIONS 2", ends), 0) << "the last option ends the parse";
  EXPECT_EQ(tokens.token_code, '/');
  constexpr option_list strict{dims};
  EXPECT_EQ(parse("/ DIMENSIONS 2 / FOO", strict), 12);

  // A "/" after the last option is stepped over (LAGS).
  constexpr static option_row lags[] = {
      {.keywords = {kw_lag}, .reader = read_integer, .into = 3},
      {.keywords = {kw_print}, .word = 6, .value = 1},
  };
  constexpr option_list trailing{lags, option_order::in_order, msg_invalid_option, true};
  EXPECT_EQ(parse("/ LAG 2 / PRINT / DESC", trailing), 0);
  EXPECT_EQ(tokens.token_code, kw_descriptives);
  // After LAG the PRINT row is still open, so the "/" is taken as the start of an option and DESC
  // is refused.
  EXPECT_EQ(parse("/ LAG 2 / DESC", trailing), 12) << "only after the last option";
  constexpr option_list plain{lags};
  EXPECT_EQ(parse("/ LAG 2 / PRINT / DESC", plain), 0);
  EXPECT_EQ(tokens.token_code, '/');

  // An option that ends the list; the "/" after it stays (LCL).
  constexpr static option_row limits[] = {
      {.keywords = {kw_average}, .word = 3, .value = 1, .reader = read_real, .into = 1, .flags = opt_add},
      {.keywords = {kw_lcl}, .word = 3, .value = 8, .reader = read_real, .into = 4, .flags = opt_add | opt_ends_list},
      {.keywords = {kw_ucl}, .word = 3, .value = 4, .reader = read_real, .into = 3, .flags = opt_add},
  };
  constexpr option_list chart{limits};
  // AVERAGE adds 1 and LCL adds 8, which gives 9 in word 3. LCL then ends the list although the
  // UCL row follows it, so UCL's 4 is not added.
  EXPECT_EQ(parse("/ AVERAGE 2 / LCL 1 / UCL 5", chart), 0);
  EXPECT_EQ(record.task_words[2], 9);
  EXPECT_EQ(record.reals[3], 1);
  EXPECT_EQ(tokens.token_code, '/');
}

TEST_F(OptionGrammarTest, RequiredRowsAndTheSlashTheyNeed) {
  // The distribution fits' shape: CATEGORIES, then MINMAX, then "/" MEAN
  // and "/" VARIANCE, each required once the one before was given.
  constexpr static option_row fit[] = {
      {.keywords = {kw_categories}, .reader = read_integer, .into = 2, .message = 75, .flags = opt_required},
      {.keywords = {kw_minmax}, .word = 3, .value = 1, .message = 76, .flags = opt_required},
      {.keywords = {kw_mean}, .reader = read_real, .into = 3, .message = 75, .flags = opt_required | opt_needs_slash},
      {.keywords = {kw_variance}, .reader = read_real, .into = 4, .message = 77,
       .flags = opt_required | opt_needs_slash},
  };
  // A missing row is reported with its own message: "/ MINMAX" gives the 75 of CATEGORIES. 74
  // stands in no row and comes from opt_needs_slash, when a required "/" is absent. MINMAX lacks
  // that flag, so "/ CATEGORIES 10 DESC" may stop there with 0.
  constexpr option_list list{fit};
  struct required_case {
    const char* text;
    int message;
    int token_left;
  } cases[] = {
      {"DESC", 0, kw_descriptives},
      {"/ CATEGORIES 10 DESC", 0, kw_descriptives},
      {"/ MINMAX", 75, kw_minmax},
      {"/ CATEGORIES 10 / MEAN 2", 76, kw_mean},
      {"/ CATEGORIES 10 / MINMAX DESC", 74, kw_descriptives},
      {"/ CATEGORIES 10 / MINMAX / VARIANCE 4", 75, kw_variance},
      {"/ CATEGORIES 10 / MINMAX / MEAN 5", 74, tok_end},
      {"/ CATEGORIES 10 / MINMAX / MEAN 5 / VARIANCE 4 / X", 0, '/'},
  };
  for (const required_case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse(c.text, list), c.message);
    EXPECT_EQ(tokens.token_code, c.token_left);
  }
}

TEST_F(OptionGrammarTest, OptionsThatOpenWithANumberOrAText) {
  // Token codes can stand among the keywords, so a row can open on a kind of token. kKeywordCode
  // stores the code that matched, and word 1 then tells a number, a text and INTEGER apart.
  constexpr static option_row intervals[] = {
      {.keywords = {tok_number, tok_text, kw_integer}, .word = 1, .value = kKeywordCode},
  };
  constexpr option_list list{intervals, option_order::one_only};
  EXPECT_EQ(parse("/ 5", list), 0);
  EXPECT_EQ(record.task_words[0], tok_number);
  EXPECT_EQ(parse("/ 'x'", list), 0);
  EXPECT_EQ(record.task_words[0], tok_text);
  EXPECT_EQ(parse("/ INTEGER", list), 0);
  EXPECT_EQ(record.task_words[0], kw_integer);
  EXPECT_EQ(parse("/ ALL", list), 12);
}

TEST_F(OptionGrammarTest, VariableAndListReaders) {
  qor_test::fake_dictionary::install();
  constexpr static option_row rows[] = {
      {.keywords = {kw_counts}, .reader = read_variable, .into = 3},
      {.keywords = {kw_covariates}, .reader = read_list, .into = 2},
  };
  constexpr option_list list{rows};
  // BY is a variable of the dictionary: a name while a variable is expected.
  EXPECT_EQ(parse("/ COUNTS = BY / COVARIATES = AGE 4-6 ;", list), 0);
  EXPECT_EQ(record.task_words[2], 3);
  ASSERT_EQ(record.lists[1].kind, list_items);
  EXPECT_EQ(record.lists[1].count, 3);
  EXPECT_EQ(tokens.token_code, ';');
  EXPECT_EQ(tokens.expect_variable, 0);
  EXPECT_EQ(parse("/ COVARIATES ALL", list), 0);
  EXPECT_EQ(record.lists[1].kind, list_all);
  EXPECT_EQ(parse("/ COUNTS 301", list), 27);
  EXPECT_EQ(tokens.expect_variable, 0);
  EXPECT_EQ(parse("/ COVARIATES = ;", list), 30);
  EXPECT_EQ(tokens.expect_variable, 0);
  qor_test::fake_dictionary::remove();
}

}  // namespace
