#include "library/line_editor.h"

#include <cstring>

#include "library/text.h"

namespace qor {

const line_key* find_line_key(std::span<const line_key_code> map, int code) {
  for (const line_key_code& row : map)
    if (row.code == code) return &row.key;
  return nullptr;
}

line_editor::line_editor(char* text, int width, int& end, bool& insert)
    : text_(text), width_(width), end_(&end), insert_(insert) {}

line_editor::line_editor(char* text, int width, bool& insert)
    : text_(text), width_(width), end_(nullptr), insert_(insert) {}

int line_editor::length() const {
  if (end_) return *end_ - 1;
  const void* zero = std::memchr(text_, 0, static_cast<size_t>(width_));
  return zero ? static_cast<int>(static_cast<const char*>(zero) - text_) : width_;
}

// A zero-ended line's length is its text: only a blank-padded one keeps it.
void line_editor::set_length(int n) {
  if (end_) *end_ = n + 1;
}

void line_editor::place(int position) {
  int at = position - base();
  int n = length();
  if (at > n) at = n;
  if (at < 0) at = 0;
  cursor_ = at;
}

void line_editor::measure() { set_length(trim_right(text_, width_)); }

bool line_editor::first_key() {
  bool armed = replace_;
  replace_ = false;
  return armed;
}

// The character at `at` goes: the rest of the text moves one left and the
// fill enters at its end.
void line_editor::remove(int at) {
  int n = length();
  std::memmove(text_ + at, text_ + at + 1, static_cast<size_t>(n - at - 1));
  text_[n - 1] = fill();
  set_length(n - 1);
}

bool line_editor::edit(line_key key) {
  switch (key) {
    case line_key::home: cursor_ = 0; return false;
    case line_key::end: cursor_ = length(); return false;
    case line_key::after_last: cursor_ = trim_right(text_, length()); return false;
    case line_key::left:
      if (cursor_ > 0) --cursor_;
      return false;
    case line_key::right:
      if (cursor_ < length()) ++cursor_;
      return false;
    case line_key::insert_mode: insert_ = !insert_; return false;
    case line_key::del:
      if (cursor_ >= length()) return false;
      remove(cursor_);
      return true;
    case line_key::backspace:
      if (cursor_ < 1 || cursor_ > length()) return false;
      remove(cursor_ - 1);
      --cursor_;
      return true;
    case line_key::clear:
      std::memset(text_, fill(), static_cast<size_t>(width_));
      cursor_ = 0;
      set_length(0);
      return true;
  }
  return false;
}

bool line_editor::type(char c) {
  if (cursor_ >= width_) return false;
  int n = length();
  if (insert_) {
    int last = n < width_ - 1 ? n : width_ - 1;  // a full line's last character drops off
    if (last > cursor_) std::memmove(text_ + cursor_ + 1, text_ + cursor_, static_cast<size_t>(last - cursor_));
    if (!end_ && last + 1 < width_) text_[last + 1] = 0;  // the text's end follows it
  }
  text_[cursor_] = c;
  ++cursor_;
  set_length(n + 1 < width_ ? n + 1 : width_);
  return true;
}

}  // namespace qor
