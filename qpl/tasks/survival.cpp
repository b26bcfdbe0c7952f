#include "qpl/tasks/survival.h"

#include "qpl/args.h"
#include "qpl/executor.h"
#include "qpl/keywords.h"
#include "qpl/tasks/options.h"
#include "qpl/tasks/shared.h"
#include "qpl/tasks/steps.h"
#include "qpl/tokens.h"
#include "qpl/verifier.h"

namespace qor {

using namespace steps;

namespace {

// Bounds on the code list after SURV_COMP's GROUPS variable. ALL is accepted besides, since
// keyword_group passes kCodesAllowAll.
constexpr int kGroupCodesMin = 2;
constexpr int kGroupCodesMax = 9;

// A survival list holds one time variable, or six.
int one_or_six(const list_descriptor& list) {
  // A list given as ALL has length -1 and so is refused here too, like any count other than 1 or
  // 6.
  const int n = list_length(list);
  return n == 1 || n == 6 ? 0 : msg_invalid_number_of_variables;
}

// [/] VARS [=] list into list 1, one or six variables.
int survival_list(task_record& task) {
  // List indexes count from 0, so this fills lists[0], which the header calls list 1.
  if (int r = parse_variable_list(task, 0)) return r;
  return one_or_six(task.lists[0]);
}

int censoring_of(task_record& task) {
  return parse_censoring(task_word(task, 2), task_word(task, 7), task_word(task, 8));
}

// [=] code of the CENSOR variable into `out`, the token after it current.
int censoring_code(int variable, int16_t& out) {
  if (int r = skip_optional_equals()) return r;
  return parse_code(variable, out);
}

// SURV_COMP's tests, SURV_REG's methods.
constexpr int16_t comparison_tests[] = {kw_all, kw_gehan, kw_ftest, kw_cox, kw_logrank, kw_peto, 0};
// NORMAL and LOGNORMAL are task keywords elsewhere: the tokeniser gives
// their task codes here.
constexpr int16_t regression_methods[] = {kw_cox, kw_exp, kw_normal, kw_lognormal};

// TESTS compares two groups only.
int read_tests(task_record& t, const option_row& row) {
  // Relies on GROUPS having been parsed before the options. A group given as ALL, or with three
  // codes, makes TESTS an invalid option; exactly two codes let the choice be read.
  const group_entry& g = t.groups[0];
  if (g.kind != group_code_list || g.code_count != 2) return msg_invalid_option;
  return read_choice(t, row);
}

// The code of the chosen test lands in word 1, which keys_surv_comp compares with test_keys.
constexpr option_row comparison_rows[] = {
    {.keywords = {kw_tests}, .reader = read_tests, .into = 1, .choices = comparison_tests},
};
static_assert(option_rows_valid(comparison_rows));
constexpr option_list comparison_options{comparison_rows, option_order::one_only};

// Bits of word 1 for SURV_REG. CONVERG needs a bit of its own because its real alone could not
// tell a given 0 from an absent option. CONVERG with PRINT MEANS gives 1 + 8 = 9.
enum regression_flag : int16_t { reg_converg = 1, reg_casewise = 2, reg_start = 4, reg_print_means = 8 };

// Depends on METHOD and INDEPENDENT being stored already: START is accepted for COX only, and word
// 5 sets how many reals are read. With three INDEPENDENT variables the list must supply three
// values, which go to the extension block.
int read_start(task_record& t, const option_row&) {
  if (task_word(t, 3) != kw_cox) return msg_invalid_option;
  // With INDEPENDENT ALL there is no count of values: refused before any
  // block is taken.
  const int16_t values = task_word(t, 5);
  // Word 5 is -1 for ALL, so this one test covers both ALL and an empty list.
  if (values < 1) return msg_invalid_number_of_values;
  task_word(t, 1) = static_cast<int16_t>(task_word(t, 1) | reg_start);
  return parse_real_list(t.extension, values);
}

// MEANSUBST is accepted but sets nothing, so it leaves the same record as giving neither word.
// Only CASEWISE has a bit.
int read_case_handling(task_record& t, const option_row&) {
  if (at(kw_casewise)) task_word(t, 1) = static_cast<int16_t>(task_word(t, 1) | reg_casewise);
  return next_token();
}

// PRINT is current on entry and MEANS must follow it. The bit itself comes from the row's value,
// not from this reader.
int read_means(task_record&, const option_row&) {
  if (int r = next_token()) return r;
  if (!at(kw_means)) return msg_means_expected;
  return next_token();
}

// The rows stand in the order the options must be written, because regression_options uses
// in_order; moving a row changes the accepted syntax.
constexpr option_row regression_rows[] = {
    {.keywords = {kw_iterations}, .reader = read_integer, .into = 4},
    {.keywords = {kw_converg}, .word = 1, .value = reg_converg, .reader = read_real, .into = 1, .flags = opt_add},
    {.keywords = {kw_start}, .reader = read_start},
    {.keywords = {kw_casewise, kw_meansubst}, .reader = read_case_handling},
    {.keywords = {kw_print}, .word = 1, .value = reg_print_means, .reader = read_means, .flags = opt_add},
};
static_assert(option_rows_valid(regression_rows));
// A token that fits no option ends the task and begins the next statement.
constexpr option_list regression_options{regression_rows, option_order::in_order, kUnknownEndsParse};

// LIFETABLE's one option.
constexpr option_row lifetable_rows[] = {{.keywords = {kw_intervals}, .reader = read_integer, .into = 3}};
static_assert(option_rows_valid(lifetable_rows));
constexpr option_list lifetable_options{lifetable_rows, option_order::one_only, msg_intervals_expected};

}  // namespace

// ---------------------------------------------------------------- parsers

int parse_censoring(int16_t& variable, int16_t& censored, int16_t& complete) {
  if (!at(kw_censor)) return msg_censor_expected;
  int r = parse_variable_value(variable);
  if (r) return r;
  if (!at(kw_censored)) return msg_censored_expected;
  if ((r = censoring_code(variable, censored))) return r;
  if (!at(kw_complete)) return msg_complete_expected;
  return censoring_code(variable, complete);
}

int parse_lifetable(task_record& task) {
  if (!at(kw_input)) return msg_input_expected;
  if (int r = skip_optional_equals()) return r;
  task_word(task, 1) = tokens.token_code;
  if (at(kw_rawdata)) {
    if (int r = next_token()) return r;
    if (int r = survival_list(task)) return r;
    if (int r = censoring_of(task)) return r;
    return parse_slash_options(task, lifetable_options);
  }
  if (at(kw_table)) {
    if (int r = next_token()) return r;
    if (int r = keyword_variable(kw_intervals, msg_intervals_expected, task_word(task, 3))) return r;
    if (!at(kOpen)) return msg_open_paren_expected;
    if (int r = parse_signed_number(task_word(task, 5))) return r;
    if (!at(kClose)) return msg_close_paren_expected;
    if (int r = next_token()) return r;
    if (!at(kw_censored)) return msg_censored_expected;
    if (int r = plain_variable_value(task_word(task, 2))) return r;
    if (!at(kw_failed)) return msg_failed_expected;
    return plain_variable_value(task_word(task, 4));
  }
  return msg_invalid_option;
}

// There is no options part, so the token after the COMPLETE code is left current for the caller.
int parse_kaplan_meier(task_record& task) {
  if (int r = survival_list(task)) return r;
  return censoring_of(task);
}

int parse_surv_comp(task_record& task) {
  if (int r = survival_list(task)) return r;
  if (int r = censoring_of(task)) return r;
  // The group has to be in the record before the options are parsed, since read_tests looks at its
  // code count.
  if (int e = keyword_group(kw_groups, msg_groups_expected, task, kGroupCodesMin, kGroupCodesMax)) return e;
  return parse_slash_options(task, comparison_options);
}

int parse_surv_reg(task_record& task) {
  if (!at(kw_dependent)) return msg_dependent_expected;
  tokens.expect_variable = 1;
  if (int r = skip_optional_equals()) return r;
  if (int r = parse_list(task.lists[0])) return r;
  if (int r = one_or_six(task.lists[0])) return r;
  if (!at(kw_independent)) return msg_independent_expected;
  tokens.expect_variable = 1;
  if (int r = skip_optional_equals()) return r;
  if (int r = parse_list(task.lists[1])) return r;
  task_word(task, 5) = static_cast<int16_t>(list_length(task.lists[1]));
  if (!at(kw_method)) return msg_method_expected;
  if (int r = skip_optional_equals()) return r;
  if (!at_one_of(regression_methods)) return msg_invalid_option;
  task_word(task, 3) = tokens.token_code;
  if (int r = next_token()) return r;
  if (int r = censoring_of(task)) return r;
  return parse_slash_options(task, regression_options);
}

// ---------------------------------------------------------------- generators

namespace {

// "e", then the CENSOR variable, the COMPLETE code and the CENSORED code.
void keys_censoring(const task_record& task, key_buffer& keys) {
  put_key(keys, 'e');
  keys_integer(task_word(task, 2), keys);
  keys_integer(task_word(task, 8), keys);
  keys_integer(task_word(task, 7), keys);
}

// `digits` must hold at least two characters; both are sent, and only when the plot goes to the
// printer.
void keys_plot_digits(const task_record& task, const char* digits, key_buffer& keys) {
  if (!plot_to_printer(task)) return;
  put_key(keys, static_cast<uint8_t>(digits[0]));
  put_key(keys, static_cast<uint8_t>(digits[1]));
}

// Esc counts handed back through call.esc_count. SURV_COMP has two, since a single test ends one
// level deeper than the run through all tests.
constexpr int kLifetableEsc = 4;
constexpr int kKaplanEsc = 4;
constexpr int kComparisonEsc = 3;
constexpr int kOneTestEsc = 4;
constexpr int kRegressionEsc = 3;

constexpr keyword_key test_keys[] = {
    {kw_gehan, 'e'}, {kw_ftest, 'f'}, {kw_cox, 'c'}, {kw_logrank, 'l'}, {kw_peto, 'p'},
};

struct method_presses {
  int16_t method;
  int presses;  // of "m"
};
// METHOD is picked by pressing "m" repeatedly: COX takes no press, LOGNORMAL takes "mm". A method
// not in this table would send none and so pass for COX.
constexpr method_presses method_keys[] = {{kw_cox, 0}, {kw_exp, 1}, {kw_lognormal, 2}, {kw_normal, 3}};

}  // namespace

void keys_lifetable(const task_record& task, key_buffer& keys, generator_call& call) {
  put_key(keys, 'l');
  keys_output_file(task, keys);
  if (task_word(task, 1) == kw_table) {
    put_key(keys, 'i');
    put_key(keys, 'v');
    keys_integer_blank(task_word(task, 3), keys);
    keys_integer_blank(task_word(task, 2), keys);
    keys_integer(task_word(task, 4), keys);
    put_key(keys, 'n');
    keys_integer(task_word(task, 5), keys);
  } else {
    put_key(keys, 'v');
    keys_list(task.lists[0], keys);
    keys_censoring(task, keys);
    if (task_word(task, 3) != 0) {
      put_key(keys, 'n');
      keys_integer(task_word(task, 3), keys);
    }
  }
  put_key(keys, char_enter);
  put_key(keys, char_space);
  put_key(keys, char_space);
  keys_print_on(keys);
  call.esc_count = kLifetableEsc;
}

void keys_kaplan_meier(const task_record& task, key_buffer& keys, generator_call& call) {
  put_key(keys, 'k');
  keys_output_file(task, keys);
  put_key(keys, 'v');
  keys_list(task.lists[0], keys);
  keys_censoring(task, keys);
  put_key(keys, char_enter);
  keys_plot_digits(task, "12", keys);
  keys_print_request('s', keys);
  put_key(keys, 'p');
  keys_print_on(keys);
  call.esc_count = kKaplanEsc;
}

void keys_surv_comp(const task_record& task, key_buffer& keys, generator_call& call) {
  const group_entry& group = task.groups[0];
  const bool two = group.kind == group_code_list && group.code_count == 2 && group.codes != nullptr;
  put_key(keys, two ? 't' : 'm');
  keys_output_file(task, keys);
  put_key(keys, 'v');
  keys_list(task.lists[0], keys);
  keys_censoring(task, keys);
  put_key(keys, 'g');
  keys_integer(group.variable, keys);
  if (two) {
    keys_integer(group.codes[0], keys);
    keys_integer(group.codes[1], keys);
  } else {
    keys_code_list(group, keys);
  }
  put_key(keys, char_enter);
  if (!two) {
    for (char key : {'t', 'd', 's'}) keys_print_request(static_cast<uint8_t>(key), keys);
    keys_plot_digits(task, "12", keys);
    call.esc_count = kComparisonEsc;
    return;
  }
  keys_plot_digits(task, "23", keys);
  if (const keyword_key* test = find_keyword_key(test_keys, task_word(task, 1))) {
    put_key(keys, static_cast<uint8_t>(test->key));
    keys_print_on(keys);
    call.esc_count = kOneTestEsc;
    return;
  }
  // TESTS ALL, or no TESTS: every test.
  for (const keyword_key& test : test_keys) keys_print_request(static_cast<uint8_t>(test.key), keys);
  call.esc_count = kComparisonEsc;
}

void keys_surv_reg(const task_record& task, key_buffer& keys, generator_call& call) {
  put_key(keys, 'r');
  keys_output_file(task, keys);
  for (const method_presses& m : method_keys)
    if (task_word(task, 3) == m.method)
      keys_times('m', m.presses, keys);
  put_key(keys, 'v');
  keys_two_lists(task, keys);
  keys_censoring(task, keys);
  put_key(keys, char_enter);
  const int16_t flags = task_word(task, 1);
  if (task_word(task, 4) != 0) {
    put_key(keys, 'n');
    keys_integer(task_word(task, 4), keys);
  }
  if (flags & reg_converg) {
    put_key(keys, 'c');
    keys_real(task.reals[0], keys);
  }
  if (flags & reg_start) {
    put_key(keys, 's');
    put_key(keys, 'n');
    put_key(keys, 'n');
    const int values = task.extension != nullptr ? task_word(task, 5) : 0;
    keys_real_list(static_cast<const double*>(task.extension), values, keys);
    put_key(keys, char_enter);
  }
  if (flags & reg_casewise) put_key(keys, 'd');
  put_key(keys, char_enter);
  put_key(keys, char_space);
  keys_print_request('p', keys);
  keys_print_request('v', keys);
  if (flags & reg_print_means) keys_print_request('m', keys);
  keys_plot_digits(task, "12", keys);
  call.esc_count = kRegressionEsc;
}

}  // namespace qor
