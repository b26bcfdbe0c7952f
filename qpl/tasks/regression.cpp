#include "qpl/tasks/regression.h"

#include "qpl/args.h"
#include "qpl/executor.h"
#include "qpl/keywords.h"
#include "qpl/tasks/shared_keys.h"

namespace qor {

// ---------------------------------------------------------------- generators

namespace {

constexpr uint8_t kSpace = ' ';

int16_t word(const task_record& task, int n) { return task.task_words[n - 1]; }

void keys_list(const list_descriptor& list, key_buffer& keys) {
  keys_variable_list(list.kind, list.items, list.count, keys);
}

// REGRESSION's words.
constexpr int kRegMethod = 1, kRegStepwise = 2, kRegMaxsteps = 3, kRegIntercept = 4, kRegResidual = 5,
              kRegMissing = 6, kRegPrint = 7;
// LOGIT's, PROBIT's and NONLINEAR's.
constexpr int kEstFlags = 1, kEstDependent = 2, kEstCounts = 3, kEstIterations = 4, kEstMethod = 5,
              kEstParameters = 6;
// LAGS'.
constexpr int kLagsDependent = 1, kLagsIndependent = 2, kLagsLag = 3, kLagsMethod = 4, kLagsAlmon = 5,
              kLagsPrintMeans = 6;

// The keys of the estimation methods.
struct method_key {
  int16_t keyword;
  char key;
};
constexpr method_key estimation_methods[] = {
    {kw_quasinewton, '1'}, {kw_simplex, '3'}, {kw_hookejeeves, '5'}, {kw_rosenbrock, '7'}};

}  // namespace

void keys_regression(const task_record& task, key_buffer& keys, generator_call& call) {
  const int16_t missing = word(task, kRegMissing);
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
  put_key(keys, kKeyEnter);
  keys_output_file(task, keys);
  keys_print_choice(word(task, kRegPrint), {"mr", "m", "r"}, keys);
  put_key(keys, kKeyEnter);
  keys_stepwise(word(task, kRegMethod), word(task, kRegStepwise), task.reals, word(task, kRegMaxsteps), keys);
  if (word(task, kRegIntercept) == kw_no) put_key(keys, 'i');
  if (word(task, kRegStepwise) & step_tolerance) {
    put_key(keys, 't');
    keys_real(task.reals[2], keys);
  }
  put_key(keys, 'v');
  keys_two_lists(task, keys);
  const bool residual = word(task, kRegResidual) == kw_yes;
  if (output_is_on()) {
    put_key(keys, 'x');
    if (residual) put_key(keys, 's');
    put_key(keys, kKeyEnter);
    call.esc_count = 2;
  } else {
    put_key(keys, kKeyEnter);
    if (residual) put_key(keys, kKeyEnter);
    call.esc_count = 3;
  }
}

void keys_estimation_model(const task_record& task, key_buffer& keys) {
  put_key(keys, 'v');
  keys_list(task.lists[0], keys);
  put_key(keys, 'p');
  keys_integer(word(task, kEstDependent), keys);
  if (word(task, kEstCounts) != 0) {
    put_key(keys, 'i');
    put_key(keys, 'c');
    keys_integer(word(task, kEstCounts), keys);
  }
  if (word(task, kEstFlags) & est_maxlikelihood) put_key(keys, 'l');
}

void keys_estimation_options(const task_record& task, key_buffer& keys) {
  const int16_t flags = word(task, kEstFlags);
  const int parameters = word(task, kEstParameters);
  if (flags & est_meansubst) put_key(keys, 'd');
  put_key(keys, kKeyEnter);
  keys_output_file(task, keys);
  if (flags & est_print_means) keys_print_request('m', keys);
  if (word(task, kEstIterations) != 0) {
    put_key(keys, 'i');
    keys_integer(word(task, kEstIterations), keys);
  }
  if (flags & est_converg) {
    put_key(keys, 'c');
    keys_real(task.reals[0], keys);
  }
  for (const method_key& m : estimation_methods) {
    if (word(task, kEstMethod) != m.keyword) continue;
    put_key(keys, 'e');
    put_key(keys, static_cast<uint8_t>(m.key));
    put_key(keys, kKeyEnter);
  }
  if (flags & est_start) {
    put_keys(keys, "snn", 3);
    keys_real_list(static_cast<const double*>(task.extension), parameters, keys);
    put_key(keys, kKeyEnter);
  }
  if (flags & est_step) {
    put_keys(keys, "pnn", 3);
    keys_real_list(static_cast<const double*>(task.extension2), parameters, keys);
    put_key(keys, kKeyEnter);
  }
  put_key(keys, kKeyEnter);
  put_key(keys, kSpace);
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
    put_key(keys, kKeyEnter);
    put_key(keys, kKeyEnter);
  }
  put_key(keys, 'y');
  keys_estimation_options(task, keys);
  call.esc_count = 2;
}

void keys_lags(const task_record& task, key_buffer& keys, generator_call& call) {
  const bool almon = word(task, kLagsMethod) == kw_almon;
  put_key(keys, 'v');
  keys_integer(word(task, kLagsDependent), keys);
  keys_integer(word(task, kLagsIndependent), keys);
  if (word(task, kLagsLag) != 0) {
    put_key(keys, 'l');
    keys_integer(word(task, kLagsLag), keys);
  }
  if (almon) {
    put_key(keys, 'm');
    put_key(keys, 'p');
    keys_integer(word(task, kLagsAlmon), keys);
  }
  put_key(keys, kKeyEnter);
  keys_output_file(task, keys);
  if (word(task, kLagsPrintMeans) == 1) keys_print_request('d', keys);
  keys_print_request('r', keys);
  keys_print_request('v', keys);
  if (almon) keys_print_request('a', keys);
  call.esc_count = 2;
}

}  // namespace qor
