#include "qpl/args.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "library/numbers.h"
#include "qpl/keywords.h"
#include "qpl/tokens.h"

namespace qor {

// ---------------------------------------------------------------- the data dictionary

namespace {
void no_dictionary_reset() {}
int no_dictionary_open(const char*) { return 0; }
int no_dictionary_number_check(int) { return 0; }
int no_dictionary_count() { return -1; }
// Without a load, check Alpha counts as off.
int no_dictionary_alpha(int, const char*, double&) { return msg_unexpected_alpha_value; }
}  // namespace

// The initializers go by position, so their order must match the fields of
// dictionary_hooks_record; reset_dictionary_hooks() repeats the same order.
dictionary_hooks_record dictionary_hooks = {no_dictionary_reset, no_dictionary_reset, no_dictionary_open,
                                            no_dictionary_number_check, no_dictionary_count,
                                            no_dictionary_alpha};

void reset_dictionary_hooks() {
  dictionary_hooks = {no_dictionary_reset, no_dictionary_reset, no_dictionary_open, no_dictionary_number_check,
                      no_dictionary_count, no_dictionary_alpha};
}

// ---------------------------------------------------------------- token helpers

namespace {

constexpr int kAlphaValueMaxLength = 8;

// The finite test comes first because infinity equals its own floor and would otherwise count as
// whole.
bool is_whole(double v) { return std::isfinite(v) && v == std::floor(v); }

// The value of the current number token as an integer argument.
int integer_value_check(double v) { return is_whole(v) && v <= kCodeLimit ? 0 : msg_integer_expected; }

// [-]n at the current token into `out`; the token is not consumed.
int signed_number_here(bool integer_kind, double& out) {
  // The sign is a token of its own, so the limit check below sees the magnitude and the accepted
  // integers reach equally far on both sides of zero. A dash has been stepped over by the time
  // this returns; the number itself is still current.
  bool negative = false;
  if (at(kDash)) {
    negative = true;
    if (int r = next_token()) return r;
  }
  if (!at(tok_number)) return msg_number_expected;
  const double v = tokens.number_value;
  if (integer_kind)
    if (int r = integer_value_check(v)) return r;
  out = negative ? -v : v;
  return 0;
}

// The cast checks nothing, and converting a double outside int16_t's range is undefined, so the
// value has to be range-checked before it gets here.
int16_t as_int16(double v) { return static_cast<int16_t>(v); }

// The first variable of the item that starts at index i.
int item_first(const int16_t* items, int i) { return items[i] < 0 ? -items[i] : items[i]; }
// Index of the item after the one at i.
int item_next(const int16_t* items, int count, int i) { return items[i] < 0 || i + 1 >= count ? i + 1 : i + 2; }

}  // namespace

// ---------------------------------------------------------------- readers

int skip_optional_equals() {
  if (int r = next_token()) return r;
  return step_over(kEquals);
}

// Leaves the variable's number in tokens.number_value whether it was typed as a name or as a
// number. The token is not consumed, so callers must copy the number before their next
// next_token(), which may overwrite it.
int parse_variable_number() {
  if (at(tok_name)) {
    int16_t number = 0;
    if (int r = find_variable_hook(tokens.token_text, number)) return r;
    tokens.number_value = number;
    return 0;
  }
  if (at(tok_number)) {
    const double v = tokens.number_value;
    if (!is_whole(v) || v < 1 || v > kVariableLimit) return msg_invalid_variable_number;
    // A nonzero result from this hook means the number is refused, despite the hook's name.
    if (dictionary_hooks.variable_number_valid(static_cast<int>(v))) return msg_invalid_variable_number;
    return 0;
  }
  return msg_variable_expected;
}

// Tests a candidate range that the caller has already written just past the list, at items[count]
// and items[count + 1]; the array must have room for both. Returns 1 when the candidate shares a
// variable with any stored item.
int range_overlaps_list(const int16_t* items, int count) {
  const int a = items[count], b = items[count + 1];
  for (int i = 0; i < count; i = item_next(items, count, i)) {
    if (items[i] < 0) {
      const int v = -items[i];
      if (a <= v && v <= b) return 1;
    } else {
      const int c = items[i], d = i + 1 < count ? items[i + 1] : items[i];
      // Two closed ranges meet when each starts no later than the other ends. With 7-9 stored, 4-8
      // overlaps (7 <= 8 and 4 <= 9), while 4-6 does not (7 <= 6 fails).
      if (c <= b && a <= d) return 1;
    }
  }
  return 0;
}

// Like range_overlaps_list(), but the candidate is a single variable, stored negated at
// items[count].
int variable_in_list(const int16_t* items, int count) {
  const int v = -items[count];
  for (int i = 0; i < count; i = item_next(items, count, i)) {
    if (items[i] < 0) {
      if (-items[i] == v) return 1;
    } else {
      const int c = items[i], d = i + 1 < count ? items[i + 1] : items[i];
      if (c <= v && v <= d) return 1;
    }
  }
  return 0;
}

// Reads items until a token that cannot start a variable, building them in a block of the largest
// size and shrinking it at the end. The caller's items and count are set only on success, and the
// block then belongs to the caller. Every failure goes through `fail`, which frees the block and
// clears expect_variable. parse_list() calls this only with a variable at the current token, so
// there at least one item is stored.
int read_list_items(int16_t*& items, int16_t& count) {
  auto* block = static_cast<int16_t*>(take_task_block(sizeof(int16_t) * kVariableLimit));
  auto fail = [&](int r) {
    release_task_block(block);
    tokens.expect_variable = 0;
    return r;
  };
  if (block == nullptr) return fail(msg_memory_overflow);
  int n = 0;
  while (at_variable()) {
    if (int r = parse_variable_number()) return fail(r);
    const auto first = as_int16(tokens.number_value);
    if (int r = next_token()) return fail(r);
    if (at(kDash)) {
      if (int r = next_token()) return fail(r);
      if (int r = parse_variable_number()) return fail(r);
      const auto last = as_int16(tokens.number_value);
      // A range must rise: both 5-5 and 7-3 are refused.
      if (last <= first) return fail(msg_invalid_interval);
      if (n + 2 > kVariableLimit) return fail(msg_too_many_variables);
      block[n] = first;
      block[n + 1] = last;
      // The candidate is written first and n raised only after the test, so the list being
      // searched does not yet contain it. The limit check above guarantees room for both slots.
      if (range_overlaps_list(block, n)) return fail(msg_overlapping_lists);
      n += 2;
      if (int r = next_token()) return fail(r);
    } else {
      if (n + 1 > kVariableLimit) return fail(msg_too_many_variables);
      // The minus sign marks a single variable. Variable numbers start at 1, so no item is 0 and
      // the sign alone tells the two forms apart.
      block[n] = static_cast<int16_t>(-first);
      if (variable_in_list(block, n)) return fail(msg_overlapping_lists);
      n += 1;
    }
  }
  auto* kept = static_cast<int16_t*>(resize_task_block(block, sizeof(int16_t) * static_cast<std::size_t>(n)));
  if (kept == nullptr) return fail(msg_memory_overflow);
  items = kept;
  count = static_cast<int16_t>(n);
  tokens.expect_variable = 0;
  return 0;
}

// Accepts a list of variables, "*" or ALL. The old items are released only after the new list has
// been read, so a syntax error leaves the previous list in place.
int parse_list(list_descriptor& list) {
  if (at_variable()) {
    int16_t* items = nullptr;
    int16_t count = 0;
    if (int r = read_list_items(items, count)) return r;
    release_task_block(list.items);
    list = {list_items, items, count};
    return 0;
  }
  if (at(kStar) || at(kw_all)) {
    release_task_block(list.items);
    list = {list_all, nullptr, 0};
    // Cleared before the next token is read, so that whatever follows "*" or ALL is not read as a
    // variable.
    tokens.expect_variable = 0;
    return next_token();
  }
  return msg_invalid_variable_list;
}

int parse_list_value(list_descriptor& list) {
  tokens.expect_variable = 1;
  if (int r = skip_optional_equals()) {
    tokens.expect_variable = 0;
    return r;
  }
  return parse_list(list);
}

int parse_list_after_keyword(list_descriptor& list) {
  tokens.expect_variable = 1;
  if (int r = next_token()) return r;
  return parse_list(list);
}

int parse_variable_list(task_record& task, int kind) {
  if (kind == -1) return msg_invalid_use_of_variables;
  if (task.lists[0].kind != list_none) return msg_duplicated_variables;
  if (int r = step_over(kSlash)) return r;
  if (!at(kw_variables)) return msg_var_expected;
  tokens.expect_variable = 1;
  int r = skip_optional_equals();
  if (r) return r;
  if ((r = parse_list(task.lists[0]))) return r;
  if (kind == 2 && !at(kw_by)) return msg_by_expected;
  const bool second = ((kind == 1 || kind == 2) && at(kw_by)) || (kind == 3 && (at(kw_by) || at(kw_and)));
  if (!second) return 0;
  return parse_list_after_keyword(task.lists[1]);
}

// The check comes after parsing, so the lists are already stored in the task when ALL is refused.
int parse_variable_list_no_all(task_record& task, int kind) {
  if (int r = parse_variable_list(task, kind)) return r;
  if (task.lists[0].kind == list_all || task.lists[1].kind == list_all) return msg_all_not_allowed;
  return 0;
}

int parse_number_pair(bool integer_kind, double& first, double& second) {
  if (int r = skip_optional_equals()) return r;
  if (!at(kOpen)) return msg_open_paren_expected;
  if (int r = next_token()) return r;
  double a = 0, b = 0;
  if (int r = signed_number_here(integer_kind, a)) return r;
  if (int r = next_token()) return r;
  if (int r = step_over(kComma)) return r;
  int r = signed_number_here(integer_kind, b);
  if (r) return r;
  if ((r = next_token())) return r;
  if (!at(kClose)) return msg_close_paren_expected;
  first = a;
  second = b;
  return next_token();
}

int parse_number_pair(int16_t& first, int16_t& second) {
  double a = 0, b = 0;
  if (int r = parse_number_pair(true, a, b)) return r;
  first = as_int16(a);
  second = as_int16(b);
  return 0;
}

// Starts at the keyword before the number, which skip_optional_equals() steps over; parse_real()
// instead expects the number or its sign to be current already.
int parse_signed_number(bool integer_kind, double& out) {
  if (int r = skip_optional_equals()) return r;
  if (int r = signed_number_here(integer_kind, out)) return r;
  return next_token();
}

int parse_signed_number(int16_t& out) {
  double v = 0;
  if (int r = parse_signed_number(true, v)) return r;
  out = as_int16(v);
  return 0;
}

int parse_real(double& out) {
  if (int r = signed_number_here(false, out)) return r;
  return next_token();
}

int parse_var_variable(int16_t& out) {
  if (int r = step_over(kSlash)) return r;
  if (!at(kw_variables)) return msg_var_expected;
  tokens.expect_variable = 1;
  int r = 0;
  if ((r = skip_optional_equals()) || (r = parse_variable_number())) {
    tokens.expect_variable = 0;
    return r;
  }
  out = as_int16(tokens.number_value);
  tokens.expect_variable = 0;
  return next_token();
}

// Same as the tail of parse_var_variable(), but whatever keyword is current is stepped over
// without being checked.
int parse_variable_value(int16_t& out) {
  tokens.expect_variable = 1;
  int r = skip_optional_equals();
  if (r == 0) r = parse_variable_number();
  if (r) {
    tokens.expect_variable = 0;
    return r;
  }
  out = as_int16(tokens.number_value);
  tokens.expect_variable = 0;
  return next_token();
}

// Leaves the code in tokens.number_value without consuming the token. Text is looked up as a label
// of `variable`, and keywords count as text too, since a label may be spelled like one. A dash is
// not taken as a sign here; parse_code_list() reads it as a range.
int parse_code_value(int variable) {
  const int code = tokens.token_code;
  if (code == tok_number) return integer_value_check(tokens.number_value);
  if (code == tok_name || code == tok_text || is_option_code(code) || is_task_code(code)) {
    const std::size_t length = std::strlen(tokens.token_text);
    if (length < 1 || length > static_cast<std::size_t>(kAlphaValueMaxLength)) return msg_unknown_alpha_value;
    double value = 0;
    if (dictionary_hooks.find_alpha_value(variable, tokens.token_text, value) != 0)
      return msg_unknown_alpha_value;
    // A label's value is typed as a code: it must be one.
    if (!is_whole(value) || std::fabs(value) > kCodeLimit) return msg_integer_expected;
    tokens.number_value = value;
    return 0;
  }
  return msg_grouping_code_expected;
}

int parse_code(int variable, int16_t& out) {
  if (int r = parse_code_value(variable)) return r;
  out = as_int16(tokens.number_value);
  return next_token();
}

int parse_code_list(group_entry& entry, int minimum, int maximum, int flags) {
  if (!at(kOpen)) return msg_open_paren_expected;
  if (int r = next_token()) return r;
  if (at(kStar) || at(kw_all)) {
    if (!(flags & kCodesAllowAll)) return msg_cannot_specify_all_codes;
    if (int r = next_token()) return r;
    if (!at(kClose)) return msg_close_paren_expected;
    entry.kind = group_all_codes;
    return next_token();
  }
  if (maximum < 0) maximum = 0;
  auto* block = static_cast<int16_t*>(take_task_block(sizeof(int16_t) * static_cast<std::size_t>(maximum)));
  if (block == nullptr) return msg_memory_overflow;
  auto fail = [&](int r) {
    release_task_block(block);
    return r;
  };
  int n = 0;
  while (!at(kClose)) {
    if (int r = parse_code_value(entry.variable)) return fail(r);
    if (n >= maximum) return fail(msg_too_many_codes);
    block[n++] = as_int16(tokens.number_value);
    if (int r = next_token()) return fail(r);
    if (at(kDash)) {
      if (int r = next_token()) return fail(r);
      if (int r = parse_code_value(entry.variable)) return fail(r);
      const int last = block[n - 1];
      const int end = static_cast<int>(tokens.number_value);
      if (end <= last) return fail(msg_invalid_interval);
      if (n + (end - last) > maximum) return fail(msg_too_many_codes);
      for (int c = last + 1; c <= end; ++c) block[n++] = static_cast<int16_t>(c);
      if (int r = next_token()) return fail(r);
    }
    if (int r = step_over(kComma)) return fail(r);
  }
  if (n < minimum) return fail(msg_not_enough_codes);
  release_task_block(entry.codes);
  entry.codes = block;
  entry.code_count = static_cast<int16_t>(n);
  entry.kind = group_code_list;
  return next_token();
}

int parse_grouping_variable(group_entry& entry, int minimum, int maximum, int flags) {
  if (!at_variable()) return msg_variable_expected;
  if (int r = parse_variable_number()) return r;
  // The variable must be stored before the codes are parsed, because their labels are looked up
  // under entry.variable.
  entry.variable = as_int16(tokens.number_value);
  if (int r = next_token()) return r;
  return parse_code_list(entry, minimum, maximum, flags);
}

int parse_variable_two_codes(group_entry& entry) {
  if (!at_variable()) return msg_variable_expected;
  if (int r = parse_variable_number()) return r;
  entry.variable = as_int16(tokens.number_value);
  tokens.expect_variable = 0;
  if (int r = next_token()) return r;
  if (!at(kOpen)) return msg_open_paren_expected;
  if (int r = next_token()) return r;
  auto* block = static_cast<int16_t*>(take_task_block(2 * sizeof(int16_t)));
  if (block == nullptr) return msg_memory_overflow;
  auto fail = [&](int r) {
    release_task_block(block);
    return r;
  };
  if (int r = parse_code_value(entry.variable)) return fail(r);
  block[0] = as_int16(tokens.number_value);
  if (int r = next_token()) return fail(r);
  if (int r = step_over(kComma)) return fail(r);
  int r = parse_code_value(entry.variable);
  if (r) return fail(r);
  block[1] = as_int16(tokens.number_value);
  if ((r = next_token())) return fail(r);
  if (!at(kClose)) return fail(msg_close_paren_expected);
  release_task_block(entry.codes);
  entry.codes = block;
  return next_token();
}

int parse_real_list(void*& block, int n) {
  if (n < 0) n = 0;
  auto* values = static_cast<double*>(take_task_block(sizeof(double) * static_cast<std::size_t>(n)));
  if (values == nullptr) return msg_memory_overflow;
  auto fail = [&](int r) {
    release_task_block(values);
    return r;
  };
  if (int r = skip_optional_equals()) return fail(r);
  if (!at(kOpen)) return fail(msg_open_paren_expected);
  if (int r = next_token()) return fail(r);
  int count = 0;
  while (!at(kClose)) {
    if (count == n) return fail(msg_invalid_number_of_values);
    double v = 0;
    if (int r = signed_number_here(false, v)) return fail(r);
    values[count++] = v;
    if (int r = next_token()) return fail(r);
    if (int r = step_over(kComma)) return fail(r);
  }
  if (count == 1)
    for (int i = 1; i < n; ++i) values[i] = values[0];
  else if (count != n)
    return fail(msg_invalid_number_of_values);
  if (int r = next_token()) return fail(r);
  release_task_block(block);
  block = values;
  return 0;
}

// ---------------------------------------------------------------- list helpers

int list_length(const list_descriptor& list) {
  // Returns -1 for ALL, whose length depends on the dictionary; callers must handle that before
  // comparing. Otherwise it counts variables, not array slots: -3, 7, 9 has three slots but gives
  // 1 + 3 = 4.
  if (list.kind == list_all) return -1;
  if (list.kind != list_items || list.items == nullptr) return 0;
  int n = 0;
  for (int i = 0; i < list.count; i = item_next(list.items, list.count, i))
    n += list.items[i] < 0 || i + 1 >= list.count ? 1 : list.items[i + 1] - list.items[i] + 1;
  return n;
}

int check_list_length(const list_descriptor& list, int maximum) {
  int n = 0;
  if (list.kind == list_all) {
    // ALL can be measured only against a loaded dictionary. Without the check_files option or a
    // known count the length is accepted here.
    const int loaded = dictionary_hooks.variable_count();
    if (!(program_state.verifier_options & check_files) || loaded < 0) return 0;
    n = loaded;
  } else {
    n = list_length(list);
  }
  return n > maximum ? msg_too_many_variables : 0;
}

// Bit i of `bits` selects lists[i] for the check against maximums[i]. Lists that were not given
// are skipped, and the first error ends the check.
int check_list_lengths(const task_record& task, int bits, const int maximums[kTaskLists]) {
  for (int i = 0; i < kTaskLists; ++i)
    if ((bits & (1 << i)) && task.lists[i].kind != list_none)
      if (int r = check_list_length(task.lists[i], maximums[i])) return r;
  return 0;
}

// Steps through a list one variable at a time: pass 0 to start, then the last result, until -1.
// For -3, 7, 9 the results are 3, 7, 8, 9, -1. The order is that of the list, not sorted. Finding
// the place again from v alone works because read_list_items() refuses overlaps; a v that is not
// in the list gives -1.
int next_list_variable(const list_descriptor& list, int v) {
  if (list.kind != list_items || list.items == nullptr || list.count == 0) return -1;
  const int16_t* items = list.items;
  const int count = list.count;
  if (v == 0) return item_first(items, 0);
  for (int i = 0; i < count; i = item_next(items, count, i)) {
    const int first = item_first(items, i);
    const int last = items[i] < 0 || i + 1 >= count ? first : items[i + 1];
    if (v < first || v > last) continue;
    if (v < last) return v + 1;
    const int next = item_next(items, count, i);
    return next < count ? item_first(items, next) : -1;
  }
  return -1;
}

int code_count(const group_entry& entry) { return entry.code_count; }

// ---------------------------------------------------------------- emitters

int key_memory_budget = -1;

// Makes room for `more` keys after position without moving position. A growable buffer must hold
// null or memory from the malloc family, since it goes through realloc(); when growing fails, the
// old bytes and capacity stay valid.
bool reserve_keys(key_buffer& keys, int32_t more) {
  if (keys.position < 0 || more < 0) return false;
  if (keys.bytes != nullptr && more <= keys.capacity - keys.position) return true;
  // Written as a subtraction so that the sum on the next line cannot overflow.
  if (!keys.growable || more > INT32_MAX - keys.position) return false;
  const int32_t wanted = keys.position + more;
  // Doubling keeps the number of reallocations low when keys come one at a time. With capacity
  // 256, position 250 and 300 more, wanted is 550 and the size goes 256, 512, 1024. Near INT32_MAX
  // it takes exactly `wanted` instead of doubling past the limit.
  int32_t size = keys.capacity > 0 ? keys.capacity : 256;
  while (size < wanted) size = size > INT32_MAX / 2 ? wanted : size * 2;
  // The budget counts growths, not bytes: at 0 growing fails as if memory had run out, a positive
  // value drops by one per attempt, and a negative one sets no limit.
  if (key_memory_budget == 0) return false;
  if (key_memory_budget > 0) --key_memory_budget;
  void* grown = std::realloc(keys.bytes, static_cast<std::size_t>(size));
  if (grown == nullptr) return false;
  keys.bytes = static_cast<uint8_t*>(grown);
  keys.capacity = size;
  return true;
}

// A key that finds no room is dropped and overflow is set. The emitters return nothing, so this
// flag must be checked after they have run.
void put_key(key_buffer& keys, uint8_t key) {
  if (reserve_keys(keys, 1))
    keys.bytes[keys.position++] = key;
  else
    keys.overflow = true;
}

void put_keys(key_buffer& keys, const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) put_key(keys, static_cast<uint8_t>(text[i]));
}

