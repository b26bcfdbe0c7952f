// The data dictionary: what the verifier needs of the data file that the
// tasks will run on, so that variable names, variable numbers and
// alphanumeric codes can be checked while a program is verified.  It holds
// the file's header, its file-information block, the variable names and,
// for a file with value labels, each variable's label count and where its
// labels lie; the file stays open for the label lookups.
//
// There is one dictionary.  It is loaded when the verifier starts (the
// current data file) and by every FILE option, and only while check Files is
// on in the verifier options word.  Every routine answers 0 or the number of
// a verifier message.
#pragma once

#include <cstdint>

#include "library/datafile_sections.h"
#include "qpl/file_services.h"
#include "qpl/verify_messages.h"

namespace qor {

// find_alpha_value: the value is not among the variable's labels, or they
// could not be read.
constexpr int kAlphaNotFound = 1;

// The parts of a raw data file the dictionary reads.
constexpr int kDictSections = 8;
constexpr int kDictHeaderBytes = kFileHeaderBytes + 2 * kDictSections;  // the header and the first eight section sizes
constexpr int kLabelAt = 4;  // a label's place in its entry, after the value

struct data_dictionary_record {
  int16_t state = 0;        // 0 empty; else the options word at the load
  int16_t file_handle = -1;  // the loaded file, kept open; -1 none
  // The file's first 40 bytes; the sizes past its section count are 0.
  uint8_t header[kDictHeaderBytes] = {};
  uint8_t file_info[kFileInfoBytes] = {};  // section 1
  far_pointer names;          // section 3: 8 bytes a variable
  far_pointer label_counts;   // section 6: int16 a variable (all 0 without labels)
  far_pointer label_offsets;  // section 7: int32 a variable, from the start of area B
};
extern data_dictionary_record data_dictionary;

// State 0, no blocks (they are not freed: free_dictionary does that); the
// file handle is kept.
void reset_dictionary();
// Frees the three blocks.
void free_dictionary();
// The state empty and no file (qor_com's start, whose hooks point the
// tokeniser's variable lookup at find_variable).
void init_dictionary();

// 0 loaded (or check Files off: nothing loaded, nothing changed), 1, 39,
// 40 or 130.  A failure leaves the dictionary as it was.
int open_dictionary(const char* name);
// 0 with the variable's number (1..n; the first of equal names), or 41, 42, 43.
int find_variable(const char* name, int16_t& number);
// 1 the typed name, right-aligned in 8 blanks, equals the stored 8 bytes;
// 0 it does not; 43 the typed name is longer than 8 characters.
int match_variable_name(const char* stored, const char* typed);
// 1 when a dictionary is loaded and number is above its variable count.
int variable_number_valid(int number);
// The loaded file's variable count, -1 when none is loaded.
int dictionary_variable_count();
// Two 14-byte label entries: 0 when their labels are equal (A..Z without
// regard to case, a NUL in both ends the comparison), else below or above 0.
int compare_alpha_value(const uint8_t* a, const uint8_t* b);
// 0 with the value of variable's first label equal to text (1..8
// characters, blank-padded on the right); 53 check Alpha was off at the
// load; 1 not found or not read.
int find_alpha_value(int variable, const char* text, double& code);

// ---------------------------------------------------------------- raw data file header
// Where a raw data file's sections lie, from its first 40 bytes.
struct raw_file_sections {
  int16_t variables;  // n: the low 16 bits of the header's count
  int16_t count;      // S, 1..8
  int32_t cases;
  int32_t size[kDictSections + 1];   // 1..8; 0 for an absent section (stored size 0 or below)
  int64_t start[kDictSections + 2];  // start[k]: offset of section k; start[9]: the end of the sections
};
// 0 when header40 is the start of a raw data file whose sections fit in a
// file of file_bytes bytes (out filled; the size words past the section
// count are set to 0 in header40); else 40.
int decode_raw_header(uint8_t* header40, int64_t file_bytes, raw_file_sections& out);

}  // namespace qor
