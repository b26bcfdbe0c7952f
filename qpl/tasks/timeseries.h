// The time-series tasks (AUTOCORR, PAUTOCORR, LAGCORR, PLAGCORR, FOURIER and
// ARIMA, module letter "s") and the quality-control charts (X_RCHART,
// X_SCHART, X_VCHART, C_CHART, U_CHART, NP_CHART, P_CHART, letter "q").
//
// Fields of the task record they fill:
//   AUTOCORR, PAUTOCORR, FOURIER   word 1 the variable, word 3 MDGAP, word 4
//                                  LAG (FOURIER: the code of OFF or AUTO)
//   LAGCORR, PLAGCORR              word 1 the X variable, word 2 the second
//                                  variable, words 3 and 4 as above
//   ARIMA                          word 1 flags (1 LAMBDA, 2 differencing),
//                                  word 2 the variable, words 3..7 MDGAP,
//                                  SEASON, BACKCAST, ITERATIONS, FORECAST,
//                                  reals 1 and 2 LAMBDA and M; the lag and
//                                  order values in an extension block of
//                                  their own (arima_orders), never in the
//                                  variable lists
//   the X charts                   group 1 the SAMPLES variable and codes,
//                                  word 1 the MEASURES variable
//   C_CHART                        word 1 the DEFECTS variable
//   U_CHART, NP_CHART, P_CHART     word 1 DEFECTS, word 2 SAMPLESIZE
//   every chart                    word 3 the limit flags, each with its real:
//                                  1 AVERAGE (real 1), 2 SIGMA (2), 4 X_UCL or
//                                  UCL (3), 8 R_UCL, S_UCL, V_UCL or LCL (4),
//                                  16 X_LCL (5), 32 R_LCL, S_LCL or V_LCL (6)
#pragma once

#include <cstdint>

#include "qpl/tasks.h"

namespace qor {

// ARIMA's differencing and model orders.
struct arima_orders {
  int16_t lag1, d1, lag2, d2;
  int16_t p, ps, q, qs;
};

// The chart kinds of the limit options.
enum chart_kind : int { chart_x = 1, chart_c = 2, chart_u_np_p = 3 };

int parse_time_series(task_record& task);
int parse_arima(task_record& task);
int parse_x_charts(task_record& task);
int parse_c_chart(task_record& task);
int parse_u_np_p_charts(task_record& task);
// The limits from the "/" before the first (without a "/" there are none).
int parse_chart_limits(int kind, task_record& task);

void keys_time_series(const task_record& task, key_buffer& keys, generator_call& call);
void keys_arima(const task_record& task, key_buffer& keys, generator_call& call);
void keys_x_charts(const task_record& task, key_buffer& keys, generator_call& call);
void keys_c_chart(const task_record& task, key_buffer& keys, generator_call& call);
void keys_u_np_p_charts(const task_record& task, key_buffer& keys, generator_call& call);
void keys_chart_limits(int kind, const task_record& task, key_buffer& keys);

}  // namespace qor
