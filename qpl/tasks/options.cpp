#include "qpl/tasks/options.h"

#include "qpl/args.h"
#include "qpl/tokens.h"

namespace qor {

namespace {

// The row's keyword and what follows it.
int take(task_record& task, const option_row& row) {
  if (row.word > 0) {
    // The word is set before the reader runs, while the keyword is still the current token and its
    // code can be stored. With opt_add, a word of 4 and a value of 8 give 12.
    const int16_t value = row.value == kKeywordCode ? tokens.token_code : row.value;
    int16_t& word = task_word(task, row.word);
    word = (row.flags & opt_add) ? static_cast<int16_t>(word | value) : value;
  }
  if (row.reader != nullptr) return row.reader(task, row);
  return next_token();
}

// Scratch for a target outside the record, which a valid table never names.
struct spare_targets {
  int16_t word = 0;
  double real = 0;
};
spare_targets spare;

double& task_real(task_record& task, int n) {
  if (n < 1 || n > kTaskReals) return spare.real = 0;
  return task.reals[n - 1];
}

}  // namespace

int16_t& task_word(task_record& task, int n) {
  if (n < 1 || n > kTaskWords) return spare.word = 0;
  return task.task_words[n - 1];
}

int parse_slash_options(task_record& task, const option_list& list) {
  const std::size_t count = list.rows.size();
  const bool ordered = list.order == option_order::in_order;
  std::size_t due = 0;  // in order: the first row not yet passed
  for (;;) {
    if (!at(kSlash)) {
      if (ordered && due < count && (list.rows[due].flags & opt_needs_slash)) return msg_slash_expected;
      return 0;
    }
    if (int r = next_token()) return r;
    std::size_t i = ordered ? due : 0;
    for (; i < count; ++i) {
      if (at_one_of(list.rows[i].keywords)) break;
      if (ordered && (list.rows[i].flags & opt_required)) return list.rows[i].message;
    }
    if (i == count) return list.unknown == kUnknownEndsParse ? 0 : list.unknown;
    const option_row& row = list.rows[i];
    if (int r = take(task, row)) return r;
    if (list.order == option_order::one_only || (row.flags & opt_ends_list)) return 0;
    if (ordered) {
      due = i + 1;
      if (due == count) {
        if (list.trailing_slash && at(kSlash)) return next_token();
        return 0;
      }
    }
  }
}

// ---------------------------------------------------------------- readers

int read_integer(task_record& task, const option_row& row) {
  return parse_signed_number(task_word(task, row.into));
}

int read_real(task_record& task, const option_row& row) {
  // A local takes the number first, so a failed read leaves the record's real unchanged.
  double value = 0;
  if (int r = parse_signed_number(false, value)) return r;
  task_real(task, row.into) = value;
  return 0;
}

int read_choice(task_record& task, const option_row& row) {
  if (int r = skip_optional_equals()) return r;
  for (const int16_t* choice = row.choices; choice != nullptr && *choice != 0; ++choice) {
    if (!at(*choice)) continue;
    task_word(task, row.into) = *choice;
    return next_token();
  }
  return row.message != 0 ? static_cast<int>(row.message) : static_cast<int>(msg_invalid_option);
}

int read_variable(task_record& task, const option_row& row) {
  return parse_variable_value(task_word(task, row.into));
}

int read_list(task_record& task, const option_row& row) {
  if (row.into < 1 || row.into > kTaskLists) return msg_invalid_option;
  const int r = parse_list_value(task.lists[row.into - 1]);
  tokens.expect_variable = 0;
  return r;
}

}  // namespace qor
