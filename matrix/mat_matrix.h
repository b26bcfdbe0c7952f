// The matrix editor's matrix in memory, its entry screens, and how it is
// read from a raw-matrix data file or a matrix file and saved as a matrix
// file.
#pragma once

#include <cstdint>

#include "matrix/datafile.h"

namespace qor {

constexpr int kMaxMatrixSize = 100;
constexpr int kMaxPacked = kMaxMatrixSize * (kMaxMatrixSize + 1) / 2;

// Matrix types of the editor, and the matrix kinds of the files.
enum matrix_type : int16_t {
  type_dissimilarities = 1,
  type_similarities = 2,
  type_correlations = 3,
};
enum matrix_kind : int16_t {
  kind_standard_correlations = 1,
  kind_cross_product = 2,
  kind_similarities = 3,
  kind_dissimilarities = 4,
};

struct matrix_record {
  int16_t n;
  int32_t cases;
  char names[kMaxMatrixSize * 8];
  uint8_t section4[kMaxMatrixSize * 2];
  int16_t numbers[kMaxMatrixSize + 1];  // 1..n
  float means[kMaxMatrixSize + 1];
  float sds[kMaxMatrixSize + 1];
  float packed[kMaxPacked + 1];  // (i, j), j <= i, at i(i-1)/2 + j
  int16_t kind;
  bool out_of_range;
  bool bad_sd;
  float lower, upper;  // the coefficient bounds
  // What open_matrix_input fills besides the arrays above, and the file
  // information a save writes.
  uint8_t info[kFileInfoBytes];
  uint8_t section5[kMaxMatrixSize * 8];  // raw: one value per variable; matrix: the numbers
  uint8_t section6[kMaxMatrixSize * 4];  // matrix: the means
};
extern matrix_record the_matrix;

// The place of (i, j), j <= i, in the packed triangle.
inline int packed_place(int i, int j) { return i * (i - 1) / 2 + j; }
int triangle_count(int n);

// Every array cleared, the variable numbers 1..n, the case count 0 (each
// Create starts here).
void clear_matrix();
void number_the_variables();
// -1.0 .. 1.0 for correlations, -1.0E8 .. 1.0E8 otherwise.
void set_coefficient_bounds(int type);

// ---- entry screens (window row W: cases W + 2, title W + 3, prompt W + 4,
// entries from W + 6)
constexpr int kWindowRow = 10;
// 0 a number was accepted, 1 Esc.
int enter_case_count();
int enter_matrix_size();
void show_title_and_prompt(int type, bool update);
int edit_names_means(int type, int entry_row, bool with_means, int n, char* names, float* means, float* sds);
int edit_coefficients(int entry_row, char code, int n, const char* names, float* packed, float lower, float upper);
// 0 yes (standard mode), 1 no (cross-product), 3 Esc; 2 after any other key.
int ask_standard_mode();
// The default name after a template: its first run of digits plus 1.
void next_default_name(const char* template8, char* out8);
// A stored name as the name field takes it: from its first non-blank.
void name_for_field(const char* stored8, char* field9);

// ---- files
// The raw matrix named in data_file_name opened on unit 3 (after its
// header is shown): true accepted.
bool open_raw_matrix();
// The Create box's size checks of the open raw matrix: 0 good, else the
// message shown (28 or 29).
int raw_matrix_size_check();
// Reads the open raw matrix into the matrix: true read and acceptable.
bool read_raw_matrix(int type);
// Update: the name asked, the file read; true when the screens may follow.
bool read_matrix_file(int& type);
// The save questions and the writing: returns when the run is over.
void save_matrix(int type, bool create);
// Writes the matrix to the file name40 through "name~new": 0 written.
int write_matrix_file(const char* name40);

// The matrix and its sections all zero (tests).
void reset_matrix_editor();

}  // namespace qor
