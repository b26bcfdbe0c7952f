// The case reader: records in order into the case buffer, the case label
// into the output line, the weight and the selection condition deciding
// which cases take part, and reads that fail.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "library/bytes.h"
#include "library/dos.h"
#include "library/numbers.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/windows.h"
#include "matrix/case_reader.h"
#include "matrix/datafile.h"
#include "matrix/datafile_open.h"
#include "platform/platform.h"
#include "support/datafiles.h"
#include "support/fixture.h"
#include "support/matrix_module.h"
#include "support/open_data.h"

using namespace qor;
using qor_test::fixture_text;
using qor_test::open_data;
using qor_test::screen_row;
using qor_test::script_keys;
using qor_test::write_data_file;

namespace {

class CaseReader : public qor_test::matrix_module_test {
 protected:
  uint8_t buffer[kCaseBufferBytes] = {};
};

float value4(const uint8_t* buffer, int v) { return std::bit_cast<float>(case_value4(buffer, v)); }

// A selection program from codes (code 1 first) and 4-byte constants.
void load_program(bool include, const std::vector<int16_t>& codes, const std::vector<float>& constants = {}) {
  std::memset(&selection_program, 0, sizeof selection_program);
  selection_program.include = include ? 1 : 0;
  int i = 1;
  for (int16_t c : codes) selection_program.codes[i++] = c;
  selection_program.code_count = static_cast<int16_t>(i);
  int k = 0;
  for (float f : constants) std::memcpy(selection_program.constants + 4 * k++, &f, 4);
  case_reader.selection_active = 1;
}

// Each case of a file with its reader result, in order.
std::vector<int16_t> results_of(uint8_t* buffer, int32_t cases) {
  std::vector<int16_t> r;
  for (int32_t k = 1; k <= cases; ++k) r.push_back(read_case(k, buffer));
  return r;
}

}  // namespace

TEST_F(CaseReader, ReadsTheRecordsInOrderWithoutLabelsLeavingTheOutputLine) {
  write_data_file("PLAIN.QOR", fixture_text("raw_plain"));
  open_data d;
  ASSERT_EQ(d.open_raw("PLAIN.QOR"), 0);
  std::memset(output_line, '#', kOutputLineLength);
  const float first[] = {1.5f, 2.25f, 3.0f, -1.0f};
  for (int k = 1; k <= 4; ++k) {
    ASSERT_EQ(read_case(k, buffer), case_taken) << k;
    EXPECT_FLOAT_EQ(value4(buffer, 1), first[k - 1]);
    EXPECT_EQ(unit_table.position[3], 512 + 12 * k);
  }
  EXPECT_EQ(case_value4(buffer, 3), std::bit_cast<uint32_t>(12.5f));
  EXPECT_EQ(std::string(output_line, 4), "####");  // D = 0: the line is untouched

  rewind_to_first_case();
  EXPECT_EQ(unit_table.position[3], 512);
  ASSERT_EQ(read_case(1, buffer), case_taken);
  EXPECT_FLOAT_EQ(value4(buffer, 1), 1.5f);
}

TEST_F(CaseReader, EightByteValuesAndCaseLabelsGoToTheOutputLineAtTheColumn) {
  write_data_file("LONG.QOR", fixture_text("raw_long_texts"));
  open_data d;
  ASSERT_EQ(d.open_raw("LONG.QOR"), 0);
  std::memset(output_line, ' ', kOutputLineLength);
  number_format.column = 10;
  ASSERT_EQ(read_case(1, buffer), case_taken);
  EXPECT_EQ(std::string(output_line + 9, 6), "ANNA  ");
  ASSERT_EQ(read_case(2, buffer), case_taken);
  EXPECT_EQ(std::string(output_line + 9, 6), "BERT  ");
  double v;
  get_value(reinterpret_cast<uint8_t*>(&v), buffer + kCaseBufferFront, 2);
  EXPECT_EQ(v, 9.0);
  ASSERT_EQ(read_case(3, buffer), case_taken);
  // 8-byte special codes narrow to the 4-byte special of the same code.
  EXPECT_EQ(case_value4(buffer, 1), make_special4(1));
  EXPECT_FLOAT_EQ(value4(buffer, 2), 0.125f);
  EXPECT_EQ(unit_table.position[3], data_file_layout.first_case + 3 * 22);
}

