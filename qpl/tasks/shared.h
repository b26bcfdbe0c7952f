// Pieces that several task families share: the stepwise METHOD options of
// REGRESSION and DISCRIMINANT, PRINT MEANS, the GROUPS entries of MANOVA and
// LOGLINEAR, the tables of keywords and the keys that choose them, and key
// pieces that several generators type alike.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "qpl/args.h"
#include "qpl/tasks.h"
#include "qpl/tasks/options.h"

namespace qor {

// The stepwise flags of REGRESSION's and DISCRIMINANT's task word 2.
enum stepwise_flag : int16_t { step_fin = 1, step_fout = 2, step_maxsteps = 4, step_tolerance = 8 };

// ---------------------------------------------------------------- readers
// Option tables made of shared parts, in order: one ordered list whose rows
// come from several tables (each checked with option_rows_valid).
template <std::size_t... N>
constexpr std::array<option_row, (N + ...)> join_rows(const option_row (&... parts)[N]) {
  std::array<option_row, (N + ...)> rows{};
  std::size_t i = 0;
  ((std::copy(parts, parts + N, rows.begin() + static_cast<std::ptrdiff_t>(i)), i += N), ...);
  return rows;
}

// After METHOD FORWARD or BACKWARD: [FIN [=] r] [FOUT [=] r] [MAXSTEPS [=] n],
// in that order, into reals 1 and 2 and task word 3, each adding its flag to
// task word 2.
int parse_stepwise_limits(task_record& task);

// The reader of an option row PRINT MEANS: the token after PRINT must be
// MEANS (94 " MEANS expected."); the token after it.
int read_print_means(task_record& task, const option_row& row);

// GROUPS [=] entries, from GROUPS: grouping variables with their codes
// (min_codes..max_codes each, ALL allowed) while the token is a name or a
// number, into the group entries; an entry past `max_entries` gives 89.
// The group count is set; the expect-variable flag is set while they are
// read.
int parse_group_entries(task_record& task, int max_entries, int min_codes, int max_codes);

// ---------------------------------------------------------------- keys
// A keyword and the key that chooses it on a module's screen.
struct keyword_key {
  int16_t keyword;
  char key;
};
// The row of `keyword` in a table, null when the table has none.
template <std::size_t N>
constexpr const keyword_key* find_keyword_key(const keyword_key (&table)[N], int keyword) {
  for (const keyword_key& row : table)
    if (row.keyword == keyword) return &row;
  return nullptr;
}

// METHOD FORWARD ("m") or BACKWARD ("m" "m"); with FIN or FOUT "f" and each
// of them (its real, or Enter alone when not given); with MAXSTEPS "n" and
// its value.  Nothing for any other method.  fin_fout: FIN and FOUT.
void keys_stepwise(int16_t method, int16_t flags, const double* fin_fout, int16_t maxsteps, key_buffer& keys);

// Two lists typed as one entry: the first list's closing Enter taken back.
void keys_joined_lists(const list_descriptor& first, const list_descriptor& second, key_buffer& keys);

// A number whose closing Enter is a blank, for several typed into one entry.
void keys_integer_blank(int16_t value, key_buffer& keys);

// With the output on: "p" and Enter.
void keys_print_on(key_buffer& keys);

// One print request (keys_print_request) for each key of the text.
void keys_print_requests(const char* request_keys, key_buffer& keys);

// The print requests of each value of a PRINT option.
struct print_choice {
  const char* all;
  const char* means;
  const char* correlation;
};
// The requests of the value whose keyword code is given (nothing for 0).
void keys_print_choice(int16_t value, const print_choice& choice, key_buffer& keys);

}  // namespace qor
