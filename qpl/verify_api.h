// What the verifier uses from the rest of qor_com: the editor's cursor, the
// program's verified flag and options word, the default extension of a file
// name, and the data dictionary.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qpl/editor.h"
#include "qpl/file_services.h"
#include "qpl/program_files.h"

namespace qor {

// Bits of the verifier options word.
enum verifier_option_bits : int16_t {
  check_files = 1,
  check_vars = 2,
  check_alpha = 4,
};

// The data dictionary as the verifier and the argument readers use it.
// Until the dictionary is installed these answer as when none is loaded.
// The lookup of a variable name is the tokeniser's find_variable_hook.
struct dictionary_hooks_record {
  void (*reset_dictionary)();
  void (*free_dictionary)();
  // 0, or 1, 39, 40, 130; loads nothing while check Files is off.
  int (*open_dictionary)(const char* name);
  // 1 when a dictionary is loaded and the number is above its variable count.
  int (*variable_number_valid)(int number);
  // Variables of the loaded dictionary, -1 when none is loaded.
  int (*variable_count)();
  // 0 with the label's value, 53 when check Alpha was off at the load, 1 not found.
  int (*find_alpha_value)(int variable, const char* text, double& code);
};
extern dictionary_hooks_record dictionary_hooks;
// The hooks as without a dictionary.
void reset_dictionary_hooks();

}  // namespace qor
