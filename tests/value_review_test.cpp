// The review of all values of a variable: collected over the cases, sorted,
// duplicates dropped, labels attached, shown in a list from which Enter
// picks a value; and its two ways in, the number field's F1 and the
// variable list's Zoom.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "library/dos.h"
#include "library/fields.h"
#include "library/numbers.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "matrix/case_reader.h"
#include "matrix/datafile.h"
#include "matrix/datafile_open.h"
#include "matrix/mat_start.h"
#include "matrix/value_review.h"
#include "platform/platform.h"
#include "support/datafiles.h"
#include "support/fixture.h"
#include "support/matrix_module.h"
#include "support/open_data.h"

using namespace qor;
using namespace std::string_literals;
using qor_test::fixture_text;
using qor_test::open_data;
using qor_test::screens_at_waits;
using qor_test::script_keys;
using qor_test::shown_at_a_wait;
using qor_test::write_data_file;

namespace {

const std::string kDown = "\0\x50"s, kUp = "\0\x48"s, kEnd = "\0\x4F"s, kF1 = "\0\x3B"s;

class ValueReview : public qor_test::matrix_module_test {
 protected:
  void SetUp() override {
    matrix_module_test::SetUp();
    reset_value_review();
  }

  // Reviews variable v over a work area of size bytes with the keys; the
  // result byte.
  uint8_t review(int v, const std::string& keys, int32_t size = 4000, bool previous = false) {
    script_keys(keys);
    area.assign(static_cast<size_t>(size), 0xEE);
    uint8_t result = 0;
    char name[8];
    std::memset(name, ' ', 8);
    if (v >= 1 && v <= 100) std::memcpy(name, data.bytes[3].data() + 8 * (v - 1), 8);
    review_all_values(true, previous, v, name, case_buffer, area.data(), size, 3, 40, 20, result);
    return result;
  }

  // The rows of the list window (inside its frame) at the first key wait.
  std::vector<std::string> list_rows(size_t wait = 0) {
    std::vector<std::string> rows;
    const auto& screen = screens_at_waits().at(wait);
    for (int r = 4; r <= 21; ++r) {
      std::string row = screen[r - 1].substr(41, 22);
      if (row.find_first_not_of(' ') == std::string::npos) break;
      rows.push_back(row);
    }
    return rows;
  }

  open_data data;
  std::vector<uint8_t> area;
  uint8_t case_buffer[kCaseBufferBytes] = {};
};

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

}  // namespace

TEST_F(ValueReview, ListsTheSortedDistinctValuesWithTheirLabels) {
  write_data_file("L.QOR",
                  "kind raw\nheader \"Review\"\nvar SEX\nvar AGE\n"
                  "label 1 1 \"male\"\nlabel 1 2 \"FEMALE\"\nlabel 1 9 \"unused\"\n"
                  "case 3 40\ncase 1 20\ncase 3 20\ncase 2 30\n");
  ASSERT_EQ(data.open_raw("L.QOR"), 0);
  EXPECT_EQ(review(1, kDown + "\r"), 1 + 2);  // the second value, which has a label
  EXPECT_EQ(list_rows(), (std::vector<std::string>{"    1.000   male      ", "    2.000   FEMALE    ",
                                                   "    3.000             "}));
  const std::string top = screens_at_waits()[0][2];
  EXPECT_EQ(top.substr(40, 23), " V  1: SEX      values ");
  EXPECT_NE(screens_at_waits()[0][2 + 6].find(" <cr>-select  <esc> "), std::string::npos);
  value_choice_record c = value_choice();
  EXPECT_EQ(c.value_bits, bits(2.0f));
  EXPECT_EQ(std::string(c.label, 8), "FEMALE  ");
  EXPECT_EQ(c.long_length, 0);

  // Without labels, one case of a file's values: nothing to attach.
  EXPECT_EQ(review(2, "\r"), 1);
  EXPECT_EQ(list_rows(), (std::vector<std::string>{"   20.000             ", "   30.000             ",
                                                   "   40.000             "}));
  EXPECT_EQ(value_choice().value_bits, bits(20.0f));
  EXPECT_EQ(window_stack.depth, 1);  // every window closed
  EXPECT_EQ(shared_state.progress_row, 0);  // the progress row comes back
}

