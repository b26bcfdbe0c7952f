#include "qpl/tasks/regression.h"

#include "qpl/args.h"
#include "qpl/executor.h"
#include "qpl/keywords.h"
#include "qpl/tasks/options.h"
#include "qpl/tasks/shared.h"
#include "qpl/tasks/steps.h"
#include "qpl/tokens.h"
#include "qpl/verifier.h"

namespace qor {

namespace {

// REGRESSION's words.
constexpr int kRegMethod = 1, kRegStepwise = 2, kRegMaxsteps = 3, kRegIntercept = 4, kRegResidual = 5,
              kRegMissing = 6, kRegPrint = 7;
// LOGIT's, PROBIT's and NONLINEAR's.
constexpr int kEstFlags = 1, kEstDependent = 2, kEstCounts = 3, kEstIterations = 4, kEstMethod = 5,
              kEstParameters = 6;
// LAGS'.
constexpr int kLagsDependent = 1, kLagsIndependent = 2, kLagsLag = 3, kLagsMethod = 4, kLagsAlmon = 5,
              kLagsPrintMeans = 6;

}  // namespace

// ---------------------------------------------------------------- parsers

namespace {

constexpr int16_t yes_no[] = {kw_yes, kw_no, 0};
// keys_print_choice tests for these same three words; a word added only here would be accepted by
// the parser and type no request.
constexpr int16_t print_values[] = {kw_all, kw_means, kw_correlation, 0};
// Each code has its key in estimation_methods below. A method added only here would parse, but
// keys_estimation_options would find no match and type nothing for it.
constexpr int16_t estimation_methods_codes[] = {kw_quasinewton, kw_simplex, kw_hookejeeves, kw_rosenbrock, 0};

// REGRESSION's VARS: [=] a list into list 3, read without the expect-variable
// flag (a variable whose name is a keyword cannot be named in it).
int read_regression_vars(task_record& task, const option_row&) {
  if (int r = skip_optional_equals()) return r;
  return parse_list(task.lists[2]);
}

// METHOD [=] STANDARD, or FORWARD or BACKWARD with their limits.
int read_regression_method(task_record& task, const option_row&) {
  if (int r = skip_optional_equals()) return r;
  // The code is stored before it is checked, so a word that is no method is left in the record
  // when the error returns.
  task_word(task, kRegMethod) = static_cast<int16_t>(tokens.token_code);
  // Clearing the word drops any flag already in it, so TOLERANCE, which adds its flag 8 to the
  // same word, has to be read after METHOD; its row stands later in the table.
  task_word(task, kRegStepwise) = 0;
  if (at(kw_standard)) return next_token();
  if (!at(kw_forward) && !at(kw_backward)) return msg_invalid_option;
  if (int r = next_token()) return r;
  return parse_stepwise_limits(task);
}

// A row's .into counts from 1: TOLERANCE's 3 is task.reals[2], beside FIN and FOUT in the first
// two. The row for missing values stores the code of whichever of its three keywords was met,
// which keys_regression compares later.
constexpr option_row regression_rows[] = {
    {.keywords = {kw_variables}, .reader = read_regression_vars},
    {.keywords = {kw_method}, .reader = read_regression_method},
    {.keywords = {kw_intercept}, .reader = read_choice, .into = kRegIntercept, .choices = yes_no},
    {.keywords = {kw_tolerance}, .word = kRegStepwise, .value = step_tolerance, .reader = read_real, .into = 3,
     .flags = opt_add},
    {.keywords = {kw_residual}, .reader = read_choice, .into = kRegResidual, .choices = yes_no},
    {.keywords = {kw_casewise, kw_pairwise, kw_meansubst}, .word = kRegMissing, .value = kKeywordCode},
    {.keywords = {kw_print}, .reader = read_choice, .into = kRegPrint, .choices = print_values},
};
static_assert(option_rows_valid(regression_rows));
constexpr option_list regression_options{regression_rows};

// LOSS [=] LEASTSQUARES or MAXLIKELIHOOD (the flag 1).
int read_loss_method(task_record& task, const option_row&) {
  if (int r = skip_optional_equals()) return r;
  // LEASTSQUARES sets nothing, being the case without the flag. The OR keeps what other options
  // have put into the same word.
  if (at(kw_maxlikelihood))
    task_word(task, kEstFlags) = static_cast<int16_t>(task_word(task, kEstFlags) | est_maxlikelihood);
  else if (!at(kw_leastsquares))
    return msg_invalid_option;
  return next_token();
}

// CASEWISE, or MEANSUBST (the flag 2).
int read_estimation_missing(task_record& task, const option_row&) {
  // Both keywords reach this reader, and the token still current tells them apart; CASEWISE leaves
  // the flags as they are.
  if (at(kw_meansubst)) task_word(task, kEstFlags) = static_cast<int16_t>(task_word(task, kEstFlags) | est_meansubst);
  return next_token();
}

// NPAR [=] n: the START and STEP blocks hold n reals each.
int read_npar(task_record& task, const option_row&) {
  // A reference to task word 6, so the number is in the record before its range is tested: 301 is
  // stored and then refused, 300 passes.
  int16_t& npar = task_word(task, kEstParameters);
  if (int r = parse_signed_number(npar)) return r;
  return npar >= 1 && npar <= kNparLimit ? 0 : static_cast<int>(msg_invalid_parameter);
}

// START or STEP [=] ( values ): one real per parameter, into the block.
int read_parameter_values(task_record& task, void*& block) {
  // The count must be known before START or STEP is read. NONLINEAR takes it from NPAR; LOGIT and
  // PROBIT derive it from their list, where ALL gives 0 and so is refused here.
  const int parameters = task_word(task, kEstParameters);
  if (parameters <= 0) return msg_npar_not_defined;
  return parse_real_list(block, parameters);
}
int read_start(task_record& task, const option_row&) { return read_parameter_values(task, task.extension); }
int read_step(task_record& task, const option_row&) { return read_parameter_values(task, task.extension2); }

// NONLINEAR's LOSS [=] text, in the task FILE slot.
int read_loss_function(task_record& task, const option_row&) { return parse_text_argument(task.task_file); }

// The options every estimation task has, before and after NONLINEAR's NPAR.
constexpr option_row estimation_rows[] = {
    {.keywords = {kw_casewise, kw_meansubst}, .reader = read_estimation_missing},
    {.keywords = {kw_print}, .word = kEstFlags, .value = est_print_means, .reader = read_print_means, .flags = opt_add},
    {.keywords = {kw_iterations}, .reader = read_integer, .into = kEstIterations},
    {.keywords = {kw_converg}, .word = kEstFlags, .value = est_converg, .reader = read_real, .into = 1,
     .flags = opt_add},
    {.keywords = {kw_method}, .reader = read_choice, .into = kEstMethod, .choices = estimation_methods_codes},
};
constexpr option_row npar_rows[] = {{.keywords = {kw_npar}, .reader = read_npar}};
constexpr option_row parameter_rows[] = {
    {.keywords = {kw_start}, .word = kEstFlags, .value = est_start, .reader = read_start, .flags = opt_add},
    {.keywords = {kw_step}, .word = kEstFlags, .value = est_step, .reader = read_step, .flags = opt_add},
    {.keywords = {kw_plot}, .word = kEstFlags, .value = est_plot, .flags = opt_add},
};
constexpr option_row logit_lead_rows[] = {
    {.keywords = {kw_loss}, .reader = read_loss_method},
    {.keywords = {kw_counts}, .reader = read_variable, .into = kEstCounts},
};
constexpr option_row nonlinear_lead_rows[] = {{.keywords = {kw_loss}, .reader = read_loss_function}};
static_assert(option_rows_valid(estimation_rows) && option_rows_valid(npar_rows) &&
              option_rows_valid(parameter_rows) && option_rows_valid(logit_lead_rows) &&
              option_rows_valid(nonlinear_lead_rows));

constexpr auto logit_rows = join_rows(logit_lead_rows, estimation_rows, parameter_rows);
// The NPAR row goes in ahead of parameter_rows because START and STEP need its count. LOGIT's
// table has no such row, as its parser sets the count itself.
constexpr auto nonlinear_rows = join_rows(nonlinear_lead_rows, estimation_rows, npar_rows, parameter_rows);
constexpr option_list logit_options{logit_rows};
constexpr option_list nonlinear_options{nonlinear_rows};

// METHOD [=] UNCONSTRAINED, or ALMON [=] n.
int read_lags_method(task_record& task, const option_row&) {
  if (int r = skip_optional_equals()) return r;
  // Stored for both words, since keys_lags later compares it with the code of ALMON to decide on
  // the extra keys. UNCONSTRAINED leaves the ALMON number in word 5 untouched.
  task_word(task, kLagsMethod) = static_cast<int16_t>(tokens.token_code);
  if (at(kw_unconstrained)) return next_token();
  if (!at(kw_almon)) return msg_invalid_option;
  return parse_signed_number(task_word(task, kLagsAlmon));
}

// A "/" after PRINT MEANS, the last option, is stepped over.
constexpr option_row lags_rows[] = {
    {.keywords = {kw_lag}, .reader = read_integer, .into = kLagsLag},
    {.keywords = {kw_method}, .reader = read_lags_method},
    {.keywords = {kw_print}, .word = kLagsPrintMeans, .value = 1, .reader = read_print_means},
};
static_assert(option_rows_valid(lags_rows));
constexpr option_list lags_options{lags_rows, option_order::in_order, msg_invalid_option, true};

}  // namespace

int parse_regression(task_record& task) {
  if (int r = steps::keyword_list(kw_dependent, msg_dependent_expected, task.lists[0])) return r;
  if (int r = steps::keyword_list(kw_independent, msg_independent_expected, task.lists[1])) return r;
  return parse_slash_options(task, regression_options);
}

// The choice rests on the task code already in the record, so that must be set before the call. It
// decides whether LOSS is read as a keyword or as a text, and whether NPAR and COUNTS are known.
int parse_estimation_options(task_record& task) {
  return parse_slash_options(task, task.task_code == kw_nonlinear ? nonlinear_options : logit_options);
}

int parse_logit_probit(task_record& task) {
  if (int r = steps::keyword_list(kw_independent, msg_independent_expected, task.lists[0])) return r;
  if (int r = steps::keyword_variable(kw_dependent, msg_dependent_expected, task_word(task, kEstDependent))) return r;
  // A list of k variables gives k + 1 parameters; ALL (length -1) none.
  task_word(task, kEstParameters) = static_cast<int16_t>(list_length(task.lists[0]) + 1);
  return parse_estimation_options(task);
}

// The function text is kept in the SAVEAS slot, where keys_nonlinear picks it up; the number of
// parameters stays unset until NPAR is read among the options.
int parse_nonlinear(task_record& task) {
  // The message table names no FUNCTION: its place takes the one of LOGIT's
  // first keyword.
  if (!at(kw_function)) return msg_independent_expected;
  if (int r = parse_text_argument(task.saveas)) return r;
  return parse_estimation_options(task);
}

// Takes one variable for each keyword, not a list, and stores it in a task word; both are required
// before the slash options.
int parse_lags(task_record& task) {
  if (int r = steps::keyword_variable(kw_dependent, msg_dependent_expected, task_word(task, kLagsDependent))) return r;
  if (int r = steps::keyword_variable(kw_independent, msg_independent_expected, task_word(task, kLagsIndependent)))
    return r;
  return parse_slash_options(task, lags_options);
}

// ---------------------------------------------------------------- generators

namespace {

// The keys of the estimation methods.
constexpr keyword_key estimation_methods[] = {
    {kw_quasinewton, '1'}, {kw_simplex, '3'}, {kw_hookejeeves, '5'}, {kw_rosenbrock, '7'}};

}  // namespace

void keys_regression(const task_record& task, key_buffer& keys, generator_call& call) {
  const int16_t missing = task_word(task, kRegMissing);
  if (missing == kw_pairwise) {
    put_key(keys, 'd');
    put_key(keys, 'd');
  } else if (missing == kw_meansubst) {
    put_key(keys, 'd');
  }
  put_key(keys, 'v');
  if (task.lists[2].kind != list_none)
    keys_list(task.lists[2], keys);
  else
    keys_joined_lists(task.lists[0], task.lists[1], keys);
  put_key(keys, char_enter);
  keys_output_file(task, keys);
  keys_print_choice(task_word(task, kRegPrint), {"mr", "m", "r"}, keys);
  put_key(keys, char_enter);
  keys_stepwise(task_word(task, kRegMethod), task_word(task, kRegStepwise), task.reals, task_word(task, kRegMaxsteps),
                keys);
  if (task_word(task, kRegIntercept) == kw_no) put_key(keys, 'i');
  if (task_word(task, kRegStepwise) & step_tolerance) {
    put_key(keys, 't');
    keys_real(task.reals[2], keys);
  }
  put_key(keys, 'v');
  keys_two_lists(task, keys);
  const bool residual = task_word(task, kRegResidual) == kw_yes;
  if (output_is_on()) {
    put_key(keys, 'x');
    if (residual) put_key(keys, 's');
    put_key(keys, char_enter);
    call.esc_count = 2;
  } else {
    put_key(keys, char_enter);
    if (residual) put_key(keys, char_enter);
    call.esc_count = 3;
  }
}

void keys_estimation_model(const task_record& task, key_buffer& keys) {
  put_key(keys, 'v');
  keys_list(task.lists[0], keys);
  put_key(keys, 'p');
  keys_integer(task_word(task, kEstDependent), keys);
  if (task_word(task, kEstCounts) != 0) {
    put_key(keys, 'i');
    put_key(keys, 'c');
    keys_integer(task_word(task, kEstCounts), keys);
  }
  if (task_word(task, kEstFlags) & est_maxlikelihood) put_key(keys, 'l');
}

void keys_estimation_options(const task_record& task, key_buffer& keys) {
  const int16_t flags = task_word(task, kEstFlags);
  const int parameters = task_word(task, kEstParameters);
  if (flags & est_meansubst) put_key(keys, 'd');
  put_key(keys, char_enter);
  keys_output_file(task, keys);
  if (flags & est_print_means) keys_print_request('m', keys);
  if (task_word(task, kEstIterations) != 0) {
    put_key(keys, 'i');
    keys_integer(task_word(task, kEstIterations), keys);
  }
  if (flags & est_converg) {
    put_key(keys, 'c');
    keys_real(task.reals[0], keys);
  }
  if (const keyword_key* m = find_keyword_key(estimation_methods, task_word(task, kEstMethod))) {
    put_key(keys, 'e');
    put_key(keys, static_cast<uint8_t>(m->key));
    put_key(keys, char_enter);
  }
  if (flags & est_start) {
    put_keys(keys, "snn", 3);
    keys_real_list(static_cast<const double*>(task.extension), parameters, keys);
    put_key(keys, char_enter);
  }
  if (flags & est_step) {
    put_keys(keys, "pnn", 3);
    keys_real_list(static_cast<const double*>(task.extension2), parameters, keys);
    put_key(keys, char_enter);
  }
  put_key(keys, char_enter);
  put_key(keys, char_space);
  keys_print_request('p', keys);
  keys_print_request('c', keys);
  keys_print_request('c', keys);
  if (plot_to_printer(task) && (flags & est_plot)) put_keys(keys, "124", 3);
}

void keys_logit(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_estimation_model(task, keys);
  keys_estimation_options(task, keys);
  call.esc_count = 2;
}

// One m ahead of LOGIT's keys selects this model; LOGIT itself types none and NONLINEAR two.
void keys_probit(const task_record& task, key_buffer& keys, generator_call& call) {
  put_key(keys, 'm');
  keys_logit(task, keys, call);
}

void keys_nonlinear(const task_record& task, key_buffer& keys, generator_call& call) {
  put_keys(keys, "mmf", 3);
  keys_text(task.saveas.text, keys);
  put_key(keys, 'y');
  if (task.task_file.given) {
    keys_text(task.task_file.text, keys);
  } else {
    put_key(keys, char_enter);
    put_key(keys, char_enter);
  }
  put_key(keys, 'y');
  keys_estimation_options(task, keys);
  call.esc_count = 2;
}

void keys_lags(const task_record& task, key_buffer& keys, generator_call& call) {
  const bool almon = task_word(task, kLagsMethod) == kw_almon;
  put_key(keys, 'v');
  keys_integer(task_word(task, kLagsDependent), keys);
  keys_integer(task_word(task, kLagsIndependent), keys);
  if (task_word(task, kLagsLag) != 0) {
    put_key(keys, 'l');
    keys_integer(task_word(task, kLagsLag), keys);
  }
  if (almon) {
    put_key(keys, 'm');
    put_key(keys, 'p');
    keys_integer(task_word(task, kLagsAlmon), keys);
  }
  put_key(keys, char_enter);
  keys_output_file(task, keys);
  if (task_word(task, kLagsPrintMeans) == 1) keys_print_request('d', keys);
  keys_print_request('r', keys);
  keys_print_request('v', keys);
  if (almon) keys_print_request('a', keys);
  call.esc_count = 2;
}

}  // namespace qor