void keys_times(uint8_t key, int n, key_buffer& keys) {
  for (int i = 0; i < n; ++i) put_key(keys, key);
}

void keys_chars(const char* text, key_buffer& keys) {
  for (const char* p = text; *p != 0; ++p) put_key(keys, static_cast<uint8_t>(*p));
}

namespace {

// Appends the decimal digits of v (a "-" first when negative) at text[n],
// never past size - 1.
void append_number(char* text, std::size_t size, std::size_t& n, int v) {
  // The longest int, -2147483648, takes 11 characters, so the conversion always fits and its error
  // code can be ignored.
  char digits[12];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
  (void)ec;
  for (const char* p = digits; p < end && n + 1 < size; ++p) text[n++] = *p;
}

void append_char(char* text, std::size_t size, std::size_t& n, char c) {
  if (n + 1 < size) text[n++] = c;
}

void put_number(key_buffer& keys, int v) {
  char digits[12];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
  (void)ec;
  put_keys(keys, digits, static_cast<std::size_t>(end - digits));
}

// The formatter's text in a scratch target; its length without trailing blanks.
// Not the library's field trimmers: the end is the formatter's 1-based next
// position, kept inside the target, and its text holds no zero bytes.
constexpr int kNumberTextSize = 32;
std::size_t formatted_length(const char* text, int16_t position) {
  std::size_t n = position > 1 ? static_cast<std::size_t>(position - 1) : 0;
  if (n > static_cast<std::size_t>(kNumberTextSize)) n = kNumberTextSize;
  while (n > 0 && text[n - 1] == ' ') --n;
  return n;
}

// The integer formatter's settings for typed numbers.
constexpr uint8_t kIntegerFlags = nc_no_point | nc_left;
constexpr int kIntegerWidth = 12;
constexpr int kIntegerDigits = 7;
// The real formatter's: left-aligned, no point for whole values, small values
// in E-minus notation, trailing zeros after the point left out.
constexpr uint8_t kRealFlags = nc_blank_zeros | nc_e_minus | nc_left | nc_no_point;
constexpr int kRealWidth = 12;
constexpr int kRealDecimals = 12;
constexpr int kRealDigits = 14;

}  // namespace

