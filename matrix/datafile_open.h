// Opening a data file on a unit: the checks that it is what the caller
// asked for, the sections read into the caller's buffers, the unit left at
// the first case.  A file that cannot be taken is refused in two screen rows
// with a key wait; a damaged one never gets further than its refusal.
#pragma once

#include <cstdint>

#include "matrix/datafile.h"

namespace qor {

// Open states of the check.
enum open_state : int {
  open_acceptable = 0,
  open_not_found = 1,
  open_other_type = 2,
  open_not_data_file = 3,  // wrong magic, or a layout no reader can follow
  open_too_many_variables = 4,
};

// 0 accepted, 2 refused.
//   header_only: read only sections 1 and 2 and stop after the checks.
//   row, col:    where a refusal goes (rows row and row + 1, from col).
//   file_type:   the type asked for (kRawDataFile, kMatrixFile, ...).
//   cases, n:    out, the header's counts.
//   name40:      the file name, 40 characters blank-padded.
//   name_length: out, the name's trimmed length - 2, at least 1.
//   sections:    in, the sections wanted (0 all); out (full mode), the file's S.
//   sizes:       out, the section-size table (slots past S are 0).
//   buffers:     sections 1..9, each receiving exactly its size; a section
//                larger than its buffer's room refuses the file.
int open_matrix_input(bool header_only, int row, int col, int unit, int16_t file_type, int32_t& cases,
                      int16_t& n, const char* name40, int16_t& name_length, int16_t& sections,
                      section_size_table& sizes, const section_buffers& buffers);

// The refusal of a file in state 1..4 at (row, col) with its key wait; the
// unit closed, the screen cleared from row down.  Result 2.
int refuse_data_file(int state, int row, int col, int unit, int16_t asked_type, int32_t stored_type,
                     const char* name40, int16_t name_length);

// The second row of a refusal (without the leading "File " row).
int refusal_reason(int state, int16_t asked_type, int32_t stored_type, char* out, int out_size);

// True when output goes to a disk file or the printer and its unit is open.
bool output_is_listing();

// "header of " + kind_text + " file: " and the name on row, the header text
// on row + 1.
void show_file_header(int row, const char* kind_text8, const char* name40, const char* header_text79);

// Resets the layer's own state: the layout and the picker's names (tests).
void reset_data_file_layer();

}  // namespace qor
