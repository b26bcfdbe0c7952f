// Regression, estimation and lags: REGRESSION (module "r"), the estimation
// tasks LOGIT, PROBIT and NONLINEAR (module "o") and LAGS (module "h").
// Each parser is entered with the token after the task keyword current and
// leaves current the first token it did not use; each generator appends the
// module's keys and sets the number of Esc keys that lead back.
//
// Fields of the task record they fill ("code of": the keyword's code):
//   REGRESSION  list 1 DEPENDENT, list 2 INDEPENDENT, list 3 VARS;
//               word 1 code of the METHOD value; word 2 stepwise flags
//               (1 FIN, 2 FOUT, 4 MAXSTEPS, 8 TOLERANCE); word 3 MAXSTEPS;
//               word 4, 5 code of YES or NO for INTERCEPT, RESIDUAL;
//               word 6 code of CASEWISE, PAIRWISE or MEANSUBST; word 7 code
//               of the PRINT value; reals 1..3 FIN, FOUT, TOLERANCE
//   LOGIT, PROBIT
//               list 1 INDEPENDENT; word 1 estimation flags; word 2
//               DEPENDENT; word 3 COUNTS (0 none); word 4 ITERATIONS; word 5
//               code of the METHOD value; word 6 parameters (list 1's
//               length + 1); real 1 CONVERG; extension blocks START, STEP
//   NONLINEAR   word 1 estimation flags; word 4, 5 as LOGIT; word 6 NPAR;
//               real 1 CONVERG; extension blocks START, STEP; the SAVEAS
//               slot the FUNCTION text, the task FILE slot the LOSS text
//   LAGS        word 1 DEPENDENT, word 2 INDEPENDENT; word 3 LAG; word 4
//               code of the METHOD value; word 5 ALMON; word 6 1 for PRINT
//               MEANS
#pragma once

#include "qpl/tasks.h"

namespace qor {

// Estimation flags (task word 1 of LOGIT, PROBIT and NONLINEAR).
enum estimation_flag : int16_t {
  est_maxlikelihood = 1,
  est_meansubst = 2,
  est_print_means = 4,
  est_start = 8,
  est_step = 16,
  est_plot = 32,
  est_converg = 64,
};

// START and STEP hold one real per parameter; NONLINEAR's NPAR is bounded
// by the largest list a task may name.
constexpr int kNparLimit = 300;

int parse_regression(task_record& task);
int parse_logit_probit(task_record& task);
int parse_nonlinear(task_record& task);
int parse_lags(task_record& task);
// The options that the three estimation tasks share, from the first one.
int parse_estimation_options(task_record& task);

void keys_regression(const task_record& task, key_buffer& keys, generator_call& call);
void keys_logit(const task_record& task, key_buffer& keys, generator_call& call);
void keys_probit(const task_record& task, key_buffer& keys, generator_call& call);
void keys_nonlinear(const task_record& task, key_buffer& keys, generator_call& call);
void keys_lags(const task_record& task, key_buffer& keys, generator_call& call);
// The key parts the estimation tasks share.
void keys_estimation_model(const task_record& task, key_buffer& keys);
void keys_estimation_options(const task_record& task, key_buffer& keys);

}  // namespace qor
