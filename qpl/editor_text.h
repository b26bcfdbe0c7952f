// The program editor's text store: the QPL program as a fixed array of line
// records, and the fields of the editor record that the readers of the text
// (the tokeniser, the program files) rely on.  The rest of the editor record
// (cursor, screen, blocks, search) follows the line count.
#pragma once

#include <cstdint>

namespace qor {

constexpr int kEditorLineChars = 80;   // characters of one line
constexpr int kEditorLineLimit = 240;  // lines of the text store, never more

// One line: 82 bytes.  Characters beyond the length are not part of the text
// (a loaded line has them zero).  The overflow byte takes the character that an
// insert pushes out of a full line until it is carried to the next line.
// Lines are numbered from 1; line n is record n-1.
struct editor_line {
  uint8_t length;                   // 0..80
  char chars[kEditorLineChars];     // the line's characters, columns 1..80
  char overflow;
};
static_assert(sizeof(editor_line) == 82, "a line record is 82 bytes");

// The text store owned by qor_com: 240 records (19,680 bytes), handed to the
// editor at set-up.
extern editor_line program_text[kEditorLineLimit];

struct editor_state {
  editor_line* text_store;  // the 240 line records
  int16_t line_limit;       // 240
  int16_t line_count;       // lines in use: 0 after set-up, at least 1 once a text is present
};
extern editor_state editor;

// Lines in use.
int16_t text_line_count();

// For tests: the store emptied (all zero), the editor record as set-up leaves
// it (the store, the limit of 240, no lines).
void reset_editor_text();

}  // namespace qor
