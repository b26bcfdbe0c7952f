// The file chooser and the viewer launch: the list of the files that match
// a file-name field (F1, or Enter on a name holding "*" or "?"), sorted and
// shown six to a row, from which Enter takes a name into the field and
// Space shows the file in the viewer of its extension; the options panel's
// quick view; and the module side's small file-name routines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qor {

// One name of the list: up to 12 characters, zero bytes after it.  A longer
// name does not fit a slot and is left out of the list.
constexpr int kNameSlot = 12;
// The list's far block, and so the number of names it holds.
constexpr int32_t kNameListBytes = 8000;
constexpr int kMaxListedNames = kNameListBytes / kNameSlot;  // 666
// The pattern's work text (and the path handed to a viewer).
constexpr int kPatternLength = 160;
// The positions of a file-name field that the chooser writes.
constexpr int kFileFieldPositions = 40;
// The name a viewer gets from the quick view: 41 positions, blank-padded.
constexpr int kViewerNameLength = 41;
// list_directory's refusals.
constexpr int kListBadDrive = -1;
constexpr int kListFull = -2;

// 1 a name was chosen with Enter and put into the active file-name field;
// 2 Esc from a file-name field, or no list could be made; 0 the chooser ran
// without a file-name field and was left with Enter or Esc.
int file_list_browser();
// The same on a given field (the field editor's Enter on a wildcard): text
// with max_length positions (the last one the editor's marker), end its end
// position, updated when a name is put in.
int field_chooser(char* text, int max_length, int& end);

// Fills the block at the linear address with the names matching pattern (a
// zero-terminated text of at most kPatternLength characters, rewritten in
// place when it holds no wildcard: its file part becomes "*" and its
// extension, or "*.*") and returns their number; 0 no file matches or the
// path is bad, kListBadDrive a drive letter outside A..Z, kListFull the
// block is full.  Only normal files: no directories, no hidden files.
int list_directory(char* pattern, uint32_t block, int32_t block_size);
// Sorts count names of slot_size bytes into ascending byte order; names is
// the linear address of the slot before the first name (names are numbered
// from 1).
void sort_names(int count, uint32_t names, int slot_size);
// Starts the viewer of the file's extension on name (length positions,
// blank-padded: the viewer gets it up to its last non-blank character).  0
// the viewer ran and ended well; otherwise the launcher's failure or the
// viewer's exit code.
int launch_viewer(const char* name, int length = kViewerNameLength);
// The viewer program that shows a file with this extension (upper case,
// without the dot).
const char* viewer_for_extension(const std::string& extension);
// The options panel's quick view: asks for a file name, starts its viewer.
void quick_view_prompt();
// The list's title on its top frame row; directory_length := the length of
// the pattern's directory part (where its file part begins, 0-based).
void draw_list_title(const char* pattern, int row, int& directory_length);

// ---- small routines
// The extension of the last component of name, without the dot, upper-cased.
std::string file_extension(const char* name);
// DOS find-first (pattern given: normal files only) or find-next (pattern
// null).  out (kNameSlot + 1 bytes) := the next name, or empty when no more
// is found; result 1 when find-first finds nothing or the path is bad.
int find_file_entry(const char* pattern, char* out);
bool is_drive_letter(char c);
void split_linear(uint32_t address, uint16_t& offset, uint16_t& segment);
// Fills a slot: the name, zero bytes after it.  A name without a dot stays
// as it is: on Linux "NAME." would be another file.
void store_list_name(const char* found, uint8_t* slot);

// ---- module side
// The check of a typed name (a 41-column field): 0 good, 1 bad after
// " invalid file name: " and the name on the message line.
int check_typed_file_name(char* name);
// out := max(1, trimmed length - 2), where a three-letter extension begins.
void name_stem_length(const char* name, int& out, int length = kFileFieldPositions);
// end := the position after the name's last non-blank character; when one
// of its last four characters is a dot the name is cut after it, else a dot
// is written after the name (when it fits the declared length).
void stem_with_dot(char* name, int declared_length, int& end);

// Points the field editor's hooks at the chooser and the name check.
void install_chooser_hooks();

}  // namespace qor
