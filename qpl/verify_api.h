// What the verifier uses from the rest of qor_com: the editor's cursor, the
// program's verified flag and options word, the default extension of a file
// name, and the data dictionary.  Where the owner's header is in the tree it
// is used; until then the declarations below stand in for it, with small
// stand-in definitions (verify_standins.cpp) that drop out by themselves.
#pragma once

#include <cstddef>
#include <cstdint>

#if __has_include("qpl/editor.h")
#include "qpl/editor.h"
#else
namespace qor {
// The cursor on line `line`, column `column` (1-based, clamped to the text).
void editor_goto(int line, int column);
}  // namespace qor
#endif

#if __has_include("qpl/program_files.h")
#include "qpl/program_files.h"
#else
namespace qor {
struct program_state_record {
  int16_t verifier_options;  // 1 check Files, 2 check Vars, 4 check Alpha
  int16_t verified;          // 1 after a successful Verify
};
extern program_state_record program_state;
constexpr int16_t kDefaultVerifierOptions = 7;
void set_verified();
}  // namespace qor
#endif

#if __has_include("qpl/file_services.h")
#include "qpl/file_services.h"
#else
namespace qor {
// 1 when the path's extension differs from `extension` without regard to
// case, or it has none; 0 when equal.  out := the path with `extension` in
// place of its own when it has none or force is set, else the path; out is
// left empty when the result does not fit out_size.
int set_default_extension(const char* path, const char* extension, char* out, std::size_t out_size, bool force);
}  // namespace qor
#endif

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
