#include "qpl/tasks/timeseries.h"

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

// Members of the time-series family, as the task table numbers them.
enum series_member : int { series_autocorr = 1, series_pautocorr, series_lagcorr, series_plagcorr, series_fourier };


// Bounds on the code list after SAMPLES for the X charts; keyword_group accepts ALL as well.
constexpr int kSampleCodesMin = 2;
constexpr int kSampleCodesMax = 20;

// ---------------------------------------------------------------- time series

constexpr option_row series_rows[] = {
    {.keywords = {kw_mdgap}, .reader = read_integer, .into = 3},
    {.keywords = {kw_lag}, .reader = read_integer, .into = 4},
};
// DANIEL's value is kept as its keyword code, and keys_time_series acts on AUTO alone, so OFF has
// the same effect as leaving DANIEL out. The closing 0 ends the list.
constexpr int16_t daniel_choices[] = {kw_off, kw_auto, 0};
constexpr option_row fourier_rows[] = {
    {.keywords = {kw_mdgap}, .reader = read_integer, .into = 3},
    {.keywords = {kw_daniel}, .reader = read_choice, .into = 4, .choices = daniel_choices},
};
static_assert(option_rows_valid(series_rows) && option_rows_valid(fourier_rows));
// Both option lists put MDGAP in word 3, but word 4 is LAG in one and the DANIEL choice in the
// other, so it can be read only with the family number known.
constexpr option_list series_options{series_rows};
constexpr option_list fourier_options{fourier_rows};

// ---------------------------------------------------------------- ARIMA

arima_orders& orders_of(task_record& task) { return *static_cast<arima_orders*>(task.extension); }

// keyword n, the keyword required (else `message`).
int ordered_integer(int keyword, int message, int16_t& out) {
  if (!at(keyword)) return message;
  return parse_signed_number(out);
}

// Bits of word 1 for ARIMA. The parser adds each at most once, so adding gives the same result as
// a bitwise or: both parts present make 3.
constexpr int16_t kArimaLambda = 1;
constexpr int16_t kArimaDifferencing = 2;

// SEASON, BACKCAST, ITERATIONS, FORECAST, in that order.
constexpr option_row arima_rows[] = {
    {.keywords = {kw_season}, .reader = read_integer, .into = 4},
    {.keywords = {kw_backcast}, .reader = read_integer, .into = 5},
    {.keywords = {kw_iterations}, .reader = read_integer, .into = 6},
    {.keywords = {kw_forecast}, .reader = read_integer, .into = 7},
};
// The rows run from word 4 to word 7 because words 1 to 3 already hold the flags, the variable and
// MDGAP.
static_assert(option_rows_valid(arima_rows));
constexpr option_list arima_options{arima_rows};

// ---------------------------------------------------------------- chart limits

// The flags of the limits in task word 3 and the real each one fills.
enum limit_flag : int16_t {
  // Each value is a separate bit because the rows add them up. X_UCL with R_LCL gives 4 + 32 = 36,
  // and keys_chart_limits then sends reals 3 and 6.
  limit_average = 1,
  limit_sigma = 2,
  limit_upper = 4,         // X_UCL, UCL
  limit_second_upper = 8,  // R_UCL, S_UCL, V_UCL; LCL of the C, U, NP and P charts
  limit_lower = 16,        // X_LCL
  limit_second_lower = 32, // R_LCL, S_LCL, V_LCL
};

// A limit: its flag added to task word 3, its real read into `into`.
constexpr option_row limit(int16_t keyword, int16_t flag, int8_t real, uint8_t more = 0) {
  // `more` lets a row carry extra option flags beside opt_add. The cast is needed because the
  // bitwise or yields an int, which braces would not narrow.
  return {.keywords = {keyword}, .word = 3, .value = flag, .reader = read_real, .into = real,
          .flags = static_cast<uint8_t>(opt_add | more)};
}
// Three spellings of one limit share a flag and a real, so the record does not show which of them
// was written.
constexpr option_row limit3(int16_t a, int16_t b, int16_t c, int16_t flag, int8_t real) {
  option_row row = limit(a, flag, real);
  row.keywords[1] = b;
  row.keywords[2] = c;
  return row;
}

