// The sample workspace: every sample program verifies on the sample data
// files, with every dictionary check on, and can be written as a stream.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "qpl/executor.h"
#include "qpl/verifier.h"
#include "support/datafiles.h"
#include "support/translators.h"

using namespace qor;

namespace {

class SamplePrograms : public qor_test::dictionary_translator_test {};

// Splits at each line feed and drops carriage returns, so files with either line ending give the
// same result. Empty lines are kept: "a\r\n\nb" gives "a", "" and "b".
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
  // Keeps a last line that has no newline; a closing newline adds no extra empty line.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Appends by count, not as a C string, so zero bytes in the stream are kept.
int memory_sink(void* context, const uint8_t* bytes, int32_t, int32_t count) {
  static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
  return 0;
}

TEST_F(SamplePrograms, EveryProgramVerifiesOnTheSampleData) {
  const std::filesystem::path samples = std::filesystem::path(QOR_SOURCE_DIR) / "data" / "samples";
  // The data files as the workspace gets them: NAME.txt made into NAME.QOR.
  for (const auto& entry : std::filesystem::directory_iterator(samples)) {
    if (entry.path().extension() != ".txt") continue;
    std::string name = entry.path().stem().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    qor_test::write_data_file(name + ".QOR", qor_test::read_file(entry.path().string()));
  }
  int programs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(samples)) {
    if (entry.path().extension() != ".QPL") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const std::vector<std::string> lines = lines_of(qor_test::read_file(entry.path().string()));
    for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << "longer than an editor line: " << line;
    // Its first comment tells where it can be executed: qor_com started on
    // its own verifies a program but cannot execute it.
    std::string first_comment;
    for (size_t i = 0; i < lines.size() && !lines[i].empty() && lines[i][0] == '{'; ++i) first_comment += lines[i];
    EXPECT_NE(first_comment.find("Execute works from the main menu only: ./run.sh"), std::string::npos)
        << first_comment;
    program_state.verifier_options = check_files | check_vars | check_alpha;
    if (entry.path().filename() == "MISSING.QPL") {
      // The sample of a run whose data file is gone: it verifies only
      // without the file check.
      EXPECT_EQ(verify(lines), 39);
      program_state.verifier_options = 0;
      EXPECT_EQ(verify(lines), 0);
      continue;
    }
    EXPECT_EQ(verify(lines), 0) << verify_messages[last_verify.message] << " at " << last_verify.line << ","
                                << last_verify.column;
    std::string out;
    EXPECT_EQ(write_stream(memory_sink, &out), 0);
    EXPECT_GT(out.size(), 2u);
    ++programs;
  }
  EXPECT_GE(programs, 6);
}

}  // namespace