TEST_F(CaseReader, LabelsAreClampedToTheLineButTheReaderAdvancesByAllLabelBytes) {
  write_data_file("LONG.QOR", fixture_text("raw_long_texts"));
  open_data d;
  ASSERT_EQ(d.open_raw("LONG.QOR"), 0);
  std::memset(output_line, '.', sizeof output_line);
  number_format.column = kOutputLineLength - 2;  // room for 3 of the 6 bytes
  ASSERT_EQ(read_case(1, buffer), case_taken);
  EXPECT_EQ(std::string(output_line + kOutputLineLength - 3, 3), "ANN");
  EXPECT_EQ(std::string(output_line + kOutputLineLength, 4), "....");  // nothing past the line
  ASSERT_EQ(read_case(2, buffer), case_taken);
  double v;
  get_value(reinterpret_cast<uint8_t*>(&v), buffer + kCaseBufferFront, 2);
  EXPECT_EQ(v, 9.0);  // the values of case 2, not shifted by the label

  number_format.column = 0;  // outside the line: nothing is copied
  std::memset(output_line, '.', sizeof output_line);
  ASSERT_EQ(read_case(3, buffer), case_taken);
  EXPECT_EQ(std::string(output_line, 8), "........");
  EXPECT_FLOAT_EQ(value4(buffer, 2), 0.125f);
}

TEST_F(CaseReader, WeightsOfZeroNegativeOrMissingExcludeTheCase) {
  write_data_file("W.QOR",
                  "kind raw\nheader \"Weights\"\nvar X\nvar WT\n"
                  "case 1 2\ncase 2 0\ncase 3 -1\ncase 4 .\ncase 5 0.5\ncase 6 *12\n");
  open_data d;
  ASSERT_EQ(d.open_raw("W.QOR"), 0);
  weight_setting.weight_on = 1;
  weight_setting.weight_variable = 2;
  std::vector<int16_t> expected = {0, 1, 1, 1, 0, 1};
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(read_case(k, buffer), expected[k - 1]) << k;
    EXPECT_EQ(unit_table.position[3], 512 + 8 * k) << "the position moves on whatever the result";
  }
  EXPECT_EQ(std::bit_cast<uint32_t>(weight_setting.case_weight4), make_special4(12));
  rewind_to_first_case();
  ASSERT_EQ(read_case(1, buffer), case_taken);
  EXPECT_FLOAT_EQ(weight_setting.case_weight4, 2.0f);
  EXPECT_DOUBLE_EQ(weight_setting.case_weight8, 2.0);

  // Switched off, every case takes part.
  weight_setting.weight_on = 0;
  rewind_to_first_case();
  EXPECT_EQ(results_of(buffer, 6), std::vector<int16_t>(6, 0));

  // A weight variable the file does not have reads as missing.
  weight_setting.weight_on = 1;
  weight_setting.weight_variable = 3;
  rewind_to_first_case();
  EXPECT_EQ(read_case(1, buffer), case_excluded);
}

TEST_F(CaseReader, UnorderedComparisonsFollowTheirOwnRules) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double missing = widen_real4(make_special4(1));
  struct {
    double a, b;
  } pairs[] = {{nan, 1.0}, {1.0, nan}, {missing, missing}, {missing, 0.0}, {-2.0, missing}};
  struct {
    int16_t code;
    bool unordered_result;
  } rules[] = {{sel_equal, true},         {sel_less, true},  {sel_less_equal, true}, {sel_greater, false},
               {sel_greater_equal, false}, {sel_not_equal, false}, {-12, true}};
  for (const auto& p : pairs) {
    ASSERT_TRUE(std::isunordered(p.a, p.b));
    for (const auto& r : rules) EXPECT_EQ(compare_by_code(p.a, p.b, r.code), r.unordered_result) << r.code;
  }
  // Ordered values compare as usual.
  struct {
    double a, b;
    int16_t code;
    bool result;
  } ordered[] = {{1, 2, sel_less, true},          {2, 1, sel_less, false},         {2, 2, sel_less_equal, true},
                 {3, 2, sel_greater, true},       {2, 2, sel_greater_equal, true}, {1, 2, sel_greater_equal, false},
                 {1, 2, sel_not_equal, true},     {2, 2, sel_not_equal, false},    {2, 2, sel_equal, true},
                 {2, 3, -40, false}};
  for (const auto& o : ordered) EXPECT_EQ(compare_by_code(o.a, o.b, o.code), o.result) << o.a << " " << o.code;
}

