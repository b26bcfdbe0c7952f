#include "qpl/tr_basic.h"

#include "qpl/args.h"
#include "qpl/keywords.h"
#include "qpl/tokens.h"
#include "qpl/verifier.h"

namespace qor {

namespace {

constexpr int kSlash = '/';
constexpr int kEquals = '=';

bool at(int code) { return tokens.token_code == code; }

// One option after "/": the task word it sets (1-based; 0 sets nothing) and
// the value.
struct slash_option {
  int16_t keyword;
  int8_t word;
  int8_t value;
};

// CORRELATION and TPAIRS number the COMPRESSED and STANDARD styles in
// opposite orders.
constexpr slash_option correlation_options[] = {
    {kw_compressed, 3, 2}, {kw_standard, 3, 1}, {kw_extended, 3, 3}, {kw_pairwise, 1, 1},
    {kw_single, 2, 1},     {kw_casewise, 0, 0}, {kw_double, 0, 0},
};
constexpr slash_option tpairs_options[] = {
    {kw_compressed, 3, 1}, {kw_standard, 3, 2}, {kw_pairwise, 1, 1},
    {kw_double, 2, 1},     {kw_casewise, 0, 0}, {kw_single, 0, 0},
};
constexpr slash_option ttest_options[] = {{kw_pairwise, 1, 1}, {kw_casewise, 0, 0}};

// The option at the current token into the record: 0, or 38 for a word the
// task does not know.
template <std::size_t N>
int apply_option(task_record& task, const slash_option (&table)[N]) {
  for (const slash_option& option : table) {
    if (!at(option.keyword)) continue;
    if (option.word > 0) task.task_words[option.word - 1] = option.value;
    return 0;
  }
  return msg_inappropriate_option;
}

// Any number of "/" options.
template <std::size_t N>
int parse_slash_options(task_record& task, const slash_option (&table)[N]) {
  while (at(kSlash)) {
    if (int r = next_token()) return r;
    if (int r = apply_option(task, table)) return r;
    if (int r = next_token()) return r;
  }
  return 0;
}

// GROUPS, then the token after it and one "=" stepped over, a variable
// expected.
int groups_keyword() {
  if (!at(kw_groups)) return msg_groups_expected;
  tokens.expect_variable = 1;
  int r = next_token();
  if (r == 0 && at(kEquals)) r = next_token();
  return r;
}

constexpr int kCorrelationListMax = 100;
constexpr int kTpairsListMax = 50;
constexpr int kBreakdownGroupsMax = 7;

}  // namespace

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
  task.group_count = 1;
  if (int r = parse_variable_list(task, 0)) return r;
  // Only one option; a second "/" is left to the next statement.
  if (!at(kSlash)) return 0;
  if (int r = next_token()) return r;
  if (int r = apply_option(task, ttest_options)) return r;
  return next_token();
}

int parse_breakdown(task_record& task) {
  if (int r = groups_keyword()) return r;
  if (!at(tok_number) && !at(tok_name)) return msg_variable_expected;
  list_descriptor& groups = task.lists[1];
  if (int r = read_list_items(groups.items, groups.count)) return r;
  groups.kind = list_items;
  if (int r = parse_variable_list(task, 0)) return r;
  const int maximums[kTaskLists] = {0, kBreakdownGroupsMax};
  return check_list_lengths(task, 2, maximums);
}

}  // namespace qor
