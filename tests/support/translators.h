// The task translators' tests: program text in, the verifier's message and
// cursor or the keystroke stream's exact bytes out.  The package directory
// is the test's own directory, nothing is switched on in the modules when
// the stream starts, and no data dictionary is loaded unless a test installs
// the fake one.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "library/state.h"
#include "qpl/com_start.h"
#include "qpl/dictionary.h"
#include "qpl/executor.h"
#include "qpl/tasks.h"
#include "qpl/tokens.h"
#include "qpl/verifier.h"
#include "qpl/verify_api.h"
#include "support/fake_dictionary.h"
#include "support/keys.h"
#include "support/program_text.h"
#include "support/qorcom.h"

namespace qor_test {

// Keys in the stream's notation.
inline const std::string kEnter = "\r", kEsc = "\x1b";
inline const std::string kF1 = ext(0x3B), kF4 = ext(0x3E), kAltP = ext(0x19), kAltF = ext(0x21),
                         kDown = ext(0x50), kRight = ext(0x4D), kLeft = ext(0x4B), kPanel = ext(0x23);

inline std::string repeat_keys(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A program and the bytes of its stream.
struct stream_case {
  const char* what;
  std::vector<std::string> program;
  std::string bytes;
};

// A program, the message it gives and where the cursor goes (1-based line
// and column: one column right of the first character of the token).
struct refusal_case {
  const char* what;
  std::vector<std::string> program;
  int message, line, column;
};

// A one-line program refused at the last occurrence of `token` in it (the
// end of the text when the token is empty).
inline refusal_case refused_at(const char* what, const std::string& line, const std::string& token, int message) {
  if (token.empty()) return {what, {line}, message, 2, 1};
  const size_t at = line.rfind(token);
  EXPECT_NE(at, std::string::npos) << what;
  return {what, {line}, message, 1, static_cast<int>(at) + 2};
}

class translator_test : public com_test {
 protected:
  void SetUp() override {
    com_test::SetUp();
    setenv("QOR", dir_.path().c_str(), 1);
    qor::reset_tokens();
    qor::reset_verifier();
    qor::reset_executor();
    fake_dictionary::remove();
    qor::program_state.verifier_options = 0;
    qor::task_memory_budget = -1;
    qor::shared_state.data_file_state = 1;
    qor::shared_state.output_destination = 1;
    qor::shared_state.selection_state = 1;
    qor::shared_state.report_style = 1;
    qor::weight_setting.weight_on = 0;
  }
  void TearDown() override {
    qor::reset_verifier();
    qor::reset_editor_text();
    fake_dictionary::remove();
    qor::task_memory_budget = -1;
    unsetenv("QOR");
    com_test::TearDown();
  }

  // The verifier's message for the program (0 when it verified).
  int verify(const std::vector<std::string>& lines) {
    qor::reset_verifier();
    set_program_text(lines);
    return qor::verify_text();
  }
  // The stream of a program that must verify.
  std::string stream(const std::vector<std::string>& lines) {
    const int r = verify(lines);
    EXPECT_EQ(r, 0) << (lines.empty() ? "" : lines.front()) << ": " << qor::verify_messages[r];
    if (r != 0) return {};
    std::string out;
    EXPECT_EQ(qor::write_stream(sink, &out), 0);
    return out;
  }
  const qor::task_record& task(int i) { return *qor::task_table.tasks[i]; }

  void expect_streams(const std::vector<stream_case>& cases) {
    for (const stream_case& c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(printable(stream(c.program)), printable(c.bytes));
    }
  }
  void expect_refusals(const std::vector<refusal_case>& cases) {
    for (const refusal_case& c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(verify(c.program), c.message) << qor::verify_messages[qor::last_verify.message];
      EXPECT_EQ(qor::last_verify.line, c.line);
      EXPECT_EQ(qor::last_verify.column, c.column);
      EXPECT_EQ(qor::task_table.task_count, 0);
    }
  }

  // Control bytes shown as <n>, so that a failing stream reads well.
  static std::string printable(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
      if (c >= 32 && c < 127)
        out += static_cast<char>(c);
      else
        out += "<" + std::to_string(c) + ">";
    }
    return out;
  }

 private:
  static int sink(void* context, const uint8_t* bytes, int32_t, int32_t count) {
    static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    return 0;
  }
};

// The translators with qor_com's own data dictionary and hooks, as the
// program verifies, in place of the fake dictionary.
class dictionary_translator_test : public translator_test {
 protected:
  void SetUp() override {
    translator_test::SetUp();
    qor::init_dictionary();
    qor::install_qor_com_hooks();
  }
  void TearDown() override {
    qor::free_dictionary();
    translator_test::TearDown();
  }
};

}  // namespace qor_test
