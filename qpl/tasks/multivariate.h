// The multivariate methods: MANOVA ("a"), CANON ("c"), FACTOR ("f"),
// RELIABILITY ("e"), LOGLINEAR ("l"), JOINING and K_MEANS ("k"),
// DISCRIMINANT ("i") and MDSCALING ("m").  Each parser is entered with the
// token after the task keyword current and leaves current the first token
// it did not use; each generator appends the module's keys and sets the
// number of Esc keys that lead back.
//
// Fields of the task record they fill ("code of": the keyword's code):
//   MANOVA        list 1 VARS, list 2 COVARIATES; word 1 list 1's length
//                 (-1 ALL); 2 GROUPS entries; 3 REPEATED factors; 4 the
//                 product of their levels; 5 covariates; 6 code of the
//                 PRINT value; group entries 1..8; extension: factor table
//   CANON         list 1 VARS, list 2 BY; word 1 code of CASEWISE or
//                 MEANSUBST; 2 code of the PRINT value
//   FACTOR        list 1 VARS; word 1 code of COMPONENTS or FACTORS; 2 the
//                 number of factors; 3 code of the ROTATION value; 4 code of
//                 CASEWISE or PAIRWISE; 5 code of the PRINT value
//   RELIABILITY   list 1 VARS, list 2 FIRST, list 3 SECOND; word 1 1 with
//                 FIRST and SECOND; 2 code of CASEWISE or MEANSUBST
//   LOGLINEAR     list 1 VARS (FREQUENCIES input); word 1 code of the INPUT
//                 form; 2 GROUPS entries; 3 the FREQUENCIES variable (CODES
//                 input) or the number of factors (FREQUENCIES input); 4 the
//                 product of the levels; group entries 1..8; extension:
//                 factor table
//   JOINING       list 1 VARS; word 1 distance measure 1..7; 2, 3 the POWER
//                 numbers; 4 linkage rule 1..7; 5 code of CASEWISE or
//                 MEANSUBST; 6 code of VARS or CASES for CLUSTER
//   K_MEANS       list 1 VARS; word 1 code of VARS or CASES for CLUSTER; 2
//                 NCLUSTER; 3 ITERATIONS; 4 code of CASEWISE or MEANSUBST
//   DISCRIMINANT  list 1 VARS; group entry 1 (group count 1); word 1 code of
//                 the METHOD value; 2 flags (1 FIN, or PRIOR EQUAL with
//                 STANDARD; 2 FOUT; 4 MAXSTEPS; 8 TOLERANCE); 3 MAXSTEPS; 6
//                 code of CASEWISE or MEANSUBST; 7 code of the PRINT value;
//                 reals 1..3 FIN, FOUT, TOLERANCE
//   MDSCALING     list 1 VARS; word 1 1 with VARS; 2 DIMENSIONS; 3
//                 ITERATIONS; the task FILE slot the MATRIX file name
#pragma once

#include <cstdint>

#include "qpl/tasks.h"

namespace qor {

// One named factor of a factor table (the task's extension block).
constexpr int kFactorNameLength = 8;
struct factor_entry {
  char name[10];  // zero-terminated, at most 8 characters
  int16_t levels;
};
static_assert(sizeof(factor_entry) == 12, "a factor table entry is 12 bytes");

constexpr int kManovaGroupsMax = 8;
constexpr int kManovaFactorsMax = 6;
constexpr int kLoglinearFactorsMax = 7;
// A product of levels is kept in a task word.
constexpr int32_t kLevelProductLimit = 32767;
// DIMENSIONS: the plot keys grow with n(n - 1) / 2.
constexpr int kDimensionsLimit = 99;

// The named factors, from the first factor's name: each a quoted name of at
// most 8 characters and its levels in parentheses, into a new factor table
// of `maximum` entries in the task's extension block.  `count` and
// `product` receive the number of factors and the product of their levels;
// a product beyond +-32,767 gives `overflow_message`.
int parse_repeated_factors(task_record& task, int16_t& count, int16_t& product, int maximum,
                           int overflow_message);

int parse_manova(task_record& task);
int parse_canon(task_record& task);
int parse_factor(task_record& task);
int parse_reliability(task_record& task);
int parse_loglinear(task_record& task);
int parse_joining(task_record& task);
int parse_k_means(task_record& task);
int parse_discriminant(task_record& task);
int parse_mdscaling(task_record& task);

void keys_manova(const task_record& task, key_buffer& keys, generator_call& call);
void keys_canon(const task_record& task, key_buffer& keys, generator_call& call);
void keys_factor(const task_record& task, key_buffer& keys, generator_call& call);
void keys_reliability(const task_record& task, key_buffer& keys, generator_call& call);
void keys_loglinear(const task_record& task, key_buffer& keys, generator_call& call);
void keys_joining(const task_record& task, key_buffer& keys, generator_call& call);
void keys_k_means(const task_record& task, key_buffer& keys, generator_call& call);
void keys_discriminant(const task_record& task, key_buffer& keys, generator_call& call);
void keys_mdscaling(const task_record& task, key_buffer& keys, generator_call& call);

}  // namespace qor
