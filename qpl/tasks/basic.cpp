#include "qpl/tasks/basic.h"

#include "qpl/args.h"
#include "qpl/executor.h"
#include "qpl/keywords.h"
#include "qpl/tokens.h"
#include "qpl/tasks/options.h"
#include "qpl/verifier.h"

namespace qor {

namespace {

// The "/" options.  CORRELATION and TPAIRS number the COMPRESSED and
// STANDARD styles in opposite orders; CASEWISE, and DOUBLE or SINGLE where
// the task has no use for it, are accepted and set nothing.
constexpr option_row correlation_rows[] = {
    {.keywords = {kw_compressed}, .word = 3, .value = 2}, {.keywords = {kw_standard}, .word = 3, .value = 1},
    {.keywords = {kw_extended}, .word = 3, .value = 3},   {.keywords = {kw_pairwise}, .word = 1, .value = 1},
    {.keywords = {kw_single}, .word = 2, .value = 1},     {.keywords = {kw_casewise, kw_double}},
};
constexpr option_row tpairs_rows[] = {
    {.keywords = {kw_compressed}, .word = 3, .value = 1}, {.keywords = {kw_standard}, .word = 3, .value = 2},
    {.keywords = {kw_pairwise}, .word = 1, .value = 1},   {.keywords = {kw_double}, .word = 2, .value = 1},
    {.keywords = {kw_casewise, kw_single}},
};
constexpr option_row ttest_rows[] = {{.keywords = {kw_pairwise}, .word = 1, .value = 1}, {.keywords = {kw_casewise}}};
static_assert(option_rows_valid(correlation_rows) && option_rows_valid(tpairs_rows) &&
              option_rows_valid(ttest_rows));

// Any number of styles, in any order; TTEST takes one option only, and a
// second "/" is left to the next statement.
constexpr option_list correlation_options{correlation_rows, option_order::any_order, msg_inappropriate_option};
constexpr option_list tpairs_options{tpairs_rows, option_order::any_order, msg_inappropriate_option};
constexpr option_list ttest_options{ttest_rows, option_order::one_only, msg_inappropriate_option};

// GROUPS, then the token after it and one "=" stepped over, a variable
// expected.
int groups_keyword() {
  if (!at(kw_groups)) return msg_groups_expected;
  tokens.expect_variable = 1;
  return skip_optional_equals();
}

constexpr int kCorrelationListMax = 100;
constexpr int kTpairsListMax = 50;
constexpr int kBreakdownGroupsMax = 7;

}  // namespace

// The second argument is 1 for the two tasks that have a BY list and 0 for the others, as here.
int parse_descriptives(task_record& task) { return parse_variable_list(task, 0); }

int parse_correlation(task_record& task) {
  if (int r = parse_variable_list(task, 1)) return r;
  const int maximums[kTaskLists] = {kCorrelationListMax, kCorrelationListMax};
  if (int r = check_list_lengths(task, 3, maximums)) return r;
  return parse_slash_options(task, correlation_options);
}

int parse_tpairs(task_record& task) {
  if (int r = parse_variable_list(task, 1)) return r;
  const int maximums[kTaskLists] = {kTpairsListMax, kTpairsListMax};
  if (int r = check_list_lengths(task, 3, maximums)) return r;
  return parse_slash_options(task, tpairs_options);
}

int parse_ttest(task_record& task) {
  if (int r = groups_keyword()) return r;
  if (int r = parse_variable_two_codes(task.groups[0])) return r;
  // Set only once the variable and both codes have been read, so a failed GROUPS part does not
  // count as a group.
  task.group_count = 1;
  if (int r = parse_variable_list(task, 0)) return r;
  return parse_slash_options(task, ttest_options);
}

// GROUPS is written first but fills list 2, while the VARS list that follows fills list 1. The
// generator sends them in the written order again.
int parse_breakdown(task_record& task) {
  if (int r = groups_keyword()) return r;
  if (!at(tok_number) && !at(tok_name)) return msg_variable_expected;
  list_descriptor& groups = task.lists[1];
  if (int r = read_list_items(groups.items, groups.count)) return r;
  // read_list_items is given only the items and the count, so the kind has to be set here for the
  // list to count as present.
  groups.kind = list_items;
  if (int r = parse_variable_list(task, 0)) return r;
  // Only the grouping list gets a real limit, seven variables, and the check waits until both
  // lists are read.
  const int maximums[kTaskLists] = {0, kBreakdownGroupsMax};
  return check_list_lengths(task, 2, maximums);
}

// ---------------------------------------------------------------- generators

namespace {

constexpr uint8_t kLineFeed = 10;

// The module's print request: "p", Enter while the output is on.
void keys_print(key_buffer& keys) {
  if (!output_is_on()) return;
  put_key(keys, 'p');
  put_key(keys, char_enter);
}

// CORRELATION and TPAIRS: the task letter, "q" or the task letter again for
// a BY list, the lists, PAIRWISE and the second task word's letter, Enter.
void keys_matrix_start(const task_record& task, char letter, key_buffer& keys) {
  const bool by = task.lists[1].kind != list_none;
  put_key(keys, static_cast<uint8_t>(letter));
  put_key(keys, by ? static_cast<uint8_t>(letter) : 'q');
  keys_list(task.lists[0], keys);
  if (by) keys_list(task.lists[1], keys);
  if (task.task_words[0] == 1) put_key(keys, 'd');
  if (task.task_words[1] == 1) put_key(keys, 'p');
  put_key(keys, char_enter);
  keys_output_file(task, keys);
}

// These repeat the word 3 values of the option rows above. STANDARD is 1 for CORRELATION but 2 for
// TPAIRS, so the constants cannot be shared.
constexpr int16_t kCorrelationStandard = 1;
constexpr int16_t kCorrelationExtended = 3;
constexpr int16_t kTpairsStandard = 2;

}  // namespace

void keys_descriptives(const task_record& task, key_buffer& keys, generator_call&) {
  put_key(keys, 'd');
  keys_list(task.lists[0], keys);
  put_key(keys, char_enter);
  keys_output_file(task, keys);
  keys_print(keys);
}

void keys_correlation(const task_record& task, key_buffer& keys, generator_call&) {
  keys_matrix_start(task, 'c', keys);
  put_key(keys, task.task_words[2] == kCorrelationExtended ? 'e' : 'c');
  put_key(keys, char_enter);
  if (task.task_words[2] == kCorrelationStandard) keys_extended(scan_f8, keys);
  keys_print(keys);
}

void keys_tpairs(const task_record& task, key_buffer& keys, generator_call&) {
  keys_matrix_start(task, 't', keys);
  if (task.task_words[2] == kTpairsStandard) keys_extended(scan_f8, keys);
  keys_print(keys);
}

void keys_ttest(const task_record& task, key_buffer& keys, generator_call&) {
  const group_entry& group = task.groups[0];
  put_key(keys, 'i');
  put_key(keys, 'i');
  keys_integer(group.variable, keys);
  const int16_t first = group.codes != nullptr ? group.codes[0] : 0;
  const int16_t second = group.codes != nullptr ? group.codes[1] : 0;
  put_key(keys, 'a');
  keys_real(first, keys);
  put_key(keys, 'b');
  keys_real(second, keys);
  put_key(keys, 'q');
  keys_list(task.lists[0], keys);
  if (task.task_words[0] == 1) put_key(keys, 'd');
  put_key(keys, char_enter);
  keys_output_file(task, keys);
  keys_print(keys);
}

void keys_breakdown(const task_record& task, key_buffer& keys, generator_call&) {
  put_key(keys, 'b');
  keys_output_file(task, keys);
  keys_list(task.lists[1], keys);
  keys_list(task.lists[0], keys);
  if (output_is_on()) put_key(keys, kLineFeed);
  put_key(keys, char_enter);
}

}  // namespace qor
