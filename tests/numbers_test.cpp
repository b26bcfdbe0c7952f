#include <gtest/gtest.h>
#include "platform/platform.h"
#include "library/screen.h"

#include <cmath>
#include <cstring>
#include <string>

#include "library/numbers.h"
#include "library/state.h"

using namespace qor;

namespace {

// Formats `value` with the core into a blank text of `length` columns, the
// field at `column`; gives the whole text and the result.
struct core_case {
  const char* name;
  double value;
  // Core flags, the nc_ set. The wrappers take the nf_ set, in which the same bit can mean
  // something else.
  uint8_t flags;
  int width;
  int decimals;
  int column;  // field start within the text
  int length;  // text length
  // The whole text, so columns outside the field are compared too.
  const char* expected;
  // Column of the decimal point counted from the start of the field, or a constant such as kEForm
  // for the other forms. In "   .50" the point is in column 4 and the result is 4.
  int result;
  // Normally the start plus the width, 1 + 6 = 7. A left-aligned number without nc_full_advance
  // ends right behind its text instead.
  int position_after;
};

std::string run_real(const core_case& c, int* result, int* position) {
  // The blanks matter: a carry can move into the column before the field when that column is
  // blank.
  std::string text(static_cast<size_t>(c.length), ' ');
  int16_t pos = static_cast<int16_t>(c.column);
  // The core keeps the addresses of the text and of pos, so both must stay alive and in place
  // until real_to_text has returned.
  set_number_format(c.flags, c.width, c.decimals, text.data(), c.length, &pos, 14);
  *result = real_to_text(c.value);
  *position = pos;
  return text;
}

class NumbersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_number_state();
    // Text left by an earlier test would otherwise show in the columns that a test reads back.
    std::memset(output_line, ' ', sizeof output_line);
  }
  void TearDown() override {}
};

// Columns of the output line count from 1, hence the minus one: line(10, 7) takes the indexes 9 to
// 15.
std::string line(int from, int count) {
  return std::string(output_line + from - 1, static_cast<size_t>(count));
}

// Puts text at the start of the configuration line with blanks behind it. The blanks are written
// through output_line, which works because both names show the same storage;
// ConfigurationRecordRoundTrip depends on that as well. No terminator is copied.
void set_config(const char* text) {
  std::memset(output_line, ' ', sizeof output_line);
  std::memcpy(config_line, text, std::strlen(text));
}

}  // namespace

// ---------------------------------------------------------------- real_to_text

TEST_F(NumbersTest, RealForms) {
  // The room decides the form. Sign, whole digits and point come first and the decimals get what
  // is left: -1234.5 in width 6 needs all six columns for -1234. and the dropped 5 rounds it to
  // -1235. If that does not fit, the E form is used, a whole number without a point and a power of
  // ten, so -1234.5 in width 5 becomes -12E2, which is -1200. If that does not fit either, the
  // field is filled with stars.
  const core_case cases[] = {
      // Fixed form.
      {"half", 0.5, 0, 6, 2, 1, 6, "   .50", 4, 7},
      {"zero", 0.0, 0, 6, 2, 1, 6, "  0.00", 4, 7},
      {"negative zero has no sign", -0.0, 0, 6, 2, 1, 6, "  0.00", 4, 7},
      {"decimals cut, dropped 5 rounds", -1234.5, 0, 6, 1, 1, 6, "-1235.", 6, 7},
      {"plain", 3.25, 0, 8, 2, 1, 8, "    3.25", 6, 9},
      {"below a tenth", 0.0123, 0, 6, 4, 1, 6, " .0123", 2, 7},
      {"rounds below a tenth", 0.0126, 0, 5, 3, 1, 5, " .013", 2, 6},
      {"leading zeros round into the first digit", 0.006, 0, 4, 2, 1, 4, " .01", 2, 5},
      {"first digit further right: no rounding", 0.0006, 0, 4, 2, 1, 4, " .00", 2, 5},
      {"carry into a blank", 9.96, 0, 5, 1, 1, 5, " 10.0", 4, 6},
      {"no decimals: the first digit rounds", 0.6, 0, 3, 0, 1, 3, " 1.", 3, 4},
      {"no decimals: below a half", 0.4, 0, 3, 0, 1, 3, "  .", 3, 4},
      {"carry moves the sign", -9.96, 0, 5, 1, 1, 5, "-10.0", 4, 6},
      {"carry stops at a leading zero", 0.0996, 0, 5, 3, 1, 5, " .100", 2, 6},
      {"digits beyond the string are zeros", 1e25, 0, 30, 0, 1, 30,
       "   10000000000000000000000000.", 30, 31},
      // E form.
      {"E form", -1234.5, 0, 5, 1, 1, 5, "-12E2", kEForm, 6},
      {"nine digits, no point", 123456789, nc_no_point, 6, 0, 1, 6, "1235E5", kEForm, 7},
      {"only significant digits", 1000000, nc_no_point, 6, 0, 1, 6, "   1E6", kEForm, 7},
      {"two-digit exponent", 1.5e12, 0, 6, 0, 1, 6, " 15E11", kEForm, 7},
      {"exponent shorter than planned: one more digit", 12345678901.0, nc_no_point, 6, 0, 1,
       6, "1235E7", kEForm, 7},
      {"three-digit exponent", 1.24e200, 0, 6, 0, 1, 6, "12E199", kEForm, 7},
      {"three-digit exponent, rounded", 1.25e200, 0, 6, 0, 1, 6, "13E199", kEForm, 7},
      {"no room: overflow", 123456, 0, 2, 0, 1, 2, "**", kFilled, 3},
      {"no room with sign: overflow", -123456, 0, 3, 0, 1, 3, "***", kFilled, 4},
      {"too narrow for a point", -0.5, 0, 1, 0, 1, 1, "*", kFilled, 2},
      // 99.6 in width 3: with a blank column before the field the carry
      // goes there; without one the layout is redone.
      {"carry before the field", 99.6, 0, 3, 0, 2, 4, "100.", 3, 5},
      {"carry with no room: redone", 99.6, 0, 3, 0, 1, 3, "1E2", kEForm, 4},
      {"redo in fixed form", 9.96, 0, 3, 1, 1, 3, "10.", 3, 4},
      {"sign before the field", -9.96, 0, 4, 1, 2, 5, "-10.0", 3, 6},
      {"sign with no room: redone", -9.96, 0, 4, 1, 1, 4, "-10.", 4, 5},
      {"E form carry before the field", 99996, 0, 3, 0, 2, 4, "10E4", kEForm, 5},
      {"E form carry redone", 99996, 0, 3, 0, 1, 3, "1E5", kEForm, 4},
  };
  for (const auto& c : cases) {
    int result = 0, position = 0;
    std::string text = run_real(c, &result, &position);
    EXPECT_EQ(text, c.expected) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(position, c.position_after) << c.name;
  }
}

