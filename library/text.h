// Texts with blanks around them, as names in fixed fields and the words of
// readable sources come: the part between the blanks.
#pragma once

#include <string>
#include <string_view>

namespace qor {

// text without the blanks at its start and its end.
inline std::string trim_blanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// text without the blanks at its end.
inline std::string trim_trailing_blanks(std::string_view text) {
  return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}

}  // namespace qor
