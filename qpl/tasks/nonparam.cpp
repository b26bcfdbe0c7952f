#include "qpl/tasks/nonparam.h"

#include <array>

#include "qpl/args.h"
#include "qpl/executor.h"
#include "qpl/keywords.h"
#include "qpl/tasks/options.h"
#include "qpl/tasks/steps.h"
#include "qpl/tokens.h"
#include "qpl/verifier.h"

namespace qor {

namespace {

// The longest lists the module takes.
constexpr int kPairedListMax = 25;
constexpr int kOneListMax = 50;
constexpr int kExtDescListMax = 100;
constexpr int kKwCodesMin = 2;
constexpr int kKwCodesMax = 10;

// Lists 1..8 by the bits, each at most `maximum` variables (127).
int lists_within(const task_record& task, int bits, int maximum) {
  // The check takes one limit per list, so the same maximum is copied to every slot; the bits then
  // pick the lists, 1 for list 1 and 3 for lists 1 and 2.
  int maximums[kTaskLists];
  for (int& m : maximums) m = maximum;
  return check_list_lengths(task, bits, maximums);
}

// [=] ( a [,] b ) in whole numbers into task words `into` and `into` + 1.
int read_code_pair(task_record& task, const option_row& row) {
  return parse_number_pair(task_word(task, row.into), task_word(task, row.into + 1));
}

// [=] ( a [,] b ) in reals into reals `into` and `into` + 1.
int read_real_pair(task_record& task, const option_row& row) {
  // The pair fills two neighbouring reals, so the second index must fit as well; into = 1 fills
  // reals[0] and reals[1].
  if (row.into < 1 || row.into + 1 > kTaskReals) return msg_invalid_option;
  return parse_number_pair(false, task.reals[row.into - 1], task.reals[row.into]);
}

// The keyword sets word 1 apart from the codes in words 2 and 3, so that a code of 0 is not
// mistaken for a missing option.
constexpr option_row cochran_rows[] = {
    {.keywords = {kw_codes}, .word = 1, .value = 1, .reader = read_code_pair, .into = 2}};
constexpr option_row ext_desc_rows[] = {
    {.keywords = {kw_percentiles}, .word = 1, .value = 1, .reader = read_real_pair, .into = 1}};
static_assert(option_rows_valid(cochran_rows) && option_rows_valid(ext_desc_rows));
// With one_only a second "/" is left for the caller, and a wrong keyword after the first gives the
// message that names the expected one.
constexpr option_list cochran_option{cochran_rows, option_order::one_only, msg_codes_expected};
constexpr option_list ext_desc_option{ext_desc_rows, option_order::one_only, msg_percentiles_expected};

// The closing 0 ends the search in parse_rankcorr.
constexpr int16_t rank_methods[] = {kw_spearman, kw_kendall, kw_gamma, 0};

// The distribution fits: VAR, then / CATEGORIES n, then / MINMAX (a, b),
// which needs CATEGORIES before it; after MINMAX a "/" and the third
// parameter are required, and for some fits a "/" and the fourth.
struct distribution {
  char letter;
  bool fourth;           // the fourth parameter is read and sent
  bool sends_categories;  // BERNOULLI reads CATEGORIES but never sends it
  // All four rows are always built, but only the first three are used when `fourth` is false.
  std::array<option_row, 4> rows;
};

// CATEGORIES goes to word 2, MINMAX sets word 3 and reals 1 and 2, and the parameters go to reals
// 3 and 4. For NORMAL, "/ CATEGORIES 10 / MINMAX (0, 5) / MEAN 2 / VARIANCE 1" gives word 2 = 10,
// word 3 = 1 and reals 0, 5, 2, 1. The statement may also stop before CATEGORIES or before MINMAX,
// because those rows do not insist on a "/".
constexpr std::array<option_row, 4> fit_rows(int16_t third, int16_t third_message, int16_t fourth = 0,
                                             int16_t fourth_message = 0) {
  // Two flags are needed: opt_needs_slash refuses an end of the options here, and opt_required
  // refuses a different keyword after the "/".
  constexpr uint8_t kAfterMinmax = opt_required | opt_needs_slash;
  return {{
      {.keywords = {kw_categories}, .reader = read_integer, .into = 2, .message = msg_categories_expected,
       .flags = opt_required},
      {.keywords = {kw_minmax}, .word = 3, .value = 1, .reader = read_real_pair, .into = 1,
       .message = msg_minmax_expected, .flags = opt_required},
      {.keywords = {third}, .reader = read_real, .into = 3, .message = third_message, .flags = kAfterMinmax},
      {.keywords = {fourth}, .reader = read_real, .into = 4, .message = fourth_message, .flags = kAfterMinmax},
  }};
}

// By family, NORMAL (1) to BERNOULLI (10).  MEAN has no message of its
// own: a missing MEAN is reported as CATEGORIES.
constexpr distribution distributions[] = {
    {'n', true, true, fit_rows(kw_mean, 75, kw_variance, 77)},
    {'u', false, true, fit_rows(kw_mean, 75)},
    {'e', false, true, fit_rows(kw_lambda, 78)},
    {'a', true, true, fit_rows(kw_scale, 79, kw_shape, 80)},
    {'l', true, true, fit_rows(kw_mean, 75, kw_variance, 77)},
    {'h', false, true, fit_rows(kw_df, 81)},
    {'b', false, true, fit_rows(kw_trials, 82)},
    {'p', false, true, fit_rows(kw_lambda, 78)},
    {'g', false, true, fit_rows(kw_p, 83)},
    {'o', false, false, fit_rows(kw_p, 83)},
};
constexpr int kDistributionCount = static_cast<int>(std::size(distributions));
// A fit without a fourth parameter has keyword 0 in its last row, which option_rows_valid rejects,
// so only the rows in use are checked.
static_assert([] {
  for (const distribution& d : distributions)
    if (!option_rows_valid(std::span<const option_row>(d.rows.data(), d.fourth ? 4 : 3))) return false;
  return true;
}());

// Families count from 1; any other number gives null, which the parser reports as a message and
// the generator answers by sending no keys.
const distribution* distribution_of_family(int family) {
  return family >= 1 && family <= kDistributionCount ? &distributions[family - 1] : nullptr;
}

// The two-sample tests' letters, by family.
constexpr char two_sample_letters[] = {'w', 'm', 's'};

}  // namespace

// ---------------------------------------------------------------- parsers

int parse_signtest(task_record& task) {
  // Both lists are limited to 25 variables each; parse_rankcorr relies on this parser for its own
  // two lists.
  if (int r = parse_variable_list(task, 2)) return r;
  return lists_within(task, 3, kPairedListMax);
}

int parse_friedman(task_record& task) {
  if (int r = parse_variable_list(task, 0)) return r;
  return lists_within(task, 1, kOneListMax);
}

// OBSERVED must come before EXPECTED; reading the first variable leaves current the token that the
// second test looks at.
int parse_fitexpected(task_record& task) {
  if (!at(kw_observed)) return msg_observed_expected;
  if (int r = parse_variable_value(task.task_words[0])) return r;
  if (!at(kw_expected)) return msg_expected_expected;
  return parse_variable_value(task.task_words[1]);
}

// METHOD is mandatory here, and the keyword's own code is stored for keys_rankcorr to translate.
int parse_rankcorr(task_record& task) {
  if (int r = parse_signtest(task)) return r;
  if (!at(kw_method)) return msg_method_expected;
  if (int r = skip_optional_equals()) return r;
  for (const int16_t* method = rank_methods; *method != 0; ++method) {
    if (!at(*method)) continue;
    task.task_words[0] = *method;
    return next_token();
  }
  return msg_unknown_method;
}

int parse_two_groups(task_record& task) {
  if (!at(kw_groups)) return msg_groups_expected;
  int r = parse_variable_value(task.task_words[0]);
  if (r) return r;
  const int variable = task.task_words[0];
  if (!at(kOpen)) return msg_open_paren_expected;
  if ((r = next_token()) || (r = parse_code(variable, task.task_words[1]))) return r;
  if ((r = step_over(kComma))) return r;
  if ((r = parse_code(variable, task.task_words[2]))) return r;
  if (!at(kClose)) return msg_close_paren_expected;
  if ((r = next_token()) || (r = parse_variable_list(task, 0))) return r;
  return lists_within(task, 1, kPairedListMax);
}

int parse_kw_test(task_record& task) {
  if (!at(kw_groups)) return msg_groups_expected;
  // The flag must be set before the "=" is skipped, because that step already fetches the
  // variable's token. It is cleared before r is tested, so a failure does not leave it set for
  // later tokens.
  tokens.expect_variable = 1;
  int r = skip_optional_equals();
  if (r == 0) r = parse_grouping_variable(task.groups[0], kKwCodesMin, kKwCodesMax, kCodesAllowAll);
  tokens.expect_variable = 0;
  if (r) return r;
  task.group_count = 1;
  if ((r = parse_variable_list(task, 0))) return r;
  return lists_within(task, 1, kPairedListMax);
}

int parse_cochran_test(task_record& task) {
  if (int r = parse_friedman(task)) return r;
  return parse_slash_options(task, cochran_option);
}

int parse_ext_desc(task_record& task) {
  if (int r = parse_variable_list(task, 0)) return r;
  if (int r = lists_within(task, 1, kExtDescListMax)) return r;
  return parse_slash_options(task, ext_desc_option);
}

int parse_distribution(task_record& task) {
  const distribution* fit = distribution_of_family(steps::family_of(task));
  if (fit == nullptr) return msg_no_translator;
  if (int r = parse_var_variable(task.task_words[0])) return r;
  const option_list options{std::span<const option_row>(fit->rows.data(), fit->fourth ? 4 : 3)};
  return parse_slash_options(task, options);
}

// ---------------------------------------------------------------- generators

namespace {

// Every test opens with its letter, the printer file's keys and "v" ...
void keys_open(const task_record& task, char letter, key_buffer& keys) {
  put_key(keys, static_cast<uint8_t>(letter));
  keys_output_file(task, keys);
  put_key(keys, 'v');
}

// ... and ends with Enter and, with the output on, "p" Enter.
void keys_close(key_buffer& keys, uint8_t print = 'p') {
  put_key(keys, char_enter);
  if (!output_is_on()) return;
  put_key(keys, print);
  put_key(keys, char_enter);
}

}  // namespace

void keys_np_var_codes(const task_record& task, key_buffer& keys) {
  put_key(keys, 'v');
  keys_integer(task.task_words[0], keys);
  keys_list(task.lists[0], keys);
  put_key(keys, 'c');
  keys_integer(task.task_words[1], keys);
  keys_integer(task.task_words[2], keys);
}

void keys_signtest(const task_record& task, key_buffer& keys, generator_call&) {
  keys_open(task, 'i', keys);
  keys_two_lists(task, keys);
  keys_close(keys);
}

void keys_wilcoxon_test(const task_record& task, key_buffer& keys, generator_call&) {
  keys_open(task, 'x', keys);
  keys_two_lists(task, keys);
  keys_close(keys);
}

void keys_friedman(const task_record& task, key_buffer& keys, generator_call&) {
  keys_open(task, 'f', keys);
  keys_list(task.lists[0], keys);
  keys_close(keys);
}

void keys_fitexpected(const task_record& task, key_buffer& keys, generator_call&) {
  keys_open(task, 'v', keys);
  keys_integer(task.task_words[0], keys);
  keys_integer(task.task_words[1], keys);
  keys_close(keys);
}

void keys_rankcorr(const task_record& task, key_buffer& keys, generator_call&) {
  keys_open(task, 'r', keys);
  keys_two_lists(task, keys);
  // The method is chosen by the number of "r" keys: none for Spearman, one for Kendall, two for
  // gamma.
  if (task.task_words[0] == kw_gamma) {
    put_key(keys, 'r');
    put_key(keys, 'r');
  } else if (task.task_words[0] == kw_kendall) {
    put_key(keys, 'r');
  }
  keys_close(keys);
}

void keys_two_groups(const task_record& task, key_buffer& keys, generator_call& call) {
  // A family outside 1..3 falls back to 1, which keeps the index inside the letter table; family 2
  // gives 'm'.
  const int member = call.family >= 1 && call.family <= 3 ? call.family : 1;
  put_key(keys, static_cast<uint8_t>(two_sample_letters[member - 1]));
  // keys_open is not used here because keys_np_var_codes sends the "v" itself.
  keys_output_file(task, keys);
  keys_np_var_codes(task, keys);
  keys_close(keys);
}

void keys_kw_test(const task_record& task, key_buffer& keys, generator_call&) {
  keys_open(task, 'k', keys);
  keys_integer(task.groups[0].variable, keys);
  keys_list(task.lists[0], keys);
  put_key(keys, 'c');
  keys_code_list(task.groups[0], keys);
  if (output_is_on()) {
    put_key(keys, 'x');
    put_key(keys, char_enter);
  }
}

void keys_cochran_test(const task_record& task, key_buffer& keys, generator_call&) {
  keys_open(task, 'q', keys);
  keys_list(task.lists[0], keys);
  if (task.task_words[0] == 1) {
    put_key(keys, 'c');
    keys_integer(task.task_words[1], keys);
    keys_integer(task.task_words[2], keys);
  }
  keys_close(keys);
}

void keys_ext_desc(const task_record& task, key_buffer& keys, generator_call&) {
  keys_open(task, 'd', keys);
  keys_list(task.lists[0], keys);
  if (task.task_words[0] == 1) {
    put_key(keys, 'p');
    keys_real(task.reals[0], keys);
    keys_real(task.reals[1], keys);
  }
  keys_close(keys);
}

void keys_distribution(const task_record& task, key_buffer& keys, generator_call& call) {
  const distribution* fit = distribution_of_family(call.family);
  if (fit == nullptr) return;
  keys_open(task, fit->letter, keys);
  keys_integer(task.task_words[0], keys);
  if (task.task_words[1] != 0 && fit->sends_categories) {
    put_key(keys, 'a');
    keys_integer(task.task_words[1], keys);
  }
  // The parser accepts MINMAX only together with the parameters after it, so word 3 alone vouches
  // for reals 1 to 3, and for real 4 where the fit has one. Minimum 0, maximum 5, mean 2 and
  // variance 1 are sent as l 0, u 5, m 2, r 1.
  if (task.task_words[2] != 0) {
    put_key(keys, 'l');
    keys_real(task.reals[0], keys);
    put_key(keys, 'u');
    keys_real(task.reals[1], keys);
    put_key(keys, 'm');
    keys_real(task.reals[2], keys);
    if (fit->fourth) {
      put_key(keys, 'r');
      keys_real(task.reals[3], keys);
    }
  }
  keys_close(keys);
}

}  // namespace qor
