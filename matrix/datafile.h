// The container format of every data file the package passes between its
// programs (".QOR"): a 24-byte header, a table of section sizes, the
// sections, for raw data three optional label areas, and from the next
// multiple of 512 bytes the case records or the matrix body.
//
// Everything is little-endian and is encoded and decoded here byte by byte;
// no record of this header is ever copied to or from a file as it lies in
// memory.
#pragma once

#include <cstdint>

#include "library/bytes.h"
#include "library/datafile_sections.h"

namespace qor {

// The names shown in messages, indexed by file type + 9877 (1..4), each
// stored in 12 characters with its length beside it.
struct type_name_entry {
  char name[12];
  int16_t length;
};
extern const type_name_entry type_name_table[5];
// The entry of a file type, or null outside -9876..-9873.
const type_name_entry* type_name_of(int32_t file_type);

// ---------------------------------------------------------------- sizes
// The file types and the sizes both readers share: library/datafile_sections.h.
constexpr int kHeaderTextBytes = 80;  // the 79-character header line and one byte
constexpr int kHeaderLineChars = 79;
constexpr int32_t kCaseAlignment = 512;
// Matrices, and every file the data-file layer opens, have at most this
// many variables.
constexpr int kMaxFileVariables = 100;
// The section-size table a reader accepts; files written here have 2..8.
constexpr int kMaxSections = 64;
// Sections 1..9 have buffers of their own; a section above 9 goes to buffer 1.
constexpr int kSectionBuffers = 9;

constexpr int kLongValueTextBytes = 45;
constexpr int kLongLabelHeadBytes = 3;
constexpr int kLongTextChars = 40;

// Bytes 6 and 3 of every variable in the column section of a matrix file.
constexpr uint8_t kMatrixColumnWidth = 6;
constexpr uint8_t kMatrixColumnDecimals = 3;


// ---------------------------------------------------------------- sections
// The sections by their number in the size table: library/datafile_sections.h.

// ---------------------------------------------------------------- header
struct data_file_header {
  char magic[4];  // "QOR "
  int32_t file_type;
  int32_t cases;
  int32_t variables;  // readers use its low 16 bits
  int32_t bytes_per_value;
  int32_t section_count;
};
void encode_file_header(const data_file_header& header, uint8_t* out24);
data_file_header decode_file_header(const uint8_t* in24);
bool has_data_file_magic(const data_file_header& header);
// The low 16 bits of the stored variable count.
int16_t header_variables(const data_file_header& header);
// Readers take a stored width of 4 or less as 4.
int16_t effective_bytes_per_value(int32_t stored);

// ---------------------------------------------------------------- the file-info section
struct file_info_block {
  int32_t area_a;       // long labels, bytes
  int32_t area_b;       // value labels, bytes
  int32_t area_c;       // long value texts, bytes
  int32_t label_bytes;  // D: case label bytes in front of each case
  int16_t zero;
  int16_t matrix_kind;  // matrix files: 1 correlations .. 4 dissimilarities
};
void encode_file_info(const file_info_block& info, uint8_t* out20);
file_info_block decode_file_info(const uint8_t* in20);

// ---------------------------------------------------------------- section table
struct section_size_table {
  int16_t size[kMaxSections + 1];  // 1..S; 0 or below: the section is absent
};
// 2 * count bytes; count at most kMaxSections.
void encode_section_sizes(const section_size_table& sizes, int count, uint8_t* out);
void decode_section_sizes(const uint8_t* in, int count, section_size_table& sizes);

// Where sections 1..9 of a file go or come from: a buffer and its room.
struct section_buffers {
  uint8_t* data[kSectionBuffers + 1];
  int32_t capacity[kSectionBuffers + 1];
};
// The buffer slot of section k (k above 9 uses slot 1).
int section_slot(int k);

// Per-variable words of the label sections, 0 when the section does not
// reach variable v (1-based): the label counts, each first label's offset
// in area B, the long texts' base in area C.
int16_t label_count_of(const uint8_t* section6, int32_t size, int v);
int32_t label_offset_of(const uint8_t* section7, int32_t size, int v);
int32_t long_text_base_of(const uint8_t* section8, int32_t size, int v);

// ---------------------------------------------------------------- label areas
// Area B: one value label.
struct text_value_entry {
  uint32_t value_bits;  // 4-byte real, special codes kept as bit patterns
  char label[8];
  int16_t long_text_offset;  // from the variable's section-8 base; negative: none
};
void encode_text_value(const text_value_entry& entry, uint8_t* out14);
text_value_entry decode_text_value(const uint8_t* in14);

// Area A: one variable's long label, 3 + length bytes.
struct long_label_entry {
  int16_t variable;
  uint8_t length;
  char text[kLongTextChars];  // blank after length
};
// The bytes the entry takes (3 + length, length at most 40).
int encode_long_label(const long_label_entry& entry, uint8_t* out);
// Decodes from `available` bytes: false when the fixed part does not fit.
// Characters beyond the available bytes or the 40th are blanks.
bool decode_long_label(const uint8_t* in, int available, long_label_entry& entry);

// Area C: the long text of a value label.
struct long_value_text {
  uint32_t value_bits;
  uint8_t length;
  char text[kLongTextChars];
};
void encode_long_value_text(const long_value_text& text, uint8_t* out45);
long_value_text decode_long_value_text(const uint8_t* in45);

// ---------------------------------------------------------------- layout of the open file
struct data_file_layout_record {
  uint8_t area_a_present;
  uint8_t area_b_present;
  uint8_t area_c_present;
  uint8_t case_labels_present;
  uint8_t values8;
  int16_t section6_offset;
  int16_t sections_end;  // the offset of area A
  int32_t area_b_start;
  int32_t area_c_start;
  int32_t first_case;  // F
  int16_t area_a_size;
  int32_t area_b_size;
  int32_t area_c_size;
  int16_t label_bytes;      // D
  int16_t bytes_per_value;  // w
  uint8_t value_scratch[8];
};
extern data_file_layout_record data_file_layout;
// All zero with 4-byte values (tests, start of a program).
void reset_data_file_layout();

// Recomputes the flags and offsets from A, B, C, D and w.
void compute_record_layout(int16_t n);
// A, B, C, D from a 20-byte file-info block into the layout, then the layout.
void put_file_info(const uint8_t* info20, int16_t n);
// A, B, C, D of the layout into bytes 0..15 of a file-info block (16..19
// untouched), then the layout.
void get_file_info(int16_t n, uint8_t* info20);

// Where case k (from 1) of the open raw data file starts, and its length.
int32_t case_record_length(int16_t n);
int64_t case_position(int16_t n, int32_t k);
// File positions inside the label areas of the open raw data file.
int64_t value_labels_position(int32_t label_offset);
int64_t long_value_text_position(int32_t base, int16_t offset);

// Matrix body: n(n+1)/2 4-byte reals; the diagonal place of row l (from 1)
// holds the standard deviation of variable l.
int32_t matrix_body_values(int n);
int32_t matrix_diagonal_place(int l);

// ---------------------------------------------------------------- the writer's routines
// Sizes 1..4, then by type; any other type leaves count as it was.
void build_section_table(int32_t file_type, int16_t n, int16_t w, int16_t& count, section_size_table& sizes);
// The smallest multiple of 512 not below the end of the sections.
int32_t first_case_offset(const section_size_table& sizes, int count);
// The column section of a matrix file (6 and 3 per variable) and a zero
// file-info block.
void init_matrix_sections(int16_t n, uint8_t* section4, uint8_t* file_info20);
// Lets the F10 picker work once the names' address is in hot_key_context.
void mark_nonempty();

// status on entry: 999 lets an existing file be overwritten.  On exit:
// 0 written, 1 the file exists (left alone), 3 a create or write failure.
// Result 0 on success, 1 otherwise.  count 0 asks for build_section_table.
// The unit is left open at the first-case offset.
constexpr int16_t kOverwrite = 999;
// replace: the file is a save of a name the user typed, written anew
// (unit_replace) and put in name40's place by the caller's unit_commit only
// once it is whole; a failure here drops it and leaves the old file.
int write_file_header(int unit, int32_t file_type, int32_t cases, int16_t n, const char* name40,
                      const char* caption41, int16_t column, int16_t w, int16_t& count,
                      section_size_table& sizes, const section_buffers& buffers, int16_t& status,
                      bool replace = false);

}  // namespace qor
