// The survival tasks: LIFETABLE, KAPLAN_MEIER and SURV_COMP (module letter
// "v") and SURV_REG (letter "w").  All four read the censoring clause
// CENSOR [=] variable CENSORED [=] code COMPLETE [=] code.
//
// Fields of the task record they fill:
//   all, the censoring clause   word 2 the CENSOR variable, word 7 the
//                               CENSORED code, word 8 the COMPLETE code
//   LIFETABLE, raw data         word 1 the code of RAWDATA, list 1 the VARS
//                               list, word 3 the number of INTERVALS (0 none)
//   LIFETABLE, table            word 1 the code of TABLE, word 3 the
//                               INTERVALS variable, word 5 the number after
//                               it, word 2 the CENSORED variable, word 4 the
//                               FAILED variable (no censoring clause)
//   KAPLAN_MEIER                list 1 the VARS list
//   SURV_COMP                   list 1, group 1 (2..9 codes), word 1 the code
//                               of the TESTS value (0 none)
//   SURV_REG                    list 1 DEPENDENT, list 2 INDEPENDENT, word 5
//                               its length (-1 ALL), word 3 the METHOD code,
//                               word 4 ITERATIONS, word 1 flags (1 CONVERG,
//                               2 CASEWISE, 4 START, 8 PRINT MEANS), real 1
//                               CONVERG, the extension block the START values
// Every variable list holds exactly 1 or exactly 6 variables.
#pragma once

#include <cstdint>

#include "qpl/tasks.h"

namespace qor {

// Entered with CENSOR current; stores into the three words.
int parse_censoring(int16_t& variable, int16_t& censored, int16_t& complete);

int parse_lifetable(task_record& task);
int parse_kaplan_meier(task_record& task);
int parse_surv_comp(task_record& task);
int parse_surv_reg(task_record& task);

void keys_lifetable(const task_record& task, key_buffer& keys, generator_call& call);
void keys_kaplan_meier(const task_record& task, key_buffer& keys, generator_call& call);
void keys_surv_comp(const task_record& task, key_buffer& keys, generator_call& call);
void keys_surv_reg(const task_record& task, key_buffer& keys, generator_call& call);

}  // namespace qor
