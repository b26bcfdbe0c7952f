// The translator tests written as one program text each, with blanks
// between the tokens: the text is broken into editor lines at blanks, a
// refusal names the token the cursor must be on, and every cut of a
// program at a blank can be verified.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/translators.h"

namespace qor_test {

// PRINTER ON in a stream with the output off: the output from off to the
// printer.
inline const std::string kPrinterOn = kF4 + kF4;

// A print request for each key: the key, "p", Enter, Esc.
inline std::string print_requests(const std::string& keys) {
  std::string out;
  for (char k : keys) out += std::string(1, k) + "p\r" + kEsc;
  return out;
}

// A program and its stream.
struct text_stream_case {
  std::string program;
  std::string bytes;
};

// A program, its message and the token the cursor goes to: the first
// occurrence of `at` after the first of `after` ("" for `at`: the end of
// the text).
struct text_refusal_case {
  std::string program;
  int message;
  std::string at;
  std::string after = "";
};

class task_stream_test : public translator_test {
 protected:
  // The text broken at blanks into lines of at most 80 characters (the
  // blank at a break is the line end), and where each line starts.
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

  // The message of the program (0 when it verified).
  int verify_line(const std::string& text) {
    lines_ = wrap(text);
    return verify(lines_.lines);
  }
  std::string stream_of(const std::string& text) {
    lines_ = wrap(text);
    return stream(lines_.lines);
  }

  void expect_text_streams(const std::vector<text_stream_case>& cases) {
    for (const text_stream_case& c : cases) {
      SCOPED_TRACE(c.program);
      EXPECT_EQ(printable(stream_of(c.program)), printable(c.bytes));
    }
  }

  void expect_refused(const std::string& text, int message, const std::string& at, const std::string& after = "") {
    SCOPED_TRACE(text);
    ASSERT_EQ(verify_line(text), message) << qor::verify_messages[qor::last_verify.message];
    EXPECT_EQ(qor::task_table.task_count, 0);
    if (at.empty()) {
      expect_cursor_at_the_end();
      return;
    }
    const size_t from = after.empty() ? 0 : text.find(after);
    ASSERT_NE(from, std::string::npos);
    const size_t p = text.find(at, from);
    ASSERT_NE(p, std::string::npos);
    size_t l = 0;
    while (l + 1 < lines_.starts.size() && lines_.starts[l + 1] <= p) ++l;
    EXPECT_EQ(qor::last_verify.line, static_cast<int>(l) + 1) << "at " << at;
    EXPECT_EQ(qor::last_verify.column, static_cast<int>(p - lines_.starts[l]) + 2) << "at " << at;
  }
  void expect_text_refusals(const std::vector<text_refusal_case>& cases) {
    for (const text_refusal_case& c : cases) expect_refused(c.program, c.message, c.at, c.after);
  }

  // The end of the text: column 1 of the line after the last.
  void expect_cursor_at_the_end() {
    EXPECT_EQ(qor::last_verify.line, static_cast<int>(lines_.lines.size()) + 1);
    EXPECT_EQ(qor::last_verify.column, 1);
  }

  // Every cut of a verifying program before one of its blanks either
  // verifies or is refused with the cursor at the end of the text: a
  // statement cut at any token is reported at the token that is missing.
  void expect_cuts_refused_at_the_end(const std::string& text) {
    ASSERT_EQ(verify_line(text), 0) << text;
    for (size_t p = text.find(' '); p != std::string::npos; p = text.find(' ', p + 1)) {
      const std::string cut = text.substr(0, p);
      SCOPED_TRACE(cut);
      const int r = verify_line(cut);
      if (r == 0) continue;
      SCOPED_TRACE(qor::verify_messages[r]);
      expect_cursor_at_the_end();
    }
  }

 private:
  wrapped lines_;
};

}  // namespace qor_test