TEST_F(ValueReview, EscapeChoosesNothingAndALabelOfAValueComesFromItsLastEntry) {
  write_data_file("L.QOR",
                  "kind raw\nheader \"Review\"\nvar V\n"
                  "label 1 5 \"first\"\nlabel 1 5 \"second\"\n"
                  "case 5\ncase 4\n");
  ASSERT_EQ(data.open_raw("L.QOR"), 0);
  EXPECT_EQ(review(1, "\x1b"), kReviewEscape);
  EXPECT_EQ(list_rows(), (std::vector<std::string>{"    4.000             ", "    5.000   second    "}));
  EXPECT_EQ(review(1, kEnd + "\r"), 3);
  EXPECT_EQ(std::string(value_choice().label, 8), "second  ");
}

TEST_F(ValueReview, MissingValuesSortAfterEveryValueAndAppearOnce) {
  write_data_file("M.QOR",
                  "kind raw\nheader \"Missing\"\nvar V\n"
                  "case .\ncase 2\ncase -1\ncase .\ncase *7\ncase 2\ncase .\ncase 0.5\n");
  ASSERT_EQ(data.open_raw("M.QOR"), 0);
  EXPECT_EQ(review(1, kEnd + kUp + "\r"), 1);
  std::vector<std::string> rows = list_rows();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].substr(0, 9), "   -1.000");
  EXPECT_EQ(rows[1].substr(0, 9), "     .500");
  EXPECT_EQ(rows[2].substr(0, 9), "    2.000");
  // Shown as the number formatter shows a missing value.
  char missing[24] = {}, coded[24] = {};
  int16_t start = 0, column = 1;
  set_number_format(0, 9, 3, missing, 9, &column, 15);
  std::memset(missing, ' ', 9);
  real_to_text(widen_real4(make_special4(1)));
  column = 1;
  set_number_format(0, 9, 3, coded, 9, &column, 15);
  std::memset(coded, ' ', 9);
  real_to_text(widen_real4(make_special4(7)));
  (void)start;
  EXPECT_EQ(rows[3].substr(0, 9), std::string(missing, 9));
  EXPECT_EQ(rows[4].substr(0, 9), std::string(coded, 9));
  EXPECT_EQ(value_choice().value_bits, make_special4(1));

  // The order itself: ordered values by size, then unordered ones by pattern.
  const uint32_t m1 = make_special4(1), m7 = make_special4(7), nan = 0x7FC00000u;
  struct {
    uint32_t a, b;
    bool before, equal;
  } order[] = {{bits(1), bits(2), true, false}, {bits(2), bits(1), false, false}, {bits(-0.0f), bits(0), false, true},
               {bits(1e30f), m1, true, false},  {m1, bits(-1e30f), false, false}, {m1, m1, false, true},
               {m1, m7, true, false},           {m7, m1, false, false},        {nan, nan, false, true},         {bits(5), nan, true, false}};
  for (const auto& o : order) {
    EXPECT_EQ(value_before(o.a, o.b), o.before) << std::hex << o.a << " " << o.b;
    EXPECT_EQ(values_equal(o.a, o.b), o.equal) << std::hex << o.a << " " << o.b;
  }
}

