// Any bytes as a data file: opening and checking it in every mode never
// crashes and never reads or writes outside the buffers it is given.
// The seeds in fuzz/corpus/datafile are the fixture files, made by
//   qorfix tests/fixtures/NAME.txt fuzz/corpus/datafile/NAME
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "library/dos.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "matrix/datafile.h"
#include "matrix/datafile_open.h"
#include "platform/platform.h"
#include "fuzz/fuzz_support.h"

namespace {

// Every message and key wait is answered with Enter.
void answer_enter() { plat::key_push(0x1C0D); }


// Room for sections 1..9 of a file of 100 variables of 8 bytes, each buffer
// exactly that big, so a read past it is caught by the sanitizer.
constexpr int32_t kRoom[qor::kSectionBuffers + 1] = {0, 20, 80, 800, 200, 800, 800, 400, 404, 512};

struct mode {
  bool header_only;
  int unit;
  int16_t type;
  int16_t sections;
};
constexpr mode kModes[] = {
    {false, 3, qor::kRawDataFile, 0},  {true, 3, qor::kRawDataFile, 0}, {false, 3, qor::kRawDataFile, 5},
    {false, 5, qor::kMatrixFile, 0},   {true, 5, qor::kMatrixFile, 0},  {false, 4, qor::kSelectionFile, 0},
    {false, 6, qor::kRawDataFile, 0},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::start(answer_enter);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz_support::write_input("FUZZ.QOR", data, size)) return 0;
  std::string name = "FUZZ.QOR";
  name.resize(41, ' ');

  for (const mode& m : kModes) {
    fuzz_support::reset_matrix_module();

    std::vector<std::vector<uint8_t>> room(qor::kSectionBuffers + 1);
    qor::section_buffers buffers{};
    for (int k = 1; k <= qor::kSectionBuffers; ++k) {
      room[k].resize(static_cast<size_t>(kRoom[k]));
      buffers.data[k] = room[k].data();
      buffers.capacity[k] = kRoom[k];
    }
    qor::section_size_table sizes{};
    int32_t cases = 0;
    int16_t n = 0, name_length = 0, sections = m.sections;
    int result = qor::open_matrix_input(m.header_only, 20, 1, m.unit, m.type, cases, n, name.c_str(), name_length,
                                        sections, sizes, buffers);
    if (result == 0 && !m.header_only) {
      // What a reader would take from the sections: every word in bounds.
      for (int v = 1; v <= n; ++v) {
        using qor::kLabelCountsSection, qor::kLabelOffsetsSection, qor::kLongTextsSection;
        (void)qor::label_count_of(buffers.data[kLabelCountsSection], sizes.size[kLabelCountsSection], v);
        (void)qor::label_offset_of(buffers.data[kLabelOffsetsSection], sizes.size[kLabelOffsetsSection], v);
        (void)qor::long_text_base_of(buffers.data[kLongTextsSection], sizes.size[kLongTextsSection], v);
      }
      (void)qor::case_position(n, cases);
    }
    for (int u = 1; u <= qor::kUnits; ++u) qor::unit_close(u);
    plat::key_clear();
  }
  return 0;
}
