// Any bytes as the data file of the command language's dictionary and as
// the current data file whose names the editor reviews: loading never
// crashes, a refused file leaves no dictionary, and every lookup of a loaded
// one stays inside the blocks and the file.
// The seeds in fuzz/corpus/dictionary are fixture files, made by
//   qorfix tests/fixtures/NAME.txt fuzz/corpus/dictionary/NAME
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "library/dos.h"
#include "library/keys.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/platform.h"
#include "fuzz/fuzz_support.h"
#include "qpl/data_review.h"
#include "qpl/dictionary.h"
#include "qpl/editor.h"
#include "qpl/editor_blocks.h"
#include "qpl/editor_help.h"
#include "qpl/program_files.h"

namespace {

// Every notice, and the review, is answered with Esc.
void answer_keys() { plat::key_push(0x011B); }


constexpr char kFile[] = "in.QOR";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::start(answer_keys);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::reset_as_started();
  qor::reset_editor_text();
  qor::reset_program_files();
  qor::init_dictionary();
  qor::program_state.verifier_options = qor::kDefaultVerifierOptions;
  qor::program_state.screen_rows = 25;

  fuzz_support::write_input(kFile, data, size);
  const uint32_t free_before = qor::largest_free_block();
  const int r = qor::open_dictionary(kFile);
  if (r != 0) {
    if (qor::data_dictionary.state != 0 || qor::data_dictionary.file_handle != -1) std::abort();
  } else {
    const int n = qor::dictionary_variable_count();
    if (n < 0) std::abort();
    int16_t number = 0;
    for (const char* name : {"A", "X1", "V1", "SEX", "ABCDEFGH"}) {
      const int found = qor::find_variable(name, number);
      if (found == 0 && (number < 1 || number > n)) std::abort();
    }
    if (qor::variable_number_valid(n) != 0 || qor::variable_number_valid(n + 1) != 1) std::abort();
    double code = 0;
    const int last = n < 300 ? n + 1 : 300;
    for (int v = 0; v <= last; ++v)
      for (const char* text : {"A", "MALE", "YES"}) qor::find_alpha_value(v, text, code);
  }
  qor::free_dictionary();
  qor::reset_dictionary();
  if (qor::largest_free_block() != free_before) std::abort();

  // The same bytes as the current data file, reviewed in the editor.
  qor::shared_state.data_file_state = 2;
  for (char& c : qor::shared_state.data_file_name) c = ' ';
  for (size_t i = 0; kFile[i] != 0; ++i) qor::shared_state.data_file_name[i] = kFile[i];
  qor::shared_state.data_file_name[40] = 0;
  qor::read_specs_header();
  qor::review_specs();

  qor::init_dictionary();
  plat::key_clear();
  return 0;
}