TEST_F(NumbersTest, RealFlags) {
  // The E-minus form is for values below a tenth that do not fit: 0.000123 needs seven columns as
  // .000123, so width 6 gives .12E-3 while width 8 keeps the fixed form. A carry can make it too
  // long: 0.000999 in width 5 rounds to 1.0E-3, six characters. A blank column before the field
  // takes the extra one; without it the layout is redone and comes out fixed, as .0010. Zero fill
  // gives way when a point or a sign is written.
  const core_case cases[] = {
      {"always sign", 5, nc_sign, 5, 1, 1, 5, " +5.0", 4, 6},
      {"always sign, negative", -5, nc_sign, 5, 1, 1, 5, " -5.0", 4, 6},
      {"no point for a whole value", 5, nc_no_point, 4, 1, 1, 4, "   5", kFixedNoPoint, 5},
      {"no point only for whole values", 5.5, nc_no_point, 4, 1, 1, 4, " 5.5", 3, 5},
      {"no point for zero", 0, nc_no_point, 3, 2, 1, 3, "  0", kFixedNoPoint, 4},
      {"left-aligned", 1.5, nc_left, 8, 2, 1, 8, "1.50    ", 2, 5},
      {"left-aligned, full advance", 1.5, nc_left | nc_full_advance, 8, 2, 1, 8, "1.50    ", 2,
       9},
      {"decimals fill the width below 1", 0.123456, nc_fill_small, 6, 0, 1, 6, ".12346", 1, 7},
      {"decimals fill the width, with sign", -0.123456, nc_fill_small, 6, 0, 1, 6, "-.1235", 2,
       7},
      {"fill-width ignores values of 1 and more", 1.5, nc_fill_small, 6, 1, 1, 6, "   1.5", 5,
       7},
      {"zero fill", 42, nc_zero_fill | nc_no_point, 5, 0, 1, 5, "00042", kFixedNoPoint, 6},
      {"no zero fill with a point", 99.6, nc_zero_fill | nc_no_point, 5, 0, 1, 5, " 100.", 5,
       6},
      {"zero fill needs no point", 4.5, nc_zero_fill, 5, 1, 1, 5, "  4.5", 4, 6},
      {"zero fill not with a sign", -42, nc_zero_fill | nc_no_point, 5, 0, 1, 5, "  -42",
       kFixedNoPoint, 6},
      {"trailing zeros become blanks", 1.5, nc_blank_zeros, 6, 3, 1, 6, " 1.5  ", 3, 7},
      {"trailing zeros up to the point", 2, nc_blank_zeros, 6, 3, 1, 6, " 2.   ", 3, 7},
      {"E-minus", 0.000123, nc_e_minus, 6, 6, 1, 6, ".12E-3", kEMinusForm, 7},
      {"E-minus rounds", 0.000126, nc_e_minus, 6, 6, 1, 6, ".13E-3", kEMinusForm, 7},
      {"E-minus, with sign", -0.000126, nc_e_minus, 7, 6, 1, 7, "-.13E-3", kEMinusForm, 8},
      {"E-minus only when it does not fit", 0.000123, nc_e_minus, 8, 6, 1, 8, " .000123", 2,
       9},
      {"E-minus, only significant digits", 1e-11, nc_e_minus, 8, 8, 1, 8, "  .1E-10",
       kEMinusForm, 9},
      {"fits the width: fixed even with few decimals", 0.0001, nc_e_minus, 8, 0, 1, 8,
       "       .", 8, 9},
      {"E-minus, three-digit count", 1.5e-200, nc_e_minus, 8, 8, 1, 8, ".15E-199", kEMinusForm,
       9},
      {"E-minus without room", 0.000123, nc_e_minus, 4, 4, 1, 4, "****", kFilled, 5},
      {"E-minus carry redone", 0.000999, nc_e_minus, 5, 5, 1, 5, ".0010", 1, 6},
      {"E-minus carry before the field", 0.000999, nc_e_minus, 5, 5, 2, 6, "1.0E-3", kEMinusForm,
       7},
      {"E-minus not for a tenth and above", 0.25, nc_e_minus, 3, 2, 1, 3, ".25", 1, 4},
  };
  for (const auto& c : cases) {
    int result = 0, position = 0;
    std::string text = run_real(c, &result, &position);
    EXPECT_EQ(text, c.expected) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(position, c.position_after) << c.name;
  }
}

