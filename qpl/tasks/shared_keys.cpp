/*
 * Writes keys shared by several task generators into the caller's buffer: stepwise limits, joined
 * lists, blank-ended numbers and print requests. The two that rework the last key leave an
 * overflowed or empty buffer alone.
 */
#include "qpl/tasks/shared_keys.h"

#include "qpl/executor.h"
#include "qpl/keywords.h"

namespace qor {

void keys_stepwise(int16_t method, int16_t flags, const double* fin_fout, int16_t maxsteps, key_buffer& keys) {
  if (method != kw_forward && method != kw_backward) return;
  put_key(keys, 'm');
  if (method == kw_backward) put_key(keys, 'm');
  // Either flag opens the pair of entries. FOUT alone types f, Enter, then its value, which keeps
  // it in second place.
  if (flags & (step_fin | step_fout)) {
    put_key(keys, 'f');
    if (flags & step_fin)
      keys_real(fin_fout[0], keys);
    else
      put_key(keys, kKeyEnter);
    if (flags & step_fout)
      keys_real(fin_fout[1], keys);
    else
      put_key(keys, kKeyEnter);
  }
  if (flags & step_maxsteps) {
    put_key(keys, 'n');
    keys_integer(maxsteps, keys);
  }
}

void keys_joined_lists(const list_descriptor& first, const list_descriptor& second, key_buffer& keys) {
  keys_variable_list(first.kind, first.items, first.count, keys);
  if (!keys.overflow && keys.position > 0) --keys.position;
  keys_variable_list(second.kind, second.items, second.count, keys);
}

void keys_integer_blank(int16_t value, key_buffer& keys) {
  keys_integer(value, keys);
  // The number must have ended in a single closing key, which the blank overwrites; the position
  // stays, so the next number follows directly.
  if (!keys.overflow && keys.position > 0) keys.bytes[keys.position - 1] = ' ';
}

void keys_print_requests(const char* request_keys, key_buffer& keys) {
  for (const char* k = request_keys; *k != 0; ++k) keys_print_request(static_cast<uint8_t>(*k), keys);
}

void keys_print_choice(int16_t value, const print_choice& choice, key_buffer& keys) {
  // A code other than these three types nothing; ALL sends its own text, not the other two
  // combined.
  if (value == kw_all)
    keys_print_requests(choice.all, keys);
  else if (value == kw_means)
    keys_print_requests(choice.means, keys);
  else if (value == kw_correlation)
    keys_print_requests(choice.correlation, keys);
}

}  // namespace qor
