// The small readers that the task parsers share (variable lists with ranges,
// single variables by name or number, grouping variables with their codes,
// numbers, number pairs, lists of reals) and the emitters that turn what
// they stored back into key bytes for the keystroke stream.
//
// Every reader takes its tokens from the one token source, checks them
// against the data dictionary where the verifier options ask for it, and
// returns 0 or a verifier message number; on success the token after the
// construct is current.  "[=]" in the comments is skip_optional_equals: the
// next token, then one "=" stepped over.  The blocks a failed reader took
// are released; those of a successful one belong to the task record.
//
// Every emitter appends to a key buffer and ends each typed value with Enter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "library/keys.h"
#include "qpl/tasks.h"
#include "qpl/tokens.h"
#include "qpl/verify_api.h"
#include "qpl/verify_messages.h"

namespace qor {

// ---------------------------------------------------------------- the current token
// The delimiters that the readers look for: a delimiter's token code is the
// character's own.
constexpr int kSlash = '/';
constexpr int kEquals = '=';
constexpr int kComma = ',';
constexpr int kDash = '-';
constexpr int kStar = '*';
constexpr int kOpen = '(';
constexpr int kClose = ')';
constexpr int kSemicolon = ';';

inline bool at(int code) { return tokens.token_code == code; }
// One of the codes; a 0 among them (an unused place, a terminator) matches
// nothing.
inline bool at_one_of(std::span<const int16_t> codes) {
  for (int16_t code : codes)
    if (code != 0 && at(code)) return true;
  return false;
}
// A name or a number: what can stand for a variable.
inline bool at_variable() { return at(tok_name) || at(tok_number); }
// The current token stepped over when it is `code` (an optional delimiter):
// 0, or the message of reading the token after it.
inline int step_over(int code) { return at(code) ? next_token() : 0; }

constexpr int kCodeLimit = 32766;  // codes and integer arguments: whole numbers up to this

// ---------------------------------------------------------------- readers
// The current token, a variable by name or number: its number replaces the
// token's number value.
int parse_variable_number();
// [/] VARS [=] list into list 1; kind 1 and 2 also BY list (kind 2 requires
// BY), kind 3 BY or AND list, into list 2; kind -1 refuses VARS (56).
int parse_variable_list(task_record& task, int kind);
// The same; ALL on either list is refused (131).
int parse_variable_list_no_all(task_record& task, int kind);
// Items, ALL or "*" at the current token.
int parse_list(list_descriptor& list);
// [=] list, read while a variable is expected.  The expect-variable flag is
// left as parse_list leaves it: still set after a refused list (30).
int parse_list_value(list_descriptor& list);
// The token after a keyword (BY, AND), then a list, read while a variable is
// expected; the flag left set when the token cannot be read, else as
// parse_list leaves it.
int parse_list_after_keyword(list_descriptor& list);
// The items of a list (variables and ranges) from the current token.
int read_list_items(int16_t*& items, int16_t& count);
// The item at position `count` (a range a, b, or one variable as -v) against
// the items before it: 1 when they share a variable.
int range_overlaps_list(const int16_t* items, int count);
int variable_in_list(const int16_t* items, int count);
// Next token, then one "=" stepped over.
int skip_optional_equals();
// [=] ( [-]n [,] [-]n ); integer kind: whole numbers up to 32766.  The
// int16 forms are the integer kind.
int parse_number_pair(bool integer_kind, double& first, double& second);
int parse_number_pair(int16_t& first, int16_t& second);
// [=] [-]n.
int parse_signed_number(bool integer_kind, double& out);
int parse_signed_number(int16_t& out);
// [-]n at the current token.
int parse_real(double& out);
// [/] VAR [=] variable.
int parse_var_variable(int16_t& out);
// [=] variable, read while one is expected (a token that is no name or
// number is 46); the token after it current.
int parse_variable_value(int16_t& out);
// variable ( codes ).
int parse_grouping_variable(group_entry& entry, int minimum, int maximum, int flags);
// ( codes ) for the entry's variable; flags bit 0 allows ALL or "*".
constexpr int kCodesAllowAll = 1;
int parse_code_list(group_entry& entry, int minimum, int maximum, int flags);
// variable ( code [,] code ): the two codes in the entry's block; its kind
// and count are left alone.
int parse_variable_two_codes(group_entry& entry);
// One code at the current token into the token's number value.
int parse_code_value(int variable);
// The same into `out`; the token after it current.
int parse_code(int variable, int16_t& out);
// [=] ( r [,] r ... ): n values, or one for all n, into a new block of n
// doubles (stored in `block` only on success).
int parse_real_list(void*& block, int n);
// 127 when the list is longer than the maximum; ALL counts the loaded
// dictionary's variables while check Files is on, else passes.
int check_list_length(const list_descriptor& list, int maximum);
// Lists 1..8 by the bits 1, 2, 4, .. 128, each against its maximum.
int check_list_lengths(const task_record& task, int bits, const int maximums[kTaskLists]);

// ---------------------------------------------------------------- list helpers
// Variables of the list, -1 for ALL, 0 for none.
int list_length(const list_descriptor& list);
// The variable after v (v = 0: the first), -1 after the last, for a v not in
// the list, or when the list has no items.
int next_list_variable(const list_descriptor& list, int v);
int code_count(const group_entry& entry);

// ---------------------------------------------------------------- emitters
// Keys being assembled for one task.  Nothing is ever written past the
// capacity: a key that does not fit sets `overflow` and is dropped, unless
// the buffer is growable: its bytes then come from std::malloc and are
// enlarged (std::realloc) as keys arrive, and `overflow` only tells that the
// memory ran out.  The owner of a growable buffer frees its bytes.
struct key_buffer {
  uint8_t* bytes;
  int32_t capacity;
  int32_t position;  // bytes in use
  bool overflow;
  bool growable = false;
};
// Makes room for `more` keys after the position: true when they fit.
bool reserve_keys(key_buffer& keys, int32_t more);
// For tests: the number of further growths of a growable key buffer before
// its memory runs out (-1: no limit, the default).
extern int key_memory_budget;

void put_key(key_buffer& keys, uint8_t key);
void put_keys(key_buffer& keys, const char* text, std::size_t length);
// The key n times (none for n below 1).
void keys_times(uint8_t key, int n, key_buffer& keys);
// The characters of a zero-terminated text, without an Enter.
void keys_chars(const char* text, key_buffer& keys);

// The longest text of a list: 300 items of at most three digits and a blank.
constexpr int kListTextSize = kVariableLimit * 4 + 1;
// Each item in order, a range as first-last, each followed by one blank.
void format_variable_list(const int16_t* items, int count, char* text, std::size_t text_size);
void keys_variable_list(int kind, const int16_t* items, int count, key_buffer& keys);
// A task's list, as keys_variable_list types it.
inline void keys_list(const list_descriptor& list, key_buffer& keys) {
  keys_variable_list(list.kind, list.items, list.count, keys);
}
void keys_two_lists(const task_record& task, key_buffer& keys);
void keys_integer(int16_t value, key_buffer& keys);
void keys_long_integer(int32_t value, key_buffer& keys);
void keys_real(double value, key_buffer& keys);
void keys_text(const char* text, key_buffer& keys);
void keys_code_list(const group_entry& entry, key_buffer& keys);
void keys_real_list(const double* values, int n, key_buffer& keys);

}  // namespace qor