TEST_F(NumbersTest, LeftAlignedRedoLeavesNoStaleText) {
  // Eight marked columns for a field of four show which ones the call touches.
  std::string text = "xxxxxxxx";
  int16_t pos = 1;
  set_number_format(nc_left | nc_no_point, 4, 0, text.data(), 8, &pos, 14);
  EXPECT_EQ(real_to_text(99996.0), kEForm);  // "99E3" rounds with no room before it
  // The first layout fills four columns and the redone 1E5 needs three, so the fourth has to be
  // blanked. Columns 5 to 8 lie outside the width and keep their x.
  EXPECT_EQ(text, "1E5 xxxx");
  // Left-aligned text moves the position by its own length, 1 + 3, not by the width.
  EXPECT_EQ(pos, 4);
}

TEST_F(NumbersTest, DigitLimit) {
  std::string text(20, ' ');
  int16_t pos = 1;
  // The last argument limits the digits produced. With 20, all fifteen decimals of a third are
  // real digits; the tables above use 14.
  set_number_format(0, 20, 15, text.data(), 20, &pos, 20);
  real_to_text(1.0 / 3.0);
  EXPECT_EQ(text, "    .333333333333333");
  text.assign(20, ' ');
  pos = 1;
  // Seven digits: the value is rounded before it is laid out.
  set_number_format(0, 12, 9, text.data(), 20, &pos, 7);
  real_to_text(2.0 / 3.0);
  // The value has become 0.6666667, seven digits, so the last two of the nine decimals are zeros
  // and not further sixes.
  EXPECT_EQ(text.substr(0, 12), "  .666666700");
}

TEST_F(NumbersTest, NonFiniteValuesOverflow) {
  std::string text(4, ' ');
  int16_t pos = 1;
  set_number_format(0, 4, 1, text.data(), 4, &pos, 14);
  // Infinity has no digits to lay out, so the field is filled like that of a number without room.
  EXPECT_EQ(real_to_text(INFINITY), kFilled);
  EXPECT_EQ(text, "****");
  pos = 1;
  // The codes end at 999, which is 0xFFFFFC19. This pattern is one step further and counts as an
  // ordinary NaN.
  EXPECT_EQ(real_to_text(widen_real4(0xFFFFFC18u)), kFilled);  // a NaN that is no code
  EXPECT_EQ(text, "****");
}

TEST_F(NumbersTest, WritesStayInsideTheTarget) {
  // The marks lie just outside the four columns that are handed over as the target, one on either
  // side.
  char text[6] = {'#', ' ', ' ', ' ', ' ', '#'};
  int16_t pos = 2;
  // A width of 40 from column 2 asks for far more than the target has; the length of 4 is what
  // bounds the writing.
  set_number_format(0, 40, 2, text + 1, 4, &pos, 14);
  real_to_text(-12345678.25);
  EXPECT_EQ(text[0], '#');
  EXPECT_EQ(text[5], '#');
  // The core still holds the address of pos, so changing the variable moves the next write. A
  // start at column -3 puts the left end to the test.
  pos = -3;
  int_to_text(-77);
  EXPECT_EQ(text[0], '#');
  EXPECT_EQ(text[5], '#');
}

// ---------------------------------------------------------------- special codes

TEST_F(NumbersTest, SpecialCodes) {
  set_number_fill_char('x');  // ignored until the next set-up
  set_number_fill_char(static_cast<char>(0xC4));
  struct {
    uint32_t bits;
    const char* expected;
  } cases[] = {
      {0xFFFFFFFFu, "   --   "},          // code 1
      {make_special4(2), "........"},
      {make_special4(3), "        "},
      {make_special4(4), "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"},
      {make_special4(5), "********"},
      {make_special4(700), "   --   "},   // codes 6..999 show as code 1
      {0xFFFFFC19u, "   --   "},          // code 999
  };
  for (const auto& c : cases) {
    std::string text(8, 'z');
    int16_t pos = 1;
    set_number_format(nc_left, 8, 2, text.data(), 8, &pos, 14);
    EXPECT_EQ(real_to_text(widen_real4(c.bits)), kFilled);
    EXPECT_EQ(text, c.expected) << std::hex << c.bits;
    EXPECT_EQ(pos, 9);
  }
  std::string narrow(3, 'z');
  int16_t pos = 1;
  set_number_format(0, 3, 0, narrow.data(), 3, &pos, 14);
  real_to_text(make_special8(1));
  EXPECT_EQ(narrow, "-- ");
}

TEST_F(NumbersTest, SpecialFillBeforeALineSetIsZero) {
  std::string text(3, 'z');
  int16_t pos = 1;
  set_number_format(0, 3, 0, text.data(), 3, &pos, 14);
  real_to_text(make_special8(4));
  // Until set_number_fill_char is called, the fill is the zero byte left by the reset in SetUp.
  // The expected string is built by count because a literal would end at its first zero.
  EXPECT_EQ(text, std::string(3, '\0'));
}

