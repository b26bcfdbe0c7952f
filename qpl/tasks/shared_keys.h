// Key pieces that several task generators type alike.
#pragma once

#include <cstdint>

#include "qpl/args.h"
#include "qpl/tasks.h"

namespace qor {

// The stepwise flags of REGRESSION's and DISCRIMINANT's task word 2.
enum stepwise_flag : int16_t { step_fin = 1, step_fout = 2, step_maxsteps = 4, step_tolerance = 8 };

// METHOD FORWARD ("m") or BACKWARD ("m" "m"); with FIN or FOUT "f" and each
// of them (its real, or Enter alone when not given); with MAXSTEPS "n" and
// its value.  Nothing for any other method.  fin_fout: FIN and FOUT.
void keys_stepwise(int16_t method, int16_t flags, const double* fin_fout, int16_t maxsteps, key_buffer& keys);

// Two lists typed as one entry: the first list's closing Enter taken back.
void keys_joined_lists(const list_descriptor& first, const list_descriptor& second, key_buffer& keys);

// A number whose closing Enter is a blank, for several typed into one entry.
void keys_integer_blank(int16_t value, key_buffer& keys);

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
