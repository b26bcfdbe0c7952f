#include "support/fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "advisor/adv_data.h"
#include "advisor/adv_screen.h"
#include "customise/settings.h"
#include "library/dos.h"
#include "library/fields.h"
#include "library/keys.h"
#include "library/messages.h"
#include "library/output.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "matrix/case_reader.h"
#include "matrix/datafile_open.h"
#include "matrix/mat_main.h"
#include "matrix/mat_matrix.h"
#include "matrix/value_review.h"
#include "platform/keymap.h"
#include "platform/platform.h"
#include "qpl/args.h"
#include "qpl/com_menus.h"
#include "qpl/dictionary.h"
#include "qpl/editor_text.h"
#include "qpl/executor.h"
#include "qpl/file_services.h"
#include "qpl/program_files.h"
#include "qpl/tasks.h"
#include "qpl/tokens.h"
#include "qpl/verifier.h"

namespace qor_test {

temp_dir::temp_dir() {
  char buf[4096];
  old_ = getcwd(buf, sizeof buf) ? buf : "/";
  // mkdtemp overwrites the X characters in place, so this must be a writable array.
  char tmpl[] = "/tmp/qt.XXXXXX";
  path_ = mkdtemp(tmpl);
  // Going on after a failure would let the test write its files into the old directory.
  if (chdir(path_.c_str()) != 0) std::abort();
}

temp_dir::~temp_dir() {
  // The directory is left before it is removed, so the process never stands in a deleted one.
  if (chdir(old_.c_str()) != 0) std::abort();
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// A file that cannot be opened reads as empty text; use file_present to tell it from an empty
// file.
std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
}

bool file_present(const std::string& path) { return std::filesystem::exists(path); }

int run_command(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool new_file_left(const std::string& path) {
  std::filesystem::path p(path);
  std::filesystem::path dir = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
  const std::string stem = p.filename().string() + "~";
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().filename().string().rfind(stem, 0) == 0) return true;
  return false;
}

void push_keys(const std::string& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    auto c = static_cast<uint8_t>(bytes[i]);
    if (c == 0 && i + 1 < bytes.size()) {
      // A zero byte marks an extended key, and the byte after it goes into the high half: 00 3B
      // becomes the word 0x3B00. A zero at the very end has no partner and takes the other branch.
      plat::key_push(static_cast<uint16_t>(static_cast<uint8_t>(bytes[++i]) << 8));
    } else {
      plat::key_push(plat::key_word_for_char(c));
    }
  }
}

std::string read_bytes(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    // A preset value, so a reader that leaves its argument alone shows up as 0x55 in the result.
    uint8_t b = 0x55;
    qor::key_reader(b);
    out += static_cast<char>(b);
  }
  return out;
}

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

std::string screen_row(int row) {
  std::string s;
  // Each row is 80 cells of two bytes, character first, hence 160 bytes per row.
  for (int c = 0; c < 80; ++c) s += static_cast<char>(plat::video()[(row - 1) * 160 + c * 2]);
  return s;
}

// The attribute follows the character: row 2, column 3 is byte 160 + 4 + 1 = 165.
uint8_t cell_attr(int row, int column) { return plat::video()[(row - 1) * 160 + (column - 1) * 2 + 1]; }

namespace {
std::string g_script;
size_t g_script_at = 0;
std::vector<std::vector<std::string>> g_screens;

[[noreturn]] void throw_exit(int code) { throw process_ended{code}; }
void next_scripted_key() {
  // Thrown before anything is recorded, so the wait that finds the script empty has no entry in
  // g_screens; its screen must be read from video memory.
  if (g_script_at >= g_script.size()) throw keys_ran_out{};
  std::vector<std::string> rows;
  for (int r = 1; r <= 50; ++r) rows.push_back(screen_row(r));
  g_screens.push_back(rows);
  // One key per call, even when it takes two script bytes, so screens and keys handed out match
  // one to one.
  auto c = static_cast<uint8_t>(g_script[g_script_at++]);
  if (c == 0 && g_script_at < g_script.size()) {
    plat::key_push(static_cast<uint16_t>(static_cast<uint8_t>(g_script[g_script_at++]) << 8));
  } else {
    plat::key_push(plat::key_word_for_char(c));
  }
}
}  // namespace

void script_keys(const std::string& bytes) {
  g_script = bytes;
  g_script_at = 0;
  g_screens.clear();
}

const std::vector<std::vector<std::string>>& screens_at_waits() { return g_screens; }

// Counted in bytes: an unused extended key counts as two.
size_t script_left() { return g_script.size() - g_script_at; }

namespace {
// What the programs built on the library keep between calls, and what a
// program's start routine leaves set: every test starts from a program
// that has not run yet, whichever tests ran before it in this process.
void reset_programs() {
  qor::error_pending = 0;
  plat::clear_extended_memory();
  plat::forget_directory_names();
  plat::install_fake_ems(nullptr);
  // The command language.
  qor::reset_tokens();
  qor::reset_executor();
  qor::reset_editor_text();
  qor::reset_program_files();
  qor::reset_file_services();
  qor::reset_com_menus();
  qor::reset_dictionary_hooks();
  // The whole record: the handle it keeps open is closed at every test's
  // end, and its number may be the next test's file.
  qor::data_dictionary = qor::data_dictionary_record{};
  qor::find_variable_hook = qor::no_variable_known;
  qor::task_memory_budget = -1;
  qor::key_memory_budget = -1;
  // The matrix editor and the data files.
  qor::reset_case_reader();
  qor::reset_data_file_layer();
  qor::reset_matrix_editor();
  qor::reset_matrix_main();
  qor::reset_value_review();
  // The advisor and the customiser.
  qor::reset_advisor_data();
  std::memset(&qor::adv_state, 0, sizeof qor::adv_state);
  qor::customiser_state = qor::customiser_state_record{};
}
}  // namespace

void library_test::SetUp() {
  plat::init_headless();
  plat::set_exit_hook(throw_exit);
  plat::set_out_of_keys_hook(next_scripted_key);
  // With an empty script, a program that wants a key throws keys_ran_out at once instead of
  // waiting.
  script_keys("");
  plat::mem_reset(0x9000);
  plat::inject_io_errors(0);
  plat::printer_reset();
  std::memset(plat::video(), 0, plat::kVideoBytes);
  qor::reset_library();
  reset_programs();
  // Keeps a value from the caller's environment, or from an earlier test, out of this one.
  unsetenv("QOR");
}

void screen_as_started(int rows) {
  qor::set_default_colours(false);
  qor::shared_state.screen_lines[0] = qor::shared_state.screen_lines[1] = static_cast<uint8_t>(rows);
  qor::record_window_save_area(qor::window_save_area, qor::kWindowSaveAreaBytes);
}

void screen_test::SetUp() {
  library_test::SetUp();
  screen_as_started();
}

void library_test::TearDown() {
  // The tasks go back while the arena that holds them is still this test's.
  qor::reset_verifier();
  qor::reset_dos_layer();
  // Handles opened outside the unit table (a dictionary's data file, a
  // test's own) would make the next test's handles other numbers.
  plat::close_all_files();
  plat::key_clear();
}

}  // namespace qor_test
