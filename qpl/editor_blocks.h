// The editor's marked block (mark, clear, copy, move, delete and the rules
// that keep the marks on their characters while the text is edited), and
// search and search-and-replace with their prompts.
#pragma once

namespace qor {

// Kinds of edit for adjust_block_marks.
enum block_edit_kind : int {
  edit_split = 1,        // Enter
  edit_delete_char = 2,  // a character removed, or the next line joined on
  edit_delete_line = 3,
  edit_insert_char = 4,
};

bool block_marked();
// Marks 0, both block bits cleared.
void clear_block();
// -1 before the block, 1 after it, 0 inside (both marks included).
int compare_with_block(int line, int column);
// Puts a freshly marked block in order; may clear it.
void normalise_block();
// Called before the edit at (line, column) changes the text, while a block
// is marked.
void adjust_block_marks(int line, int column, int kind);
// The insert at column 1 of the line of a character carried on from the full
// line above: a block that begins at column 1 there moves on with its text
// instead of taking the carried character in.
void adjust_block_marks_for_carry(int line);
// Copies the block to (line, column): 0 copied, 1 refused (message shown).
int copy_block(int line, int column);
// Removes the block's text, moves the cursor along and clears the block.
void delete_block();

// 1 found (line and column set to the match), 0 not found.  The pattern is
// at most 80 characters, NUL-terminated or NUL-padded; an empty one is never
// found.
int find_text(const char* pattern, int& line, int& column);
// Replaces length characters at (line, column); lines touched, 0 when the
// replacement does not fit in the text (nothing changed).
int replace_text(int line, int column, int length, const char* replacement);
// A three-row prompt window at row; 1 accepted (text holds the answer), 0
// Esc.  The window stays open.
int prompt_search(int row, const char* label, char* text);

// The editor's keys.
void mark_block_key();    // F7, Alt+B
void clear_block_key();   // F8, Alt+C
void copy_block_key();    // F4, Alt+P
void move_block_key();    // F5, Alt+M
void delete_block_key();  // F6, Alt+D
void search_key();        // F2, Alt+S
void replace_key();       // F3, Alt+R

}  // namespace qor