// Code n has the bits of the integer -n: 1 is all ones, 999 is 0xFFFFFC19, and the 8-byte form
// follows the same rule. The high bits are all set, which makes such a pattern a NaN, so it cannot
// be mistaken for a measured value.
TEST_F(NumbersTest, SpecialValueBits) {
  EXPECT_EQ(make_special4(1), 0xFFFFFFFFu);
  EXPECT_EQ(make_special4(999), 0xFFFFFC19u);
  uint64_t b;
  double d = make_special8(3);
  // The bits are compared as an integer because a NaN is unequal to everything, itself included.
  std::memcpy(&b, &d, sizeof b);
  EXPECT_EQ(b, 0xFFFFFFFFFFFFFFFDull);
  EXPECT_EQ(special_code_of(widen_real4(make_special4(3))), 3);
  EXPECT_EQ(special_code_of(widen_real4(make_special4(5))), 5);
  // Codes from 6 to 999 are reported as 1, in line with how they are shown.
  EXPECT_EQ(special_code_of(widen_real4(make_special4(6))), 1);
  EXPECT_EQ(special_code_of(widen_real4(make_special4(999))), 1);
  d = widen_real4(make_special4(700));
  std::memcpy(&b, &d, sizeof b);
  EXPECT_EQ(b, 0xFFFFFFFFFFFFFD44ull);  // the code itself survives widening
  EXPECT_EQ(special_code_of(widen_real4(0xFFFFFC18u)), 0);
  EXPECT_EQ(special_code_of(widen_real4(0x3FC00000u)), 0);
  EXPECT_EQ(widen_real4(0x3FC00000u), 1.5);
  EXPECT_EQ(special_code_of(0.0), 0);
  EXPECT_EQ(special_code_of(-1.0), 0);
  EXPECT_EQ(special_code_of(make_special8(1000)), 0);
  EXPECT_EQ(special_code_of(std::nan("")), 0);
}

// ---------------------------------------------------------------- int_to_text

TEST_F(NumbersTest, Integers) {
  // The lowest integer is written as a difference because 2147483648 does not fit an int. It needs
  // eleven columns; with ten it goes to the real formatter, which rounds 2147483.648 and gives
  // -2147484E3. A left-aligned 42 leaves the rest of its field as it was, as the z characters
  // show.
  struct {
    int32_t value;
    uint8_t flags;
    int width;
    const char* expected;
    int result;
    int position_after;
  } cases[] = {
      {42, 0, 5, "   42", kFixedNoPoint, 6},
      {-42, 0, 5, "  -42", kFixedNoPoint, 6},
      {42, nc_sign, 5, "  +42", kFixedNoPoint, 6},
      {0, 0, 3, "  0", kFixedNoPoint, 4},
      {42, nc_left, 5, "42zzz", kFixedNoPoint, 3},
      {42, nc_left | nc_full_advance, 5, "42zzz", kFixedNoPoint, 6},
      {1234567, 0, 4, "12E5", kEForm, 5},  // passed to the real formatter
      {-2147483647 - 1, 0, 11, "-2147483648", kFixedNoPoint, 12},
      {-2147483647 - 1, 0, 10, "-2147484E3", kEForm, 11},
      {123, 0, 1, "*", kFilled, 2},
  };
  for (const auto& c : cases) {
    std::string text(static_cast<size_t>(c.width), 'z');
    int16_t pos = 1;
    set_number_format(c.flags, c.width, 3, text.data(), c.width, &pos, 14);
    EXPECT_EQ(int_to_text(c.value), c.result) << c.value;
    EXPECT_EQ(text, c.expected) << c.value;
    EXPECT_EQ(pos, c.position_after) << c.value;
  }
}

TEST_F(NumbersTest, CoreHelpers) {
  std::string text(6, ' ');
  int16_t pos = 1;
  set_number_format(nc_sign, 6, 0, text.data(), 6, &pos, 14);
  // The arguments are the digits, how many there are, the first column, whether the value is
  // negative, and how many digits are wanted. The plus takes column 1 and 1200 takes 2 to 5, with
  // zeros for the two missing digits, so the next free column is 6.
  EXPECT_EQ(copy_digits("12", 2, 1, false, 4), 6);
  EXPECT_EQ(text, "+1200 ");
  EXPECT_EQ(copy_digits("9", 1, 1, true, 1), 3);
  EXPECT_EQ(text.substr(0, 2), "-9");

  // Counts up to the last digit that is not zero; a string of zeros still counts as one digit.
  EXPECT_EQ(significant_digits("12000000000000", 14), 2);
  EXPECT_EQ(significant_digits("00000000000000", 14), 1);
  // Only the first 13 of 14 digits count.
  EXPECT_EQ(significant_digits("10000000000009", 14), 1);
  EXPECT_EQ(significant_digits("10000000000090", 14), 13);
  set_number_format(0, 6, 0, text.data(), 6, &pos, 20);
  // The digit left out of the count follows the limit given to set_number_format. With 20, a 9 in
  // place 18 counts and a 9 in place 20 does not.
  EXPECT_EQ(significant_digits("10000000000000000900", 20), 18);
  EXPECT_EQ(significant_digits("10000000000000000009", 20), 1);
}

// ---------------------------------------------------------------- wrappers

