// The number formatter and parser: every number the system shows, prints or
// stores as text goes through real_to_text / int_to_text, and every number it
// reads from text through parse_number.
//
// Two layers.  The core works on one formatter state (set_number_format) and
// one parser state (set_parse_source); the command language calls it
// directly.  The wrappers (format_real, format_int, the put routines and the
// typed readers) serve the rest through the number_format record.
//
// Columns and positions are 1-based.  Missing values are bit patterns: a
// 4-byte real is handled as its uint32_t pattern until it has been tested for
// a special code, and never passes through float arithmetic before that.
#pragma once

#include <cstdint>

namespace qor {

// ---------------------------------------------------------------- special codes
// A 4-byte real whose high word is FFFFh and low word at least FC19h holds a
// special code 1..999 (the pattern read as an int32 is -code).  An 8-byte
// special has its low 32 bits = -code and its high 32 bits all ones.
constexpr int kMaxSpecialCode = 999;

uint32_t make_special4(int code);      // code 1..999
double make_special8(int code);        // code 1..999
double widen_real4(uint32_t bits);     // keeps a special code
// 0 for an ordinary 8-byte real; for a special one its code when 1..5, else 1.
int special_code_of(double value);

// ---------------------------------------------------------------- wrappers
// Wrapper flags (number_format.flags and the flags of the put routines).
enum : uint8_t {
  nf_sign = 0x01,        // "+" also for positive values
  nf_no_point = 0x02,    // no point for a real without digits after it
  nf_left = 0x04,        // left-aligned: no padding, text starts at the column
  nf_fill_small = 0x08,  // a real below 1 uses the whole width for decimals
  nf_screen = 0x10,      // also write the text on the screen
  nf_line = 0x20,        // into the output line at the column, else the scratch text
  nf_blank_after = 0x40, // one blank after the number, counted in the columns used
  nf_zero_lead = 0x80,   // reals: leading zeros when no point is written
};

// The current format of the wrappers.
struct number_format_record {
  int16_t width;
  int16_t decimals;
  int16_t start_column;  // set by each call to the number of columns used
  int16_t column;        // the current column, advanced by each call
  uint8_t flags;
};
extern number_format_record number_format;

// Target of the wrappers without flag 20h; the text is at its columns 1..n,
// n being the columns used by the call.
constexpr int kNumberScratchLength = 24;
const char* number_scratch();

// Fill character of special code 4: the horizontal line of the output's
// line-character set ("-" ASCII, C4h IBM), a zero byte until a set is chosen.
// The output layer calls set_number_fill_char when it selects its set.
void set_number_fill_char(char c);


// Each returns the columns used, also stored in `start`; `column` advances.
int format_real(double value, int width, int decimals, int16_t& start, int16_t& column,
                uint8_t flags, bool e_minus, int max_digits);
int put_real8_with(double value, int width, int decimals, int16_t& start, int16_t& column,
                   uint8_t flags);
int put_real4(uint32_t bits);  // current number_format, special codes kept
int put_int2_as_real(int16_t value);
int format_int(int32_t value, int width, int16_t& start, int16_t& column, uint8_t flags);
int put_int4(int32_t value);   // current number_format
int put_int2(int16_t value);   // current number_format
int put_int2_with(int16_t value, int width, int16_t& column, int16_t& start, uint8_t flags);

// Text-target format of int2_to_text: position in the caller's text (moved
// past the number), width, decimals.
struct text_target_format {
  int16_t position;
  int16_t width;
  int16_t decimals;
};
int int2_to_text(int16_t value, char* text, int text_length, text_target_format& format);

// ---------------------------------------------------------------- core formatter
// Core flags (set_number_format).
enum : uint8_t {
  nc_sign = 0x01,          // always a sign
  nc_no_point = 0x02,      // no point for whole values
  nc_left = 0x04,          // left-aligned
  nc_fill_small = 0x08,    // decimals fill the width below 1
  nc_zero_fill = 0x10,     // leading zeros instead of blanks (no point, no sign)
  nc_full_advance = 0x20,  // left-aligned: the position advances by the width
  nc_e_minus = 0x40,       // small values in E-minus notation
  nc_blank_zeros = 0x80,   // trailing zeros after the point become blanks
};

// real_to_text results besides the point's column within the field (>= 1).
constexpr int kFixedNoPoint = -1;
constexpr int kEForm = -2;
constexpr int kEMinusForm = -3;
constexpr int kFilled = 0;  // special code or overflow fill

// The formatter writes only inside target[0 .. target_length-1]; `position`
// is a 1-based column of the target, moved past what is written.
void set_number_format(uint8_t flags, int width, int decimals, char* target, int target_length,
                       int16_t* position, int max_digits);
int real_to_text(double value);
int int_to_text(int32_t value);
// Writes "-" when negative, else "+" with the always-sign flag, then `count`
// digits of `digits` (of which `available` exist; a missing one is "0") at
// `column` of the current target.  Returns the column after the text.
int copy_digits(const char* digits, int available, int column, bool negative, int count);
// Length up to the last non-zero digit among the first (maximum digits - 1)
// of `digits` (at most 18, at most `length`), at least 1.
int significant_digits(const char* digits, int length);

// ---------------------------------------------------------------- parser
enum : uint8_t {
  np_absolute_end = 0x01,  // the end is a column; otherwise a length from the position
  np_integer = 0x02,       // 32-bit integer result; otherwise 8-byte real
  np_skip_blanks = 0x04,   // skip leading blanks
  np_exponent = 0x08,      // "D", "E", "d", "e" exponent allowed (real mode)
  np_skip_any = 0x10,      // skip any leading character that cannot begin a number
  np_to_end = 0x20,        // on success the position is set to the end of the field
};

// parse_number results.
enum : int {
  parse_ok = 0,
  parse_empty = -1,           // no number before the end
  parse_bad_lead = -2,        // a character before the number that cannot begin one
  parse_bad_after_sign = -3,  // a bad character after the sign, or nothing after it
  parse_int_overflow = -4,    // above 2,147,483,647
  parse_real_overflow = -5,   // overflow while collecting digits
  parse_no_exponent = -6,     // nothing after the exponent letter or its sign
  parse_exponent_range = -7,  // exponent above 308
  parse_scale_overflow = -8,  // overflow while applying the exponent
};

constexpr int kParseEnd = -1;  // next_parse_char past the end

struct parsed_number {
  int32_t integer;  // integer mode
  double real;      // real mode
};

// The parser reads only text[0 .. text_length-1]; `position` is 1-based.
// With np_absolute_end, end_or_length is the last column; otherwise the field
// is end_or_length characters from the position.
void set_parse_source(uint8_t flags, int end_or_length, const char* text, int text_length,
                      int16_t* position);
int next_parse_char();  // the character at the position (0..255), or kParseEnd
int parse_number(parsed_number& out);

// Kinds of read_number_field: 1 int8 (-127..127), 2 int16 (-32,767..32,767),
// 3 int32, 4 4-byte real (|v| <= 3.0E38, stored as its 4 bytes), 5 8-byte real.
// Parses from `position` to `end_column`, then moves the position one more.
// Stores into `out` only when the value parses and fits; `ok` tells that,
// `range_error` that a parsed value did not fit.  Returns the parse code.
int read_number_field(int kind, uint8_t flags, void* out, int16_t& position, const char* text,
                      int text_length, int end_column, bool& ok, bool& range_error);

// Fields of config_line (columns column .. column+width-1): I2/I5 and I10.
// True when the value was stored; the column moves as read_number_field says.
bool read_int_field(int16_t& column, int width, int16_t& out);
bool conf_int4(int16_t& column, int width, int32_t& out);
// Fields of a caller's text: columns position .. end_column.
int read_int4_at(const char* text, int text_length, int16_t& position, int end_column,
                 int32_t& out, bool& ok, bool& range_error);
// `out` is a 4-byte real (float or its uint32_t pattern), or an 8-byte real
// (double) with real8.
int read_real_at(const char* text, int text_length, int16_t& position, int end_column, void* out,
                 bool real8, bool& ok, bool& range_error);

// number_format, the scratch text, the fill character and both core states
// back to their initial state (the screen hook is left alone).
void reset_number_state();

}  // namespace qor
