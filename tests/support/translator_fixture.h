// More for the translators' tests of the time-series, chart, survival and
// graph tasks: long statements broken over lines, the keys of one task
// without the stream's frame, refusals named by the token where they are
// found, and statements cut short token by token.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "library/state.h"
#include "qpl/executor.h"
#include "qpl/tasks.h"
#include "qpl/tokens.h"
#include "qpl/verifier.h"
#include "support/fake_dictionary.h"
#include "support/program_text.h"
#include "support/qorcom.h"
#include "support/translators.h"

namespace qor_test {

// A program of one line, the message it gives, and the text that starts at
// the token where it is found (empty: the end of the text).
struct token_refusal {
  const char* program;
  int message;
  const char* at;
};

// Lines longer than a line record broken at blanks.
inline std::vector<std::string> wrapped(const std::vector<std::string>& lines) {
  constexpr size_t kWidth = 78;
  std::vector<std::string> out;
  for (std::string line : lines) {
    while (line.size() > kWidth) {
      size_t cut = line.rfind(' ', kWidth);
      if (cut == std::string::npos || cut == 0) cut = kWidth;
      out.push_back(line.substr(0, cut));
      line = line.substr(cut);
    }
    out.push_back(line);
  }
  return out;
}

class family_test : public translator_test {
 protected:
  // The message of the program (0 when it verified).
  int verify(const std::vector<std::string>& lines) {
    qor::reset_verifier();
    set_program_text(wrapped(lines));
    return qor::verify_text();
  }
  const qor::task_record& task(int i) { return *qor::task_table.tasks[i]; }

  // The whole stream of a program that must verify.
  std::string stream(const std::vector<std::string>& lines) {
    const int r = verify(lines);
    EXPECT_EQ(r, 0) << lines.front() << ": " << qor::verify_messages[r] << " at " << qor::last_verify.line << ","
                    << qor::last_verify.column;
    if (r != 0) return "(not verified)";
    std::string out;
    EXPECT_EQ(qor::write_stream(ordered_sink, &out), 0);
    return out;
  }
  // The stream of one task after the leading Esc and the module letter, up
  // to the Esc keys and the final "4" (the Esc keys checked: `esc` of them).
  std::string task_keys(const std::string& program, int esc) {
    std::string out = stream({program});
    const std::string tail = std::string(static_cast<size_t>(esc), '\x1b') + "4";
    if (out.size() < 2 + tail.size() || out.compare(out.size() - tail.size(), tail.size(), tail) != 0) {
      ADD_FAILURE() << program << ": the stream does not end with " << esc << " Esc and 4";
      return out;
    }
    return out.substr(2, out.size() - 2 - tail.size());
  }
  // The same at the STOP end: no Esc keys, no "4".
  std::string stop_keys(const std::string& program) {
    const std::string out = stream({program + " STOP"});
    return out.size() >= 2 ? out.substr(2) : out;
  }

  // A statement written with blanks between its tokens, cut after every
  // token: each cut gives its message (0: it verifies) with the cursor on
  // the end of the text.
  void expect_cuts(const std::string& statement, const std::vector<int>& messages) {
    std::vector<std::string> words;
    std::istringstream in(statement);
    for (std::string w; in >> w;) words.push_back(w);
    ASSERT_EQ(words.size(), messages.size()) << statement;
    std::string text;
    for (size_t i = 0; i < words.size(); ++i) {
      text += (i ? " " : "") + words[i];
      SCOPED_TRACE(text);
      EXPECT_EQ(verify({text}), messages[i]) << qor::verify_messages[qor::last_verify.message];
      if (messages[i] != 0) {
        const int lines = static_cast<int>(wrapped({text}).size());
        EXPECT_EQ(qor::last_verify.line, lines + 1) << "the cursor on the end of the text";
        EXPECT_EQ(qor::last_verify.column, 1);
      }
    }
  }

  // Each refusal with the cursor one right of the first character of its
  // token, and the table emptied.
  void expect_refusals(const std::vector<token_refusal>& cases) {
    for (const token_refusal& c : cases) {
      const std::string program = c.program, at = c.at;
      SCOPED_TRACE(program);
      EXPECT_EQ(verify({program}), c.message) << qor::verify_messages[qor::last_verify.message];
      const std::vector<std::string> lines = wrapped({program});
      int line = static_cast<int>(lines.size()) + 1, column = 1;
      if (!at.empty()) {
        ASSERT_NE(program.find(at), std::string::npos) << at;
        // The wrapped lines put together are the program again.
        size_t offset = program.find(at);
        line = 1;
        while (offset >= lines[static_cast<size_t>(line - 1)].size()) offset -= lines[static_cast<size_t>(line++ - 1)].size();
        column = static_cast<int>(offset) + 2;
      }
      EXPECT_EQ(qor::last_verify.line, line) << at;
      EXPECT_EQ(qor::last_verify.column, column) << at;
      EXPECT_EQ(qor::task_table.task_count, 0);
    }
  }

  static int ordered_sink(void* context, const uint8_t* bytes, int32_t position, int32_t count) {
    auto& out = *static_cast<std::string*>(context);
    if (out.size() != static_cast<size_t>(position)) return 1;
    out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    return 0;
  }
};


}  // namespace qor_test