TEST_F(NumbersTest, FormatIntInConfigurationFields) {
  // The configuration writer puts I2, I4, I5 and I10 fields back to back.
  int16_t column = 1;
  // An output: format_int stores the number of columns taken here, while column moves on by the
  // same number.
  int16_t start = 0;
  struct {
    int32_t value;
    int width;
    const char* expected;
  } fields[] = {
      {7, 2, " 7"},        {-5, 2, "-5"},         {100, 2, "**"},     {-128, 4, "-128"},
      {15, 4, "  15"},     {6425, 5, " 6425"},    {-1, 5, "   -1"},   {-32767, 5, "-33E3"},
      {123456, 5, "123E3"}, {0, 10, "         0"}, {2147483647, 10, "2147483647"},
      {-2147483647 - 1, 10, "-2147484E3"},
  };
  int expected_column = 1;
  // The fields follow each other without a gap, so a wrong width in one would shift the rest. Even
  // 100 in width 2, which becomes **, takes exactly its two columns.
  for (const auto& f : fields) {
    const int old = column;
    int used = format_int(f.value, f.width, start, column, nf_line);
    EXPECT_EQ(line(old, f.width), f.expected) << f.value;
    EXPECT_EQ(used, f.width) << f.value;
    EXPECT_EQ(start, f.width) << f.value;
    expected_column += f.width;
    EXPECT_EQ(column, expected_column) << f.value;
  }
}

TEST_F(NumbersTest, ConfigurationRecordRoundTrip) {
  const int16_t words[] = {1, 2, 3, 2, 0, 4, 0, 0, 1, 0, 555, 6425, -32767, 2};
  int16_t column = 1, start = 0;
  for (int16_t w : words) format_int(w, 5, start, column, nf_line);
  int16_t read[14] = {};
  int16_t c = 1;
  // Success does not mean that the value survived the trip: -32767 was written as -33E3 and is
  // read without complaint. The column still ends at 71, as 14 fields of 5 columns make 70.
  for (auto& r : read) EXPECT_TRUE(read_int_field(c, 5, r));
  EXPECT_EQ(c, 71);
  // Stops before the value that was too wide; the first twelve fit their five columns and come
  // back unchanged.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(read[i], words[i]) << i;
  // A value too wide for its field comes back as the number before the E.
  EXPECT_EQ(read[12], -33);
}

TEST_F(NumbersTest, WrapperTargetsAndColumns) {
  number_format.width = 6;
  number_format.decimals = 2;
  number_format.column = 10;
  number_format.flags = nf_line | nf_blank_after;
  EXPECT_EQ(put_real4(0x3FC00000u), 7);  // 1.5
  EXPECT_EQ(line(10, 7), "  1.50 ");
  EXPECT_EQ(number_format.column, 17);
  EXPECT_EQ(number_format.start_column, 7);
  // A missing value keeps its code through the 4-byte wrapper.
  number_format.width = 8;
  number_format.flags = nf_line;
  EXPECT_EQ(put_real4(0xFFFFFFFFu), 8);
  EXPECT_EQ(line(17, 8), "   --   ");
  EXPECT_EQ(number_format.column, 25);

  // Without flag 20h the text goes to the scratch text and the column moves
  // by its length.
  number_format.flags = nf_left;
  number_format.column = 3;
  EXPECT_EQ(put_int4(-123), 4);
  EXPECT_EQ(std::string(number_scratch(), 4), "-123");
  EXPECT_EQ(number_format.column, 7);
  number_format.flags = nf_left | nf_blank_after;
  EXPECT_EQ(put_int2(5), 2);
  EXPECT_EQ(std::string(number_scratch(), 2), "5 ");

  // Left-aligned in the output line: each number takes only its digits.
  number_format.flags = nf_line | nf_left;
  number_format.width = 7;
  number_format.column = 3;
  put_int4(1234);
  EXPECT_EQ(number_format.column, 7);
  number_format.width = 3;
  put_int2(12);
  EXPECT_EQ(number_format.column, 9);
  EXPECT_EQ(line(3, 6), "123412");
}

TEST_F(NumbersTest, WrapperFlagVocabulary) {
  int16_t start = 0, column = 1;
  // 80h: leading zeros when no point is written; 02h: no point for whole values.
  format_real(42, 5, 0, start, column, nf_line | nf_zero_lead | nf_no_point, false, 14);
  EXPECT_EQ(line(1, 5), "00042");
  column = 1;
  // The bool allows the E-minus form. The same value gives .00012 through put_real8_with below,
  // which loses the last digit.
  format_real(0.000123, 6, 6, start, column, nf_line, true, 14);
  EXPECT_EQ(line(1, 6), ".12E-3");
  column = 1;
  put_real8_with(0.000123, 6, 6, start, column, nf_line);  // no E-minus form
  EXPECT_EQ(line(1, 6), ".00012");
  column = 1;
  put_real8_with(2.5, 6, 2, start, column, nf_line | nf_sign);
  EXPECT_EQ(line(1, 6), " +2.50");
  column = 1;
  put_real8_with(0.123456, 6, 0, start, column, nf_line | nf_fill_small);
  EXPECT_EQ(line(1, 6), ".12346");
  // 40h of the wrapper is the blank after the number, not E-minus.
  column = 1;
  put_real8_with(0.000123, 6, 6, start, column, nf_line | nf_blank_after);
  EXPECT_EQ(line(1, 7), ".00012 ");
  // The wrapper's 80h is not the core's trailing-zero blanking.
  column = 1;
  put_real8_with(1.5, 6, 3, start, column, nf_line | nf_zero_lead);
  EXPECT_EQ(line(1, 6), " 1.500");
  // format_int passes 80h through to the core.
  column = 1;
  EXPECT_EQ(format_int(12, 4, start, column, nf_line | nf_zero_lead), 4);
  // In the core this bit blanks trailing zeros behind a point. An integer has none, so the flag
  // that gave 00042 through format_real changes nothing here.
  EXPECT_EQ(line(1, 4), "  12");

  // put_int2_as_real: flags 82h plus the target and screen bits.
  number_format = {5, 2, 0, 1, static_cast<uint8_t>(nf_line | nf_left)};
  // nf_left is not passed on: the 7 still fills its five columns, with zeros in front.
  EXPECT_EQ(put_int2_as_real(7), 5);
  EXPECT_EQ(line(1, 5), "00007");
  EXPECT_EQ(number_format.column, 6);

  // This wrapper takes the column before the start, the other way round from format_int. b is the
  // column and goes from 4 to 7; a receives the three columns taken.
  int16_t a = 0, b = 4;
  EXPECT_EQ(put_int2_with(-9, 3, b, a, nf_line), 3);
  EXPECT_EQ(line(4, 3), " -9");
  EXPECT_EQ(b, 7);
  EXPECT_EQ(a, 3);
}

