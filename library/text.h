// Texts with blanks around them, as names in fixed fields and the words of
// readable sources come: the part between the blanks, and the length of a
// fixed field's text.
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

// Fixed fields of char, counted rather than ended.  A field padded with
// blanks or zero bytes and a zero-ended name in a field are two rules: they
// differ where a zero byte stands before other characters.

// The length of the first count characters of text without the blanks and
// zero bytes at their end; a zero byte before the last character counts.
inline int trim_right(const char* text, int count) {
  while (count > 0 && (text[count - 1] == ' ' || text[count - 1] == 0)) --count;
  return count;
}

// n := 1 + trim_right(text, length): the 1-based column after the text, 1 for
// a field of blanks and zero bytes only.
inline void len_trim(const char* text, int length, int& n) { n = (length > 0 ? trim_right(text, length) : 0) + 1; }

// The length of a zero-ended name in a field of length bytes: the characters
// before its first zero byte, without the blanks at their end.
inline int trimmed_length(const char* text, int length) {
  int n = 0;
  while (n < length && text[n] != 0) ++n;
  while (n > 0 && text[n - 1] == ' ') --n;
  return n;
}

// That name as a string.
inline std::string trimmed_name(const char* text, int length) {
  return std::string(text, static_cast<size_t>(trimmed_length(text, length)));
}

}  // namespace qor