// The last argument is the real's number counted from 1. It does not follow the flag order: the
// second upper limit uses real 4, the lower limit real 5.
constexpr option_row x_chart_rows[] = {
    limit(kw_average, limit_average, 1),
    limit(kw_sigma, limit_sigma, 2),
    limit(kw_x_ucl, limit_upper, 3),
    limit(kw_x_lcl, limit_lower, 5),
    // Any of the three for any of the X charts.
    limit3(kw_r_ucl, kw_s_ucl, kw_v_ucl, limit_second_upper, 4),
    limit3(kw_r_lcl, kw_s_lcl, kw_v_lcl, limit_second_lower, 6),
};
// LCL ends the list of the C, U, NP and P charts, a "/" after it left for
// the next statement.
constexpr option_row count_chart_rows[] = {
    limit(kw_average, limit_average, 1),
    limit(kw_ucl, limit_upper, 3),
    limit(kw_lcl, limit_second_upper, 4, opt_ends_list),
};
static_assert(option_rows_valid(x_chart_rows) && option_rows_valid(count_chart_rows));
// The list for X charts and the one for count charts give flag 8 and real 4 different meanings, so
// the generator has to be told the chart kind.
constexpr option_list x_chart_limits{x_chart_rows};
constexpr option_list count_chart_limits{count_chart_rows};

// DEFECTS [=] variable into task word 1, the token after it current.
int defects_variable(task_record& task) {
  return keyword_variable(kw_defects, msg_defects_expected, task_word(task, 1));
}

}  // namespace

// ---------------------------------------------------------------- parsers

int parse_time_series(task_record& task) {
  const int member = family_of(task);
  const bool pair = member == series_lagcorr || member == series_plagcorr;
  if (pair) {
    if (!at(kw_x)) return msg_x_expected;
  } else if (!at(kw_variables)) {
    return msg_var_expected;
  }
  if (int r = parse_variable_value(task_word(task, 1))) return r;
  // The word before the second variable (written Y) is not looked at.
  if (pair)
    if (int r = parse_variable_value(task_word(task, 2))) return r;
  return parse_slash_options(task, member == series_fourier ? fourier_options : series_options);
}

int parse_arima(task_record& task) {
  if (!at(kw_variables)) return msg_var_expected;
  if (int r = parse_variable_value(task_word(task, 2))) return r;
  task.extension = take_task_block(sizeof(arima_orders));
  if (task.extension == nullptr) return msg_memory_overflow;
  arima_orders& orders = orders_of(task);
  // Its own flow: MDGAP and LAMBDA ... M may each be left out or end the
  // part; once a "/" follows them the differencing part is due.
  if (at(kSlash)) {
    if (int r = next_token()) return r;
    bool differencing = true;
    if (at(kw_mdgap)) {
      if (int r = parse_signed_number(task_word(task, 3))) return r;
      if (!at(kSlash))
        differencing = false;
      else if (int r = next_token())
        return r;
    }
    if (differencing && at(kw_lambda)) {
      task_word(task, 1) = static_cast<int16_t>(task_word(task, 1) + kArimaLambda);
      if (int r = parse_signed_number(false, task.reals[0])) return r;
      if (!at(kw_m)) return msg_m_expected;
      if (int r = parse_signed_number(false, task.reals[1])) return r;
      if (!at(kSlash))
        differencing = false;
      else if (int r = next_token())
        return r;
    }
    if (differencing) {
      if (!at(kw_lag1)) return msg_invalid_option;
      task_word(task, 1) = static_cast<int16_t>(task_word(task, 1) + kArimaDifferencing);
      if (int r = parse_signed_number(orders.lag1)) return r;
      if (int r = ordered_integer(kw_d1, msg_d1_expected, orders.d1)) return r;
      if (int r = ordered_integer(kw_lag2, msg_lag2_expected, orders.lag2)) return r;
      if (int r = ordered_integer(kw_d2, msg_d2_expected, orders.d2)) return r;
    }
  }
  if (int r = ordered_integer(kw_p, msg_p_expected, orders.p)) return r;
  if (int r = ordered_integer(kw_ps, msg_ps_expected, orders.ps)) return r;
  if (int r = ordered_integer(kw_q, msg_q_expected, orders.q)) return r;
  if (int r = ordered_integer(kw_qs, msg_qs_expected, orders.qs)) return r;
  return parse_slash_options(task, arima_options);
}

