// Program text for the command-language tests: the editor's text store
// filled with lines, as the editor holds them.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "qpl/editor_text.h"

namespace qor_test {

// Each line at most 80 bytes (longer ones are cut to the record).
inline void set_program_text(const std::vector<std::string>& lines) {
  qor::reset_editor_text();
  const size_t n = lines.size() < static_cast<size_t>(qor::kEditorLineLimit) ? lines.size()
                                                                             : static_cast<size_t>(qor::kEditorLineLimit);
  for (size_t i = 0; i < n; ++i) {
    qor::editor_line& l = qor::program_text[i];
    const size_t length = lines[i].size() < static_cast<size_t>(qor::kEditorLineChars)
                              ? lines[i].size()
                              : static_cast<size_t>(qor::kEditorLineChars);
    l.length = static_cast<uint8_t>(length);
    std::memcpy(l.chars, lines[i].data(), length);
  }
  qor::editor.line_count = static_cast<int16_t>(n);
}

}  // namespace qor_test
