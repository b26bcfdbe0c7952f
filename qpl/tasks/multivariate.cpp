#include "qpl/tasks/multivariate.h"

#include <cmath>
#include <cstring>

#include "qpl/args.h"
#include "qpl/executor.h"
#include "qpl/keywords.h"
#include "qpl/file_services.h"
#include "qpl/tasks/options.h"
#include "qpl/tasks/shared.h"
#include "qpl/tasks/steps.h"
#include "qpl/tokens.h"
#include "qpl/verifier.h"

namespace qor {

namespace {

// MANOVA's words.
constexpr int kManovaVariables = 1, kManovaGroups = 2, kManovaFactors = 3, kManovaProduct = 4,
              kManovaCovariates = 5, kManovaPrint = 6;
// CANON's.
constexpr int kCanonMissing = 1, kCanonPrint = 2;
// FACTOR's.
constexpr int kFactorMethod = 1, kFactorCount = 2, kFactorRotation = 3, kFactorMissing = 4, kFactorPrint = 5;
// RELIABILITY's.
constexpr int kReliabilityHalves = 1, kReliabilityMissing = 2;
// LOGLINEAR's.
constexpr int kLoglinearInput = 1, kLoglinearGroups = 2, kLoglinearFrequencies = 3, kLoglinearProduct = 4;
// JOINING's.
constexpr int kJoiningDistance = 1, kJoiningPower = 2, kJoiningPowerR = 3, kJoiningLinkage = 4,
              kJoiningMissing = 5, kJoiningCluster = 6;
// K_MEANS'.
constexpr int kKmeansCluster = 1, kKmeansNcluster = 2, kKmeansIterations = 3, kKmeansMissing = 4;
// DISCRIMINANT's.
constexpr int kDiscMethod = 1, kDiscFlags = 2, kDiscMaxsteps = 3, kDiscMissing = 6, kDiscPrint = 7;
constexpr int16_t kDiscPriorEqual = 1;  // with METHOD STANDARD
// MDSCALING's.
constexpr int kMdsVars = 1, kMdsDimensions = 2, kMdsIterations = 3;

}  // namespace

// ---------------------------------------------------------------- parsers

namespace {

constexpr int16_t print_values[] = {kw_all, kw_means, kw_correlation, 0};
constexpr int16_t cluster_values[] = {kw_variables, kw_cases, 0};
constexpr int16_t rotation_values[] = {kw_varimax, kw_biquartimax, kw_equimax, kw_quartimax, 0};

// MANOVA's GROUPS: at most 8 entries of 2..50 codes each.
constexpr int kManovaCodesMax = 50;
int read_manova_groups(task_record& task, const option_row&) {
  if (int r = parse_group_entries(task, kManovaGroupsMax, 2, kManovaCodesMax)) return r;
  // The count is copied into a task word so that parse_manova can tell, after the options, whether
  // GROUPS was given.
  task_word(task, kManovaGroups) = task.group_count;
  return 0;
}

int read_repeated(task_record& task, const option_row&) {
  // The two words go to parse_repeated_factors by reference, so the factor count and the product
  // of the levels are written straight into the record for the checks in parse_manova.
  if (int r = skip_optional_equals()) return r;
  return parse_repeated_factors(task, task_word(task, kManovaFactors), task_word(task, kManovaProduct),
                                kManovaFactorsMax, msg_manova_incorrect);
}

// COVARIATES [=] list: at least one variable (ALL is none).
int read_covariates(task_record& task, const option_row&) {
  if (int r = skip_optional_equals()) return r;
  if (int r = parse_list(task.lists[1])) return r;
  const int n = list_length(task.lists[1]);
  // The length is stored before it is judged; ALL gives -1 and fails the test just like an empty
  // list.
  task_word(task, kManovaCovariates) = static_cast<int16_t>(n);
  return n < 1 ? static_cast<int>(msg_invalid_covariates) : 0;
}

constexpr option_row manova_rows[] = {
    {.keywords = {kw_groups}, .reader = read_manova_groups},
    {.keywords = {kw_repeated}, .reader = read_repeated},
    {.keywords = {kw_covariates}, .reader = read_covariates},
    {.keywords = {kw_print}, .reader = read_choice, .into = kManovaPrint, .choices = print_values},
};

constexpr option_row canon_rows[] = {
    {.keywords = {kw_casewise, kw_meansubst}, .word = kCanonMissing, .value = kKeywordCode},
    {.keywords = {kw_print}, .reader = read_choice, .into = kCanonPrint, .choices = print_values},
};

// METHOD [=] COMPONENTS or FACTORS [= n]: n a whole number 1..32,767.
constexpr double kFactorCountLimit = 32767;
int read_factor_method(task_record& task, const option_row&) {
  if (int r = skip_optional_equals()) return r;
  if (!at(kw_components) && !at(kw_factors)) return msg_invalid_option;
  task_word(task, kFactorMethod) = static_cast<int16_t>(tokens.token_code);
  if (int r = next_token()) return r;
  // Without "= n" the count word is not touched, and keys_factor types a count only when the word
  // is above 0. The token already read stays current for the option loop.
  if (!at(kEquals)) return 0;
  if (int r = next_token()) return r;
  if (!at(tok_number)) return msg_number_expected;
  const double n = tokens.number_value;
  // The range comes first because the value is cast to 16 bits below. 3 is accepted, while 3.5, 0
  // and 40000 all end in the same message.
  if (!(n >= 1 && n <= kFactorCountLimit) || n != std::floor(n)) return msg_integer_expected;
  task_word(task, kFactorCount) = static_cast<int16_t>(n);
  return next_token();
}

constexpr option_row factor_rows[] = {
    {.keywords = {kw_method}, .reader = read_factor_method},
    {.keywords = {kw_rotation}, .reader = read_choice, .into = kFactorRotation, .choices = rotation_values},
    {.keywords = {kw_casewise, kw_pairwise}, .word = kFactorMissing, .value = kKeywordCode},
    {.keywords = {kw_print}, .reader = read_choice, .into = kFactorPrint, .choices = print_values},
};

// FIRST [=] list SECOND [=] list, into lists 2 and 3.
int read_halves(task_record& task, const option_row&) {
  if (int r = steps::keyword_list(kw_first, 0, task.lists[1])) return r;
  return steps::keyword_list(kw_second, msg_second_expected, task.lists[2]);
}

constexpr option_row reliability_rows[] = {
    {.keywords = {kw_first}, .word = kReliabilityHalves, .value = 1, .reader = read_halves},
    {.keywords = {kw_casewise, kw_meansubst}, .word = kReliabilityMissing, .value = kKeywordCode},
};

// The distance measures and linkage rules by their numbers.
struct numbered_keyword {
  int16_t keyword;
  // Numbers count from 1, and keys_joining presses a key number - 1 times to reach the choice.
  // PEARSON, number 6, takes five presses, so the numbers must follow the order in which the menu
  // steps through its choices.
  int16_t number;
};
constexpr numbered_keyword distance_measures[] = {
    {kw_euclidean, 1}, {kw_manhattan, 2}, {kw_chebyshev, 3}, {kw_power, 4},
    {kw_percentiles, 5}, {kw_pearson, 6}, {kw_squared, 7},
};
// Must equal the number of kw_power in the table above, because read_distance uses it to decide
// whether two further numbers follow the keyword.
constexpr int16_t kDistancePower = 4;
// UNWEIGHTED and WEIGHTED are followed by AVERAGE or CENTROID.
constexpr numbered_keyword linkage_rules[] = {{kw_single, 1}, {kw_complete, 2}, {kw_ward, 7}};
struct paired_linkage {
  // The two words together select one number, which continues the same count as the one-word
  // rules: 3 to 6 fill the gap between COMPLETE and WARD.
  int16_t first, second, number;
};
constexpr paired_linkage paired_linkages[] = {
    {kw_unweighted, kw_average, 3}, {kw_weighted, kw_average, 4},
    {kw_unweighted, kw_centroid, 5}, {kw_weighted, kw_centroid, 6},
};

int read_distance(task_record& task, const option_row&) {
  if (int r = skip_optional_equals()) return r;
  for (const numbered_keyword& d : distance_measures) {
    if (!at(d.keyword)) continue;
    task_word(task, kJoiningDistance) = d.number;
    if (d.number != kDistancePower) return next_token();
    // The keyword POWER is still current here, unlike in the other branch, which steps past its
    // keyword. The pair goes into two words that stay 0 for the other measures, so no keys are
    // typed for them.
    return parse_number_pair(task_word(task, kJoiningPower), task_word(task, kJoiningPowerR));
  }
  return msg_invalid_option;
}

int read_linkage(task_record& task, const option_row&) {
  if (int r = skip_optional_equals()) return r;
  for (const numbered_keyword& l : linkage_rules) {
    if (!at(l.keyword)) continue;
    task_word(task, kJoiningLinkage) = l.number;
    return next_token();
  }
  if (!at(kw_unweighted) && !at(kw_weighted)) return msg_invalid_option;
  // The first word must be saved before the next token replaces it. UNWEIGHTED CENTROID then
  // matches the row with number 5, while UNWEIGHTED followed by any other word falls through to
  // the message at the end.
  const int16_t first = tokens.token_code;
  if (int r = next_token()) return r;
  for (const paired_linkage& l : paired_linkages) {
    if (l.first != first || !at(l.second)) continue;
    task_word(task, kJoiningLinkage) = l.number;
    return next_token();
  }
  return msg_centroid_or_average_expected;
}

constexpr option_row joining_rows[] = {
    {.keywords = {kw_cluster}, .reader = read_choice, .into = kJoiningCluster, .choices = cluster_values},
    {.keywords = {kw_distance}, .reader = read_distance},
    {.keywords = {kw_linkage}, .reader = read_linkage},
    {.keywords = {kw_casewise, kw_meansubst}, .word = kJoiningMissing, .value = kKeywordCode},
};

constexpr option_row k_means_rows[] = {
    {.keywords = {kw_cluster}, .reader = read_choice, .into = kKmeansCluster, .choices = cluster_values},
    {.keywords = {kw_ncluster}, .reader = read_integer, .into = kKmeansNcluster},
    {.keywords = {kw_iterations}, .reader = read_integer, .into = kKmeansIterations},
    {.keywords = {kw_casewise, kw_meansubst}, .word = kKmeansMissing, .value = kKeywordCode},
};

// METHOD [=] STANDARD [CLASSIFICATION PRIOR [=] EQUAL or SIZE], or FORWARD
// or BACKWARD with their limits.
int read_discriminant_method(task_record& task, const option_row&) {
  if (int r = skip_optional_equals()) return r;
  // The keyword is stored before it is checked. This does no harm to an accepted task, because an
  // unknown method returns an error a few lines further on.
  task_word(task, kDiscMethod) = static_cast<int16_t>(tokens.token_code);
  task_word(task, kDiscFlags) = 0;
  if (at(kw_forward) || at(kw_backward)) {
    if (int r = next_token()) return r;
    return parse_stepwise_limits(task);
  }
  if (!at(kw_standard)) return msg_invalid_option;
  if (int r = next_token()) return r;
  // CLASSIFICATION is optional. Leaving it out gives the same flags as PRIOR SIZE, namely none, so
  // the generator cannot tell the two apart and treats them alike.
  if (!at(kw_classification)) return 0;
  if (int r = next_token()) return r;
  if (!at(kw_prior)) return msg_prior_expected;
  if (int r = skip_optional_equals()) return r;
  // Only EQUAL sets a bit; SIZE is accepted and leaves the word at 0. Both end at the shared step
  // to the next token.
  if (at(kw_equal))
    task_word(task, kDiscFlags) = kDiscPriorEqual;
  else if (!at(kw_size))
    return msg_invalid_option;
  return next_token();
}

constexpr option_row discriminant_rows[] = {
    {.keywords = {kw_method}, .reader = read_discriminant_method},
    {.keywords = {kw_tolerance}, .word = kDiscFlags, .value = step_tolerance, .reader = read_real, .into = 3,
     .flags = opt_add},
    {.keywords = {kw_casewise, kw_meansubst}, .word = kDiscMissing, .value = kKeywordCode},
    {.keywords = {kw_print}, .reader = read_choice, .into = kDiscPrint, .choices = print_values},
};

// The option row sets its word to 1 beside this call, and keys_mdscaling looks at that word, not
// at the list, to decide whether to type the variables.
int read_mds_vars(task_record& task, const option_row&) { return parse_variable_list(task, 0); }
// DIMENSIONS [=] n, at most 99: the plot keys grow with n(n - 1) / 2.
int read_dimensions(task_record& task, const option_row&) {
  int16_t& n = task_word(task, kMdsDimensions);
  if (int r = parse_signed_number(n)) return r;
  // Only the upper bound is tested here. A value below 2 needs no refusal for the sake of the
  // plots, because the generator then counts one plot.
  return n > kDimensionsLimit ? static_cast<int>(msg_invalid_parameter) : 0;
}

constexpr option_row mdscaling_rows[] = {
    {.keywords = {kw_variables}, .word = kMdsVars, .value = 1, .reader = read_mds_vars},
    {.keywords = {kw_dimensions}, .reader = read_dimensions},
    {.keywords = {kw_iterations}, .reader = read_integer, .into = kMdsIterations},
};

// The option tables are checked while compiling, so a malformed row stops the build. A new table
// has to be added to this condition to be covered.
static_assert(option_rows_valid(manova_rows) && option_rows_valid(canon_rows) && option_rows_valid(factor_rows) &&
              option_rows_valid(reliability_rows) && option_rows_valid(joining_rows) &&
              option_rows_valid(k_means_rows) && option_rows_valid(discriminant_rows) &&
              option_rows_valid(mdscaling_rows));

// LOGLINEAR's GROUPS: CODES input at most 8 entries of 2..7 codes, RAWDATA
// input at most 7 of 2..10.
constexpr int kLoglinearCodesEntries = 8, kLoglinearCodesCodes = 7;
constexpr int kLoglinearRawEntries = 7, kLoglinearRawCodes = 10;

// Reads the required GROUPS part for the two inputs that have one. The caller passes the limits,
// since CODES allows more entries with fewer codes and RAWDATA the reverse; the lower limit of 2
// codes is common to both.
int loglinear_groups(task_record& task, int entries, int codes) {
  if (!at(kw_groups)) return msg_groups_word_expected;
  if (int r = parse_group_entries(task, entries, 2, codes)) return r;
  task_word(task, kLoglinearGroups) = task.group_count;
  return 0;
}

}  // namespace

int parse_repeated_factors(task_record& task, int16_t& count, int16_t& product, int maximum,
                           int overflow_message) {
  auto* table = static_cast<factor_entry*>(
      take_task_block(sizeof(factor_entry) * static_cast<std::size_t>(maximum > 0 ? maximum : 0)));
  if (table == nullptr) return msg_memory_overflow;
  // The table belongs to the record from here, whatever follows.
  release_task_block(task.extension);
  task.extension = table;
  int32_t levels_product = 1;
  product = 1;
  while (at(tok_text)) {
    if (std::strlen(tokens.token_text) > static_cast<std::size_t>(kFactorNameLength)) return msg_invalid_variable_name;
    if (count >= maximum) return msg_too_many_factors;
    factor_entry& factor = table[count];
    std::memcpy(factor.name, tokens.token_text, std::strlen(tokens.token_text) + 1);
    if (int r = next_token()) return r;
    if (!at(kOpen)) return msg_open_paren_expected;
    if (int r = parse_signed_number(factor.levels)) return r;
    // Each level count is below 32,767 in size, so the product stays well
    // inside 32 bits while it is checked at every step.
    levels_product *= factor.levels;
    if (levels_product > kLevelProductLimit || levels_product < -kLevelProductLimit) return overflow_message;
    product = static_cast<int16_t>(levels_product);
    if (!at(kClose)) return msg_close_paren_expected;
    if (int r = next_token()) return r;
    ++count;
  }
  return 0;
}

// The checks that involve several options stand after the option loop, when all of them are known.
// At least one of GROUPS and REPEATED must have been given.
int parse_manova(task_record& task) {
  if (int r = parse_variable_list(task, 0)) return r;
  task_word(task, kManovaVariables) = static_cast<int16_t>(list_length(task.lists[0]));
  if (int r = parse_slash_options(task, option_list{manova_rows})) return r;
  const int variables = task_word(task, kManovaVariables), factors = task_word(task, kManovaFactors),
            product = task_word(task, kManovaProduct);
  if (task_word(task, kManovaGroups) == 0 && factors == 0) return msg_manova_incomplete;
  // ALL (-1) passes only a product of 1.
  if (factors > 0 && product > 0 && variables % product != 0) return msg_manova_incorrect;
  return 0;
}

int parse_canon(task_record& task) {
  if (int r = parse_variable_list(task, 2)) return r;
  return parse_slash_options(task, option_list{canon_rows});
}

int parse_factor(task_record& task) {
  if (int r = parse_variable_list(task, 0)) return r;
  return parse_slash_options(task, option_list{factor_rows});
}

int parse_reliability(task_record& task) {
  if (int r = parse_variable_list(task, 0)) return r;
  return parse_slash_options(task, option_list{reliability_rows});
}

int parse_loglinear(task_record& task) {
  if (!at(kw_input)) return msg_input_expected;
  if (int r = skip_optional_equals()) return r;
  const int16_t input = tokens.token_code;
  if (input != kw_codes && input != kw_rawdata && input != kw_frequencies) return msg_invalid_option;
  task_word(task, kLoglinearInput) = input;
  if (int r = next_token()) return r;
  if (input == kw_codes) {
    if (!at(kw_frequencies)) return msg_frequencies_expected;
    if (int r = parse_variable_value(task_word(task, kLoglinearFrequencies))) return r;
    return loglinear_groups(task, kLoglinearCodesEntries, kLoglinearCodesCodes);
  }
  if (input == kw_rawdata) return loglinear_groups(task, kLoglinearRawEntries, kLoglinearRawCodes);
  if (!at(kw_factors)) return msg_factors_expected;
  if (int r = skip_optional_equals()) return r;
  if (int r = parse_repeated_factors(task, task_word(task, kLoglinearFrequencies), task_word(task, kLoglinearProduct),
                                     kLoglinearFactorsMax, msg_invalid_parameter))
    return r;
  return parse_variable_list(task, 0);
}

int parse_joining(task_record& task) {
  if (int r = parse_variable_list(task, 0)) return r;
  return parse_slash_options(task, option_list{joining_rows});
}

int parse_k_means(task_record& task) {
  if (int r = parse_variable_list(task, 0)) return r;
  return parse_slash_options(task, option_list{k_means_rows});
}

constexpr int kDiscriminantCodesMax = 10;
int parse_discriminant(task_record& task) {
  // Reads the single grouping variable with its codes, at least 2 and at most
  // kDiscriminantCodesMax. keys_discriminant takes it from the first group entry.
  if (int r = steps::keyword_group(kw_groups, msg_groups_expected, task, 2, kDiscriminantCodesMax)) return r;
  if (int r = parse_variable_list(task, 0)) return r;
  return parse_slash_options(task, option_list{discriminant_rows});
}

int parse_mdscaling(task_record& task) {
  // The matrix file is kept in the record's task FILE slot, so a FILE option given earlier would
  // be overwritten; it is refused before anything else is read.
  if (task.file_given) return msg_file_before_mds;
  if (!at(kw_matrix)) return msg_matrix_expected;
  if (int r = skip_optional_equals()) return r;
  if (!at(tok_text)) return msg_file_name_expected;
  // The length is tested before the name is copied into the record, and before the file is tried,
  // so a name that is too long gets its own message.
  if (std::strlen(tokens.token_text) > static_cast<std::size_t>(kNameTextLength)) return msg_file_name_too_long;
  if (!file_can_open(tokens.token_text)) return msg_file_does_not_exist;
  std::memcpy(task.task_file.text, tokens.token_text, std::strlen(tokens.token_text) + 1);
  task.task_file.given = 1;
  if (int r = next_token()) return r;
  // A token after "/" that fits no option ends the options and stays.
  return parse_slash_options(task, option_list{mdscaling_rows, option_order::in_order, kUnknownEndsParse});
}

// ---------------------------------------------------------------- generators

namespace {

// A key and its number, where the number was given (is not 0).
void keys_given_integer(uint8_t key, int16_t value, key_buffer& keys) {
  if (value == 0) return;
  put_key(keys, key);
  keys_integer(value, keys);
}

// The cluster analyses' end: "v" and the variables; with the output on,
// Enter and the output file; one Esc leaves.
void keys_cluster_variables(const task_record& task, key_buffer& keys, generator_call& call) {
  put_key(keys, 'v');
  keys_list(task.lists[0], keys);
  if (output_is_on()) {
    put_key(keys, char_enter);
    keys_output_file(task, keys);
  }
  call.esc_count = 1;
}

// The extension is an untyped block, so this cast holds only for tasks whose parser ran
// parse_repeated_factors. The result is null when no table was made, and the callers test for
// that.
const factor_entry* factors_of(const task_record& task) { return static_cast<const factor_entry*>(task.extension); }

// The group entries' variables typed into one entry, then their codes.
void keys_group_variables(const task_record& task, key_buffer& keys) {
  for (int i = 0; i < task.group_count && i < kGroupEntries; ++i) keys_integer_blank(task.groups[i].variable, keys);
  put_key(keys, char_enter);
}
void keys_group_codes(const task_record& task, key_buffer& keys) {
  for (int i = 0; i < task.group_count && i < kGroupEntries; ++i) keys_code_list(task.groups[i], keys);
}

constexpr keyword_key rotation_keys[] = {
    {kw_varimax, 'a'}, {kw_biquartimax, 'r'}, {kw_equimax, 'i'}, {kw_quartimax, 'u'}};

}  // namespace

void keys_manova(const task_record& task, key_buffer& keys, generator_call& call) {
  put_key(keys, 'v');
  keys_group_variables(task, keys);
  keys_list(task.lists[0], keys);
  if (task.group_count > 0) {
    put_key(keys, 'o');
    keys_group_codes(task, keys);
  }
  if (task.lists[1].kind != list_none) {
    put_key(keys, 'c');
    keys_list(task.lists[1], keys);
  }
  const int factors = task_word(task, kManovaFactors);
  if (factors > 0 && factors_of(task) != nullptr) {
    put_key(keys, 'w');
    keys_integer(static_cast<int16_t>(factors), keys);
    for (int i = 0; i < factors && i < kManovaFactorsMax; ++i) {
      put_key(keys, char_space);
      keys_text(factors_of(task)[i].name, keys);
      keys_integer(factors_of(task)[i].levels, keys);
    }
    put_key(keys, char_enter);
  }
  put_key(keys, char_enter);
  keys_output_file(task, keys);
  const int covariates = task_word(task, kManovaCovariates), product = task_word(task, kManovaProduct);
  if (covariates != 0 && product != 0 && covariates % product == 0) put_key(keys, char_enter);
  if (output_is_on() && task_word(task, kManovaPrint) != 0) {
    put_key(keys, 'd');
    keys_print_choice(task_word(task, kManovaPrint), {"mspc", "ms", "pc"}, keys);
    put_key(keys, char_esc);
  }
  if (output_is_on()) {
    put_key(keys, 'a');
    keys_print_request('x', keys);
  }
  call.esc_count = 2;
}

void keys_canon(const task_record& task, key_buffer& keys, generator_call& call) {
  put_key(keys, 'v');
  keys_joined_lists(task.lists[0], task.lists[1], keys);
  if (task_word(task, kCanonMissing) == kw_meansubst) put_key(keys, 'd');
  put_key(keys, char_enter);
  keys_output_file(task, keys);
  keys_print_choice(task_word(task, kCanonPrint), {"mr", "m", "r"}, keys);
  put_key(keys, char_enter);
  put_key(keys, 'v');
  keys_two_lists(task, keys);
  put_key(keys, char_enter);
  keys_print_requests("rrrewwffffc", keys);
  call.esc_count = 3;
}

void keys_factor(const task_record& task, key_buffer& keys, generator_call& call) {
  const bool factors = task_word(task, kFactorMethod) == kw_factors;
  put_key(keys, 'v');
  keys_list(task.lists[0], keys);
  if (task_word(task, kFactorMissing) == kw_pairwise) put_key(keys, 'd');
  put_key(keys, char_enter);
  keys_output_file(task, keys);
  put_key(keys, char_enter);
  if (task_word(task, kFactorPrint) != 0) {
    put_key(keys, 'r');
    keys_print_choice(task_word(task, kFactorPrint), {"mc", "m", "c"}, keys);
    put_key(keys, char_esc);
  }
  put_key(keys, char_enter);
  if (factors) {
    put_key(keys, 'r');
    keys_print_request('d', keys);
    put_key(keys, char_enter);
    put_key(keys, char_enter);
  } else {
    put_key(keys, 'v');
    put_key(keys, char_enter);
  }
  if (task_word(task, kFactorCount) > 0) {
    put_key(keys, 'k');
    keys_integer(task_word(task, kFactorCount), keys);
  }
  put_keys(keys, "eaebf", 5);
  keys_print_request('d', keys);
  put_key(keys, char_esc);
  put_keys(keys, "ll", 2);
  keys_print_request('t', keys);
  put_key(keys, char_esc);
  put_key(keys, char_esc);
  if (const keyword_key* r = find_keyword_key(rotation_keys, task_word(task, kFactorRotation))) {
    put_key(keys, 'r');
    put_key(keys, static_cast<uint8_t>(r->key));
    put_key(keys, char_enter);
    put_key(keys, char_space);
    if (!factors) put_key(keys, 'l');
    keys_print_request('t', keys);
    if (!factors) {
      put_key(keys, char_esc);
      put_key(keys, char_esc);
    }
    put_key(keys, char_esc);
  }
  call.esc_count = 3;
}

void keys_reliability(const task_record& task, key_buffer& keys, generator_call& call) {
  put_key(keys, 'c');
  if (output_is_on()) put_key(keys, 'x');
  put_key(keys, 'v');
  keys_list(task.lists[0], keys);
  if (task_word(task, kReliabilityMissing) == kw_meansubst) put_key(keys, 'd');
  if (task_word(task, kReliabilityHalves) == 1) {
    put_key(keys, 's');
    keys_list(task.lists[1], keys);
    keys_list(task.lists[2], keys);
  }
  if (output_is_on()) {
    put_key(keys, char_enter);
    keys_output_file(task, keys);
  }
  call.esc_count = 1;
}

void keys_loglinear(const task_record& task, key_buffer& keys, generator_call& call) {
  switch (task_word(task, kLoglinearInput)) {
    case kw_codes:
      put_keys(keys, "iv", 2);
      keys_group_variables(task, keys);
      put_key(keys, 'c');
      keys_group_codes(task, keys);
      put_key(keys, 'f');
      keys_integer(task_word(task, kLoglinearFrequencies), keys);
      break;
    case kw_rawdata:
      put_key(keys, 'v');
      keys_group_variables(task, keys);
      put_key(keys, 'c');
      keys_group_codes(task, keys);
      break;
    case kw_frequencies: {
      put_keys(keys, "iiv", 3);
      keys_list(task.lists[0], keys);
      const int factors = task_word(task, kLoglinearFrequencies);
      put_key(keys, 't');
      keys_integer(static_cast<int16_t>(factors), keys);
      for (int i = 0; factors_of(task) != nullptr && i < factors && i < kLoglinearFactorsMax; ++i) {
        keys_integer(factors_of(task)[i].levels, keys);
        keys_text(factors_of(task)[i].name, keys);
      }
      break;
    }
    default:
      break;
  }
  put_key(keys, char_enter);
  keys_output_file(task, keys);
  if (output_is_on()) put_keys(keys, "o\r\r\r", 4);
  keys_print_requests("aa", keys);
  put_keys(keys, "b\r\rm\r", 5);
  if (output_is_on()) put_keys(keys, "my", 2);
  if (plot_to_printer(task)) put_key(keys, '1');
  call.esc_count = 3;
}

void keys_joining(const task_record& task, key_buffer& keys, generator_call& call) {
  if (output_is_on()) put_key(keys, 'x');
  keys_times('s', task_word(task, kJoiningDistance) - 1, keys);
  keys_given_integer('p', task_word(task, kJoiningPower), keys);
  keys_given_integer('r', task_word(task, kJoiningPowerR), keys);
  keys_times('a', task_word(task, kJoiningLinkage) - 1, keys);
  if (task_word(task, kJoiningMissing) == kw_meansubst) put_key(keys, 'd');
  if (task_word(task, kJoiningCluster) == kw_cases) put_key(keys, 'c');
  keys_cluster_variables(task, keys, call);
}

void keys_k_means(const task_record& task, key_buffer& keys, generator_call& call) {
  put_keys(keys, "mm", 2);
  if (output_is_on()) put_key(keys, 'x');
  if (task_word(task, kKmeansCluster) == kw_cases) put_key(keys, 'c');
  keys_given_integer('n', task_word(task, kKmeansNcluster), keys);
  keys_given_integer('t', task_word(task, kKmeansIterations), keys);
  if (task_word(task, kKmeansMissing) == kw_meansubst) put_key(keys, 'd');
  keys_cluster_variables(task, keys, call);
}

void keys_discriminant(const task_record& task, key_buffer& keys, generator_call& call) {
  const group_entry& group = task.groups[0];
  const bool standard = task_word(task, kDiscMethod) == kw_standard;
  put_key(keys, 'v');
  keys_integer(group.variable, keys);
  keys_list(task.lists[0], keys);
  put_key(keys, 'c');
  keys_code_list(group, keys);
  if (task_word(task, kDiscMissing) == kw_meansubst) put_key(keys, 'm');
  put_key(keys, char_enter);
  keys_output_file(task, keys);
  if (task_word(task, kDiscPrint) != 0 && output_is_on()) {
    put_key(keys, 'c');
    keys_print_choice(task_word(task, kDiscPrint), {"mspc", "ms", "pc"}, keys);
    put_key(keys, char_esc);
  }
  keys_stepwise(task_word(task, kDiscMethod), task_word(task, kDiscFlags), task.reals, task_word(task, kDiscMaxsteps),
                keys);
  put_key(keys, char_enter);
  if (output_is_on()) {
    keys_print_requests(standard ? "iddd" : "s", keys);
    if (code_count(group) > 2 && list_length(task.lists[0]) > 1) {
      put_key(keys, 'c');
      keys_print_requests("cffrm", keys);
      put_key(keys, char_esc);
    }
    keys_print_request('f', keys);
    if (standard) {
      put_key(keys, 'm');
      if (task_word(task, kDiscFlags) & kDiscPriorEqual) put_key(keys, 'p');
      put_key(keys, char_enter);
      put_key(keys, 'p');
      put_key(keys, char_enter);
      put_key(keys, char_esc);
    }
  }
  call.esc_count = 3;
}

void keys_mdscaling(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_extended(scan_f1, keys);
  keys_text(task.task_file.text, keys);
  if (task_word(task, kMdsVars) == 1) {
    put_key(keys, 'c');
    keys_list(task.lists[0], keys);
  }
  const int dimensions = task_word(task, kMdsDimensions);
  if (dimensions != 0) {
    put_key(keys, 'd');
    keys_integer(static_cast<int16_t>(dimensions), keys);
  }
  if (task_word(task, kMdsIterations) != 0) {
    put_key(keys, 'i');
    put_key(keys, char_enter);
    keys_integer(task_word(task, kMdsIterations), keys);
  }
  put_key(keys, char_enter);
  keys_output_file(task, keys);
  if (output_is_on()) {
    put_key(keys, 'p');
    put_key(keys, char_enter);
  }
  put_key(keys, char_esc);
  put_key(keys, char_space);
  if (output_is_on() && task.plot != 0) {
    put_key(keys, 'p');
    keys_extended(scan_right, keys);
    put_key(keys, char_space);
    put_key(keys, 'p');
    put_key(keys, char_esc);
    put_key(keys, 'd');
    put_key(keys, char_space);
    put_key(keys, 'p');
    put_key(keys, char_enter);
    put_key(keys, char_esc);
    put_key(keys, 'p');
    keys_extended(scan_left, keys);
    put_key(keys, char_space);
    // One plot for each pair of dimensions; the parser keeps n below 100.
    const int pairs = dimensions < 2 ? 1 : dimensions * (dimensions - 1) / 2;
    for (int i = 0; i < pairs; ++i) put_keys(keys, "\r\r\r*\x1b", 5);
    put_key(keys, char_esc);
  }
  call.esc_count = 3;
}

}  // namespace qor