// Writes the list as typed text, with a blank after each item: -3, 7, 9 gives "3 7-9 ". Text that
// does not fit is cut, possibly inside a number, but it always ends in a zero byte because the
// helpers keep the last place free.
void format_variable_list(const int16_t* items, int count, char* text, std::size_t text_size) {
  if (text == nullptr || text_size == 0) return;
  std::size_t n = 0;
  for (int i = 0; items != nullptr && i < count; i = item_next(items, count, i)) {
    if (items[i] < 0 || i + 1 >= count) {
      append_number(text, text_size, n, item_first(items, i));
    } else {
      append_number(text, text_size, n, items[i]);
      append_char(text, text_size, n, '-');
      append_number(text, text_size, n, items[i + 1]);
    }
    append_char(text, text_size, n, ' ');
  }
  text[n] = 0;
}

void keys_variable_list(int kind, const int16_t* items, int count, key_buffer& keys) {
  if (kind == list_all) {
    put_key(keys, '*');
    put_key(keys, char_enter);
  } else if (kind == list_items) {
    char text[kListTextSize];
    format_variable_list(items, count, text, sizeof text);
    put_keys(keys, text, std::strlen(text));
  }
  put_key(keys, char_enter);
}

// Both lists are always sent, so a missing second list still produces its Enter.
void keys_two_lists(const task_record& task, key_buffer& keys) {
  for (int i = 0; i < 2; ++i)
    keys_variable_list(task.lists[i].kind, task.lists[i].items, task.lists[i].count, keys);
}

