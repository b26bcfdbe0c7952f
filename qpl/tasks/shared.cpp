#include "qpl/tasks/shared.h"

#include "qpl/executor.h"
#include "qpl/keywords.h"
#include "qpl/tokens.h"
#include "qpl/verifier.h"

namespace qor {

// ---------------------------------------------------------------- readers

int parse_stepwise_limits(task_record& task) {
  // Flags are added, not reset, so the caller clears the word first. FIN 3 MAXSTEPS 10 gives
  // reals[0] = 3, word 3 = 10 and flags 1 + 4 = 5. A FIN after FOUT is left as the current token
  // for the caller.
  int16_t& flags = task_word(task, 2);
  if (at(kw_fin)) {
    if (int r = parse_signed_number(false, task.reals[0])) return r;
    flags = static_cast<int16_t>(flags | step_fin);
  }
  if (at(kw_fout)) {
    if (int r = parse_signed_number(false, task.reals[1])) return r;
    flags = static_cast<int16_t>(flags | step_fout);
  }
  if (at(kw_maxsteps)) {
    if (int r = parse_signed_number(task_word(task, 3))) return r;
    flags = static_cast<int16_t>(flags | step_maxsteps);
  }
  return 0;
}

int read_print_means(task_record&, const option_row&) {
  if (int r = next_token()) return r;
  if (!at(kw_means)) return msg_means_expected;
  return next_token();
}

int parse_group_entries(task_record& task, int max_entries, int min_codes, int max_codes) {
  tokens.expect_variable = 1;
  int r = skip_optional_equals();
  task.group_count = 0;
  while (r == 0 && at_variable()) {
    if (task.group_count >= max_entries || task.group_count >= kGroupEntries) {
      r = msg_more_than_8_groups;
      break;
    }
    r = parse_grouping_variable(task.groups[task.group_count], min_codes, max_codes, kCodesAllowAll);
    if (r == 0) ++task.group_count;
  }
  tokens.expect_variable = 0;
  return r;
}

// ---------------------------------------------------------------- keys

void keys_stepwise(int16_t method, int16_t flags, const double* fin_fout, int16_t maxsteps, key_buffer& keys) {
  if (method != kw_forward && method != kw_backward) return;
  put_key(keys, 'm');
  if (method == kw_backward) put_key(keys, 'm');
  if (flags & (step_fin | step_fout)) {
    put_key(keys, 'f');
    if (flags & step_fin)
      keys_real(fin_fout[0], keys);
    else
      put_key(keys, char_enter);
    if (flags & step_fout)
      keys_real(fin_fout[1], keys);
    else
      put_key(keys, char_enter);
  }
  if (flags & step_maxsteps) {
    put_key(keys, 'n');
    keys_integer(maxsteps, keys);
  }
}

void keys_joined_lists(const list_descriptor& first, const list_descriptor& second, key_buffer& keys) {
  keys_list(first, keys);
  // Relies on the first list ending in one closing key: if it ends at position 12, the second
  // starts at 11. After an overflow the last key may not be that Enter, so nothing is taken back.
  if (!keys.overflow && keys.position > 0) --keys.position;
  keys_list(second, keys);
}

void keys_integer_blank(int16_t value, key_buffer& keys) {
  keys_integer(value, keys);
  if (!keys.overflow && keys.position > 0) keys.bytes[keys.position - 1] = ' ';
}

void keys_print_on(key_buffer& keys) {
  if (!output_is_on()) return;
  put_key(keys, 'p');
  put_key(keys, char_enter);
}

void keys_print_requests(const char* request_keys, key_buffer& keys) {
  for (const char* k = request_keys; *k != 0; ++k) keys_print_request(static_cast<uint8_t>(*k), keys);
}

void keys_print_choice(int16_t value, const print_choice& choice, key_buffer& keys) {
  if (value == kw_all)
    keys_print_requests(choice.all, keys);
  else if (value == kw_means)
    keys_print_requests(choice.means, keys);
  else if (value == kw_correlation)
    keys_print_requests(choice.correlation, keys);
}

}  // namespace qor
