// Reading the open raw data file one case at a time: the case record into
// a case buffer, the case label into the output line, the stored selection
// condition and the package's weight variable deciding whether the case
// takes part, and single values handed out of the buffer.
#pragma once

#include <cstdint>

#include "library/dos.h"
#include "matrix/datafile.h"

namespace qor {

// A case buffer: 8 bytes in front, then the n values of the case, w bytes
// each (value v at 8 + (v - 1) w).  The w bytes just in front of value 1
// are value 0, the case number, while a selection is evaluated.
constexpr int kCaseBufferFront = 8;
constexpr int kCaseBufferBytes = kCaseBufferFront + kMaxFileVariables * 8;

// read_case results.
enum case_result : int16_t {
  case_taken = 0,
  case_excluded = 1,  // by the selection or the weight
  case_stopped = 2,   // the user's stop or a read error
};

// The loaded case-selection condition.
constexpr int kSelectionConstantBytes = 608;
constexpr int kMaxSelectionCodes = 1200;
constexpr int kSelectionStackDepth = 152;
struct selection_program_record {
  int16_t reserved1;
  uint8_t include;  // non-zero: keep the cases for which the condition is true
  uint8_t reserved2;
  int16_t reserved3;
  int16_t code_count;  // one more than the number of codes
  int16_t reserved4;
  uint8_t constants[kSelectionConstantBytes];  // constant k at (k - 1) w
  int16_t codes[kMaxSelectionCodes + 1];       // code 1 first (index 0 unused)
};
extern selection_program_record selection_program;

// Codes of a selection program: operands 0.. (above 1000 a constant), then
// relations and operators.
enum selection_code : int16_t {
  sel_equal = -1,
  sel_less = -2,
  sel_greater = -3,
  sel_not_equal = -4,
  sel_less_equal = -5,
  sel_greater_equal = -6,
  sel_not = -7,
  sel_and = -8,
  sel_or = -9,
};
constexpr int16_t kSelectionConstantBase = 1000;

// Reads the record at the data unit's position into buffer (which has
// kCaseBufferBytes) and moves the position past it; case_number labels the
// case (progress and value 0).
int16_t read_case(int32_t case_number, uint8_t* buffer);
// Copies w bytes from buffer + (k - 1) w.
void get_value(uint8_t* dest, const uint8_t* buffer, int k);
// The 8 bytes of an 8-byte real narrowed to a 4-byte real's bits; a
// special code keeps its code.
uint32_t narrow_real8(const uint8_t* bytes8);
// The bytes of one value in the layout: 8 or 4.
int value_width();
// The value in the layout's value scratch field narrowed to a 4-byte
// real's bits (special codes kept).
uint32_t scratch_value4();
// Value v (1-based) of a case buffer, narrowed to a 4-byte real's bits
// (special codes kept).
uint32_t case_value4(const uint8_t* buffer, int v);
// 0 keep, 1 skip; base is value 0 of the case (case buffer + 8 - w).
int16_t eval_selection(const uint8_t* base);
// A comparison by one relation code, with the rules for unordered values:
// equal, less and less-or-equal true, the others false.
bool compare_by_code(double a, double b, int16_t relation);
// The value of w bytes at position in the data unit's file into the
// layout's value scratch field, for a walk that only goes forward through
// the file (one variable of every case): through the read-ahead block, so
// that a value costs a copy and the file a read per block.  0, or 1 after
// the user's stop or a short or failed read (with the library's read-error
// message), as a checked read of the value alone reports them.
int read_value_ahead(int32_t position);
// The data unit back at its first case.
void rewind_to_first_case();

// The data file read ahead in large blocks, so that a case costs a copy
// rather than a system call.  The block holds the file's bytes from start on
// one handle; it serves only the reader that left the unit at next, with no
// file changed, closed or reopened since (a rewind, another user of the
// unit's position or any write drops it).  A record always lies whole in
// the block: a refill reads from the record's first byte.
constexpr int kReadAheadBytes = 2 * kUnitChunk;
static_assert(kReadAheadBytes >= INT16_MAX + kMaxFileVariables * 8, "the longest record, labels included, fits");
struct read_ahead_block {
  int16_t handle = -1;  // -1: the block holds nothing
  int32_t start = 0;
  int32_t length = 0;  // bytes held from start
  uint32_t changes = 0;
  int32_t next = -1;  // the unit's position after the last case taken
  int16_t error = 0;  // the error code of the read that filled it
  uint8_t bytes[kReadAheadBytes];
};

// The reader's own state besides the loaded selection program.
struct case_reader_state {
  // Set: read_case evaluates selection_program.  qor_mat never sets it.
  uint8_t selection_active = 0;
  // The evaluation stack: truth values 1..152.  It is not cleared between
  // evaluations, so a program without codes gives the previous result.
  bool stack[kSelectionStackDepth + 1] = {};
  read_ahead_block ahead;
};
extern case_reader_state case_reader;

// The reader back to its start: no selection program, no selection, an
// empty stack, nothing read ahead (tests).
void reset_case_reader();

}  // namespace qor