TEST_F(CaseReader, SelectionConditionsKeepOrSkipCases) {
  // Value 3 takes 1, 2, missing, 1, 5.
  write_data_file("S.QOR",
                  "kind raw\nheader \"Selection\"\nvar A\nvar B\nvar C\n"
                  "case 1 10 1\ncase 2 20 2\ncase 3 30 .\ncase 4 40 1\ncase 5 50 5\n");
  open_data d;
  ASSERT_EQ(d.open_raw("S.QOR"), 0);
  struct {
    const char* what;
    bool include;
    std::vector<int16_t> codes;
    std::vector<float> constants;
    std::vector<int16_t> results;
  } cases[] = {
      // Include clear, value 3 = constant 1: those cases are skipped, and the
      // missing value compares as equal and is skipped too.
      {"exclude C = 1", false, {3, 1001, -1}, {1.0f}, {1, 0, 1, 1, 0}},
      {"include C = 1", true, {3, 1001, -1}, {1.0f}, {0, 1, 0, 0, 1}},
      // NOT (value 2 > constant 1).
      {"NOT B > 25", true, {2, 1001, -3, -7}, {25.0f}, {0, 0, 1, 1, 1}},
      // Value 0 is the case number given to read_case.
      {"case number >= 4", true, {0, 1001, -6}, {4.0f}, {1, 1, 1, 0, 0}},
      {"A < 3 OR C > 4", true, {1, 1001, -2, 3, 1002, -3, -9}, {3.0f, 4.0f}, {0, 0, 1, 1, 0}},
      {"A >= 2 AND B <= 40", true, {1, 1001, -6, 2, 1002, -5, -8}, {2.0f, 40.0f}, {1, 0, 0, 0, 1}},
      // Two values compared with each other: B > A in every case.
      {"B > A", true, {2, 1, -3}, {}, {0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    load_program(c.include, c.codes, c.constants);
    rewind_to_first_case();
    EXPECT_EQ(results_of(buffer, 5), c.results) << c.what;
  }
}

TEST_F(CaseReader, OperandsOutsideTheCaseReadAsMissingAndUnderflowIsFalse) {
  write_data_file("S.QOR", "kind raw\nheader \"Selection\"\nvar A\nvar B\ncase 1 10\ncase 2 20\n");
  open_data d;
  ASSERT_EQ(d.open_raw("S.QOR"), 0);
  struct {
    const char* what;
    bool include;
    std::vector<int16_t> codes;
    std::vector<int16_t> results;
  } cases[] = {
      // Value 3 of a two-variable file and constant 999 past the table read
      // as missing: equal to anything, never greater.
      {"value past n equals", true, {3, 1, -1}, {0, 0}},
      {"value past n not greater", true, {3, 1, -3}, {1, 1}},
      {"huge value index", true, {30000, 1, -4}, {1, 1}},
      {"constant past the table", true, {1, 1999, -1}, {0, 0}},
      // An operator with nothing on the stack makes the condition false.
      {"AND on an empty stack", true, {-8}, {1, 1}},
      {"NOT on an empty stack, include clear", false, {-7}, {0, 0}},
      {"OR with one entry", true, {1, 2, -2, -9}, {1, 1}},
      // An operand pair cut off by the code count is no comparison.
      {"pair past the codes", true, {1, 2}, {1, 1}},
  };
  for (const auto& c : cases) {
    load_program(c.include, c.codes);
    rewind_to_first_case();
    EXPECT_EQ(results_of(buffer, 2), c.results) << c.what;
  }
  // More comparisons than the stack holds: false, never past the stack.
  std::memset(&selection_program, 0, sizeof selection_program);
  selection_program.include = 1;
  int i = 1;
  for (int k = 0; k < kSelectionStackDepth + 5; ++k) {
    selection_program.codes[i++] = 1;
    selection_program.codes[i++] = 1;
    selection_program.codes[i++] = sel_equal;
  }
  selection_program.code_count = static_cast<int16_t>(i);
  rewind_to_first_case();
  EXPECT_EQ(read_case(1, buffer), case_excluded);
  // A code count beyond the code table stops at the table's end.
  selection_program.code_count = 32000;
  EXPECT_EQ(eval_selection(buffer + kCaseBufferFront - 4), 1);
}

TEST_F(CaseReader, AProgramWithoutCodesKeepsThePreviousResult) {
  write_data_file("S.QOR", "kind raw\nheader \"Selection\"\nvar A\ncase 1\ncase 2\n");
  open_data d;
  ASSERT_EQ(d.open_raw("S.QOR"), 0);
  load_program(true, {});
  EXPECT_EQ(read_case(1, buffer), case_excluded);  // false before the first evaluation
  load_program(true, {1, 1, -1});
  EXPECT_EQ(read_case(2, buffer), case_taken);
  load_program(true, {});
  rewind_to_first_case();
  EXPECT_EQ(read_case(1, buffer), case_taken);  // the true of the last evaluation
}

TEST_F(CaseReader, AShortFileIsAReadErrorAndDropsTheDataFile) {
  write_data_file("CUT.QOR", fixture_text("raw_plain") + "cut -6\n");
  open_data d;
  ASSERT_EQ(d.open_raw("CUT.QOR"), 0);
  shared_state.data_file_state = 2;
  for (int k = 1; k <= 3; ++k) ASSERT_EQ(read_case(k, buffer), case_taken);
  script_keys(" ");
  EXPECT_EQ(read_case(4, buffer), case_stopped);
  EXPECT_TRUE(qor_test::shown_at_a_wait(" Internal read error "));
  EXPECT_EQ(shared_state.data_file_state, 1);
  EXPECT_EQ(unit_table.position[3], 512 + 36);  // not moved past the failed record
}

TEST_F(CaseReader, ABreakKeyConfirmedStopsTheRead) {
  write_data_file("PLAIN.QOR", fixture_text("raw_plain"));
  open_data d;
  ASSERT_EQ(d.open_raw("PLAIN.QOR"), 0);
  plat::key_push(0x0000);  // Ctrl-Break
  script_keys("y");
  EXPECT_EQ(read_case(1, buffer), case_stopped);
  EXPECT_EQ(unit_table.position[3], 512);  // nothing read
  plat::key_push(0x0000);
  script_keys("n");
  EXPECT_EQ(read_case(1, buffer), case_taken);
}

TEST_F(CaseReader, EightByteRealsNarrowKeepingTheirSpecialCodes) {
  auto bytes_of = [](uint32_t low, uint32_t high) {
    std::array<uint8_t, 8> b{};
    put_le32(b.data(), static_cast<int32_t>(low));
    put_le32(b.data() + 4, static_cast<int32_t>(high));
    return b;
  };
  auto of_double = [](double d) {
    std::array<uint8_t, 8> b{};
    std::memcpy(b.data(), &d, 8);
    return b;
  };
  struct {
    std::array<uint8_t, 8> bytes;
    uint32_t narrowed;
  } cases[] = {
      {of_double(2.5), std::bit_cast<uint32_t>(2.5f)},
      {of_double(-0.125), std::bit_cast<uint32_t>(-0.125f)},
      {bytes_of(0xFFFFFFFFu, 0xFFFFFFFFu), make_special4(1)},
      {bytes_of(static_cast<uint32_t>(-999), 0xFFFFFFFFu), make_special4(999)},
      // Not special codes: the lowest int32 (whose negation does not fit),
      // and a code past 999; they narrow as the unordered reals they are.
      {bytes_of(0x80000000u, 0xFFFFFFFFu), 0},
      {bytes_of(static_cast<uint32_t>(-1000), 0xFFFFFFFFu), 0},
  };
  for (const auto& c : cases) {
    uint32_t n = narrow_real8(c.bytes.data());
    if (c.narrowed == 0) {
      EXPECT_TRUE(std::isnan(std::bit_cast<float>(n)));
      continue;
    }
    EXPECT_EQ(n, c.narrowed);
  }
}

// ---------------------------------------------------------------- reading ahead
// The reader takes the file in large blocks; whatever the blocks, each case
// comes whole, at its position, and a moved position or a changed file is
// read afresh.

namespace {

// A raw file of n (at most 7) variables of w bytes and D label bytes: case k
// has the label "K<k>" and the values k + v / 8, k counted from from.
// extra: damage lines.
std::string numbered_cases(int cases, int n, int w, int d, const std::string& extra = "", int from = 1) {
  std::string text = "kind raw\nheader \"Numbered\"\nbytes " + std::to_string(w) + "\nlabelbytes " +
                     std::to_string(d) + "\nvars " + std::to_string(n) + " V\n";
  for (int k = from; k < from + cases; ++k) {
    text += "case";
    if (d > 0) text += " @\"K" + std::to_string(k) + "\"";
    for (int v = 1; v <= n; ++v) text += " " + std::to_string(k) + "." + std::to_string(v * 125);
    text += "\n";
  }
  return text + extra;
}

float numbered_value(int k, int v) { return static_cast<float>(k) + static_cast<float>(v) / 8.0f; }

std::string numbered_label(int k, int d) {
  std::string s = "K" + std::to_string(k);
  s.resize(static_cast<size_t>(d), ' ');
  return s;
}

int32_t record_bytes(int n, int w, int d) { return n * w + d; }

}  // namespace

TEST_F(CaseReader, RecordsAcrossTheBlocksReadAheadComeWholeAtTheirPositions) {
  // 64,000 bytes past the first case lies in the values of a case (first
  // row), in the label of one (second), in a label clamped to the line
  // (third); the last row has records that divide the blocks evenly.
  struct layout {
    int n, w, d, column, cases;
  };
  const layout layouts[] = {
      {3, 8, 7, 1, 4200},                        // 31 bytes: case 2065 holds byte 64,000 in its values
      {1, 4, 20, 1, 5400},                       // 24 bytes: case 2667 holds it in its label
      {1, 4, 20, kOutputLineLength - 4, 5400},   // the same, 5 label bytes to the line
      {4, 4, 0, 1, 8100},                        // 16 bytes: 4,000 cases a block
  };
  for (const layout& c : layouts) {
    SCOPED_TRACE("n " + std::to_string(c.n) + " w " + std::to_string(c.w) + " d " + std::to_string(c.d) +
                 " column " + std::to_string(c.column));
    write_data_file("N.QOR", numbered_cases(c.cases, c.n, c.w, c.d));
    open_data d;
    ASSERT_EQ(d.open_raw("N.QOR"), 0);
    const int32_t first = data_file_layout.first_case;
    const int32_t record = record_bytes(c.n, c.w, c.d);
    number_format.column = static_cast<int16_t>(c.column);
    const int fits = std::min(c.d, kOutputLineLength - c.column + 1);
    for (int k = 1; k <= c.cases; ++k) {
      std::memset(output_line, '.', sizeof output_line);
      ASSERT_EQ(read_case(k, buffer), case_taken) << k;
      ASSERT_EQ(unit_table.position[3], first + k * record) << k;
      for (int v = 1; v <= c.n; ++v) ASSERT_FLOAT_EQ(value4(buffer, v), numbered_value(k, v)) << k << " " << v;
      if (c.d > 0) {
        ASSERT_EQ(std::string(output_line + c.column - 1, static_cast<size_t>(fits)),
                  numbered_label(k, c.d).substr(0, static_cast<size_t>(fits)))
            << k;
      }
      ASSERT_EQ(output_line[c.column - 1 + fits], '.') << k << ": nothing past the label";
    }
    unit_close(3);
  }
}

TEST_F(CaseReader, AFileShorterThanItsHeaderFailsAtTheCaseItCuts) {
  // The header counts 4 cases more than the file holds whole; the cut falls
  // at a block's end, in a label or in the values of a record across it.
  struct cut_case {
    const char* what;
    int n, w, d, cases, keep;  // keep: the bytes of the last record left
    int32_t position_after;    // past the whole records: where the failed read leaves the unit
  };
  const cut_case cuts[] = {
      {"at a block's end", 4, 4, 0, 4000, 0, 0},
      {"in the values", 4, 4, 0, 4000, 6, 0},
      {"in a label across the block's end", 1, 4, 20, 2666, 17, 0},
      {"in the values after a whole label", 1, 4, 20, 2666, 22, 20},
  };
  for (const cut_case& c : cuts) {
    SCOPED_TRACE(c.what);
    const int32_t record = record_bytes(c.n, c.w, c.d);
    // Four more whole cases are written and then cut off, leaving keep
    // bytes of the first of them.
    const int32_t drop = 4 * record - c.keep;
    write_data_file("CUT.QOR", numbered_cases(c.cases + 4, c.n, c.w, c.d, "cut -" + std::to_string(drop) + "\n"));
    open_data d;
    ASSERT_EQ(d.open_raw("CUT.QOR"), 0);
    ASSERT_EQ(d.cases, c.cases + 4);
    const int32_t first = data_file_layout.first_case;
    number_format.column = 1;
    for (int k = 1; k <= c.cases; ++k) ASSERT_EQ(read_case(k, buffer), case_taken) << k;
    shared_state.data_file_state = 2;
    script_keys(" ");
    EXPECT_EQ(read_case(c.cases + 1, buffer), case_stopped);
    EXPECT_TRUE(qor_test::shown_at_a_wait(" Internal read error"));
    EXPECT_EQ(shared_state.data_file_state, 1);
    EXPECT_EQ(unit_table.position[3], first + c.cases * record + c.position_after);
    // A second try reads the file again and fails the same way.
    unit_table.position[3] = first + c.cases * record;
    script_keys(" ");
    EXPECT_EQ(read_case(c.cases + 1, buffer), case_stopped);
    EXPECT_EQ(unit_table.position[3], first + c.cases * record + c.position_after);
    unit_close(3);
  }
}

TEST_F(CaseReader, ARewindAMovedPositionOrAChangedFileIsReadAfresh) {
  write_data_file("N.QOR", numbered_cases(3000, 2, 4, 0));
  open_data d;
  ASSERT_EQ(d.open_raw("N.QOR"), 0);
  const int32_t first = data_file_layout.first_case;
  const int32_t record = record_bytes(2, 4, 0);
  auto expect_case = [&](int k) {
    ASSERT_EQ(read_case(k, buffer), case_taken) << k;
    EXPECT_FLOAT_EQ(value4(buffer, 1), numbered_value(k, 1)) << k;
    EXPECT_FLOAT_EQ(value4(buffer, 2), numbered_value(k, 2)) << k;
    EXPECT_EQ(unit_table.position[3], first + k * record) << k;
  };

  // A rewind after part of the file, within the first block and past it.
  for (int part : {100, 2500}) {
    for (int k = 1; k <= part; ++k) ASSERT_EQ(read_case(k, buffer), case_taken);
    rewind_to_first_case();
    expect_case(1);
    expect_case(2);
    rewind_to_first_case();
  }

  // Another user of the unit's position, forwards and back.
  for (int k = 1; k <= 10; ++k) ASSERT_EQ(read_case(k, buffer), case_taken);
  unit_table.position[3] = first + 499 * record;
  expect_case(500);
  unit_table.position[3] = first + 4 * record;
  expect_case(5);
  expect_case(6);

  // The file written through another handle between two cases.
  int16_t other = file_open("N.QOR");
  ASSERT_GE(other, 0);
  const float changed[2] = {-7.5f, 99.0f};
  ASSERT_EQ(file_write_at(other, first + 6 * record, reinterpret_cast<const uint8_t*>(changed), 8), 8);
  file_close(other);
  ASSERT_EQ(read_case(7, buffer), case_taken);
  EXPECT_FLOAT_EQ(value4(buffer, 1), -7.5f);
  EXPECT_FLOAT_EQ(value4(buffer, 2), 99.0f);
  expect_case(8);

  // The unit closed and the file made anew under the same name, reopened and
  // set where the reader left off: the new bytes, not the old block.
  unit_close(3);
  write_data_file("N.QOR", numbered_cases(3000, 2, 4, 0, "", 1001));  // case k holds case k + 1000's values
  open_data again;
  ASSERT_EQ(again.open_raw("N.QOR"), 0);
  ASSERT_EQ(data_file_layout.first_case, first);
  unit_table.position[3] = first + 8 * record;
  ASSERT_EQ(read_case(9, buffer), case_taken);
  EXPECT_FLOAT_EQ(value4(buffer, 1), numbered_value(1009, 1));
  EXPECT_FLOAT_EQ(value4(buffer, 2), numbered_value(1009, 2));
}