TEST_F(NumbersTest, FlagTenWritesTheTextOnTheScreenToo) {
  // Reads characters back from video memory, where a row has 160 bytes and a column two, the
  // character first. Row 3, column 10 begins at 2 * 160 + 9 * 2 = 338.
  auto shown = [](int count) {
    std::string s;
    for (int c = 0; c < count; ++c) s += static_cast<char>(plat::video()[(3 - 1) * 160 + (10 + c - 1) * 2]);
    return s;
  };
  // Zeros mark cells that nothing has written, which is what the last case looks for.
  std::memset(plat::video(), 0, 160 * 3);
  int16_t start = 0, column = 5;
  // The screen position is separate from column. It is set again before each number so that shown
  // finds the text at the same cell.
  set_write_pos(3, 10);
  put_real8_with(3.5, 5, 1, start, column, nf_line | nf_screen | nf_blank_after);
  EXPECT_EQ(shown(6), "  3.5 ");
  set_write_pos(3, 10);
  // nf_line is absent here, yet the screen still gets the text: the two flags work independently.
  put_real8_with(-7.25, 6, 2, start, column, nf_screen);
  EXPECT_EQ(shown(6), " -7.25");
  std::memset(plat::video(), 0, 160 * 3);
  set_write_pos(3, 10);
  put_real8_with(3.5, 5, 1, start, column, nf_line);
  EXPECT_EQ(shown(1), std::string(1, '\0'));
}

TEST_F(NumbersTest, WrapperClipsAtTheEndOfTheOutputLine) {
  // Leaves three columns for a field of eight. Columns count from 1, so the index
  // kOutputLineLength is the first byte behind the line.
  int16_t start = 0, column = kOutputLineLength - 2;
  output_line[kOutputLineLength] = '#';
  format_int(123456, 8, start, column, nf_line);
  EXPECT_EQ(output_line[kOutputLineLength], '#');
  number_format = {40, 2, 0, 1, 0};  // wider than the scratch text
  put_real4(0x3FC00000u);
  SUCCEED();
}

TEST_F(NumbersTest, Int2ToText) {
  char text[10];
  std::memset(text, '.', sizeof text);
  // Start column 3 and width 5: columns 3 to 7 are written, the position ends at 8, and the dots
  // outside stay.
  text_target_format target{3, 5, 2};
  EXPECT_EQ(int2_to_text(-42, text, 10, target), kFixedNoPoint);
  EXPECT_EQ(std::string(text, 10), "..  -42...");
  EXPECT_EQ(target.position, 8);
}

// ---------------------------------------------------------------- parser

