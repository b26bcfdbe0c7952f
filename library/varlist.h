// The variable list of the open data file (numbers and names six to a row,
// and one to a row with each variable's long label), and the data-file
// block that opens a printed listing.
#pragma once

#include <cstdint>

namespace qor {

constexpr int kLongLabelChars = 40;
// One read of the long-label scan: the entry's head and 40 characters.
constexpr int kLongLabelReadBytes = 43;

// Where the open raw data file keeps its long labels (area A), set by the
// data-file layer when it opens a file.  Entries follow each other from
// start: variable number (int16), length L, L characters.
struct long_label_source_record {
  uint8_t present = 0;  // the file has long labels
  int32_t start = 0;    // file offset of the area (the end of the sections)
  int32_t size = 0;     // bytes of the area
};
extern long_label_source_record long_label_source;

// The long label of variable v from the file on handle: 0 found (length
// the label's length, at most 40; text its 40 characters, blank after the
// label), 1 not found or not read (length 1, text blanks).  An entry counts
// only when it lies wholly inside the area; of two entries for v the first
// counts.
int read_long_label(int16_t handle, int variable, int& length, char* text40);

// The list in rows top .. top + height - 1 (frame included), over the
// 8-character names of count variables (variable k at 8 (k - 1)).  Modal:
// returns on Esc from the grid, or at once with display_only.  The caller
// owns the screen.
void variable_list_browser(int top, int height, const char* names, int count, bool display_only);

// The list over the whole screen under a title, for the variables of the
// open data file; the screen comes back at the end.
void review_variables();

// The data-file block at the head of a printed listing: the file's name,
// its case and variable counts, and the header text.
void print_data_file_line();
// "[ cases cases with variables variables ]" into the output line at the
// number format's column; then the line is ended.
void append_case_counts(int32_t cases, int16_t variables);

// At the write position: n cells blanked in colour slot 1 (the position
// stays), then the characters of the n-character text from its first
// non-blank to its last in the current colour.
void put_text_trimmed(int n, const char* text);

// The F10 picker of a variable field: the variable names of the key
// reader's context in a framed list at the foot of the screen.  0 nothing
// chosen, else the number chosen, which then goes into the active field
// (when one is still marked) and ends it.
int variable_picker();
// Puts the picker in as the key reader's F10 dialogue.
void install_variable_picker();

// Forgets the long-label source (tests, start-up).
void reset_variable_list();

}  // namespace qor
