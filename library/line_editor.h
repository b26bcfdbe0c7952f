// The editing of one line of text in place, which every typed field of the
// programs shares.  A line has a fixed number of positions and is kept in
// one of two ways: padded with blanks, as the library's fields keep their
// texts (positions count from 1; the end, the position after the text, is a
// word the caller holds, since the key reader may rewrite it when it puts a
// picked file into the field), or ended by a zero, as C buffers are
// (positions count from 0; the text reaches the first zero).  The editor
// knows the editing keys and nothing else: each field maps its own key
// codes onto them, draws itself and handles the keys that end it.
#pragma once

#include <cstdint>
#include <span>

namespace qor {

enum class line_key : uint8_t {
  home,         // the cursor to the first position
  end,          // the cursor to the end
  after_last,   // the cursor after the last character that is not a blank
  left,         // one position back, not before the first
  right,        // one position on, not past the end
  del,          // the character at the cursor goes; the rest moves left
  backspace,    // the character before the cursor goes; the cursor follows
  clear,        // every position emptied, the cursor at the first
  insert_mode,  // insert and overwrite change places
};

// One row of a field's key map: a key code and the editing key it is.
struct line_key_code {
  uint8_t code;
  line_key key;
};

// The editing key that code stands for in map, or null.
const line_key* find_line_key(std::span<const line_key_code> map, int code);

class line_editor {
 public:
  // A line padded with blanks: positions 1 .. width; end is the caller's
  // end word, read and written as the editing goes.
  line_editor(char* text, int width, int& end, bool& insert);
  // A line ended by a zero: positions 0 .. width - 1.  A byte after the
  // last position (a buffer's terminator) is never written.
  line_editor(char* text, int width, bool& insert);

  // Positions in the line's own count.
  int cursor() const { return cursor_ + base(); }
  int end() const { return length() + base(); }
  // The cursor to position, kept within the first position and the end.
  void place(int position);
  // A blank-padded line's end taken again from its text: after the last
  // character that is neither a blank nor a zero.
  void measure();

  // The first key may replace an offered text: armed, the rule lasts until
  // the first key arrives; first_key says whether it was armed for it.
  void arm_replace() { replace_ = true; }
  bool first_key();

  // true when the text changed.
  bool edit(line_key key);
  // The character goes in at the cursor (the rest moves right in insert
  // mode, the last character dropping off a full line; in overwrite mode
  // it takes the old one's place) and the cursor moves on.  false when the
  // cursor stands after the last position: nothing changes.  A blank-padded
  // line's end moves one on with every character taken, up to the position
  // after the last, even when a character is overwritten inside the text.
  bool type(char c);

 private:
  int base() const { return end_ ? 1 : 0; }
  int length() const;
  void set_length(int n);
  char fill() const { return end_ ? ' ' : '\0'; }
  void remove(int at);

  char* text_;
  int width_;
  int* end_;  // blank-padded lines: the caller's end word; null when zero-ended
  bool& insert_;
  int cursor_ = 0;  // characters before the cursor
  bool replace_ = false;
};

}  // namespace qor