TEST_F(NumbersTest, ParseCodes) {
  // The rows differ by flag bits: 02h reads an integer, 04h skips leading blanks, 08h allows an
  // exponent, 10h passes over other leading characters. The character that ends a number has been
  // read, so 12x leaves the position at 4. 1E309 is refused for its exponent, but 9E308 for the
  // scaled result, since a double ends near 1.8E308.
  struct {
    const char* text;
    uint8_t flags;
    int code;
    double value;  // integer mode: the integer
    int position_after;
  } cases[] = {
      {"", 0x0D, parse_empty, 0, 1},
      {"    ", 0x0D, parse_empty, 0, 5},
      {" 5", 0x09, parse_bad_lead, 0, 2},
      {"x5", 0x0D, parse_bad_lead, 0, 2},
      {"x 5", 0x1D, parse_ok, 5, 4},
      {"-", 0x0D, parse_bad_after_sign, 0, 2},
      {"-  ", 0x0D, parse_bad_after_sign, 0, 4},
      {"-x", 0x0D, parse_bad_after_sign, 0, 3},
      {"- 7", 0x0D, parse_ok, -7, 4},
      {"+.5", 0x0D, parse_ok, 0.5, 4},
      {"12.7", 0x0F, parse_ok, 12, 4},
      {"2147483647", 0x0F, parse_ok, 2147483647.0, 11},
      {"2147483648", 0x0F, parse_int_overflow, 0, 11},
      {"-2147483647", 0x0F, parse_ok, -2147483647.0, 12},
      {".", 0x0F, parse_ok, 0, 2},
      {"12x", 0x0F, parse_ok, 12, 4},
      {"1.5E3", 0x0D, parse_ok, 1500, 6},
      {"1.5e+3", 0x0D, parse_ok, 1500, 7},
      {"2.5D-3", 0x0D, parse_ok, 0.0025, 7},
      {"1.5E3", 0x05, parse_ok, 1.5, 5},  // no exponent allowed: the E ends it
      {"1.5E", 0x0D, parse_no_exponent, 0, 5},
      {"1.5E-", 0x0D, parse_no_exponent, 0, 6},
      {"1.5Ex", 0x0D, parse_no_exponent, 0, 6},
      {"1E309", 0x0D, parse_exponent_range, 0, 6},
      {"1E308", 0x0D, parse_ok, 1e308, 6},
      {"9E308", 0x0D, parse_scale_overflow, 0, 6},
      {"1E-308", 0x0D, parse_ok, 1e-308, 7},
      {"0.1", 0x0D, parse_ok, 0.1, 4},
      {"0.3", 0x0D, parse_ok, 0.3, 4},
      {"123456789.125", 0x0D, parse_ok, 123456789.125, 14},
      {"  12  ", 0x2D, parse_ok, 12, 6},  // 20h: position to the end column
  };
  for (const auto& c : cases) {
    const int len = static_cast<int>(std::strlen(c.text));
    int16_t pos = 1;
    set_parse_source(c.flags, len, c.text, len, &pos);
    // No row expects these values, so a parse that reports success without storing anything would
    // fail.
    parsed_number out{-99, -99.0};
    EXPECT_EQ(parse_number(out), c.code) << c.text;
    if (c.code == parse_ok) {
      if (c.flags & np_integer)
        EXPECT_EQ(out.integer, static_cast<int32_t>(c.value)) << c.text;
      else
        EXPECT_EQ(out.real, c.value) << c.text;
    }
    EXPECT_EQ(pos, c.position_after) << c.text;
  }
}

TEST_F(NumbersTest, ParseRealOverflowWhileCollecting) {
  // A 1 with 320 zeros exceeds a double while its digits are collected. No exponent is involved,
  // so this has an error code of its own.
  std::string digits = "1" + std::string(320, '0');
  int16_t pos = 1;
  const int len = static_cast<int>(digits.size());
  set_parse_source(0x0D, len, digits.c_str(), len, &pos);
  parsed_number out{};
  EXPECT_EQ(parse_number(out), parse_real_overflow);
  // Two hundred decimals stay in range: 0.333... times 100 is 33.33... The comparison allows for
  // the rounding that so many digits bring with them.
  std::string many = "0." + std::string(200, '3') + "E2";
  pos = 1;
  set_parse_source(0x0D, static_cast<int>(many.size()), many.c_str(),
                   static_cast<int>(many.size()), &pos);
  EXPECT_EQ(parse_number(out), parse_ok);
  EXPECT_DOUBLE_EQ(out.real, 100.0 / 3.0);
}

TEST_F(NumbersTest, ParseSourceByLength) {
  const char* text = "xx 42 77";
  int16_t pos = 3;
  set_parse_source(np_skip_blanks | np_integer | np_to_end, 3, text, 8, &pos);  // columns 3..5
  parsed_number out{};
  EXPECT_EQ(parse_number(out), parse_ok);
  EXPECT_EQ(out.integer, 42);
  EXPECT_EQ(pos, 5);
  // np_to_end leaves the position on the end column and not behind it, so column 5 is read a
  // second time before the end is reported.
  EXPECT_EQ(next_parse_char(), '2');
  EXPECT_EQ(next_parse_char(), kParseEnd);
}

TEST_F(NumbersTest, NextParseCharStopsAtTheEnd) {
  const char* text = "ab";
  int16_t pos = 1;
  // With np_absolute_end the 2 is the last column to read. Without it, as in the test before, the
  // number is a length counted from the position.
  set_parse_source(np_absolute_end, 2, text, 2, &pos);
  EXPECT_EQ(next_parse_char(), 'a');
  EXPECT_EQ(next_parse_char(), 'b');
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(next_parse_char(), kParseEnd);
  // Asking again at the end does not move the position, so the call can be repeated.
  EXPECT_EQ(pos, 3);
  // An end beyond the text is the text's end.
  pos = 1;
  set_parse_source(np_absolute_end, 50, text, 2, &pos);
  // Set behind the text by hand: the end has to be reported although column 3 is well below the 50
  // that was asked for.
  pos = 3;
  EXPECT_EQ(next_parse_char(), kParseEnd);
}

// ---------------------------------------------------------------- field readers

TEST_F(NumbersTest, ReadIntFieldMovesTheColumn) {
  struct {
    const char* line;
    bool ok;
    int16_t value;  // stored, or the unchanged 555
    int16_t column_after;
  } cases[] = {
      {"   12", true, 12, 6},
      {"     ", false, 555, 7},  // blank field: the next fields shift by one
      {" 12.7", true, 12, 6},
      {"40000", false, 555, 6},  // parses but does not fit kind 2
      {"32767", true, 32767, 6},
      {"-32767", true, -3276, 6},  // columns 1..5 hold "-3276"
      {"  x12", false, 555, 5},     // stopped after the x at column 3
      {"- 7  ", true, -7, 6},
      {"  -  ", false, 555, 7},
  };
  // A field that parses leaves the column at 6, one past its five columns, even if reading stopped
  // early as in 12.7, or the value was too large. A failed parse leaves it at 5 or 7, so a caller
  // that reads on after a failure is out of step.
  for (const auto& c : cases) {
    set_config(c.line);
    int16_t column = 1;
    // Stands for a default that a failed read must leave alone.
    int16_t value = 555;
    EXPECT_EQ(read_int_field(column, 5, value), c.ok) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
    EXPECT_EQ(column, c.column_after) << c.line;
  }
}

