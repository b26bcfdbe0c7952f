// Any bytes as the matrix editor's input: as a raw-matrix data file (opened,
// size-checked, read into the matrix, its values reviewed) and as a matrix
// file read for update and written again.  Nothing may crash or read or
// write outside its buffers.  The seeds in fuzz/corpus/matrix_files are
// fixture files, made by
//   qorfix tests/fixtures/NAME.txt fuzz/corpus/matrix_files/NAME
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "library/dos.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "matrix/case_reader.h"
#include "matrix/datafile.h"
#include "matrix/datafile_open.h"
#include "matrix/mat_matrix.h"
#include "matrix/value_review.h"
#include "platform/platform.h"

namespace {

// Every key wait is answered with Esc: a list or a name prompt ends there.
using fuzz_support::answer_esc;

void fresh_library() {
  fuzz_support::reset_matrix_module();
  qor::reset_case_reader();
  qor::reset_value_review();
  qor::reset_matrix_editor();
  qor::set_field(qor::shared_state.data_file_name, 40, "FUZZ.QOR");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::start(answer_esc);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz_support::write_input("FUZZ.QOR", data, size)) return 0;

  // A raw matrix, as the Create box opens and reads it.
  for (int type : {qor::type_correlations, qor::type_similarities}) {
    fresh_library();
    if (qor::open_raw_matrix()) {
      if (qor::raw_matrix_size_check() == 0) (void)qor::read_raw_matrix(type);
      // The values of the first variables, as F1 and the variable list show them.
      std::vector<uint8_t> area(2000);
      uint8_t buffer[qor::kCaseBufferBytes];
      qor::shared_state.data_unit = 3;
      qor::unit_table.position[3] = qor::unit_table.first_case_offset[3];
      const int n = qor::shared_state.variable_count < 3 ? qor::shared_state.variable_count : 3;
      for (int v = 1; v <= n; ++v) {
        uint8_t result = 0;
        qor::review_all_values(true, false, v, "FUZZ    ", buffer, area.data(), static_cast<int32_t>(area.size()),
                               3, 40, 20, result);
      }
    }
    for (int u = 1; u <= qor::kUnits; ++u) qor::unit_close(u);
    plat::key_clear();
  }

  // A matrix file, as Update reads it: the name prompt is answered with
  // Enter once, then every wait with Esc.
  fresh_library();
  plat::key_push(0x1C0D);
  int type = 0;
  if (qor::read_matrix_file(type)) (void)qor::write_matrix_file(qor::shared_state.data_file_name);
  for (int u = 1; u <= qor::kUnits; ++u) qor::unit_close(u);
  plat::key_clear();
  std::remove("FUZZ.QOR~new");
  return 0;
}
