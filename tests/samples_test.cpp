// The sample workspace: every sample program verifies, with every check
// on, against the sample data files made from their descriptions, and
// writes its keystroke stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "qpl/args.h"
#include "qpl/dictionary.h"
#include "qpl/executor.h"
#include "qpl/tasks.h"
#include "qpl/tokens.h"
#include "qpl/verifier.h"
#include "qpl/verify_api.h"
#include "support/datafiles.h"
#include "support/program_text.h"
#include "support/qorcom.h"

using namespace qor;

namespace {

namespace fs = std::filesystem;

const fs::path kSamples = fs::path(QOR_SOURCE_DIR) / "data" / "samples";

// Gives the sample files whose extension matches exactly, case included; the result is empty when
// none does.
std::vector<fs::path> samples(const std::string& extension) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(kSamples))
    if (entry.path().extension() == extension) out.push_back(entry.path());
  // Directory order is unspecified, so sorting makes the programs run in the same order on every
  // machine.
  std::sort(out.begin(), out.end());
  return out;
}

// Cuts the text at line feeds and leaves out carriage returns, so the length check in the test
// counts only what an editor line would hold.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The context pointer must be the std::string given to write_stream beside this function; each
// call adds its bytes to the end of it.
int memory_sink(void* context, const uint8_t* bytes, int32_t, int32_t count) {
  static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
  return 0;
}

// Builds a complete workspace in the test's own directory. The state it touches is global, so
// SetUp resets it before use and TearDown undoes the hooks, the editor text and the environment
// variable for the tests that follow.
class SamplesTest : public qor_test::com_test {
 protected:
  void SetUp() override {
    com_test::SetUp();
    setenv("QOR", dir_.path().c_str(), 1);
    reset_tokens();
    reset_verifier();
    reset_executor();
    init_dictionary();
    // Filled by position; the order of the six functions has to match the members of the hooks.
    dictionary_hooks = {reset_dictionary,      free_dictionary,           open_dictionary,
                        variable_number_valid, dictionary_variable_count, find_alpha_value};
    program_state.verifier_options = check_files | check_vars | check_alpha;
    shared_state.data_file_state = 1;
    shared_state.output_destination = 1;
    // The data files as the sample workspace holds them: upper-case names.
    for (const fs::path& description : samples(".txt")) {
      std::string name = description.stem().string();
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      qor_test::write_data_file(name + ".QOR", qor_test::read_file(description.string()));
    }
  }
  void TearDown() override {
    reset_verifier();
    // Freed and then set up again, so the next test finds an empty dictionary and not a freed one.
    free_dictionary();
    init_dictionary();
    find_variable_hook = no_variable_known;
    reset_dictionary_hooks();
    reset_editor_text();
    unsetenv("QOR");
    com_test::TearDown();
  }
};

TEST_F(SamplesTest, EverySampleProgramVerifiesOnTheSampleData) {
  const std::vector<fs::path> programs = samples(".QPL");
  // An assertion on the list itself, because the loop below would pass without checking a thing if
  // no program were found.
  ASSERT_GE(programs.size(), 4u);
  for (const fs::path& program : programs) {
    SCOPED_TRACE(program.filename().string());
    const std::vector<std::string> lines = lines_of(qor_test::read_file(program.string()));
    for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
    // verify_text takes no argument: it works on the text placed here, so this must come first for
    // each program.
    qor_test::set_program_text(lines);
    if (program.filename() == "MISSING.QPL") {
      // The sample of a run whose data file is gone: it verifies only
      // without the file check.
      EXPECT_EQ(verify_text(), 39);
      // Turns off all three checks, not just the one for files. They are put back below because
      // SetUp sets them once for the whole loop.
      program_state.verifier_options = 0;
      EXPECT_EQ(verify_text(), 0);
      program_state.verifier_options = check_files | check_vars | check_alpha;
      // The continue skips the reset at the end of the loop, so this branch needs its own.
      reset_verifier();
      continue;
    }
    const int r = verify_text();
    EXPECT_EQ(r, 0) << verify_messages[r] << " at line " << last_verify.line << ", column " << last_verify.column;
    // The failure is already recorded; going on lets the remaining programs be checked without
    // asking for the stream of one that did not verify.
    if (r != 0) continue;
    std::string stream;
    EXPECT_EQ(write_stream(memory_sink, &stream), 0);
    EXPECT_GT(stream.size(), 2u);
    reset_verifier();
  }
}

}  // namespace
