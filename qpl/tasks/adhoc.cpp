#include "qpl/tasks/adhoc.h"

#include <cmath>

#include "qpl/args.h"
#include "qpl/executor.h"
#include "qpl/keywords.h"
#include "qpl/tasks/options.h"
#include "qpl/tokens.h"
#include "qpl/verifier.h"

namespace qor {

namespace {

constexpr int kIntervalsMin = 2;
constexpr int kIntervalsMax = 35;

// MODE through the grammar: its mode and interval words are `into` and
// `into` + 1.
int read_mode(task_record& task, const option_row& row) {
  return parse_adhoc_mode(task_word(task, row.into), task_word(task, row.into + 1));
}

constexpr option_row histogram_rows[] = {{.keywords = {kw_mode}, .reader = read_mode, .into = 1}};
constexpr option_row boxplot_rows[] = {
    {.keywords = {kw_mode}, .reader = read_mode, .into = 2},
    {.keywords = {kw_mean, kw_median, kw_midmean}, .word = 4, .value = kKeywordCode},
};
static_assert(option_rows_valid(histogram_rows) && option_rows_valid(boxplot_rows));
// AD_HISTOGRAM takes MODE only; AD_BOXPLOT MODE and then its statistic.
constexpr option_list histogram_options{histogram_rows, option_order::one_only, msg_mode_expected};
constexpr option_list boxplot_options{boxplot_rows};

// INDEPENDENT [=] variable DEPENDENT [=] list.
int independent_dependent(task_record& task) {
  if (!at(kw_independent)) return msg_independent_expected;
  if (int r = parse_variable_value(task.task_words[0])) return r;
  if (!at(kw_dependent)) return msg_dependent_expected;
  const int r = parse_list_value(task.lists[0]);
  tokens.expect_variable = 0;
  return r;
}

}  // namespace

int parse_adhoc_mode(int16_t& mode, int16_t& intervals) {
  if (int r = skip_optional_equals()) return r;
  if (at(kw_integer)) {
    mode = adhoc_integer;
    return next_token();
  }
  if (!at(tok_number)) return msg_invalid_option;
  const double n = tokens.number_value;
  if (n != std::floor(n) || n > kCodeLimit) return msg_integer_expected;
  mode = adhoc_intervals;
  intervals = static_cast<int16_t>(n);
  if (n < kIntervalsMin || n > kIntervalsMax) return msg_invalid_parameter;
  if (int r = next_token()) return r;
  if (!at(kw_intervals)) return msg_intervals_expected;
  return next_token();
}

int parse_ad_histogram(task_record& task) {
  if (int r = parse_variable_list(task, 0)) return r;
  return parse_slash_options(task, histogram_options);
}

int parse_ad_scatterplot(task_record& task) { return independent_dependent(task); }

int parse_ad_sequenceplot(task_record& task) { return parse_variable_list(task, 0); }

int parse_ad_boxplot(task_record& task) {
  if (int r = independent_dependent(task)) return r;
  return parse_slash_options(task, boxplot_options);
}

// ---------------------------------------------------------------- generators

namespace {

// "a", "p" while the output is on, and the graph's letter.
void keys_open(char letter, key_buffer& keys) {
  put_key(keys, 'a');
  if (output_is_on()) put_key(keys, 'p');
  put_key(keys, static_cast<uint8_t>(letter));
}

// With the output on: Enter and the printer file's keys, and one Esc back;
// without: two Esc keys.  True when the output is on.
bool keys_close(const task_record& task, key_buffer& keys, generator_call& call) {
  if (!output_is_on()) {
    call.esc_count = 2;
    return false;
  }
  put_key(keys, char_enter);
  keys_output_file(task, keys);
  call.esc_count = 1;
  return true;
}

// "2", "w" and the interval count, or "1" for INTEGER or no mode.
void keys_mode(int16_t mode, int16_t intervals, key_buffer& keys) {
  if (mode == adhoc_intervals) {
    put_key(keys, '2');
    put_key(keys, 'w');
    keys_integer(intervals, keys);
  } else {
    put_key(keys, '1');
  }
}

}  // namespace

void keys_ad_histogram(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_open('h', keys);
  keys_list(task.lists[0], keys);
  put_key(keys, char_enter);
  keys_mode(task.task_words[0], task.task_words[1], keys);
  keys_close(task, keys, call);
}

void keys_ad_scatterplot(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_open('s', keys);
  keys_integer(task.task_words[0], keys);
  keys_list(task.lists[0], keys);
  keys_close(task, keys, call);
}

void keys_ad_sequenceplot(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_open('d', keys);
  keys_list(task.lists[0], keys);
  keys_close(task, keys, call);
}

void keys_ad_stem(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_open('l', keys);
  keys_list(task.lists[0], keys);
  keys_close(task, keys, call);
}

void keys_ad_boxplot(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_open('b', keys);
  keys_integer(task.task_words[0], keys);
  keys_list(task.lists[0], keys);
  put_key(keys, char_enter);
  keys_mode(task.task_words[1], task.task_words[2], keys);
  // The statistic is only asked for where the output goes somewhere.
  if (!keys_close(task, keys, call)) return;
  switch (task.task_words[3]) {
    case kw_midmean:
      put_key(keys, 'i');
      break;
    case kw_median:
      put_key(keys, 'e');
      break;
    default:  // MEAN or none
      put_key(keys, 'm');
      break;
  }
}

}  // namespace qor