TEST_F(NumbersTest, ConfInt4) {
  set_config("name                                        12345");
  int16_t column = 41;
  int32_t position = -1;
  EXPECT_TRUE(conf_int4(column, 10, position));
  EXPECT_EQ(position, 12345);
  EXPECT_EQ(column, 51);
  set_config("          ");
  column = 1;
  EXPECT_FALSE(conf_int4(column, 10, position));
  EXPECT_EQ(position, 12345);
  // A blank field moves the column one too far, 1 + 10 + 1, just as read_int_field does.
  EXPECT_EQ(column, 12);
  set_config("99999999999");
  column = 1;
  // Eleven nines exceed 2147483647, so position keeps the value of the first read.
  EXPECT_FALSE(conf_int4(column, 11, position));
  EXPECT_EQ(position, 12345);
}

TEST_F(NumbersTest, ReadNumberFieldKinds) {
  // Kinds 1 to 3 are integers of 1, 2 and 4 bytes, 4 and 5 are reals of 4 and 8 bytes, and 9 fails
  // without a range error. The integer ranges are symmetric: -127 passes and -128 is refused,
  // though a byte could hold it. Kind 4 takes 3.0E38 but not -3.1E38, so its limit lies below the
  // largest float.
  struct {
    int kind;
    const char* text;
    bool ok;
    bool range_error;
  } cases[] = {
      {1, "127", true, false},     {1, "-127", true, false},   {1, "128", false, true},
      {1, "-128", false, true},    {2, "-32768", false, true}, {3, "-2147483647", true, false},
      {4, "3.0E38", true, false},  {4, "-3.1E38", false, true}, {5, "1E300", true, false},
      {2, "abc", false, false},    {9, "1", false, false},
  };
  for (const auto& c : cases) {
    unsigned char out[8];
    // Known bytes prove that a failed read stores nothing at all.
    std::memset(out, 0xAB, sizeof out);
    int16_t pos = 1;
    // range starts as true, so the call has to clear it even when nothing is wrong.
    bool ok = true, range = true;
    const int len = static_cast<int>(std::strlen(c.text));
    read_number_field(c.kind, 0x0D, out, pos, c.text, len, len, ok, range);
    EXPECT_EQ(ok, c.ok) << c.kind << " " << c.text;
    EXPECT_EQ(range, c.range_error) << c.kind << " " << c.text;
    if (!c.ok) {
      for (unsigned char b : out) EXPECT_EQ(b, 0xAB) << c.kind << " " << c.text;
    }
  }
  unsigned char byte = 0;
  int16_t pos = 1;
  bool ok = false, range = false;
  read_number_field(1, 0x0D, &byte, pos, "-5", 2, 2, ok, range);
  // The byte reads as 251 when unsigned; the cast gives back the -5.
  EXPECT_EQ(static_cast<int8_t>(byte), -5);
}

TEST_F(NumbersTest, ReadRealAt) {
  // Holds three fields, in columns 1 to 5, 7 to 10 and 12 to 15. The end passed to the reader is a
  // column, not a length.
  const char* text = "1.5E3 1.5E 4E38";
  int16_t pos = 1;
  bool ok = false, range = false;
  float f = -1;
  // The bool says what the pointer leads to, false for a float and true for a double, so it must
  // match the variable.
  EXPECT_EQ(read_real_at(text, 15, pos, 5, &f, false, ok, range), parse_ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(f, 1500.0f);
  EXPECT_EQ(pos, 7);  // stopped at the end column's successor, then one more

  pos = 7;
  f = -1;
  EXPECT_EQ(read_real_at(text, 15, pos, 10, &f, false, ok, range), parse_no_exponent);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(range);
  EXPECT_EQ(f, -1.0f);

  pos = 12;
  EXPECT_EQ(read_real_at(text, 15, pos, 15, &f, false, ok, range), parse_ok);
  // The returned code speaks only of the text. 4E38 is a valid number but too large for a float,
  // so ok is false, range is true and f keeps its value; as a double it is stored.
  EXPECT_FALSE(ok);
  EXPECT_TRUE(range);
  EXPECT_EQ(f, -1.0f);

  double d = 0;
  pos = 12;
  EXPECT_EQ(read_real_at(text, 15, pos, 15, &d, true, ok, range), parse_ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(d, 4e38);
}

TEST_F(NumbersTest, ReadInt4At) {
  const char* text = " 12.7   ";
  int16_t pos = 1;
  bool ok = false, range = false;
  int32_t n = 0;
  EXPECT_EQ(read_int4_at(text, 8, pos, 8, n, ok, range), parse_ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(pos, 6);  // the "." was read, then one more
  pos = 1;
  EXPECT_EQ(read_int4_at("3000000000", 10, pos, 10, n, ok, range), parse_int_overflow);
  EXPECT_FALSE(ok);
  // 3000000000 is above 2147483647, so n keeps the 12 of the first call. Here the parser itself
  // reports the overflow, whereas 4E38 into a float parses well and fails at the range check.
  EXPECT_EQ(n, 12);
}