int parse_chart_limits(int kind, task_record& task) {
  // Only chart_x has its own list; the other kinds share the count chart limits.
  return parse_slash_options(task, kind == chart_x ? x_chart_limits : count_chart_limits);
}

int parse_x_charts(task_record& task) {
  if (int e = keyword_group(kw_samples, msg_samples_expected, task, kSampleCodesMin, kSampleCodesMax)) return e;
  if (int e = keyword_variable(kw_measures, msg_measures_expected, task_word(task, 1))) return e;
  return parse_chart_limits(chart_x, task);
}

int parse_c_chart(task_record& task) {
  if (int r = defects_variable(task)) return r;
  return parse_chart_limits(chart_c, task);
}

int parse_u_np_p_charts(task_record& task) {
  if (int r = defects_variable(task)) return r;
  if (!at(kw_samplesize)) return msg_samplesize_expected;
  if (int r = plain_variable_value(task_word(task, 2))) return r;
  return parse_chart_limits(chart_u_np_p, task);
}

// ---------------------------------------------------------------- generators

namespace {

// "x", the variable, the second variable after "y" "y" and MDGAP after "m"
// when they are set, Enter and the output file.
void keys_series_start(int16_t variable, int16_t second, int16_t mdgap, const task_record& task, key_buffer& keys) {
  put_key(keys, 'x');
  keys_integer(variable, keys);
  if (second != 0) {
    keys_chars("yy", keys);
    keys_integer(second, keys);
  }
  if (mdgap != 0) {
    put_key(keys, 'm');
    keys_integer(mdgap, keys);
  }
  put_key(keys, char_enter);
  keys_output_file(task, keys);
}

// Sends the value even when it is 0; callers that treat 0 as not given test for it first.
void keys_labelled(uint8_t key, int16_t value, key_buffer& keys) {
  put_key(keys, key);
  keys_integer(value, keys);
}

// Each path hands its count back through call.esc_count; the paths end at different menu depths,
// so keys added to or removed from one may call for a new count.
constexpr int kSeriesEsc = 5;
constexpr int kFourierEsc = 7;
constexpr int kArimaEsc = 7;
constexpr int kChartEsc = 3;

}  // namespace

void keys_time_series(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_series_start(task_word(task, 1), task_word(task, 2), task_word(task, 3), task, keys);
  if (call.family == series_fourier) {
    put_key(keys, 'f');
    if (task_word(task, 4) == kw_auto) put_key(keys, 'd');
    put_key(keys, char_enter);
    if (plot_to_printer(task)) {
      keys_chars("a b \r g", keys);
      put_key(keys, char_esc);
      keys_chars("a b ", keys);
    }
    keys_chars("a b c d f g o\r", keys);
    keys_print_on(keys);
    call.esc_count = kFourierEsc;
    return;
  }
  static constexpr char kind_keys[] = {'a', 'p', 'c', 'r'};
  put_key(keys, 'c');
  if (call.family >= series_autocorr && call.family <= series_plagcorr)
    put_key(keys, static_cast<uint8_t>(kind_keys[call.family - 1]));
  if (task_word(task, 4) != 0)
    keys_integer(task_word(task, 4), keys);
  else
    put_key(keys, char_enter);
  keys_print_on(keys);
  call.esc_count = kSeriesEsc;
}

