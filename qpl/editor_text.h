// The program editor's text store: the QPL program as a fixed array of line
// records, and the editor record that the readers of the text (the
// tokeniser, the program files) and the editor share.  The first fields are
// the store, its limit and the line count; cursor, screen, blocks and search
// follow.
#pragma once

#include <cstdint>

namespace qor {

constexpr int kEditorLineChars = 80;   // characters of one line
constexpr int kEditorLineLimit = 240;  // lines of the text store, never more
constexpr int kEditorSearchChars = 80;  // search and replace texts
// The byte that ends a program file's text: never a character of the text,
// so that a saved text always reads back whole.
constexpr uint8_t kEndOfText = 0x1A;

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

// Bits of editor_state::flags.
enum editor_flag : uint8_t {
  editor_text_present = 1,
  editor_text_saved = 2,     // no unsaved changes
  editor_insert_mode = 4,
  editor_block_begun = 8,    // the first mark is set
  editor_block_ended = 16,   // with 8: a block is marked
  editor_case_search = 32,   // search tells upper from lower case
};
constexpr uint8_t kBlockMarked = editor_block_begun | editor_block_ended;

// The F10 / Alt+V review of the data file's variables.
using review_callback_fn = void (*)();

struct editor_state {
  editor_line* text_store = program_text;  // the 240 line records
  int16_t line_limit = kEditorLineLimit;   // 240
  int16_t line_count = 0;  // lines in use: 0 after set-up, at least 1 once a text is present
  int16_t current_line = 1;    // 1-based cursor line
  int16_t current_column = 1;  // 1..min(length + 1, 80)
  int16_t first_shown_line = 0;  // the text line on the first text row
  // Split-screen help: > 0 shown, from that help line; < 0 hidden, holding
  // the negated position.
  int16_t help_position = -1;
  const char* const* help_table = nullptr;  // the help lines
  int16_t help_count = 0;
  review_callback_fn review_callback = nullptr;
  uint8_t flags = editor_insert_mode;
  int16_t block_begin_column = 0, block_begin_line = 0;
  int16_t block_end_column = 0, block_end_line = 0;
  const char* file_name = nullptr;  // shown on the status line (its last part)
  char search_text[kEditorSearchChars] = {};   // NUL-padded
  char replace_text[kEditorSearchChars] = {};  // NUL-padded
};
extern editor_state editor;

// Line n (1-based) of the text store.
inline editor_line& line_record(int n) { return editor.text_store[n - 1]; }

// Lines in use.
int16_t text_line_count();

// For tests: the store emptied (all zero), the editor record as set-up leaves
// it (the store, the limit of 240, no lines, cursor at 1/1, help hidden at
// line 1, insert mode, no help table, no callback, no name).
void reset_editor_text();

}  // namespace qor
