// The task-translator tests: a program text verified and its keystroke
// stream written into memory, the message and cursor of a refused program,
// and every cut of a program at a blank (the tests write their programs
// with blanks between the tokens).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "library/state.h"
#include "qpl/executor.h"
#include "qpl/program_files.h"
#include "qpl/tokens.h"
#include "qpl/verifier.h"
#include "qpl/verify_api.h"
#include "support/program_text.h"
#include "support/qorcom.h"

namespace qor_test {

inline std::string ext_key(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }
inline std::string repeated(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class task_stream_test : public com_test {
 protected:
  void SetUp() override {
    com_test::SetUp();
    setenv("QOR", dir_.path().c_str(), 1);
    qor::reset_tokens();
    qor::reset_verifier();
    qor::reset_executor();
    qor::program_state.verifier_options = 0;
    qor::shared_state.data_file_state = 1;
    qor::shared_state.output_destination = 1;
    qor::shared_state.selection_state = 1;
    qor::shared_state.report_style = 1;
    qor::weight_setting.weight_on = 0;
    qor::task_memory_budget = -1;
  }
  void TearDown() override {
    qor::reset_verifier();
    qor::reset_editor_text();
    qor::task_memory_budget = -1;
    unsetenv("QOR");
    com_test::TearDown();
  }

  // The program's lines: the text broken at blanks into lines of at most
  // 80 characters (the blank at a break is the line end), and where each
  // line starts in the text.
  struct wrapped {
    std::vector<std::string> lines;
    std::vector<size_t> starts;
  };
  static wrapped wrap(const std::string& text) {
    wrapped w;
    size_t start = 0;
    while (start < text.size() || w.lines.empty()) {
      size_t end = text.size();
      if (end - start > 80) {
        end = text.rfind(' ', start + 80);
        if (end == std::string::npos || end <= start) end = start + 80;
      }
      w.lines.push_back(text.substr(start, end - start));
      w.starts.push_back(start);
      start = end < text.size() && text[end] == ' ' ? end + 1 : end;
    }
    return w;
  }

  // The message of a program given as one text (0 when it verified).
  int verify_line(const std::string& line) {
    qor::reset_verifier();
    program_lines_ = wrap(line);
    set_program_text(program_lines_.lines);
    return qor::verify_text();
  }

  // The stream of a program that must verify ("" when it does not).
  std::string stream(const std::string& line) {
    if (verify_line(line) != 0) {
      ADD_FAILURE() << line << ": " << qor::verify_messages[qor::last_verify.message] << " at column "
                    << qor::last_verify.column;
      return {};
    }
    std::string out;
    EXPECT_EQ(qor::write_stream(sink, &out), 0) << line;
    return out;
  }

  // A refused one-line program: its message, and the cursor one column
  // right of the first character of `at` (its first occurrence after
  // `after`), or at the end of the text when `at` is empty.
  void expect_refused(const std::string& line, int message, const std::string& at, const std::string& after = "") {
    SCOPED_TRACE(line);
    ASSERT_EQ(verify_line(line), message) << qor::verify_messages[qor::last_verify.message];
    EXPECT_EQ(qor::task_table.task_count, 0);
    if (at.empty()) {
      expect_cursor_at_the_end();
      return;
    }
    const size_t from = after.empty() ? 0 : line.find(after);
    ASSERT_NE(from, std::string::npos);
    const size_t p = line.find(at, from);
    ASSERT_NE(p, std::string::npos);
    size_t l = 0;
    while (l + 1 < program_lines_.starts.size() && program_lines_.starts[l + 1] <= p) ++l;
    EXPECT_EQ(qor::last_verify.line, static_cast<int>(l) + 1) << "at " << at;
    EXPECT_EQ(qor::last_verify.column, static_cast<int>(p - program_lines_.starts[l]) + 2) << "at " << at;
  }

  void expect_cursor_at_the_end() {
    EXPECT_EQ(qor::last_verify.line, static_cast<int>(program_lines_.lines.size()) + 1);
    EXPECT_EQ(qor::last_verify.column, 1);
  }

  // Every cut of a verifying program before one of its blanks either
  // verifies or is refused with the cursor at the end of the text: a
  // statement cut at any token is reported at the token that is missing.
  void expect_cuts_refused_at_the_end(const std::string& line) {
    ASSERT_EQ(verify_line(line), 0) << line;
    for (size_t p = line.find(' '); p != std::string::npos; p = line.find(' ', p + 1)) {
      const std::string cut = line.substr(0, p);
      SCOPED_TRACE(cut);
      const int r = verify_line(cut);
      if (r == 0) continue;
      SCOPED_TRACE(qor::verify_messages[r]);
      expect_cursor_at_the_end();
    }
  }

  wrapped program_lines_;

  static int sink(void* context, const uint8_t* bytes, int32_t position, int32_t count) {
    auto& out = *static_cast<std::string*>(context);
    if (out.size() != static_cast<size_t>(position)) return 1;
    out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    return 0;
  }
};

// A program and its stream.
struct stream_case {
  std::string program;
  std::string bytes;
};

// A program, its message and the token the cursor is put on ("" the end).
struct refusal_case {
  std::string program;
  int message;
  std::string at;
  std::string after = "";
};

}  // namespace qor_test