void keys_long_integer(int32_t value, key_buffer& keys) {
  char text[kNumberTextSize + 1] = {};
  int16_t position = 1;
  set_number_format(kIntegerFlags, kIntegerWidth, 0, text, kNumberTextSize, &position, kIntegerDigits);
  int_to_text(value);
  put_keys(keys, text, formatted_length(text, position));
  put_key(keys, char_enter);
}

void keys_integer(int16_t value, key_buffer& keys) { keys_long_integer(value, keys); }

void keys_real(double value, key_buffer& keys) {
  char text[kNumberTextSize + 1] = {};
  int16_t position = 1;
  set_number_format(kRealFlags, kRealWidth, kRealDecimals, text, kNumberTextSize, &position, kRealDigits);
  real_to_text(value);
  put_keys(keys, text, formatted_length(text, position));
  put_key(keys, char_enter);
}

void keys_text(const char* text, key_buffer& keys) {
  if (text != nullptr) put_keys(keys, text, std::strlen(text));
  put_key(keys, char_enter);
}

void keys_code_list(const group_entry& entry, key_buffer& keys) {
  if (entry.kind == group_all_codes) {
    put_key(keys, '*');
    put_key(keys, char_enter);
  } else {
    for (int i = 0; entry.codes != nullptr && i < entry.code_count; ++i) {
      put_number(keys, entry.codes[i]);
      put_key(keys, ' ');
    }
  }
  put_key(keys, char_enter);
}

// Each value gets its own Enter from keys_real(). Unlike the code list there is no closing Enter,
// so an empty list sends nothing.
void keys_real_list(const double* values, int n, key_buffer& keys) {
  for (int i = 0; values != nullptr && i < n; ++i) keys_real(values[i], keys);
}

}  // namespace qor