TEST_F(ValueReview, SortPassesAreTheWholePartOfLog2InIntegers) {
  struct {
    int32_t count;
    int passes;
  } cases[] = {{0, 0},       {1, 0},          {2, 1},          {3, 1},          {4, 2},         {7, 2}, {8, 3},
               {4095, 11},   {4096, 12},      {1 << 20, 20},   {(1 << 20) - 1, 19}, {1 << 30, 30}, {INT_MAX, 30}};
  for (const auto& c : cases) EXPECT_EQ(sort_passes(c.count), c.passes) << c.count;

  // Sorting and dropping duplicates over a work area, 4 bytes before the first.
  std::vector<uint32_t> values = {bits(3), bits(1), bits(3), bits(2), make_special4(1), bits(-7), make_special4(1)};
  std::vector<uint8_t> work(4 + 4 * values.size());
  for (size_t i = 0; i < values.size(); ++i) put_le32(work.data() + 4 + 4 * i, static_cast<int32_t>(values[i]));
  sort_values(static_cast<int32_t>(values.size()), work.data());
  int32_t count = static_cast<int32_t>(values.size());
  drop_duplicate_values(count, work.data());
  EXPECT_EQ(count, 4 * 5);
  const uint32_t expected[] = {bits(-7), bits(1), bits(2), bits(3), make_special4(1)};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(get_le32u(work.data() + 4 + 4 * i), expected[i]) << i;
  for (int i = 0; i < 5; ++i) {
    int32_t index = -1;
    find_value(work.data(), 5, expected[i], index);
    EXPECT_EQ(index, i + 1);
  }
  int32_t index = -1;
  find_value(work.data(), 5, bits(2.5f), index);
  EXPECT_EQ(index, 0);
  find_value(work.data(), 5, bits(100), index);
  EXPECT_EQ(index, 0);
  find_value(work.data(), 0, bits(1), index);
  EXPECT_EQ(index, 0);

  // One value: no pass, and the value stays.
  put_le32(work.data() + 4, static_cast<int32_t>(bits(9)));
  sort_values(1, work.data());
  EXPECT_EQ(get_le32u(work.data() + 4), bits(9));
}

TEST_F(ValueReview, LongTextsOfTheChosenLabel) {
  write_data_file("LONG.QOR", fixture_text("raw_long_texts"));
  ASSERT_EQ(data.open_raw("LONG.QOR"), 0);
  // Variable 1 takes 1, 2 and missing: 1 has a long text, 2 none.
  EXPECT_EQ(review(1, "\r"), 1 + 2 + 4);
  value_choice_record c = value_choice();
  EXPECT_EQ(std::string(c.long_text, c.long_length), "Yes, without any doubt");
  EXPECT_EQ(review(1, kDown + "\r"), 1 + 2);
  EXPECT_EQ(std::string(value_choice().label, 8), "no      ");
  // The missing value has no label, and so no long text: not the
  // variable's first one, which an offset of 0 would name.
  EXPECT_EQ(review(1, kEnd + "\r"), 1);
  EXPECT_EQ(value_choice().long_length, 0);
  EXPECT_EQ(review(2, kEnd + "\r"), 1 + 2 + 4);
  c = value_choice();
  EXPECT_EQ(std::string(c.long_text, c.long_length), "All of them, every single one");
}

TEST_F(ValueReview, AShortWorkAreaWarnsOnceAndListsWhatFits) {
  std::string description = "kind raw\nheader \"Many\"\nvar V\nlabel 1 1 \"one\"\n";
  for (int k = 40; k >= 1; --k) description += "case " + std::to_string(k) + "\n";
  write_data_file("MANY.QOR", description);
  ASSERT_EQ(data.open_raw("MANY.QOR"), 0);
  // 160 bytes hold 40 values but not their labels: the list is cut to 11.
  EXPECT_EQ(review(1, " " + kEnd + "\r", 160), 1);
  const std::string warning = " Insufficient DOS work space to review ALL values of variable V       ";
  EXPECT_TRUE(shown_at_a_wait(warning.substr(0, 69)));
  int shown = 0;
  for (const auto& screen : screens_at_waits())
    for (const auto& row : screen) shown += row.find("Insufficient DOS work space") != std::string::npos;
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(value_choice().value_bits, bits(11));

  // 40 bytes hold 10 of 40 distinct values: reading stops with the warning,
  // the list holds the smallest of what was read.
  EXPECT_EQ(review(1, " \r", 40), 1);
  EXPECT_EQ(value_choice().value_bits, bits(31));
  EXPECT_TRUE(shown_at_a_wait(warning.substr(0, 69)));
}

