#include "library/numbers.h"

#include "library/screen.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "library/state.h"

namespace qor {

number_format_record number_format;

namespace {

// Columns of config_line, the part of the output line the readers look at.
constexpr int kConfigLineLength = 127;

// Also the size of the digit buffer. real_to_text clamps the requested count to it, so a larger
// max_digits costs precision but does not overrun.
constexpr int kMaxRealDigits = 20;
constexpr int kMaxIntDigits = 12;
constexpr int kMaxSignificantExamined = 18;

// The formatter's set-up for the call under way.
struct formatter_state {
  uint8_t flags = 0;
  int width = 0;
  int decimals = 0;
  char* target = nullptr;
  int target_length = 0;
  int16_t* position = nullptr;
  int max_digits = 0;
  char fill4 = 0;
};

// The reader's source for the call under way.
struct parser_state {
  uint8_t flags = 0;
  int end_or_length = 0;
  int end = 0;
  const char* text = nullptr;
  int text_length = 0;
  int16_t* position = nullptr;
};

// What the number routines keep.  Each set-up fills fmt or src whole, the
// position included (spare_position when the caller gives none), so neither
// carries anything from one call to the next.
struct numbers_state {
  char scratch[kNumberScratchLength] = {};  // the wrappers' target without flag 20h
  char fill_line_char = 0;                  // special code 4's; zero until a line set is chosen
  int16_t spare_position = 0;               // the position of a call that gives none
  formatter_state fmt;
  parser_state src;
};
numbers_state numbers;
// The routines below work on the set-ups by these names.
formatter_state& fmt = numbers.fmt;
parser_state& src = numbers.src;

// ---------------------------------------------------------------- bit patterns

uint64_t bits_of(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

double double_of(uint64_t b) {
  double v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

// Saturates instead of wrapping, so a column past the 16-bit range stays at the limit and does not
// turn negative.
int16_t to16(int v) {
  if (v > INT16_MAX) return INT16_MAX;
  if (v < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(v);
}

// ---------------------------------------------------------------- target access

void put(int col, char ch) {
  // Clips silently, which lets the layout code write whole fields that stick out at either end of
  // the target. With a null target the length is 0 and nothing is written.
  if (col >= 1 && col <= fmt.target_length) fmt.target[col - 1] = ch;
}

// The character at a column, or 0 outside the target.
char at(int col) {
  if (col >= 1 && col <= fmt.target_length) return fmt.target[col - 1];
  return 0;
}

bool inside_target(int col) { return col >= 1 && col <= fmt.target_length; }

void fill(int col, int count, char ch) {
  for (int i = 0; i < count; ++i) put(col + i, ch);
}

int decimal_length(int n) {
  int len = 1;
  while (n >= 10) {
    n /= 10;
    ++len;
  }
  return len;
}

// Writes n (>= 0) at col; returns the column after it.
int put_decimal(int col, int n) {
  int len = decimal_length(n);
  for (int i = len - 1; i >= 0; --i) {
    put(col + i, static_cast<char>('0' + n % 10));
    n /= 10;
  }
  return col + len;
}

// ---------------------------------------------------------------- digit string

struct digit_string {
  // The value is 0.d1d2d3... times 10 to the power e. So 12.5 has digits "125" and e = 2, and 0.05
  // has digit "5" and e = -1, one zero between the point and the first digit.
  char d[kMaxRealDigits];
  int count;  // digits generated
  int e;      // digits before the point
  bool negative;
  bool zero;
};

char digit_at(const digit_string& s, int i) {
  return (i >= 0 && i < s.count) ? s.d[i] : '0';
}

// Exact conversion to `count` significant digits, correctly rounded.
void convert(double value, int count, digit_string& s) {
  s.count = count;
  s.negative = value < 0;
  double a = std::fabs(value);
  if (a == 0) {
    std::memset(s.d, '0', sizeof s.d);
    s.e = 1;  // the value 0 has the single integer digit "0"
    s.zero = true;
    return;
  }
  s.zero = false;
  char buf[48];
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, count - 1);
  // "d.ddddde+XX" or "de+XX" for one digit.
  int n = 0;
  const char* p = buf;
  for (; p < r.ptr && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9' && n < kMaxRealDigits) s.d[n++] = *p;
  for (int i = n; i < kMaxRealDigits; ++i) s.d[i] = '0';
  int exponent = 0;
  // from_chars does not accept a plus sign, so it is stepped over; a minus sign is left in place
  // for it to read.
  if (p < r.ptr) std::from_chars(p + (p[1] == '+' ? 2 : 1), r.ptr, exponent);
  s.e = exponent + 1;
}

// ---------------------------------------------------------------- layout

void overflow_fill(int start, int width) { fill(start, width, '*'); }

void draw_special(int start, int width, int code) {
  switch (code) {
    case 1:
      fill(start, width, ' ');
      // In a field of width 8 the dashes stand in its columns 4 and 5. The width test keeps them
      // inside very narrow fields.
      for (int col = width / 2; col <= width / 2 + 1; ++col)  // field columns w/2, w/2 + 1
        if (col >= 1 && col <= width) put(start + col - 1, '-');
      break;
    case 2: fill(start, width, '.'); break;
    case 3: fill(start, width, ' '); break;
    case 4: fill(start, width, fmt.fill4); break;
    default: fill(start, width, '*'); break;
  }
}

enum class carry_result { done, redo };

// Adds 1 to the digit at `col`, carrying leftwards through 9s and across the
// point.  A carry reaching a blank or a sign inside the field is written
// there (a sign moves one column left); one that runs past the field's start
// is written in the column before the field when that column lies inside the
// target and is blank.  Otherwise the layout has to be redone.
carry_result carry_from(int col, int field_start) {
  // For 9.96 with one decimal in width 4 the field holds " 9.9" and the next digit is 6: the last
  // 9 becomes 0, the point is passed, the other 9 becomes 0 and the blank takes the 1, giving
  // "10.0".
  for (;;) {
    if (col < field_start) {
      if (inside_target(col) && at(col) == ' ') {
        put(col, '1');
        return carry_result::done;
      }
      return carry_result::redo;
    }
    char ch = at(col);
    if (ch == '.') {
      --col;
    } else if (ch >= '0' && ch <= '8') {
      put(col, static_cast<char>(ch + 1));
      return carry_result::done;
    } else if (ch == '9') {
      put(col, '0');
      --col;
    } else if (ch == ' ') {
      put(col, '1');
      return carry_result::done;
    } else if (ch == '-' || ch == '+') {
      int left = col - 1;
      bool room = left >= field_start ? at(left) == ' ' : (inside_target(left) && at(left) == ' ');
      if (!room) return carry_result::redo;
      put(left, ch);
      put(col, '1');
      return carry_result::done;
    } else {
      return carry_result::redo;
    }
  }
}

// result is the 1-based place of the decimal point within the field, or one of the codes for a
// field without such a point. With redo set the field is half changed and must be cleared and laid
// out again.
struct layout_outcome {
  int result;
  int text_start;
  int text_end;  // column after the text
  bool redo;
};

// Tries the forms in order: the E- form for small values if allowed, then fixed notation, then the
// E form for values whose integer digits do not fit, and asterisks when nothing fits. Digits are
// written cut off first and rounded in place afterwards by finish_carry.
layout_outcome layout_real(const digit_string& s) {
  const uint8_t f = fmt.flags;
  const int width = fmt.width;
  const int start = *fmt.position;
  const bool left = f & nc_left;
  const int sign = (s.negative || (f & nc_sign)) ? 1 : 0;
  const char sign_char = s.negative ? '-' : '+';
  const int sig = s.zero ? 1 : significant_digits(s.d, s.count);
  const int int_digits = s.e >= 1 ? s.e : 0;
  const bool has_fraction = !s.zero && sig > s.e;
  // nc_no_point drops the point only for a value without visible fraction digits; 12.5 has three
  // significant digits against two before the point and keeps it.
  const int point = ((f & nc_no_point) && !has_fraction) ? 0 : 1;
  int decimals = point ? (fmt.decimals > 0 ? fmt.decimals : 0) : 0;
  if (!point && (f & nc_zero_fill) && !left && !sign) fill(start, width, '0');
  // For a value below 1 the decimals take up the whole rest of the field: 0.25 in width 6 becomes
  // ".25000". Zero is not affected, since it counts as having one integer digit.
  if ((f & nc_fill_small) && int_digits == 0) decimals = width - point - sign;
  const bool below_tenth = !s.zero && s.e <= -1;

  layout_outcome out{kFilled, start, start + width, false};
  // next_index is the first digit not shown, and it alone decides: 5 or more raises the magnitude,
  // whatever the sign.
  auto finish_carry = [&](int last_digit_col, int next_index) {
    if (next_index < s.count && digit_at(s, next_index) >= '5' &&
        carry_from(last_digit_col, start) == carry_result::redo)
      out.redo = true;
  };

  if ((f & nc_e_minus) && below_tenth) {
    const int zeros = -s.e;
    // Taken only when the plain form would lose digits. 0.000012345 in width 8 would need 10
    // columns; room is 4, so ".1234E-4" is written, and the following 5 rounds it to ".1235E-4".
    if (sign + 1 + zeros + sig > width) {
      const int zlen = decimal_length(zeros);
      const int room = width - sign - 1 - 2 - zlen;
      if (room < 1) {
        overflow_fill(start, width);
        return out;
      }
      const int k = room < sig ? room : sig;
      const int len = sign + 1 + k + 2 + zlen;
      int c = left ? start : start + width - len;
      out.text_start = c;
      if (sign) put(c++, sign_char);
      put(c++, '.');
      for (int i = 0; i < k; ++i) put(c++, digit_at(s, i));
      const int last = c - 1;
      put(c++, 'E');
      put(c++, '-');
      c = put_decimal(c, zeros);
      out.text_end = c;
      out.result = kEMinusForm;
      finish_carry(last, k);
      return out;
    }
  }

  if (width >= int_digits + point + sign) {
    // Fixed form.
    const int used = int_digits + point + sign;
    // Decimals give way before the integer part does: 123.456 with three decimals in width 6 keeps
    // two and becomes "123.46".
    if (decimals > width - used) decimals = width - used;
    if (decimals < 0) decimals = 0;
    const int len = used + decimals;
    int c = left ? start : start + width - len;
    out.text_start = c;
    if (sign) put(c++, sign_char);
    int next = 0;
    for (; next < int_digits; ++next) put(c++, digit_at(s, next));
    int point_col = 0;
    if (point) {
      point_col = c;
      put(c++, '.');
    }
    int leading = 0;
    if (below_tenth) {
      leading = -s.e < decimals ? -s.e : decimals;
      fill(c, leading, '0');
      c += leading;
    }
    for (int k = leading; k < decimals; ++k) put(c++, digit_at(s, next++));
    out.text_end = c;
    out.result = point ? point_col - start + 1 : kFixedNoPoint;
    // Only leading zeros were written and the first significant digit lies
    // further right: nothing to round.
    const bool only_zeros = below_tenth && leading < -s.e;
    // 0.0006 with three decimals writes ".000" and its 6 comes next, so it rounds to ".001". With
    // two decimals the 6 lies one place further and ".00" stays.
    if (!only_zeros && c > out.text_start) finish_carry(c - 1, next);
    if (!out.redo && point && (f & nc_blank_zeros)) {
      // The blanks still belong to the text, since text_end is not moved back; later columns keep
      // their places. After a redo this is left to the second layout.
      for (int col = c - 1; col > point_col && at(col) == '0'; --col) put(col, ' ');
    }
    return out;
  }

  // E form: the integer digits do not fit.
  if (s.e < 1) {
    overflow_fill(start, width);
    return out;
  }
  // The exponent is given the room that its largest possible value, one kept digit, would need.
  // 1234567 in width 5 has room for three digits and becomes "123E4".
  const int planned = decimal_length(s.e - 1);
  const int exponent_part = 1 + planned;
  if (width < exponent_part + sign + 1) {
    overflow_fill(start, width);
    return out;
  }
  const int room = width - exponent_part - sign;
  int k = room < sig ? room : sig;
  int n = s.e - k;
  // Keeping more digits can shorten the exponent and free a column. 12345678901 in width 6 plans
  // two exponent digits and keeps 123, but the exponent is then 8, so a fourth digit fits:
  // "1234E7".
  if (decimal_length(n) < planned) {
    ++k;
    --n;
  }
  const int len = sign + k + 1 + decimal_length(n);
  int c = left ? start : start + width - len;
  out.text_start = c;
  c = copy_digits(s.d, s.count, c, s.negative, k);
  const int last = c - 1;
  put(c++, 'E');
  c = put_decimal(c, n);
  out.text_end = c;
  out.result = kEForm;
  finish_carry(last, k);
  return out;
}

// The digit string after rounding up its first `count` digits when every one
// of them was a 9: "1" and zeros, one more digit before the point.
void round_up_all_nines(digit_string& s) {
  std::memset(s.d, '0', sizeof s.d);
  s.d[0] = '1';
  ++s.e;
}

}  // namespace

// ---------------------------------------------------------------- special codes

uint32_t make_special4(int code) {
  return static_cast<uint32_t>(-static_cast<int32_t>(code));
}

// The upper half is all ones, which makes the value a NaN. It compares unequal even to itself, so
// codes must be recognised through special_code_of and not with ==.
double make_special8(int code) {
  uint64_t low = static_cast<uint32_t>(-static_cast<int32_t>(code));
  return double_of(0xFFFFFFFF00000000ull | low);
}

// Takes the bit pattern because an ordinary conversion to double would shift the code out of the
// low word. Codes 1 to 999 are matched: 0xFFFFFFFE is code 2 and becomes the eight-byte form of
// code 2.
double widen_real4(uint32_t bits) {
  if ((bits >> 16) == 0xFFFFu && (bits & 0xFFFFu) >= 0xFC19u)
    return make_special8(-static_cast<int32_t>(bits));
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return static_cast<double>(f);
}

// Returns 0 for an ordinary number. Codes above 5, up to kMaxSpecialCode, are reported as 1 and so
// are drawn like code 1.
int special_code_of(double value) {
  uint64_t b = bits_of(value);
  if ((b >> 32) != 0xFFFFFFFFull) return 0;
  int32_t low = static_cast<int32_t>(static_cast<uint32_t>(b & 0xFFFFFFFFull));
  if (low > -1 || low < -kMaxSpecialCode) return 0;
  int code = -low;
  return code <= 5 ? code : 1;
}

// ---------------------------------------------------------------- core formatter

void set_number_format(uint8_t flags, int width, int decimals, char* target, int target_length,
                       int16_t* position, int max_digits) {
  fmt.flags = flags;
  fmt.width = width > 0 ? width : 0;
  fmt.decimals = decimals;
  fmt.target = target;
  fmt.target_length = target ? (target_length > 0 ? target_length : 0) : 0;
  fmt.position = position ? position : &numbers.spare_position;
  fmt.max_digits = max_digits;
  fmt.fill4 = numbers.fill_line_char;
}

int copy_digits(const char* digits, int available, int column, bool negative, int count) {
  if (negative)
    put(column++, '-');
  else if (fmt.flags & nc_sign)
    put(column++, '+');
  for (int i = 0; i < count; ++i)
    put(column++, (i < available && digits[i] >= '0' && digits[i] <= '9') ? digits[i] : '0');
  return column;
}

int significant_digits(const char* digits, int length) {
  // The last requested digit is left out: with max_digits 14 only 13 are examined, so a stray
  // final digit does not make the number look longer. "12500000000000" gives 3, and the result is
  // at least 1.
  int examined = fmt.max_digits - 1;
  if (examined > kMaxSignificantExamined) examined = kMaxSignificantExamined;
  if (examined > length) examined = length;
  int last = 1;
  for (int i = 0; i < examined; ++i)
    if (digits[i] != '0') last = i + 1;
  return last;
}

int real_to_text(double value) {
  const int start = *fmt.position;
  const int width = fmt.width;
  const bool left = fmt.flags & nc_left;
  if (!left) fill(start, width, ' ');

  const int code = special_code_of(value);
  if (code != 0) {
    draw_special(start, width, code);
    *fmt.position = to16(start + width);
    return kFilled;
  }
  if (!std::isfinite(value)) {  // no text for these: show the field as overflowed
    overflow_fill(start, width);
    *fmt.position = to16(start + width);
    return kFilled;
  }

  int count = fmt.max_digits < kMaxRealDigits ? fmt.max_digits : kMaxRealDigits;
  if (count < 1) count = 1;
  digit_string s;
  convert(value, count, s);

  layout_outcome out = layout_real(s);
  // 99.7 in width 3 at column 1 is first "99.", and the carry runs out of columns after turning
  // both nines to zeros. The field is cleared, the digits become 1 and zeros with e = 3, and the
  // second layout gives "1E2".
  if (out.redo) {
    // The carry found no room: lay the rounded digits out afresh.  They end
    // in zeros, so the second layout never rounds.
    if (left)
      fill(out.text_start, out.text_end - out.text_start, ' ');
    else
      fill(start, width, ' ');
    round_up_all_nines(s);
    out = layout_real(s);
  }

  // A left-aligned text moves the position only to its own end, unless nc_full_advance asks for
  // the whole width. Filled and right-aligned fields take the whole width.
  if (out.result == kFilled)
    *fmt.position = to16(start + width);
  else if (left)
    *fmt.position = to16((fmt.flags & nc_full_advance) ? start + width : out.text_end);
  else
    *fmt.position = to16(start + width);
  return out.result;
}

int int_to_text(int32_t value) {
  const int start = *fmt.position;
  const int width = fmt.width;
  const bool left = fmt.flags & nc_left;
  if (!left) fill(start, width, ' ');

  char digits[kMaxIntDigits];
  // Widened before negating, because the magnitude of -2147483648 does not fit in 32 bits.
  int64_t a = value < 0 ? -static_cast<int64_t>(value) : value;
  int n = 0;
  char rev[kMaxIntDigits];
  do {
    rev[n++] = static_cast<char>('0' + a % 10);
    a /= 10;
  } while (a != 0 && n < kMaxIntDigits);
  for (int i = 0; i < n; ++i) digits[i] = rev[n - 1 - i];

  const bool negative = value < 0;
  const int sign = (negative || (fmt.flags & nc_sign)) ? 1 : 0;
  // Too narrow for all digits, so the real layout takes over from the same start column: 123456 in
  // width 4 becomes "12E4".
  if (width < sign + n) return real_to_text(static_cast<double>(value));

  int c = left ? start : start + width - (sign + n);
  c = copy_digits(digits, n, c, negative, n);
  if (left)
    *fmt.position = to16((fmt.flags & nc_full_advance) ? start + width : c);
  else
    *fmt.position = to16(start + width);
  return kFixedNoPoint;
}

// ---------------------------------------------------------------- wrappers

void set_number_fill_char(char c) { numbers.fill_line_char = c; }

const char* number_scratch() { return numbers.scratch; }

namespace {

enum class number_kind { real, integer };

int run_wrapper(number_kind kind, double real_value, int32_t int_value, int width, int decimals,
                int16_t& start, int16_t& column, uint8_t flags, uint8_t core_flags,
                int max_digits) {
  const int old_column = column;
  start = column;
  const bool blank_after = flags & nf_blank_after;
  const bool into_line = flags & nf_line;
  int16_t position = into_line ? column : 1;
  char* target = into_line ? output_line : numbers.scratch;
  const int target_length = into_line ? kOutputLineLength : kNumberScratchLength;

  set_number_format(core_flags, width, decimals, target, target_length, &position, max_digits);
  if (kind == number_kind::real)
    real_to_text(real_value);
  else
    int_to_text(int_value);

  int new_column;
  const char* shown;
  int shown_length;
  if (into_line) {
    int end = position;
    if (blank_after) put(end++, ' ');
    new_column = end;
    const int first = old_column >= 1 ? old_column : 1;
    const int last = end - 1 < kOutputLineLength ? end - 1 : kOutputLineLength;
    shown = output_line + first - 1;
    shown_length = last - first + 1;
  } else {
    int length = position - 1;
    if (blank_after) put(1 + length++, ' ');
    new_column = old_column + length;
    shown = numbers.scratch;
    shown_length = length < kNumberScratchLength ? length : kNumberScratchLength;
  }
  column = to16(new_column);
  // Flag 10h: the text also goes on the screen at the write position.
  if ((flags & nf_screen) && shown_length > 0) write_chars(shown_length, shown);

  const int used = new_column - old_column;
  start = to16(used);
  return used;
}

}  // namespace

int format_real(double value, int width, int decimals, int16_t& start, int16_t& column,
                uint8_t flags, bool e_minus, int max_digits) {
  uint8_t core = static_cast<uint8_t>(flags & 0x0F);
  if (flags & nf_zero_lead) core |= nc_zero_fill;
  if (e_minus) core |= nc_e_minus;
  return run_wrapper(number_kind::real, value, 0, width, decimals, start, column, flags, core,
                     max_digits);
}

int put_real8_with(double value, int width, int decimals, int16_t& start, int16_t& column,
                   uint8_t flags) {
  return format_real(value, width, decimals, start, column, flags, false, 14);
}

// Takes the raw four bytes and not a float, so that widen_real4 can still see a special code.
int put_real4(uint32_t bits) {
  return format_real(widen_real4(bits), number_format.width, number_format.decimals,
                     number_format.start_column, number_format.column, number_format.flags, false,
                     14);
}

int put_int2_as_real(int16_t value) {
  const uint8_t flags = static_cast<uint8_t>((number_format.flags & 0x30) + 0x82);
  return format_real(value, number_format.width, number_format.decimals,
                     number_format.start_column, number_format.column, flags, true, 14);
}

int format_int(int32_t value, int width, int16_t& start, int16_t& column, uint8_t flags) {
  const uint8_t core = static_cast<uint8_t>(flags & 0x8F);
  return run_wrapper(number_kind::integer, 0, value, width, 0, start, column, flags, core, 14);
}

int put_int4(int32_t value) {
  return format_int(value, number_format.width, number_format.start_column, number_format.column,
                    number_format.flags);
}

int put_int2(int16_t value) { return put_int4(value); }

// column and start stand in the opposite order to format_int. Both are int16_t references, so a
// mix-up compiles without complaint.
int put_int2_with(int16_t value, int width, int16_t& column, int16_t& start, uint8_t flags) {
  return format_int(value, width, start, column, flags);
}

// Writes into the caller's text at format.position and moves that position on. The value takes the
// real layout, where nc_no_point lets a whole number appear without a point.
int int2_to_text(int16_t value, char* text, int text_length, text_target_format& format) {
  set_number_format(nc_no_point, format.width, format.decimals, text, text_length,
                    &format.position, 14);
  return real_to_text(value);
}

// ---------------------------------------------------------------- parser

void set_parse_source(uint8_t flags, int end_or_length, const char* text, int text_length,
                      int16_t* position) {
  src.flags = flags;
  src.end_or_length = end_or_length;
  src.text = text;
  src.text_length = text ? (text_length > 0 ? text_length : 0) : 0;
  src.position = position ? position : &numbers.spare_position;
  src.end = (flags & np_absolute_end) ? end_or_length : *src.position + end_or_length - 1;
}

int next_parse_char() {
  const int pos = *src.position;
  // At the end the position stays where it is, so repeated calls keep returning kParseEnd.
  if (pos > src.end || pos < 1 || pos > src.text_length) return kParseEnd;
  *src.position = to16(pos + 1);
  return static_cast<unsigned char>(src.text[pos - 1]);
}

namespace {

constexpr double kRealLimit = 1.7E308;
constexpr int kMaxExponent = 308;
// Significant digits kept for the exact value; any further non-zero digit is
// folded into one sticky digit so that rounding still comes out right.
constexpr int kKeptDigits = 40;

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// The digits of a real as read, for an exact conversion at the end.
struct real_digits {
  char d[kKeptDigits + 1];
  int count;
  int exponent;  // the value is the digits as an integer x 10^exponent
  bool sticky;

  void add(int digit, bool fraction) {
    // Leading zeros are not stored, but those after the point still count for the scale: 0.005
    // lowers the exponent twice for the zeros and once for the 5, giving 5 x 10^-3.
    if (count == 0 && digit == 0) {
      if (fraction) --exponent;
      return;
    }
    if (count < kKeptDigits) {
      d[count++] = static_cast<char>('0' + digit);
      if (fraction) --exponent;
    } else {
      // An integer digit that is no longer stored still makes the number ten times larger; a
      // dropped fraction digit changes nothing but the sticky mark.
      if (!fraction) ++exponent;
      if (digit != 0) sticky = true;
    }
  }

  // false on overflow.
  bool value(int scale, double& out) const {
    if (count == 0) {
      out = 0;
      return true;
    }
    char buf[kKeptDigits + 2 + 16];
    int n = 0;
    for (int i = 0; i < count; ++i) buf[n++] = d[i];
    long e = static_cast<long>(exponent) + scale;
    // The extra 1 places the value just above the kept digits, so a number slightly over a halfway
    // point rounds up and not to even. The exponent drops by one to make up for the added place.
    if (sticky) {
      buf[n++] = '1';
      --e;
    }
    buf[n++] = 'e';
    auto r = std::to_chars(buf + n, buf + sizeof buf, e);
    double v = 0;
    auto res = std::from_chars(buf, r.ptr, v);
    // from_chars reports both ends of the range with the same error and leaves v unset, so the
    // decimal size of the number has to tell them apart.
    if (res.ec == std::errc::result_out_of_range) {
      // Too small is zero, too large is an overflow.
      if (e + count < 0) {
        out = 0;
        return true;
      }
      return false;
    }
    if (!std::isfinite(v)) return false;
    out = v;
    return true;
  }
};

void finish() {
  if (src.flags & np_to_end) *src.position = to16(src.end);
}

}  // namespace

int parse_number(parsed_number& out) {
  src.end = (src.flags & np_absolute_end) ? src.end_or_length
                                         : *src.position + src.end_or_length - 1;
  int c;
  for (;;) {
    c = next_parse_char();
    if (c == kParseEnd) return parse_empty;
    if (is_digit(c) || c == '+' || c == '-' || c == '.') break;
    if ((c == ' ' && (src.flags & np_skip_blanks)) || (src.flags & np_skip_any)) continue;
    return parse_bad_lead;
  }
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    // Blanks between sign and number are skipped even without np_skip_blanks, so "- 5" reads as
    // -5.
    do {
      c = next_parse_char();
      if (c == kParseEnd) return parse_bad_after_sign;
    } while (c == ' ');
  }
  if (!is_digit(c) && c != '.') return parse_bad_after_sign;

  if (src.flags & np_integer) {
    int64_t v = 0;
    while (is_digit(c)) {
      v = v * 10 + (c - '0');
      // Tested on the magnitude before the sign is applied, so the range is symmetric and
      // -2147483648 counts as an overflow.
      if (v > INT32_MAX) return parse_int_overflow;
      c = next_parse_char();
    }
    finish();
    out.integer = static_cast<int32_t>(negative ? -v : v);
    return parse_ok;
  }

  // Real mode.  `check` follows the reading digit by digit and decides the
  // overflows; the stored value comes from an exact conversion of the digits.
  double check = 0;
  real_digits digits{};
  while (is_digit(c)) {
    const int d = c - '0';
    // Asks whether check * 10 + d would pass the limit before doing the sum, so check itself stays
    // finite.
    if ((kRealLimit - d) * 0.1 < check) return parse_real_overflow;
    check = check * 10 + d;
    digits.add(d, false);
    c = next_parse_char();
  }
  if (c == '.') {
    double scale = 0.1;
    c = next_parse_char();
    while (is_digit(c)) {
      const int d = c - '0';
      check += d * scale;
      scale *= 0.1;
      digits.add(d, true);
      c = next_parse_char();
    }
  }
  int exponent = 0;
  if ((src.flags & np_exponent) && (c == 'D' || c == 'E' || c == 'd' || c == 'e')) {
    bool exponent_negative = false;
    c = next_parse_char();
    if (c == '+' || c == '-') {
      exponent_negative = c == '-';
      c = next_parse_char();
    }
    if (!is_digit(c)) return parse_no_exponent;
    int n = 0;
    while (is_digit(c)) {
      n = n * 10 + (c - '0');
      // Keeps n from overflowing on a long run of digits. The clamped value still lies far above
      // kMaxExponent and is refused below.
      if (n > 100000) n = 100000;
      c = next_parse_char();
    }
    if (n > kMaxExponent) return parse_exponent_range;
    for (int i = 0; i < n; ++i) {
      if (exponent_negative) {
        check *= 0.1;
      } else {
        // 5E308 passes the exponent range test but fails here on the last of its 308 steps, when
        // 5E307 would become 5E308.
        if (check * 10 > kRealLimit) return parse_scale_overflow;
        check *= 10;
      }
    }
    exponent = exponent_negative ? -n : n;
  }
  double v;
  if (!digits.value(exponent, v)) return parse_scale_overflow;
  finish();
  out.real = negative ? -v : v;
  return parse_ok;
}

// ---------------------------------------------------------------- field readers

int read_number_field(int kind, uint8_t flags, void* out, int16_t& position, const char* text,
                      int text_length, int end_column, bool& ok, bool& range_error) {
  // ok means a value was stored. range_error means the text was a valid number that does not fit
  // the kind; on a syntax error both stay false and the return code tells why. In either failure
  // out is left untouched.
  ok = false;
  range_error = false;
  uint8_t f = static_cast<uint8_t>(flags | np_absolute_end);
  if (kind >= 1 && kind <= 3)
    f = static_cast<uint8_t>(f | np_integer);
  else
    f = static_cast<uint8_t>(f & ~np_integer);
  set_parse_source(f, end_column, text, text_length, &position);
  parsed_number value{};
  const int code = parse_number(value);
  // After a successful read with np_to_end the position stands on end_column, and this moves it to
  // the first column after the field.
  position = to16(position + 1);
  if (code != parse_ok || out == nullptr) return code;

  switch (kind) {
    case 1:
      // The range is symmetric, so -128 is refused although an int8_t could hold it; kind 2 treats
      // -32768 the same way. Kind 3 needs no test, as parse_number has already kept it within 32
      // bits.
      if (value.integer < -127 || value.integer > 127) break;
      {
        int8_t b = static_cast<int8_t>(value.integer);
        std::memcpy(out, &b, sizeof b);
      }
      ok = true;
      break;
    case 2:
      if (value.integer < -32767 || value.integer > 32767) break;
      {
        int16_t w = static_cast<int16_t>(value.integer);
        std::memcpy(out, &w, sizeof w);
      }
      ok = true;
      break;
    case 3:
      std::memcpy(out, &value.integer, sizeof value.integer);
      ok = true;
      break;
    case 4:
      // The bound lies below the largest float, so the conversion cannot overflow.
      if (std::fabs(value.real) > 3.0E38) break;
      {
        float r = static_cast<float>(value.real);
        std::memcpy(out, &r, sizeof r);
      }
      ok = true;
      break;
    case 5:
      std::memcpy(out, &value.real, sizeof value.real);
      ok = true;
      break;
    default:
      return code;
  }
  range_error = !ok;
  return code;
}

// Reads config_line from column to column + width - 1: column 5 and width 3 cover 5 to 7. Returns
// false for blank, malformed and out-of-range fields alike, with out unchanged, while column moves
// on in each case.
bool read_int_field(int16_t& column, int width, int16_t& out) {
  bool ok = false;
  bool range_error = false;
  read_number_field(2, 0x2F, &out, column, config_line, kConfigLineLength, column + width - 1,
                    ok, range_error);
  return ok;
}

bool conf_int4(int16_t& column, int width, int32_t& out) {
  bool ok = false;
  bool range_error = false;
  read_number_field(3, 0x2F, &out, column, config_line, kConfigLineLength, column + width - 1,
                    ok, range_error);
  return ok;
}

int read_int4_at(const char* text, int text_length, int16_t& position, int end_column,
                 int32_t& out, bool& ok, bool& range_error) {
  return read_number_field(3, 0x0F, &out, position, text, text_length, end_column, ok,
                           range_error);
}

int read_real_at(const char* text, int text_length, int16_t& position, int end_column, void* out,
                 bool real8, bool& ok, bool& range_error) {
  return read_number_field(real8 ? 5 : 4, 0x0D, out, position, text, text_length, end_column, ok,
                           range_error);
}

void reset_number_state() {
  number_format = number_format_record{};
  numbers = {};
}

}  // namespace qor
