// Opening a data file of the tests on a unit as the matrix editor opens it,
// with room for every section of a file of 100 variables of 8 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library/state.h"
#include "matrix/datafile.h"
#include "matrix/datafile_open.h"

#include "support/fixture.h"

namespace qor_test {

// True when some screen at a key wait held text on one of its rows.
inline bool shown_at_a_wait(const std::string& text) {
  for (const auto& screen : screens_at_waits())
    for (const auto& row : screen)
      if (row.find(text) != std::string::npos) return true;
  return false;
}

struct open_data {
  std::vector<uint8_t> bytes[qor::kSectionBuffers + 1];
  qor::section_buffers buffers{};
  qor::section_size_table sizes{};
  int32_t cases = 0;
  int16_t n = 0, name_length = 0, sections = 0;
  int result = -1;

  open_data() {
    static constexpr int32_t kRoom[qor::kSectionBuffers + 1] = {0, 20, 80, 800, 200, 800, 800, 400, 404, 512};
    for (int k = 1; k <= qor::kSectionBuffers; ++k) {
      bytes[k].assign(static_cast<size_t>(kRoom[k]), 0);
      buffers.data[k] = bytes[k].data();
      buffers.capacity[k] = kRoom[k];
    }
  }

  // Opens name as raw data on unit 3 and makes it the data unit whose counts
  // the case reader uses.  0 accepted.
  int open_raw(const std::string& name, int unit = 3) {
    std::string field = name;
    field.resize(41, ' ');
    sections = 0;
    result = qor::open_matrix_input(false, 24, 2, unit, qor::kRawDataFile, cases, n, field.c_str(), name_length,
                                    sections, sizes, buffers);
    qor::shared_state.data_unit = static_cast<int16_t>(unit);
    qor::shared_state.variable_count = n;
    qor::shared_state.case_count = cases;
    return result;
  }
};

}  // namespace qor_test
