// The basic-statistics tasks: DESCRIPTIVES, CORRELATION, TPAIRS, TTEST and
// BREAKDOWN.  Each parser is entered with the token after the task keyword
// current and leaves current the first token it did not use.
//
// Fields of the task record they fill:
//   list 1        the VARS list (all five)
//   list 2        the BY list of CORRELATION and TPAIRS (kind 0 when absent);
//                 BREAKDOWN's grouping variables
//   task word 1   1 for PAIRWISE (CORRELATION, TPAIRS, TTEST)
//   task word 2   1 for SINGLE (CORRELATION), 1 for DOUBLE (TPAIRS)
//   task word 3   CORRELATION: 1 STANDARD, 2 COMPRESSED, 3 EXTENDED;
//                 TPAIRS: 1 COMPRESSED, 2 STANDARD (0 none)
//   group 1       TTEST's grouping variable and its two codes (group count 1)
#pragma once

#include "qpl/tasks.h"

namespace qor {

int parse_descriptives(task_record& task);
int parse_correlation(task_record& task);
int parse_tpairs(task_record& task);
int parse_ttest(task_record& task);
int parse_breakdown(task_record& task);

// Their generators: the keys that drive the basic-statistics module, after
// the executor's module letter and settings keys.
void keys_descriptives(const task_record& task, key_buffer& keys, generator_call& call);
void keys_correlation(const task_record& task, key_buffer& keys, generator_call& call);
void keys_tpairs(const task_record& task, key_buffer& keys, generator_call& call);
void keys_ttest(const task_record& task, key_buffer& keys, generator_call& call);
void keys_breakdown(const task_record& task, key_buffer& keys, generator_call& call);

}  // namespace qor