TEST_F(ValueReview, CompactionKeepsReadingWhileItFreesRoom) {
  std::string description = "kind raw\nheader \"Few\"\nvar V\n";
  for (int k = 0; k < 300; ++k) description += "case " + std::to_string(k % 3) + "\n";
  write_data_file("FEW.QOR", description);
  ASSERT_EQ(data.open_raw("FEW.QOR"), 0);
  // 200 bytes: 50 values a fill, 3 distinct after each compaction.
  EXPECT_EQ(review(1, kEnd + "\r", 200), 1);
  EXPECT_EQ(value_choice().value_bits, bits(2));
  EXPECT_EQ(list_rows().size(), 3u);
  EXPECT_FALSE(shown_at_a_wait("Insufficient DOS work space"));
}

TEST_F(ValueReview, TheSelectionReadsThroughTheCaseReaderAndNoCaseIsNoList) {
  write_data_file("S.QOR", "kind raw\nheader \"Sel\"\nvar A\nvar B\ncase 1 10\ncase 2 20\ncase 3 30\n");
  ASSERT_EQ(data.open_raw("S.QOR"), 0);
  selection_program.include = 1;
  const int16_t codes[] = {1, 1001, -6};  // A >= 2
  std::memcpy(selection_program.codes + 1, codes, sizeof codes);
  selection_program.code_count = 4;
  float two = 2.0f;
  std::memcpy(selection_program.constants, &two, 4);
  case_reader.selection_active = 1;
  EXPECT_EQ(review(2, "\r"), 1);
  EXPECT_EQ(list_rows(), (std::vector<std::string>{"   20.000             ", "   30.000             "}));
  EXPECT_EQ(unit_table.position[3], unit_table.first_case_offset[3]);  // rewound

  two = 9.0f;
  std::memcpy(selection_program.constants, &two, 4);
  EXPECT_EQ(review(2, " "), kReviewNothing);
  EXPECT_TRUE(shown_at_a_wait(" NO CASES in this subset "));
  EXPECT_EQ(window_stack.depth, 1);
}

