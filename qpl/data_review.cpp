#include "qpl/data_review.h"

#include <cstring>
#include <string>

#include "library/bindings.h"
#include "library/datafile_sections.h"
#include "library/dos.h"
#include "library/keys.h"
#include "library/menus.h"
#include "library/messages.h"
#include "library/numbers.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/varlist.h"
#include "library/windows.h"
#include "qpl/com_messages.h"
#include "qpl/dictionary.h"
#include "qpl/file_services.h"
#include "qpl/program_files.h"

namespace qor {

namespace {

constexpr int16_t kNoDataFile = 1;
constexpr int kReviewTop = 1;
constexpr int kReviewHeight = 10;

}  // namespace

void read_specs_header() {
  program_state.specs_read = 0;
  if (shared_state.data_file_state == kNoDataFile) return;
  const std::string name = name_to_asciiz(shared_state.data_file_name);
  int16_t handle = file_open_read(name.c_str());
  if (handle == -1 || last_dos_error != 0) {
    last_dos_error = 0;
    close_file(handle);
    return;
  }
  uint8_t header[kDictHeaderBytes] = {};
  raw_file_sections sections;
  const int64_t file_bytes = file_size(handle);
  if (file_bytes >= kDictHeaderBytes && read_file_block(handle, header, 0, kDictHeaderBytes) == 0 &&
      decode_raw_header(header, file_bytes, sections) == 0) {
    // Names past the area (more than 300 variables) are not kept; the area
    // is never read past, whatever the section table says.
    std::memset(program_state.variable_names, ' ', sizeof program_state.variable_names);
    int32_t count = sections.size[kNamesSection];
    if (count > kSpecsNameBytes) count = kSpecsNameBytes;
    if (count == 0 || read_file_block(handle, reinterpret_cast<uint8_t*>(program_state.variable_names),
                                      static_cast<int32_t>(sections.start[kNamesSection]), count) == 0) {
      shared_state.variable_count = sections.variables;
      shared_state.case_count = sections.cases;
      program_state.specs_read = 1;
    }
  }
  close_file(handle);
}

void review_specs() {
  if (program_state.specs_read != 1) {
    show_message(msg_not_available);
    return;
  }
  if (open_window(kReviewTop, 1, 80, kReviewHeight) != 0) return;
  cursor_off_screen();
  int count = shared_state.variable_count;
  if (count > kSpecsNames) count = kSpecsNames;
  if (count < 0) count = 0;
  variable_list_browser(kReviewTop, kReviewHeight, program_state.variable_names, count, false);
  close_window();
}

}  // namespace qor
