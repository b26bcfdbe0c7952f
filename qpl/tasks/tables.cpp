#include "qpl/tasks/tables.h"

#include "qpl/args.h"
#include "qpl/executor.h"
#include "qpl/keywords.h"
#include "qpl/tasks/options.h"
#include "qpl/tokens.h"
#include "qpl/verifier.h"

namespace qor {

namespace {

// TABLES reads list 1 and up to five BY lists, into lists 2..6.
constexpr int kTablesLists = 6;

// One "/" option, PERCENTILES; any other word is refused.
constexpr option_row percentiles_rows[] = {{.keywords = {kw_percentiles}, .word = 1, .value = 1}};
static_assert(option_rows_valid(percentiles_rows));
constexpr option_list percentiles_option{percentiles_rows, option_order::one_only, msg_inappropriate_option};

// BY, then a list into `list` (a variable named like a keyword can stand there).
int by_list(list_descriptor& list) {
  const int r = parse_list_after_keyword(list);
  tokens.expect_variable = 0;
  return r;
}

// VARS list BY list: both tasks begin so.
int vars_by(task_record& task) {
  if (int r = parse_variable_list(task, 0)) return r;
  if (!at(kw_by)) return msg_by_expected;
  return by_list(task.lists[1]);
}

}  // namespace

int parse_tables(task_record& task) {
  if (int r = vars_by(task)) return r;
  // A sixth BY is left unread: the next statement reports it.
  for (int i = 2; i < kTablesLists && at(kw_by); ++i)
    if (int r = by_list(task.lists[i])) return r;
  return parse_slash_options(task, percentiles_option);
}

int parse_banners(task_record& task) {
  if (int r = vars_by(task)) return r;
  return parse_slash_options(task, percentiles_option);
}

void keys_tables(const task_record& task, key_buffer& keys, generator_call&) {
  put_key(keys, 'c');
  put_key(keys, 'l');
  keys_list(task.lists[0], keys);
  keys_list(task.lists[1], keys);
  int i = 2;
  for (; i < kTablesLists && task.lists[i].kind != list_none; ++i) keys_list(task.lists[i], keys);
  // Fewer than six lists: one Enter closes the run of lists.
  if (i < kTablesLists) put_key(keys, char_enter);
  put_key(keys, char_enter);
  keys_output_file(task, keys);
  if (task.task_words[0] == 1) {
    put_key(keys, 't');
    put_key(keys, ' ');
    keys_extended(scan_right, keys);
    put_key(keys, ' ');
    put_key(keys, char_enter);
  }
  if (output_is_on()) put_key(keys, 'p');
}

void keys_banners(const task_record& task, key_buffer& keys, generator_call&) {
  put_key(keys, 'b');
  keys_list(task.lists[0], keys);
  keys_list(task.lists[1], keys);
  put_key(keys, char_enter);
  keys_output_file(task, keys);
  if (task.task_words[0] == 1) {
    put_key(keys, char_esc);
    put_key(keys, 't');
    put_key(keys, char_enter);
  }
  if (output_is_on()) {
    put_key(keys, 'p');
    put_key(keys, char_enter);
  }
}

}  // namespace qor
