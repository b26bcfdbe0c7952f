// Small steps that task parsers of several families share, made of the
// readers of qpl/args.h: a task's member number in its family; a keyword
// that must stand where it is with the variable, list or grouping variable
// after it; a variable after an optional "=" without the expect-variable
// flag.
#pragma once

#include <cstdint>

#include "qpl/args.h"
#include "qpl/tasks.h"
#include "qpl/tokens.h"

namespace qor::steps {

// The task's member number in a family that shares a parser (the task
// table's family column), 0 for a task of its own.
inline int family_of(const task_record& task) {
  const task_kind* kind = find_task_kind(task.task_code);
  return kind != nullptr ? kind->family : 0;
}

// keyword [=] variable into `out`, the variable read while one is expected.
inline int keyword_variable(int keyword, int message, int16_t& out) {
  if (!at(keyword)) return message;
  return parse_variable_value(out);
}

// keyword [=] list (parse_list_value); `missing` when the current token is
// not the keyword.
inline int keyword_list(int keyword, int missing, list_descriptor& list) {
  if (!at(keyword)) return missing;
  return parse_list_value(list);
}

// keyword [=] variable ( codes ): one grouping variable, read while one is
// expected, with min_codes..max_codes codes (ALL allowed) into the task's
// first group entry, and the group count 1; `message` when the current
// token is not the keyword.
inline int keyword_group(int keyword, int message, task_record& task, int min_codes, int max_codes) {
  if (!at(keyword)) return message;
  tokens.expect_variable = 1;
  const int r = skip_optional_equals();
  tokens.expect_variable = 0;
  if (r) return r;
  if (int e = parse_grouping_variable(task.groups[0], min_codes, max_codes, kCodesAllowAll)) return e;
  task.group_count = 1;
  return 0;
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

}  // namespace qor::steps
