// The nonparametric tests (SIGNTEST to COCHRAN_TEST), extended descriptive
// statistics (EXT_DESC) and the ten distribution fits (NORMAL to BERNOULLI).
//
// Fields of the task record they fill:
//   list 1        the VARS list (RANKCORR: the first list)
//   list 2        the BY list of SIGNTEST, WILCOXON_TEST and RANKCORR
//   task word 1   two-sample tests: the grouping variable; FITEXPECTED: the
//                 OBSERVED variable; RANKCORR: the METHOD's code; COCHRAN_TEST:
//                 1 with CODES; EXT_DESC: 1 with PERCENTILES; fits: the variable
//   task word 2   two-sample tests and COCHRAN_TEST: the first code;
//                 FITEXPECTED: the EXPECTED variable; fits: the categories
//   task word 3   two-sample tests and COCHRAN_TEST: the second code; fits: 1
//                 when MINMAX is given
//   group 1       KW_TEST's grouping variable and its codes (group count 1)
//   reals 1, 2    EXT_DESC's percentiles; the fits' minimum and maximum
//   reals 3, 4    the fits' third and fourth parameters
// The two-sample tests (family 1 WW_TEST, 2 MW_UTEST, 3 KS_TEST) and the fits
// (family 1 NORMAL .. 10 BERNOULLI) share a parser and a generator; the task
// table's family column tells the members apart.
#pragma once

#include "qpl/tasks.h"

namespace qor {

int parse_signtest(task_record& task);  // also WILCOXON_TEST
int parse_fitexpected(task_record& task);
int parse_rankcorr(task_record& task);
int parse_two_groups(task_record& task);  // WW_TEST, MW_UTEST, KS_TEST
int parse_kw_test(task_record& task);
int parse_friedman(task_record& task);  // also KENDALL
int parse_cochran_test(task_record& task);
int parse_ext_desc(task_record& task);
int parse_distribution(task_record& task);  // NORMAL .. BERNOULLI

void keys_signtest(const task_record& task, key_buffer& keys, generator_call& call);
void keys_fitexpected(const task_record& task, key_buffer& keys, generator_call& call);
void keys_rankcorr(const task_record& task, key_buffer& keys, generator_call& call);
void keys_two_groups(const task_record& task, key_buffer& keys, generator_call& call);
void keys_kw_test(const task_record& task, key_buffer& keys, generator_call& call);
void keys_friedman(const task_record& task, key_buffer& keys, generator_call& call);  // also KENDALL
void keys_wilcoxon_test(const task_record& task, key_buffer& keys, generator_call& call);
void keys_cochran_test(const task_record& task, key_buffer& keys, generator_call& call);
void keys_ext_desc(const task_record& task, key_buffer& keys, generator_call& call);
void keys_distribution(const task_record& task, key_buffer& keys, generator_call& call);
// "v", the grouping variable, list 1, "c", the two codes.
void keys_np_var_codes(const task_record& task, key_buffer& keys);

}  // namespace qor
