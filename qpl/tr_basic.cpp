/*
 * Reads the arguments of five statistics tasks into a task record, and turns such a record into
 * the keys that run the task. The parsers work on the shared token source: each starts at the
 * current token, stores lists, groups and option words, and returns 0 or the number of a message.
 * The generators read no tokens. They rely on the same list slots, group entry and word values, so
 * a change to what a parser stores must be matched in its generator.
 */
#include "qpl/tr_basic.h"

#include "qpl/args.h"
#include "qpl/executor.h"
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
  // A row with word 0 is accepted but stores nothing, so the record keeps what it had, 0 in a new
  // one. EXTENDED, for example, finds {3, 3} and sets task_words[2] to 3.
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
  // Each round steps from "/" to the word, applies it and steps past it. Options that share a task
  // word overwrite each other: "/COMPRESSED /EXTENDED" leaves 3 in a CORRELATION record.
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
  // Set before the read because read_name looks at the flag while it builds the token; set later,
  // a variable named like a keyword would already have become that keyword.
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
  // The lengths are checked before the options, so a list that is too long is reported ahead of a
  // wrong option.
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
  // Counted once the variable and its two codes have been read; keys_ttest takes them from
  // groups[0].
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
  // The grouping variables go into the second list slot and the variables to analyse into the
  // first, although GROUPS comes first in the text.
  list_descriptor& groups = task.lists[1];
  if (int r = read_list_items(groups.items, groups.count)) return r;
  // read_list_items is handed just the items and the count, so the kind has to be set here for
  // keys_list to pass on.
  groups.kind = list_items;
  if (int r = parse_variable_list(task, 0)) return r;
  const int maximums[kTaskLists] = {0, kBreakdownGroupsMax};
  return check_list_lengths(task, 2, maximums);
}

// ---------------------------------------------------------------- generators

namespace {

constexpr uint8_t kLineFeed = 10;

void keys_list(const list_descriptor& list, key_buffer& keys) {
  keys_variable_list(list.kind, list.items, list.count, keys);
}

// The module's print request: "p", Enter while the output is on.
void keys_print(key_buffer& keys) {
  if (!output_is_on()) return;
  put_key(keys, 'p');
  put_key(keys, kKeyEnter);
}

// CORRELATION and TPAIRS: the task letter, "q" or the task letter again for
// a BY list, the lists, PAIRWISE and the second task word's letter, Enter.
void keys_matrix_start(const task_record& task, char letter, key_buffer& keys) {
  // With one list CORRELATION starts "c", "q", list; with a BY list it starts "c", "c", first
  // list, second list.
  const bool by = task.lists[1].kind != list_none;
  put_key(keys, static_cast<uint8_t>(letter));
  put_key(keys, by ? static_cast<uint8_t>(letter) : 'q');
  keys_list(task.lists[0], keys);
  if (by) keys_list(task.lists[1], keys);
  if (task.task_words[0] == 1) put_key(keys, 'd');
  if (task.task_words[1] == 1) put_key(keys, 'p');
  put_key(keys, kKeyEnter);
  keys_output_file(task, keys);
}

// These repeat the values that the option tables store in task word 3 and must change together
// with them.
constexpr int16_t kCorrelationStandard = 1;
constexpr int16_t kCorrelationExtended = 3;
constexpr int16_t kTpairsStandard = 2;

}  // namespace

void keys_descriptives(const task_record& task, key_buffer& keys, generator_call&) {
  put_key(keys, 'd');
  keys_list(task.lists[0], keys);
  put_key(keys, kKeyEnter);
  keys_output_file(task, keys);
  keys_print(keys);
}

void keys_correlation(const task_record& task, key_buffer& keys, generator_call&) {
  keys_matrix_start(task, 'c', keys);
  // Without a style option the word is 0 and gets "c", the same as COMPRESSED. STANDARD also gets
  // "c" and is told apart by the F8 sent after Enter.
  put_key(keys, task.task_words[2] == kCorrelationExtended ? 'e' : 'c');
  put_key(keys, kKeyEnter);
  if (task.task_words[2] == kCorrelationStandard) keys_extended(stream_f8, keys);
  keys_print(keys);
}

void keys_tpairs(const task_record& task, key_buffer& keys, generator_call&) {
  keys_matrix_start(task, 't', keys);
  // TPAIRS has no style letter: F8 alone marks STANDARD, which is 2 here but 1 in CORRELATION.
  if (task.task_words[2] == kTpairsStandard) keys_extended(stream_f8, keys);
  keys_print(keys);
}

void keys_ttest(const task_record& task, key_buffer& keys, generator_call&) {
  const group_entry& group = task.groups[0];
  put_key(keys, 'i');
  put_key(keys, 'i');
  keys_integer(group.variable, keys);
  // A group without a code array sends 0 for both codes instead of reading through a null pointer.
  const int16_t first = group.codes != nullptr ? group.codes[0] : 0;
  const int16_t second = group.codes != nullptr ? group.codes[1] : 0;
  put_key(keys, 'a');
  keys_real(first, keys);
  put_key(keys, 'b');
  keys_real(second, keys);
  put_key(keys, 'q');
  keys_list(task.lists[0], keys);
  if (task.task_words[0] == 1) put_key(keys, 'd');
  put_key(keys, kKeyEnter);
  keys_output_file(task, keys);
  keys_print(keys);
}

void keys_breakdown(const task_record& task, key_buffer& keys, generator_call&) {
  put_key(keys, 'b');
  // Unlike in the other generators, the output file keys come before the lists, and the grouping
  // list goes ahead of the analysed one. The print request is a line feed before the last Enter,
  // not the keys of keys_print.
  keys_output_file(task, keys);
  keys_list(task.lists[1], keys);
  keys_list(task.lists[0], keys);
  if (output_is_on()) put_key(keys, kLineFeed);
  put_key(keys, kKeyEnter);
}

}  // namespace qor