void keys_arima(const task_record& task, key_buffer& keys, generator_call& call) {
  static const arima_orders none{};
  const arima_orders& orders = task.extension != nullptr ? *static_cast<const arima_orders*>(task.extension) : none;
  keys_series_start(task_word(task, 2), 0, task_word(task, 3), task, keys);
  put_key(keys, 'a');
  if (task_word(task, 1) & kArimaLambda) {
    put_key(keys, 'l');
    keys_real(task.reals[0], keys);
    if (task.reals[0] != 1.0) keys_real(task.reals[1], keys);
  }
  if (task_word(task, 1) & kArimaDifferencing) {
    put_key(keys, 'd');
    keys_integer(orders.lag1, keys);
    keys_integer(orders.d1, keys);
    keys_integer(orders.lag2, keys);
    keys_integer(orders.d2, keys);
  }
  keys_labelled('P', orders.p, keys);
  keys_labelled('p', orders.ps, keys);
  keys_labelled('Q', orders.q, keys);
  keys_labelled('q', orders.qs, keys);
  if (task_word(task, 4) != 0) keys_labelled('s', task_word(task, 4), keys);
  if (task_word(task, 5) != 0) keys_labelled('b', task_word(task, 5), keys);
  put_key(keys, char_enter);
  if (task_word(task, 6) != 0) keys_labelled('i', task_word(task, 6), keys);
  put_key(keys, char_enter);
  put_key(keys, char_space);
  if (task_word(task, 7) != 0) {
    keys_labelled('f', task_word(task, 7), keys);
    put_key(keys, char_enter);
    put_key(keys, char_enter);
  }
  keys_print_request('p', keys);
  keys_print_request('p', keys);
  put_key(keys, char_enter);
  if (plot_to_printer(task)) keys_chars(" \r  ", keys);
  put_key(keys, char_enter);
  keys_print_on(keys);
  call.esc_count = kArimaEsc;
}

void keys_chart_limits(int kind, const task_record& task, key_buffer& keys) {
  put_key(keys, char_enter);
  struct limit_key {
    int16_t flag;
    int real;
    char key;
  };
  const limit_key limits[] = {
      {limit_average, 1, 'c'},
      {limit_sigma, 2, 's'},
      {limit_upper, 3, 'u'},
      {limit_second_upper, 4, kind == chart_x ? 'U' : 'l'},
      {limit_lower, 5, 'l'},
      {limit_second_lower, 6, 'L'},
  };
  for (const limit_key& limit : limits) {
    if (!(task_word(task, 3) & limit.flag)) continue;
    put_key(keys, static_cast<uint8_t>(limit.key));
    keys_real(task.reals[limit.real - 1], keys);
  }
}

namespace {
// A chart's member in its family of three (1 for any other number).
int chart_member(const generator_call& call) { return call.family >= 1 && call.family <= 3 ? call.family : 1; }

// The keys that pick the chart from its menu, its output file, then "v"
// before its variables.
void keys_chart_start(uint8_t menu, char chart, const task_record& task, key_buffer& keys) {
  put_key(keys, menu);
  put_key(keys, static_cast<uint8_t>(chart));
  keys_output_file(task, keys);
  put_key(keys, 'v');
}
}  // namespace

void keys_x_charts(const task_record& task, key_buffer& keys, generator_call& call) {
  static constexpr char chart_keys[] = {'r', 's', 'v'};
  const int member = chart_member(call);
  keys_chart_start('v', chart_keys[member - 1], task, keys);
  keys_integer(task_word(task, 1), keys);
  keys_integer(task.groups[0].variable, keys);
  put_key(keys, 'c');
  keys_code_list(task.groups[0], keys);
  keys_chart_limits(chart_x, task, keys);
  if (output_is_on()) {
    const uint8_t second = member == 1 ? 'r' : 's';
    put_key(keys, 'd');
    keys_print_request('x', keys);
    keys_print_request('x', keys);
    put_key(keys, 'd');
    keys_print_request(second, keys);
    keys_print_request(second, keys);
  }
  if (plot_to_printer(task)) put_key(keys, 'p');
  call.esc_count = kChartEsc;
}

namespace {
// The print requests and the plot key that end the C, U, NP and P charts.
void keys_count_chart_end(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_print_request('d', keys);
  keys_print_request('d', keys);
  if (plot_to_printer(task)) put_key(keys, 'p');
  call.esc_count = kChartEsc;
}
}  // namespace

void keys_c_chart(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_chart_start('a', 'c', task, keys);
  keys_integer(task_word(task, 1), keys);
  keys_chart_limits(chart_c, task, keys);
  keys_count_chart_end(task, keys, call);
}

void keys_u_np_p_charts(const task_record& task, key_buffer& keys, generator_call& call) {
  static constexpr char chart_keys[] = {'u', 'n', 'p'};
  keys_chart_start('a', chart_keys[chart_member(call) - 1], task, keys);
  keys_integer(task_word(task, 1), keys);
  keys_integer(task_word(task, 2), keys);
  keys_chart_limits(chart_u_np_p, task, keys);
  keys_count_chart_end(task, keys, call);
}

}  // namespace qor
