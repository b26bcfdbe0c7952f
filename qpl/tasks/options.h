// The option grammar that every task translator uses for the options after
// a task's first part, each introduced by "/":
//
//     TASK first part / OPTION [=] value / OPTION ... / OPTION
//
// How to use it for a family of your own
// --------------------------------------
// 1. Write the options as a table of rows, one row per option:
//
//      constexpr int16_t yes_no[] = {kw_yes, kw_no, 0};
//      constexpr option_row intercept_rows[] = {
//          {.keywords = {kw_intercept}, .reader = read_choice, .into = 4, .choices = yes_no},
//          {.keywords = {kw_tolerance}, .word = 2, .value = 8, .reader = read_real, .into = 3,
//           .flags = opt_add},
//          {.keywords = {kw_casewise, kw_pairwise, kw_meansubst}, .word = 6, .value = kKeywordCode},
//      };
//      static_assert(option_rows_valid(intercept_rows));
//
//    keywords  the tokens that open the option: keyword codes, up to three
//              (synonyms share a code already); the token codes tok_number and
//              tok_text may stand here too, for an option that opens with a
//              number or a quoted text (the graphs' intervals)
//    word      the task word (1..8) that the option's keyword itself sets, 0 none
//    value     what goes there: a constant, or kKeywordCode for the code of the
//              keyword given; with opt_add the value is OR-ed in (flag bits)
//    reader    what follows the keyword; null when nothing does (the token
//              after the keyword is then fetched).  A reader is entered with the
//              keyword current and leaves current the first token after the
//              option; it returns 0 or a message number.  The readers below
//              cover the common shapes; a family writes its own for the rest
//              and finds its row's fields (into, choices, message) in `row`.
//    into      where the reader stores what it read: a task word 1..8, a real
//              1..6 or a list 1..8, as the reader says
//    choices   read_choice: the keyword codes it accepts, 0-terminated
//    message   opt_required: the message when the row is due and another token
//              stands there; read_choice: the message for a value not among the
//              choices (0: 12 " Invalid option.")
//    flags     opt_add, opt_required, opt_needs_slash, opt_ends_list (below)
//
// 2. Describe how the rows are tried with an option_list and call
//    parse_slash_options at the token where the options may begin (a "/" or
//    anything else: without a "/" there are no options and the result is 0):
//
//      constexpr option_list regression_options{regression_rows};  // in order, 12
//      ...
//      return parse_slash_options(task, regression_options);
//
//    in_order   (the usual form) after each "/" the rows not yet passed are
//               tried in table order; the first that the token opens is read
//               and the rows before it are passed for good.  A token that opens
//               none of them gives the list's `unknown` message (12 by
//               default).  When the token after an option is not "/", the parse
//               ends with 0 and that token stays for the caller; after the last
//               row the parse ends too, whatever follows.
//    any_order  any row, any number of times, in any order (CORRELATION's
//               styles); a later one simply overrides.
//    one_only   a single "/" option; the parse ends after it, and a second "/"
//               stays for the next statement (TTEST, TABLES, STAND).
//
// The named exceptions to the ordered rule live here too, so that a family
// states them instead of coding around the grammar:
//    unknown = kUnknownEndsParse   a token after "/" that opens no row due ends
//               the parse with 0 and stays (MDSCALING, SURV_REG).
//    trailing_slash = true         a "/" after the last row is stepped over
//               (LAGS's "/ PRINT MEANS /").
//    opt_ends_list on a row        the option list ends after that option,
//               whether or not a "/" follows; the "/" stays (LCL of the C, U,
//               NP and P charts).
//    opt_required on a row         when the row is due the token must open it,
//               else the row's message (the distributions' CATEGORIES, MINMAX);
//               rows after it cannot be reached without it.
//    opt_needs_slash on a row      when the row is due and the token after the
//               previous option is not "/", 74 " \"/\" expected." instead of
//               the end of the parse (the distributions' MEAN after MINMAX).
// A parser whose options are no list of this kind (ARIMA's parameters,
// MERGE's modes, SORT's key groups) reads them in its own flow with the
// readers of qpl/args.h and those below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "qpl/tasks.h"
#include "qpl/verifier.h"

namespace qor {

struct option_row;
// Reads what follows an option's keyword (entered with the keyword current);
// leaves the token after the option current; 0 or a message number.
using option_reader = int (*)(task_record& task, const option_row& row);

// `value` that stores the code of the keyword given.
constexpr int16_t kKeywordCode = INT16_MIN;
constexpr int kOptionKeywords = 3;

enum option_flags : uint8_t {
  opt_add = 1,          // value OR-ed into the word, not stored
  opt_required = 2,     // when due, the token must open this row, else `message`
  opt_needs_slash = 4,  // when due, a "/" must come before it, else 74
  opt_ends_list = 8,    // the options end after this one, a "/" after it left in place
};

struct option_row {
  int16_t keywords[kOptionKeywords] = {};  // tokens that open the option; 0 unused
  int8_t word = 0;                         // task word set by the keyword, 0 none
  int16_t value = 0;                       // stored there, or kKeywordCode
  option_reader reader = nullptr;          // what follows the keyword; null: nothing
  int8_t into = 0;                         // the reader's task word, real or list
  const int16_t* choices = nullptr;        // read_choice: accepted codes, 0-terminated
  int16_t message = 0;                     // see opt_required and read_choice
  uint8_t flags = 0;
};

enum class option_order : uint8_t { in_order, any_order, one_only };

// `unknown` that ends the parse with 0 at a token that opens no row.
constexpr int16_t kUnknownEndsParse = -1;

struct option_list {
  std::span<const option_row> rows;
  option_order order = option_order::in_order;
  int16_t unknown = msg_invalid_option;  // after "/", a token that opens no row due
  bool trailing_slash = false;           // a "/" after the last row is stepped over
};

// The options from the current token on, into the task record.
int parse_slash_options(task_record& task, const option_list& list);

// For a static_assert on a family's table: words, targets and flags in range.
constexpr bool option_rows_valid(std::span<const option_row> rows) {
  for (const option_row& row : rows) {
    if (row.keywords[0] == 0) return false;
    if (row.word < 0 || row.word > kTaskWords) return false;
    if (row.into < 0 || row.into > kTaskWords) return false;
    if ((row.flags & opt_required) && row.message == 0) return false;
  }
  return true;
}

// ---------------------------------------------------------------- readers
// [=] [-]n, a whole number up to 32766 (73, 62), into task word `into`.
int read_integer(task_record& task, const option_row& row);
// [=] [-]r into real `into`.
int read_real(task_record& task, const option_row& row);
// [=] one of `choices` (else `message`, 12 when 0): its code into task word
// `into`; the token after it.
int read_choice(task_record& task, const option_row& row);
// [=] a variable by name or number into task word `into` (the expect-variable
// flag set while it is read); the token after it.
int read_variable(task_record& task, const option_row& row);
// [=] a list (items, ALL or "*") into list `into` (the expect-variable flag set).
int read_list(task_record& task, const option_row& row);

// The task word n (1..8) of a record, for the grammar tables and for the
// parsers and key generators that name their words by constants of their
// own.  A word outside that range is a fault of the caller (option_rows_valid
// catches one in a table): it reads 0 and is written to a scratch word.
int16_t& task_word(task_record& task, int n);
inline int16_t task_word(const task_record& task, int n) {
  return n >= 1 && n <= kTaskWords ? task.task_words[n - 1] : 0;
}

}  // namespace qor
