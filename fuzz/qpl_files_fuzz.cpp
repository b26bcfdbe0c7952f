// Any bytes as a QPL program file, a "QPL.cnf" and a "~qor.scr": reading
// never crashes, a loaded text is written and read back unchanged, and a
// saved screen shows what fits.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "library/dos.h"
#include "library/keys.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/platform.h"
#include "fuzz/fuzz_support.h"
#include "qpl/com_menus.h"
#include "qpl/editor.h"
#include "qpl/editor_help.h"
#include "qpl/program_files.h"

namespace {

// Every notice is answered with Enter.
void answer_enter() { plat::key_push(0x1C0D); }


// Copies the loaded text out of the shared program_text, taking each line by its stored length
// rather than up to a zero byte, so zero bytes inside a line count in the comparison too.
std::vector<std::string> lines() {
  std::vector<std::string> out;
  for (int i = 0; i < qor::text_line_count(); ++i)
    out.emplace_back(qor::program_text[i].chars, qor::program_text[i].length);
  return out;
}

// Returns 1 when the file cannot be opened, otherwise the result of load_text. Both buffers are
// heap blocks of exactly the size passed on, so a sanitizer can catch an access past either.
int load(const char* name, int32_t buffer_size) {
  int16_t h = qor::file_open(name);
  // Cleared so that an error from the open is not still set for later calls.
  qor::last_dos_error = 0;
  if (h < 0) return 1;
  std::vector<uint8_t> buffer(static_cast<size_t>(buffer_size));
  std::vector<char> line(qor::kLineBufferBytes);
  int r = qor::load_text(h, buffer.data(), buffer_size, line.data(), qor::kLineBufferBytes, name);
  qor::file_close(h);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::start(answer_enter);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::reset_as_started();
  qor::reset_editor_text();
  qor::reset_program_files();
  qor::init_program_files();
  qor::program_state.screen_rows = 25;

  fuzz_support::write_input("in.QPL", data, size);
  int32_t buffer_size = size > 0 ? data[0] % 17 + 1 : 1;
  if (load("in.QPL", buffer_size) == 0) {
    std::vector<std::string> first = lines();
    std::strcpy(qor::program_state.program_name, "out.QPL");
    if (qor::save_program(1) == 0) {
      if (load("out.QPL", qor::kReadBufferBytes) != 0 || lines() != first) std::abort();
    }
  }

  fuzz_support::write_input("QPL.cnf", data, size);
  qor::load_state_file();

  fuzz_support::write_input("~qor.scr", data, size);
  qor::show_last_screen();
  plat::key_clear();
  return 0;
}
