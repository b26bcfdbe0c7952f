// Any keys typed on the customiser's settings screen, in any order: the
// program never crashes, ends through its termination, and leaves a
// conf_qor that reads back as it was written.
//
// Input: byte 0 chooses the conf_qor it starts from (the defaults as the
// library writes them, or a file with settings of its own); then the keys in
// the key-byte language (a 0 byte and a scan code for an extended key).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "customise/cus_start.h"
#include "customise/settings.h"
#include "fuzz/fuzz_support.h"
#include "library/conf.h"
#include "library/dos.h"
#include "library/module_table.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/keymap.h"
#include "platform/platform.h"

namespace {

using fuzz_support::check;
using fuzz_support::keys_given_up;
using fuzz_support::program_ended;

std::string read_file(const char* path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void write_file(const char* path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
}

// The library as qor_cus's start finds it, before the file is read.
void fresh_library() {
  fuzz_support::reset_as_started();
  qor::load_matrix_input_data();
  qor::load_program_table(true);
}

// Reads conf_qor as a program does and writes it again.
std::string read_back() {
  fresh_library();
  qor::read_conf();
  qor::unit_close(qor::kConfUnit);
  qor::write_conf();
  return read_file(qor::kConfFileName);
}

std::string g_start_files[2];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The keys of the input, then Esc (and now and then "y", the answer of the
  // library's questions) until the program has ended.
  fuzz_support::start(fuzz_support::next_key);
  plat::set_exit_hook(fuzz_support::end_program);
  // Nothing the keys reach may start a program: the DOS command of the
  // options panel runs a command that does nothing, and no viewer or
  // printer command is found.
  setenv("COMSPEC", "/bin/true", 1);
  setenv("PATH", "/nonexistent", 1);
  unsetenv("QOR");
  setenv("QOR_PRINTER", "/dev/null", 1);
  std::filesystem::create_directories("d/longer_name");
  // The defaults as the library writes and then reads them back.
  fresh_library();
  qor::read_conf();
  qor::write_conf();
  g_start_files[0] = read_back();
  // A file with settings of its own.
  std::string r6 = "d/" + std::string(8, ' ') + "  48  62  52  63  23   3   7  132    1    5 2573    1   66 2 0 0";
  auto rec = [](std::string t) {
    t.resize(79, ' ');
    return t + "\r\n";
  };
  write_file(qor::kConfFileName,
             rec("a job") + rec("") + rec(std::string(40, ' ') + "d/longer_name/") + rec(std::string(57, ' ') + " 3 2 611") +
                 rec("    2    1    1    1    0    3    0    0    4    0  437 6425   27    0") + rec(r6));
  g_start_files[1] = read_back();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string& start = g_start_files[data[0] % 2];
  write_file(qor::kConfFileName, start);
  plat::init_headless();
  plat::mem_reset(0x9000);
  // Each input starts as the program does: nothing of the last one's
  // library (its windows, its save area in the arena just freed) is left.
  fresh_library();
  fuzz_support::feed_keys(data + 1, size - 1);
  bool ended = false;
  try {
    qor::customise_main();
  } catch (const program_ended&) {
    ended = true;
  } catch (const keys_given_up&) {
  }
  qor::reset_dos_layer();
  if (!ended) return 0;

  std::string written = read_file(qor::kConfFileName);
  check(written.size() >= 6 * 81);
  // The reader keeps a line count other than 25 only while the display
  // shows that many rows.
  int lines = static_cast<uint8_t>(std::atoi(written.substr(4 * 81 + 55, 5).c_str()) >> 8);
  if (lines != 25 && lines == plat::display_long_rows()) plat::set_display_rows(lines);
  std::string again = read_back();
  if (again != written) {
    std::fprintf(stderr, "written:\n%s\nread back:\n%s\n", written.c_str(), again.c_str());
    std::abort();
  }
  plat::set_display_rows(25);
  return 0;
}
