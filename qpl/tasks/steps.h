// Small steps that the parsers of the time-series, quality-control,
// survival and graph tasks share: the current token tested, a keyword that
// must stand where it is, and a variable read after it.
#pragma once

#include <cstdint>

#include <cstddef>

#include "qpl/args.h"
#include "qpl/tasks.h"
#include "qpl/tokens.h"

namespace qor::steps {

constexpr int kSlash = '/';
constexpr int kEquals = '=';
constexpr int kOpen = '(';
constexpr int kClose = ')';
constexpr int kComma = ',';

constexpr int msg_invalid_option = 12;  // " Invalid option."

inline bool at(int code) { return tokens.token_code == code; }
inline bool at_variable() { return at(tok_number) || at(tok_name); }

// The task's member number in a family that shares a parser (the task
// table's family column), 0 for a task of its own.
inline int family_of(const task_record& task) {
  const task_kind* kind = find_task_kind(task.task_code);
  return kind != nullptr ? kind->family : 0;
}

// The keyword must be current, else `message`.
inline int require(int keyword, int message) { return at(keyword) ? 0 : message; }

// keyword [=] variable into `out`, the variable read while one is expected.
inline int keyword_variable(int keyword, int message, int16_t& out) {
  if (!at(keyword)) return message;
  return parse_variable_value(out);
}

// [=] variable into `out` without the expect-variable flag (a variable whose
// name is also a keyword must then be given by number); the token after it
// current.
inline int plain_variable_value(int16_t& out) {
  if (int r = skip_optional_equals()) return r;
  if (int r = parse_variable_number()) return r;
  out = static_cast<int16_t>(tokens.number_value);
  return next_token();
}

// [=] n: a whole number up to 32766, "-" allowed, into an int16 word.
inline int integer_into(int16_t& out) { return parse_signed_number(out); }
// [=] r into a real.
inline int real_into(double& out) { return parse_signed_number(false, out); }

// One option of a list of "/" options in a fixed order: the keywords that
// name it (0 after the last), the reader of its value (entered with the
// keyword current, the token after the value current when it returns) and
// whether the list ends after it, "/" or not.
struct slash_option {
  int16_t keywords[3];
  int (*read)(task_record& task, int keyword);
  bool ends_list = false;
};

// The options from the current token on (the token after the first "/"):
// each option may be left out, but none comes before one read already;
// after an option a token other than "/" ends the list and stays current,
// as it does after the last option.  A token that fits no option due gives
// `no_fit` (0: the list ends there, the token current).
template <std::size_t N>
int parse_ordered_options(task_record& task, const slash_option (&rows)[N], int no_fit) {
  std::size_t from = 0;
  for (;;) {
    std::size_t row = from;
    int matched = 0;
    for (; row < N && matched == 0; ++row)
      for (int16_t keyword : rows[row].keywords)
        if (keyword != 0 && at(keyword)) matched = keyword;
    if (matched == 0) return no_fit;
    --row;
    if (int r = rows[row].read(task, matched)) return r;
    if (rows[row].ends_list || row + 1 == N || !at(kSlash)) return 0;
    if (int r = next_token()) return r;
    from = row + 1;
  }
}

}  // namespace qor::steps
