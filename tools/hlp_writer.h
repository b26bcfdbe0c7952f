// The help-file writer: readable help sources turned into the viewer's
// lines of 82 bytes (80 characters blank-padded, CR, LF).
//
// Source format, one screen line per source line:
//   %general | %module   the first directive: the kind of file
//   %page                starts a page (the first page too)
//   %% ...               a comment, dropped
// Trailing blank lines of a page are dropped.  Every other line is printed
// ASCII of at most 80 characters.  A general file has exactly six pages of
// at most 24 lines, each padded to 24.  A module file has pages of at most
// 24 lines, each beginning with a line whose first four characters are
// "HELP" (and no other line so), and ends with one more such line, so that
// its last page counts.
#pragma once

#include <string>
#include <vector>

#include "library/help.h"
#include "tools/source_text.h"

namespace qor_tools {

// The files are built for the viewer that reads them: its line and page
// sizes are the viewer's own.
using qor::kGeneralHelpPages;
using qor::kHelpLineChars;
using qor::kHelpPageLines;

struct help_source {
  bool general = false;
  std::vector<std::vector<std::string>> pages;
};

inline bool starts_with_help(const std::string& s) { return s.compare(0, 4, "HELP") == 0; }

// false with a message naming the source line when the source is not valid.
inline bool parse_help_source(const std::string& text, help_source& out, std::string& error) {
  out = help_source{};
  bool kind_seen = false;
  int number = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  for (const source_line& l : source_lines(text)) {
    number = l.number;
    const std::string& line = l.text;
    if (is_comment_line(line)) continue;
    if (line == "%general" || line == "%module") {
      if (kind_seen) return fail("a second kind directive");
      kind_seen = true;
      out.general = line == "%general";
      continue;
    }
    if (line == "%page") {
      if (!kind_seen) return fail("%page before %general or %module");
      out.pages.emplace_back();
      continue;
    }
    if (!line.empty() && line[0] == '%') return fail("unknown directive " + line);
    if (out.pages.empty()) {
      if (line.empty()) continue;
      return fail("text before the first %page");
    }
    if (line.size() > static_cast<size_t>(kHelpLineChars))
      return fail("longer than " + std::to_string(kHelpLineChars) + " characters");
    for (char c : line)
      if (c < 0x20 || c > 0x7E) return fail("a character other than printed ASCII");
    out.pages.back().push_back(line);
  }
  if (!kind_seen) return fail("no %general or %module");
  for (size_t p = 0; p < out.pages.size(); ++p) {
    auto& page = out.pages[p];
    while (!page.empty() && page.back().find_first_not_of(' ') == std::string::npos) page.pop_back();
    const std::string which = "page " + std::to_string(p + 1) + ": ";
    if (page.empty()) return fail(which + "empty");
    if (page.size() > static_cast<size_t>(kHelpPageLines))
      return fail(which + "more than " + std::to_string(kHelpPageLines) + " lines");
    for (size_t l = 0; l < page.size(); ++l) {
      const bool mark = starts_with_help(page[l]);
      if (out.general && mark) return fail(which + "a general help line must not begin with HELP");
      if (!out.general && l == 0 && !mark) return fail(which + "a module help page must begin with HELP");
      if (!out.general && l > 0 && mark) return fail(which + "only a page's first line may begin with HELP");
    }
  }
  if (out.general && out.pages.size() != static_cast<size_t>(kGeneralHelpPages))
    return fail("the general help has exactly six pages");
  if (!out.general && out.pages.empty()) return fail("no page");
  return true;
}

inline void append_help_line(std::string& bytes, const std::string& line) {
  std::string padded = line;
  padded.resize(static_cast<size_t>(kHelpLineChars), ' ');
  bytes += padded;
  bytes += "\r\n";
}

inline std::string encode_help(const help_source& source) {
  std::string bytes;
  for (const auto& page : source.pages) {
    for (const auto& line : page) append_help_line(bytes, line);
    if (source.general)
      for (size_t l = page.size(); l < static_cast<size_t>(kHelpPageLines); ++l) append_help_line(bytes, "");
  }
  if (!source.general) append_help_line(bytes, "HELP");
  return bytes;
}

}  // namespace qor_tools
