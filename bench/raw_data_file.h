// What the data-file benchmarks share: a raw data file's header as the
// file layout writes it, the file written whole, and its opening on unit 3
// as qor_mat's module side opens its input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/module_table.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "matrix/case_reader.h"
#include "matrix/datafile.h"
#include "matrix/datafile_open.h"
#include "tools/qorfix_writer.h"

namespace qor::bench {

// The bytes before the first case of a raw data file of variables V1..
// and cases cases.
inline std::string raw_data_file_header(const std::string& header, int variables, int cases) {
  const std::string description = "kind raw\nheader \"" + header + "\"\nvars " + std::to_string(variables) +
                                  " V\nset cases " + std::to_string(cases) + "\n";
  std::string bytes, error;
  if (!qorfix::make(description, bytes, error)) std::abort();
  return bytes;
}

inline void write_data_file(const std::string& path, const std::string& header, const std::string& cases) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(header.data(), 1, header.size(), f);
  std::fwrite(cases.data(), 1, cases.size(), f);
  std::fclose(f);
}

// A fresh library, then the data file (a name of at most 40 characters)
// open on unit 3; the shared state takes its variables and its cases, or
// only the first `cases` when that is not negative.
inline void open_raw_data_file(const std::string& name, int32_t cases = -1) {
  reset_library();
  reset_data_file_layer();
  reset_case_reader();
  variant.build = side::module;
  program_code = code_qor_mat;
  record_window_save_area(window_save_area, kWindowSaveAreaBytes);
  static std::vector<uint8_t> room[kSectionBuffers + 1];
  section_buffers buffers{};
  for (int k = 1; k <= kSectionBuffers; ++k) {
    room[k].assign(1024, 0);
    buffers.data[k] = room[k].data();
    buffers.capacity[k] = 1024;
  }
  section_size_table sizes{};
  int32_t in_file = 0;
  int16_t n = 0, name_length = 0, sections = 0;
  char field[41];
  set_field(field, 40, name.c_str());
  if (open_matrix_input(false, 24, 2, 3, kRawDataFile, in_file, n, field, name_length, sections, sizes, buffers) != 0)
    std::abort();
  shared_state.data_unit = 3;
  shared_state.variable_count = n;
  shared_state.case_count = cases < 0 ? in_file : cases;
}

}  // namespace qor::bench