TEST_F(ValueReview, ShowPreviousShowsTheLastListWithoutReading) {
  write_data_file("P.QOR", "kind raw\nheader \"Prev\"\nvar A\ncase 5\ncase 6\ncase 7\n");
  ASSERT_EQ(data.open_raw("P.QOR"), 0);
  EXPECT_EQ(review(1, kDown + "\r"), 1);
  // The file changes under the review: the previous list is what comes back,
  // with its cursor where it was.
  write_data_file("P.QOR", "kind raw\nheader \"Prev\"\nvar A\ncase 8\ncase 9\ncase 10\n");
  uint8_t result = 0;
  script_keys("\r");
  char name[8] = {'A', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  review_all_values(true, true, 1, name, case_buffer, area.data(), 4000, 3, 40, 20, result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(value_choice().value_bits, bits(6));
  // Another variable, or another area, reads again.
  EXPECT_EQ(review(1, "\r", 4000, false), 1);
  EXPECT_EQ(value_choice().value_bits, bits(8));
}

TEST_F(ValueReview, DamagedLabelsAndBadRequestsGiveNothing) {
  write_data_file("D.QOR", "kind raw\nheader \"Bad\"\nvar A\nlabel 1 1 \"one\"\ncase 1\ncase 2\n");
  std::string bytes = qor_test::read_file("D.QOR");
  // The label count of variable 1 (section 6) claims far more entries than
  // area B holds: the read fails, with its message, and no list comes.
  const size_t s6 = 24 + 2 * 7 + 20 + 80 + 8 + 2 + 4;
  bytes[s6] = '\xff';
  bytes[s6 + 1] = '\x7f';
  qor_test::write_file("D.QOR", bytes);
  ASSERT_EQ(data.open_raw("D.QOR"), 0);
  EXPECT_EQ(review(1, " "), kReviewNothing);
  EXPECT_TRUE(shown_at_a_wait(" Internal read error "));
  EXPECT_EQ(window_stack.depth, 1);
  // Variables outside the file and an empty area: nothing, no window.
  EXPECT_EQ(review(0, ""), kReviewNothing);
  EXPECT_EQ(review(2, ""), kReviewNothing);
  EXPECT_EQ(review(1, "", 2), kReviewNothing);
}

TEST_F(ValueReview, FOneInANumberFieldPutsThePickIntoTheField) {
  write_data_file("L.QOR",
                  "kind raw\nheader \"Review\"\nvar SEX\nlabel 1 1 \"male\"\nlabel 1 2 \"female\"\n"
                  "case 2\ncase 1\ncase 2\n");
  ASSERT_EQ(data.open_raw("L.QOR"), 0);
  install_qor_mat_hooks();
  float value = 0;
  int32_t number = 1;  // variable 1's values and labels apply
  int cursor = 1, end = 10;
  script_keys(kF1 + kDown + "\r");
  EXPECT_EQ(edit_number_field(8, 20, 10, cursor, end, true, 0, 0, 0, 9, 20, 2, value, number), 0);
  EXPECT_EQ(value, 2.0f);
  EXPECT_EQ(number, -1);  // picked in the review
  bool list_seen = false;
  for (const auto& screen : screens_at_waits()) list_seen |= screen[7].find(" V  1: SEX      values ") != std::string::npos;
  EXPECT_TRUE(list_seen);
  EXPECT_NE(qor_test::screen_row(8).find("2.00"), std::string::npos);

  // Esc in the list: editing goes on and the field keeps its value.
  value = 7;
  number = 1;
  end = 10;
  script_keys(kF1 + "\x1b\x1b");
  EXPECT_EQ(edit_number_field(8, 20, 10, cursor, end, true, 0, 0, 0, 9, 20, 2, value, number), 1);
  EXPECT_EQ(value, 7.0f);
}

TEST_F(ValueReview, TheVariableListZoomReviewsTheVariable) {
  write_data_file("L.QOR", fixture_text("raw_labels"));
  ASSERT_EQ(data.open_raw("L.QOR"), 0);
  install_qor_mat_hooks();
  uint8_t result = 0;
  uint32_t block = 0;
  ASSERT_EQ(alloc_block(17408, block), 0);
  script_keys("\r");
  variable_list_hook(0, 0, 3, "REGION  ", case_buffer, block, 15000, 5, 55, 18, result);
  EXPECT_EQ(result, 3);
  EXPECT_EQ(std::string(value_choice().label, 8), "SOUTH   ");  // the value of both cases is 2 and 3
  free_blocks(true);
}

namespace {

// A raw file of one variable whose cases hold the patterns given.
void write_values_file(const std::string& name, const std::vector<uint32_t>& values) {
  std::string bytes = qor_test::data_file_bytes("kind raw\nheader \"Values\"\nvar V\nset cases " +
                                                std::to_string(values.size()) + "\n");
  for (uint32_t v : values)
    for (int b = 0; b < 4; ++b) bytes += static_cast<char>(v >> (8 * b));
  qor_test::write_file(name, bytes);
}

struct kept_values {
  std::vector<uint32_t> values;
  bool cut;  // cases were left unread
};

// The distinct values a review keeps of the cases' values in an area of
// capacity values, the plain way: the area filled, sorted and its
// duplicates dropped, for as long as that leaves more than 100 bytes free.
// by_area_routines: the sort and the removal that the review offers
// over the whole area, whose own outcome it is which of 0 and -0 stands
// for both; else std::sort and std::unique.
kept_values plain_review(const std::vector<uint32_t>& cases, size_t capacity, bool by_area_routines) {
  std::vector<uint32_t> area;
  size_t next = 0;
  for (;;) {
    while (next < cases.size() && area.size() < capacity) area.push_back(cases[next++]);
    if (by_area_routines) {
      std::vector<uint8_t> bytes(4 + 4 * area.size());
      for (size_t i = 0; i < area.size(); ++i) put_le32(bytes.data() + 4 + 4 * i, static_cast<int32_t>(area[i]));
      sort_values(static_cast<int32_t>(area.size()), bytes.data());
      auto count = static_cast<int32_t>(area.size());
      drop_duplicate_values(count, bytes.data());
      area.resize(static_cast<size_t>(count / 4));
      for (size_t i = 0; i < area.size(); ++i) area[i] = get_le32u(bytes.data() + 4 + 4 * i);
    } else {
      std::sort(area.begin(), area.end(), value_before);
      area.erase(std::unique(area.begin(), area.end(), values_equal), area.end());
    }
    const bool more = next < cases.size();
    if (!more || (capacity - area.size()) * 4 <= 100) return {area, more};
  }
}

// cases values in blocks that each hold every one of the distinct values
// once, in an order of their own (the last block cut short).
std::vector<uint32_t> blocks_of(const std::vector<uint32_t>& distinct, size_t cases, std::mt19937& random) {
  std::vector<uint32_t> pool = distinct, out;
  while (out.size() < cases) {
    std::shuffle(pool.begin(), pool.end(), random);
    for (uint32_t v : pool)
      if (out.size() < cases) out.push_back(v);
  }
  return out;
}

std::vector<uint32_t> reals(int from, int to, float scale) {
  std::vector<uint32_t> out;
  for (int k = from; k <= to; ++k) out.push_back(bits(static_cast<float>(k) * scale));
  return out;
}

}  // namespace

TEST_F(ValueReview, TheListHoldsWhatAPlainSortAndUniqueOfTheReadValuesGives) {
  std::mt19937 random(2024);
  const uint32_t minus_zero = 0x80000000u;
  // Values of every kind: special codes, other unordered patterns, both
  // infinities, the smallest subnormals and their negatives, and reals.
  std::vector<uint32_t> kinds = {make_special4(1), make_special4(2), make_special4(7), 0x7FC00000u, 0x7F800001u,
                                 0xFFC00001u,      0x7F800000u,      0xFF800000u,      1u,          0x80000001u,
                                 bits(1e-30f),     bits(-1e30f),     bits(3.5f),       0u};
  for (int k = 0; k < 40; ++k) kinds.push_back(static_cast<uint32_t>(random()));
  std::vector<uint32_t> random_kinds;
  for (int k = 0; k < 3000; ++k) random_kinds.push_back(kinds[random() % kinds.size()]);
  std::vector<uint32_t> few;
  for (int k = 0; k < 30000; ++k) few.push_back(bits(static_cast<float>(random() % 37) - 18.0f));
  std::vector<uint32_t> rising = reals(1, 6000, 0.25f), falling = reals(1, 3000, -1.0f);
  for (int k = 0; k < 3000; ++k) falling.push_back(falling[random() % falling.size()]);
  std::vector<uint32_t> minus_zeros = reals(-50, 50, 1.0f);
  for (uint32_t& v : minus_zeros) v = v == 0 ? minus_zero : v;
  minus_zeros = blocks_of(minus_zeros, 5000, random);
  // 0 and -0 in the same fills, and -0 arriving after 0 was kept.
  std::vector<uint32_t> both_zeros = blocks_of({0u, minus_zero, bits(1), bits(-1), bits(2), bits(5)}, 900, random);
  std::vector<uint32_t> zero_then_minus = blocks_of(reals(-20, 20, 0.5f), 400, random);
  for (uint32_t v : blocks_of({minus_zero, bits(1), bits(-3)}, 400, random)) zero_then_minus.push_back(v);
  std::vector<uint32_t> minus_then_zero = blocks_of({minus_zero, bits(2)}, 300, random);
  for (uint32_t v : blocks_of(reals(-10, 10, 1.0f), 300, random)) minus_then_zero.push_back(v);

  struct {
    const char* what;
    std::vector<uint32_t> cases;
    int32_t area;
    bool by_area_routines;
  } cases[] = {
      {"few values over many fills", few, 4000, false},
      {"every value new, more than the area holds", rising, 17960, false},
      {"falling, then repeated", falling, 17960, false},
      {"4,460 distinct in the 4,490 slots", blocks_of(reals(-2230, 2229, 0.125f), 20000, random), 17960, false},
      {"4,464 distinct: 104 bytes stay free", blocks_of(reals(1, 4464, 1.0f), 10000, random), 17960, false},
      {"4,465 distinct: 100 bytes stay free", blocks_of(reals(1, 4465, 1.0f), 10000, random), 17960, false},
      {"4,466 distinct", blocks_of(reals(1, 4466, 1.0f), 10000, random), 17960, false},
      {"one value", std::vector<uint32_t>(5000, bits(7)), 400, false},
      {"patterns of every kind", random_kinds, 2000, false},
      {"-0 alone stands for zero", minus_zeros, 1000, false},
      {"0 and -0 in the same fill", both_zeros, 400, true},
      {"-0 after 0 was kept", zero_then_minus, 400, true},
      {"0 after -0 was kept", minus_then_zero, 400, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_values_file("VALUES.QOR", c.cases);
    ASSERT_EQ(data.open_raw("VALUES.QOR"), 0);
    const kept_values expected = plain_review(c.cases, static_cast<size_t>(c.area / 4), c.by_area_routines);
    // A warning waits for a key first; End and Enter pick the last value.
    EXPECT_EQ(review(1, (expected.cut ? " " : "") + kEnd + "\r", c.area), 1);
    EXPECT_EQ(shown_at_a_wait("Insufficient DOS work space"), expected.cut);
    EXPECT_EQ(value_choice().value_bits, expected.values.back());
    std::vector<uint32_t> listed(expected.values.size());
    for (size_t i = 0; i < listed.size(); ++i) listed[i] = get_le32u(area.data() + 4 * i);
    EXPECT_EQ(listed, expected.values);
    unit_close(3);
  }

  // Through the case reader, while a selection keeps the cases after the
  // 100th.
  write_values_file("VALUES.QOR", few);
  ASSERT_EQ(data.open_raw("VALUES.QOR"), 0);
  selection_program.include = 1;
  const int16_t codes[] = {0, 1001, -3};  // case number > 100
  std::memcpy(selection_program.codes + 1, codes, sizeof codes);
  selection_program.code_count = 4;
  const float hundred = 100.0f;
  std::memcpy(selection_program.constants, &hundred, 4);
  case_reader.selection_active = 1;
  const kept_values expected =
      plain_review(std::vector<uint32_t>(few.begin() + 100, few.end()), 4000 / 4, false);
  EXPECT_EQ(review(1, kEnd + "\r", 4000), 1);
  std::vector<uint32_t> listed(expected.values.size());
  for (size_t i = 0; i < listed.size(); ++i) listed[i] = get_le32u(area.data() + 4 * i);
  EXPECT_EQ(listed, expected.values);
}

TEST_F(ValueReview, ABreakKeyOrAFileThatEndsBeforeItsCasesStopsCollecting) {
  std::vector<uint32_t> values;
  for (int k = 0; k < 40000; ++k) values.push_back(bits(static_cast<float>(k % 10)));
  write_values_file("SHORT.QOR", values);
  ASSERT_EQ(data.open_raw("SHORT.QOR"), 0);
  // Ctrl-Break, and the stop confirmed: no list, and no message.
  plat::key_push(0x0000);
  EXPECT_EQ(review(1, "y"), kReviewNothing);
  EXPECT_FALSE(shown_at_a_wait(" Internal read error "));
  EXPECT_EQ(window_stack.depth, 1);
  // Not confirmed: collecting goes on.
  plat::key_push(0x0000);
  EXPECT_EQ(review(1, "n" + kEnd + "\r"), 1);
  EXPECT_EQ(value_choice().value_bits, bits(9));
  // Cut in the middle of what one read ahead takes, and at a value's middle.
  std::string bytes = qor_test::read_file("SHORT.QOR");
  qor_test::write_file("SHORT.QOR", bytes.substr(0, bytes.size() - 4 * 20000 - 2));
  EXPECT_EQ(review(1, " "), kReviewNothing);
  EXPECT_TRUE(shown_at_a_wait(" Internal read error "));
  EXPECT_EQ(window_stack.depth, 1);
}
