// The data-file format and its opening, read back from files made by the
// independent fixture writer (tools/qorfix), and written by the program's
// own writer and compared byte for byte with the fixture writer's files.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "library/dos.h"
#include "library/keys.h"
#include "library/messages.h"
#include "library/numbers.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/windows.h"
#include "matrix/datafile.h"
#include "matrix/datafile_open.h"
#include "platform/platform.h"
#include "support/datafiles.h"
#include "support/fixture.h"
#include "support/matrix_module.h"

using namespace qor;
using qor_test::data_file_bytes;
using qor_test::fixture_text;
using qor_test::read_file;
using qor_test::screen_row;
using qor_test::screens_at_waits;
using qor_test::script_keys;
using qor_test::script_left;
using qor_test::write_data_file;

namespace {

// Room for every section of a file of up to 100 variables of 8 bytes.
constexpr int32_t kRoom[kSectionBuffers + 1] = {0, 20, 80, 800, 200, 800, 800, 400, 404, 512};
// Buffers are filled with this before a call, so a byte that still holds 0xAA afterwards was not
// written by the reader; several tests rely on it to show that a section was skipped.
constexpr uint8_t kUntouched = 0xAA;

// Owns the memory that the section table b points into. Sections count from 1, so element 0 stays
// empty. A copy would get its own vectors while its b still pointed into the original's, so pass
// it by reference and keep it alive as long as anything uses b.
struct file_buffers {
  std::vector<uint8_t> bytes[kSectionBuffers + 1];
  section_buffers b{};
  file_buffers() {
    for (int k = 1; k <= kSectionBuffers; ++k) {
      bytes[k].assign(static_cast<size_t>(kRoom[k]), kUntouched);
      b.data[k] = bytes[k].data();
      // The capacity is the room the opening and writing routines are told about. It is separate
      // from the vector's size, and a test lowers it to provoke a failure without shrinking the
      // memory.
      b.capacity[k] = kRoom[k];
    }
  }
  // The count is explicit because the texts in a section are blank-padded fields that run into one
  // another, with no terminator to stop at.
  std::string text(int k, size_t from, size_t count) const {
    return std::string(reinterpret_cast<const char*>(bytes[k].data()) + from, count);
  }
};

// What one opening gives back. The starting values -1 and -7 are results no test expects, so an
// output the routine forgot to set fails the comparison rather than passing by luck.
struct opened {
  int result = -1;
  int32_t cases = -7;
  int16_t n = -7, name_length = -7, sections = 0;
  section_size_table sizes{};
  file_buffers buffers;
};

// A 40-character blank-padded name field.
std::string name_field(const std::string& name) {
  std::string field = name;
  // Pads with blanks, and would cut a name longer than the field.
  field.resize(41, ' ');
  return field;
}

// Builds the number from its little-endian bytes rather than casting the pointer, so neither the
// alignment of the offset nor the byte order of the machine matters.
float real4(const std::string& bytes, size_t at) {
  return std::bit_cast<float>(get_le32u(reinterpret_cast<const uint8_t*>(bytes.data()) + at));
}
// For the special values, which are compared by their exact bit pattern and not as numbers.
uint32_t bits4(const std::string& bytes, size_t at) {
  return get_le32u(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
}
double real8(const std::string& bytes, size_t at) {
  auto p = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
  // The low word comes first in the file. The high word is widened before the shift, since
  // shifting a 32-bit value by 32 is undefined.
  uint64_t u = uint64_t{get_le32u(p)} | uint64_t{get_le32u(p + 4)} << 32;
  return std::bit_cast<double>(u);
}
// The pointer stays good only while the string lives unchanged.
const uint8_t* at(const std::string& bytes, int64_t offset) {
  return reinterpret_cast<const uint8_t*>(bytes.data()) + offset;
}

class DataFile : public qor_test::matrix_module_test {
 protected:
  void SetUp() override {
    matrix_module_test::SetUp();
    // Set after the base class's own set-up, so that this value stands whatever the base does.
    tone_factor = 1.0f;
  }

  // Opens NAME (full mode unless header_only) and keeps what came back.
  void open(opened& o, const std::string& name, int16_t type, int unit = 3, bool header_only = false,
            int16_t sections = 0, int row = 20) {
    std::string field = name_field(name);
    // Goes in as the number of sections wanted, 0 for no limit, and comes back as the number the
    // file has: a call with 5 on a file of eight sections returns 8.
    o.sections = sections;
    o.result = open_matrix_input(header_only, row, 1, unit, type, o.cases, o.n, field.c_str(), o.name_length,
                                 o.sections, o.sizes, o.buffers.b);
  }
};

// ---------------------------------------------------------------- codecs

TEST_F(DataFile, FieldsAreLittleEndianByteForByte) {
  // 70000 is 0x00011170, which gives the bytes 70 11 01 00 expected below. It does not fit in 16
  // bits, so a writer that cut the case count to a word would fail here.
  data_file_header h{{'Q', 'O', 'R', ' '}, kRawDataFile, 70000, 3, 8, 7};
  uint8_t bytes[kFileHeaderBytes];
  encode_file_header(h, bytes);
  const uint8_t expected[kFileHeaderBytes] = {'Q', 'O', 'R', ' ', 0x6C, 0xD9, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00,
                                              3,   0,   0,   0,   8,    0,    0,    0,    7,    0,    0,    0};
  // Six fields of four bytes make the 24 bytes. The encoded form is compared with literal bytes
  // before it is decoded, because a round trip alone would also pass if both directions shared the
  // same mistake.
  EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
  data_file_header back = decode_file_header(bytes);
  EXPECT_TRUE(has_data_file_magic(back));
  EXPECT_EQ(back.file_type, kRawDataFile);
  EXPECT_EQ(back.cases, 70000);
  // Readers take the low 16 bits of the variable count.
  back.variables = 0x10005;
  EXPECT_EQ(header_variables(back), 5);

  // All ones in the value bits and -1 in the offset: the first must come back unsigned and the
  // second with its sign.
  text_value_entry e{0xFFFFFFFFu, {'m', 'a', 'l', 'e', ' ', ' ', ' ', ' '}, -1};
  uint8_t entry[kTextValueEntryBytes];
  encode_text_value(e, entry);
  text_value_entry e2 = decode_text_value(entry);
  EXPECT_EQ(e2.value_bits, 0xFFFFFFFFu);
  EXPECT_EQ(std::string(e2.label, 8), "male    ");
  EXPECT_EQ(e2.long_text_offset, -1);

  // A long label cut short by the end of its area keeps blanks after it.
  const uint8_t label[] = {7, 0, 10, 'A', 'b', 'c'};
  long_label_entry l{};
  // Six bytes are available: two for the variable, one for the length and three of text. The
  // length stays at the declared 10, so it does not tell how many characters were really there.
  ASSERT_TRUE(decode_long_label(label, 6, l));
  EXPECT_EQ(l.variable, 7);
  EXPECT_EQ(l.length, 10);
  EXPECT_EQ(std::string(l.text, 40), "Abc" + std::string(37, ' '));
  // Two bytes do not hold the three-byte head, so there is no entry to decode and the result is
  // false.
  EXPECT_FALSE(decode_long_label(label, 2, l));

  // Per-variable words past the end of their section are 0.
  const uint8_t counts[] = {2, 0, 5, 0};
  // Variable 2 has bytes 2 and 3, which hold 5. Variable 3 would need bytes 4 and 5, past the size
  // of 4; with a size of 3 even variable 2's word is cut in half and counts as absent.
  EXPECT_EQ(label_count_of(counts, 4, 2), 5);
  EXPECT_EQ(label_count_of(counts, 4, 3), 0);
  EXPECT_EQ(label_count_of(counts, 3, 2), 0);
  // With a size of 0 the bounds check must come before any access, so a null section is
  // acceptable.
  EXPECT_EQ(label_offset_of(nullptr, 0, 1), 0);
}

// ---------------------------------------------------------------- the layout arithmetic

TEST_F(DataFile, MatrixSectionsAndFirstCaseOffset) {
  // The header's 24 bytes, six size words and the sections come to 136 + 16n, rounded up to a
  // multiple of 512. n = 23 gives 504 and still fits in the first 512; n = 24 gives 520 and moves
  // the first case to 1024. These two rows guard the rounding.
  struct {
    int16_t n;
    int32_t first_case;
  } cases[] = {{1, 512}, {23, 512}, {24, 1024}, {100, 2048}};
  for (const auto& c : cases) {
    // A fresh table for each row, so that sizes left from the row before cannot satisfy the
    // checks.
    section_size_table sizes{};
    int16_t count = 0;
    build_section_table(kMatrixFile, c.n, 4, count, sizes);
    EXPECT_EQ(count, 6);
    const int16_t expected[] = {0, 20, 80, static_cast<int16_t>(8 * c.n), static_cast<int16_t>(2 * c.n),
                                static_cast<int16_t>(2 * c.n), static_cast<int16_t>(4 * c.n)};
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(sizes.size[k], expected[k]) << "n " << c.n << " section " << k;
    EXPECT_EQ(first_case_offset(sizes, count), c.first_case) << c.n;
  }
  section_size_table sizes{};
  // A selection file has two sections, whatever its number of variables.
  int16_t count = 0;
  build_section_table(kSelectionFile, 5, 4, count, sizes);
  EXPECT_EQ(count, 2);
  count = 9;
  build_section_table(kTransformFile, 5, 4, count, sizes);
  EXPECT_EQ(count, 9);  // any other type leaves the count alone
}

// For raw data the layout is not passed around but kept in the shared data_file_layout.
// put_file_info derives the offsets there from the area sizes, and build_section_table then reads
// the same state, so the two must be called in this order.
TEST_F(DataFile, RawLayoutFollowsTheAreas) {
  struct {
    int32_t a, b, c, d;
    int16_t w;
    int16_t section6, sections_end;
    int32_t first_case;
    int16_t count;
  } cases[] = {
      // S = 5, 4-byte values: section 6 would start at 134 + 14n.
      {0, 0, 0, 0, 4, 134 + 14 * 3, 134 + 14 * 3, 512, 5},
      // The areas end exactly on 1024: F is that end.
      {1024 - 176, 0, 0, 0, 4, 176, 176, 1024, 5},
      {1024 - 176 + 1, 0, 0, 0, 4, 176, 176, 1536, 5},
      // Value labels: sections 6 and 7 and two more size words.
      {10, 28, 0, 0, 4, 176 + 4, 176 + 22, 512, 7},
      // Value labels and long texts: section 8 too.
      {10, 28, 90, 6, 8, 188 + 6, 188 + 22 + 18, 512, 8},
      // Long texts without value labels are no area C: S stays 5.
      {0, 0, 90, 0, 4, 176, 176, 512, 5},
  };
  // With n = 3 and 4-byte values: 24 for the header, 10 for five size words, 100 for sections 1
  // and 2 and 14 * 3 for the rest make 176. Value labels add two size words and sections of 2n and
  // 4n bytes: 180 + 6 + 12 = 198. Long texts add one more word and a section of 4n + 4 bytes.
  for (const auto& c : cases) {
    reset_data_file_layout();
    // Must be set before put_file_info, which has no argument for the width but needs it to place
    // section 6: section 5 takes this many bytes for each variable.
    data_file_layout.bytes_per_value = c.w;
    uint8_t info[kFileInfoBytes];
    encode_file_info({c.a, c.b, c.c, c.d, 0, 0}, info);
    put_file_info(info, 3);
    EXPECT_EQ(data_file_layout.section6_offset, c.section6) << c.a << " " << c.b << " " << c.c;
    EXPECT_EQ(data_file_layout.sections_end, c.sections_end) << c.a << " " << c.b << " " << c.c;
    // The areas follow the sections without gaps, A then B then C, and the first case comes at the
    // next multiple of 512 after them. An area of 848 bytes after 176 ends on 1024 exactly; one
    // byte more moves the cases to 1536.
    EXPECT_EQ(data_file_layout.area_b_start, c.sections_end + c.a);
    EXPECT_EQ(data_file_layout.area_c_start, c.sections_end + c.a + c.b);
    EXPECT_EQ(data_file_layout.first_case, c.first_case) << c.a << " " << c.b << " " << c.c;
    EXPECT_EQ(data_file_layout.case_labels_present, c.d > 0);
    EXPECT_EQ(data_file_layout.values8, c.w == 8);
    section_size_table sizes{};
    int16_t count = 0;
    build_section_table(kRawDataFile, 3, c.w, count, sizes);
    EXPECT_EQ(count, c.count);
    // The size table the writer builds agrees with the layout's offsets.
    int32_t end = kFileHeaderBytes + 2 * count;
    // Adds up the header, the size words and each section. Writer and reader reach this end by
    // separate routes, and a file is readable only if both agree.
    for (int k = 1; k <= count; ++k) end += sizes.size[k];
    EXPECT_EQ(end, data_file_layout.sections_end);
  }
}

TEST_F(DataFile, FileInfoGoesBothWays) {
  uint8_t info[kFileInfoBytes];
  // A fill that is neither 0 nor a value set below, so that bytes get_file_info leaves alone can
  // be told from bytes it cleared.
  std::memset(info, 0x55, sizeof info);
  data_file_layout.area_a_size = -2;
  data_file_layout.area_b_size = 1000;
  data_file_layout.area_c_size = 70000;
  data_file_layout.label_bytes = 6;
  get_file_info(4, info);
  file_info_block back = decode_file_info(info);
  EXPECT_EQ(back.area_a, -2);  // widened with its sign
  EXPECT_EQ(back.area_b, 1000);
  EXPECT_EQ(back.area_c, 70000);
  EXPECT_EQ(back.label_bytes, 6);
  EXPECT_EQ(info[16], 0x55);  // bytes 16..19 untouched
  EXPECT_EQ(info[19], 0x55);

  uint8_t section4[8];
  // Clears the whole 20-byte block, including bytes 16 to 19 that get_file_info leaves alone, and
  // fills section 4 with a two-byte pair for each variable. Whatever is to stand in the block must
  // therefore be put in after this call.
  init_matrix_sections(4, section4, info);
  EXPECT_EQ(std::vector<uint8_t>(info, info + 20), std::vector<uint8_t>(20, 0));
  EXPECT_EQ(std::vector<uint8_t>(section4, section4 + 8), (std::vector<uint8_t>{6, 3, 6, 3, 6, 3, 6, 3}));
}

// ---------------------------------------------------------------- reading each kind

TEST_F(DataFile, RawDataWithoutLabels) {
  write_data_file("PLAIN.QOR", fixture_text("raw_plain"));
  // The raw bytes are read separately, so that positions computed by the program can be checked
  // against what really lies there in the file.
  std::string bytes = read_file("PLAIN.QOR");
  opened o;
  open(o, "PLAIN.QOR", kRawDataFile);
  ASSERT_EQ(o.result, 0);
  EXPECT_EQ(o.cases, 4);
  EXPECT_EQ(o.n, 3);
  EXPECT_EQ(o.sections, 5);
  EXPECT_EQ(o.name_length, 7);
  const int16_t sizes[] = {0, 20, 80, 24, 6, 12};
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(o.sizes.size[k], sizes[k]);
  // Entries past the file's section count stay 0.
  EXPECT_EQ(o.sizes.size[6], 0);
  EXPECT_EQ(o.buffers.text(2, 0, 23), "Survey of three gardens");
  EXPECT_EQ(o.buffers.text(3, 0, 24), "HEIGHT  WIDTH      YIELD");
  EXPECT_EQ(o.buffers.bytes[3][24], kUntouched);  // exactly its size

  // The unit is at the first case, which the layout places where the
  // fixture writer put it.
  EXPECT_EQ(data_file_layout.first_case, 512);
  EXPECT_EQ(unit_table.position[3], 512);
  EXPECT_EQ(unit_table.first_case_offset[3], 512);
  EXPECT_FALSE(data_file_layout.area_a_present);
  EXPECT_FALSE(data_file_layout.area_b_present);
  EXPECT_NE(unit_table.handle[3], -1);
  // Three values of 4 bytes and no case label. The cases therefore start at 512, 524, 536 and 548,
  // and variable v of a case lies 4 * (v - 1) bytes into it.
  EXPECT_EQ(case_record_length(3), 12);
  EXPECT_FLOAT_EQ(real4(bytes, static_cast<size_t>(case_position(3, 1))), 1.5f);
  EXPECT_FLOAT_EQ(real4(bytes, static_cast<size_t>(case_position(3, 2))), 2.25f);
  // Special values are compared by their bits, since what number they spell is of no concern here.
  EXPECT_EQ(bits4(bytes, static_cast<size_t>(case_position(3, 2) + 4)), make_special4(1));
  EXPECT_EQ(bits4(bytes, static_cast<size_t>(case_position(3, 3) + 8)), make_special4(7));
  EXPECT_FLOAT_EQ(real4(bytes, static_cast<size_t>(case_position(3, 4) + 8)), 12.5f);
  // The last case, 548 + 12 = 560, ends exactly at the end of the file, which catches both a wrong
  // record length and a wrong first-case offset.
  EXPECT_EQ(case_position(3, 4) + 12, static_cast<int64_t>(bytes.size()));

  // The names are the F10 picker's.
  EXPECT_EQ(hot_key_context.variable_names, reinterpret_cast<const char*>(o.buffers.bytes[3].data()));
  EXPECT_EQ(hot_key_context.fkey_table[9] & 1, 1);
  EXPECT_EQ(script_left(), 0u);
}

TEST_F(DataFile, RawDataWithLongLabelsAndValueLabels) {
  write_data_file("LABELS.QOR", fixture_text("raw_labels"));
  std::string bytes = read_file("LABELS.QOR");
  opened o;
  open(o, "LABELS.QOR", kRawDataFile);
  ASSERT_EQ(o.result, 0);
  EXPECT_EQ(o.sections, 7);
  EXPECT_TRUE(data_file_layout.area_a_present);
  EXPECT_TRUE(data_file_layout.area_b_present);
  EXPECT_FALSE(data_file_layout.area_c_present);

  // Area A from the end of the sections: the variable list's scan.
  std::vector<std::string> found(4);
  // Entries differ in length, so the area can only be walked from its start, one head and text at
  // a time. The loop stops once no whole head fits in what is left.
  for (int32_t offset = 0; offset + kLongLabelHeadBytes <= data_file_layout.area_a_size;) {
    long_label_entry e{};
    int64_t where = data_file_layout.sections_end + offset;
    // The bytes left in the file are passed as the limit, so the decoder cannot run past the end
    // of the string.
    ASSERT_TRUE(decode_long_label(at(bytes, where), static_cast<int>(bytes.size() - where), e));
    // The variable number comes from the file and indexes the vector two lines on, so a bad one
    // has to end the test here.
    ASSERT_GE(e.variable, 1);
    ASSERT_LE(e.variable, 3);
    found[e.variable] = std::string(e.text, e.length);
    // The 21 characters of the first label with its three-byte head move the offset on by 24.
    offset += kLongLabelHeadBytes + e.length;
  }
  EXPECT_EQ(found[1], "Sex of the respondent");
  // A variable without a long label has no entry in area A, so its slot keeps the empty string.
  EXPECT_EQ(found[2], "");
  EXPECT_EQ(found[3], "Region of residence, as reported in 1990");

  // Area B through sections 6 and 7.
  const uint8_t* s6 = o.buffers.bytes[6].data();
  const uint8_t* s7 = o.buffers.bytes[7].data();
  EXPECT_EQ(label_count_of(s6, o.sizes.size[6], 1), 2);
  EXPECT_EQ(label_count_of(s6, o.sizes.size[6], 2), 0);
  EXPECT_EQ(label_count_of(s6, o.sizes.size[6], 3), 3);
  // The section 7 offset counts from the start of area B; value_labels_position adds that start.
  // The entries of one variable lie next to each other, so its third begins two entry lengths
  // further on.
  int64_t region = value_labels_position(label_offset_of(s7, o.sizes.size[7], 3));
  text_value_entry east = decode_text_value(at(bytes, region + 2 * kTextValueEntryBytes));
  EXPECT_EQ(std::string(east.label, 8), "EAST    ");
  EXPECT_EQ(std::bit_cast<float>(east.value_bits), 3.0f);
  // A negative offset marks an entry without a long text; this file has no area C at all.
  EXPECT_LT(east.long_text_offset, 0);
  // The 14 steps over variable 1's first entry to its second.
  text_value_entry female = decode_text_value(at(bytes, value_labels_position(label_offset_of(s7, 28, 1)) + 14));
  EXPECT_EQ(std::string(female.label, 8), "female  ");
  // The cases start where the layout says.
  EXPECT_FLOAT_EQ(real4(bytes, static_cast<size_t>(case_position(3, 2) + 4)), 51.0f);
}

TEST_F(DataFile, RawDataWithEightByteValuesCaseLabelsAndLongTexts) {
  write_data_file("LONG.QOR", fixture_text("raw_long_texts"));
  std::string bytes = read_file("LONG.QOR");
  opened o;
  open(o, "LONG.QOR", kRawDataFile, 2);
  ASSERT_EQ(o.result, 0);
  EXPECT_EQ(o.sections, 8);
  // Section 8 holds one 4-byte word more than there are variables: 4 * 2 + 4 = 12.
  EXPECT_EQ(o.sizes.size[8], 12);
  EXPECT_TRUE(data_file_layout.values8);
  EXPECT_TRUE(data_file_layout.case_labels_present);
  EXPECT_TRUE(data_file_layout.area_c_present);
  EXPECT_EQ(data_file_layout.bytes_per_value, 8);
  EXPECT_EQ(unit_table.first_case_offset[2], data_file_layout.first_case);
  // Each record starts with the 6-character case label, followed by two values of 8 bytes.
  // Variable 2 therefore lies 6 + 8 bytes into its case.
  EXPECT_EQ(case_record_length(2), 6 + 16);

  EXPECT_EQ(bytes.substr(static_cast<size_t>(case_position(2, 3)), 6), "CARLA ");
  EXPECT_EQ(real8(bytes, static_cast<size_t>(case_position(2, 2) + 6 + 8)), 9.0);
  // Both sides are turned back into bits, so the check does not depend on how the special value
  // compares as a double.
  EXPECT_EQ(std::bit_cast<uint64_t>(real8(bytes, static_cast<size_t>(case_position(2, 3) + 6))),
            std::bit_cast<uint64_t>(make_special8(1)));
  // There are three cases; the position computed for a fourth is the end of the file.
  EXPECT_EQ(case_position(2, 4), static_cast<int64_t>(bytes.size()));

  // Long value texts: area C + the variable's section-8 base + the entry's offset.
  struct {
    int variable, entry;
    const char* label;
    const char* long_text;  // null: none
  } labels[] = {{1, 0, "yes     ", "Yes, without any doubt"},
                {1, 1, "no      ", nullptr},
                {2, 0, "none    ", "Not one of them"},
                {2, 1, "all     ", "All of them, every single one"}};
  const uint8_t* s7 = o.buffers.bytes[7].data();
  const uint8_t* s8 = o.buffers.bytes[8].data();
  for (const auto& l : labels) {
    // The sum is made in 64 bits, like the file positions it is added to.
    int64_t where = value_labels_position(label_offset_of(s7, o.sizes.size[7], l.variable)) +
                    int64_t{kTextValueEntryBytes} * l.entry;
    text_value_entry e = decode_text_value(at(bytes, where));
    EXPECT_EQ(std::string(e.label, 8), l.label);
    int32_t base = long_text_base_of(s8, o.sizes.size[8], l.variable);
    if (!l.long_text) {
      // The sign has to be tested before the offset is used: there is no position to compute for a
      // label that has no long text.
      EXPECT_LT(e.long_text_offset, 0) << l.label;
      continue;
    }
    ASSERT_GT(base, 0) << l.label;
    ASSERT_GE(e.long_text_offset, 0) << l.label;
    long_value_text t = decode_long_value_text(at(bytes, long_value_text_position(base, e.long_text_offset)));
    EXPECT_EQ(std::string(t.text, t.length), l.long_text);
    // A long text repeats the value it belongs to, which shows that the base and the offset led to
    // the right entry and not just to a readable one.
    EXPECT_EQ(t.value_bits, e.value_bits);
  }
}

TEST_F(DataFile, MatrixFile) {
  write_data_file("CORR.QOR", fixture_text("matrix"));
  std::string bytes = read_file("CORR.QOR");
  opened o;
  open(o, "CORR.QOR", kMatrixFile, 5);
  ASSERT_EQ(o.result, 0);
  EXPECT_EQ(o.cases, 50);
  EXPECT_EQ(o.n, 3);
  EXPECT_EQ(o.sections, 6);
  // 136 + 16 * 3 = 184, rounded up to 512. The body starts here.
  EXPECT_EQ(unit_table.position[5], 512);
  EXPECT_EQ(get_le16(o.buffers.bytes[1].data() + 18), 1);  // standard-mode correlations
  EXPECT_EQ(o.buffers.text(3, 0, 24), "X       Y       Z       ");
  // Section 5 numbers the variables from 1, one word for each.
  for (int v = 1; v <= 3; ++v) EXPECT_EQ(get_le16(o.buffers.bytes[5].data() + 2 * (v - 1)), v);
  EXPECT_FLOAT_EQ(std::bit_cast<float>(get_le32u(o.buffers.bytes[6].data() + 4)), 20.5f);
  // The body: the diagonal places hold the standard deviations.
  const float sd[] = {0, 1.25f, 2.0f, 3.5f};
  // The body is the lower triangle row by row, with places counted from 1. The diagonals of a 3 by
  // 3 matrix are at places 1, 3 and 6, so 1 is subtracted before scaling by 4 bytes.
  for (int l = 1; l <= 3; ++l)
    EXPECT_FLOAT_EQ(real4(bytes, 512 + 4 * static_cast<size_t>(matrix_diagonal_place(l) - 1)), sd[l]);
  EXPECT_FLOAT_EQ(real4(bytes, 512 + 4 * 3), -0.25f);  // r(3,1)
  // Three variables give six stored values: 512 + 24 = 536 bytes.
  EXPECT_EQ(bytes.size(), 512u + 4u * static_cast<size_t>(matrix_body_values(3)));
  // A matrix file does not describe the open data file.
  EXPECT_EQ(hot_key_context.variable_names, nullptr);
  EXPECT_EQ(unit_table.first_case_offset[5], 0);
}

TEST_F(DataFile, HeaderOnlyReadsSectionsOneAndTwo) {
  write_data_file("CORR.QOR", fixture_text("matrix"));
  opened o;
  open(o, "CORR.QOR", kMatrixFile, 5, true);
  ASSERT_EQ(o.result, 0);
  EXPECT_EQ(o.sections, 6);  // 0 on entry becomes S
  EXPECT_EQ(o.buffers.text(2, 0, 12), "Correlations");
  // Header-only mode stops before the names, so a caller must not use sections from 3 on.
  EXPECT_EQ(o.buffers.bytes[3][0], kUntouched);
  // The header, six size words and the 100 bytes of sections 1 and 2. The unit is not moved on to
  // the first case as in full mode, so a caller who goes on reading meets section 3.
  EXPECT_EQ(unit_table.position[5], 24 + 12 + 100);  // after section 2, unit open
  EXPECT_NE(unit_table.handle[5], -1);

  // A stored width of 0, 2 or 4 is 4, and 8 is 8, in header-only mode too.
  for (int stored : {0, 2, 4, 8}) {
    write_data_file("W.QOR", fixture_text("matrix") + "set bytes " + std::to_string(stored) + "\n");
    // A value the reader would not choose, so that the width checked below must come from this
    // opening and not from the one before.
    data_file_layout.bytes_per_value = 99;
    opened w;
    open(w, "W.QOR", kMatrixFile, 5, true);
    EXPECT_EQ(w.result, 0);
    EXPECT_EQ(data_file_layout.bytes_per_value, stored == 8 ? 8 : 4) << stored;
  }
}

TEST_F(DataFile, TwoSectionFiles) {
  // Without variables a file is empty whatever it holds ...
  write_data_file("SEL.QOR", fixture_text("select"));
  // The empty-file message waits twice, once for itself and once for the prompt.
  script_keys("\r\r");
  opened o;
  // The emptiness test applies in header-only mode as well.
  open(o, "SEL.QOR", kSelectionFile, 4, true);
  EXPECT_EQ(o.result, 2);
  EXPECT_EQ(screens_at_waits().front()[24].substr(0, 12), " Empty file ");
  // ... and with them its kind of 3 or more makes it acceptable.
  write_data_file("SEL.QOR", fixture_text("select") + "matrixkind 3\nset variables 4\n");
  opened full;
  open(full, "SEL.QOR", kSelectionFile, 4);
  ASSERT_EQ(full.result, 0);
  EXPECT_EQ(full.sections, 2);
  EXPECT_EQ(full.buffers.text(2, 0, 18), "Cases of the north");
  // With two sections the end is 24 + 4 + 100 = 128, and the unit still goes to 512.
  EXPECT_EQ(unit_table.position[4], 512);
  EXPECT_EQ(unit_table.first_case_offset[4], 0);
}

TEST_F(DataFile, FewerSectionsWantedThanTheFileHas) {
  write_data_file("LONG.QOR", fixture_text("raw_long_texts"));
  opened o;
  open(o, "LONG.QOR", kRawDataFile, 3, false, 5);
  ASSERT_EQ(o.result, 0);
  EXPECT_EQ(o.sections, 8);
  // Sections past the wanted five are not loaded, so callers may leave those buffers unused; the
  // count and the size table still describe the whole file.
  for (int k = 6; k <= 8; ++k) EXPECT_EQ(o.buffers.bytes[k][0], kUntouched) << k;
  EXPECT_NE(o.buffers.bytes[5][0], kUntouched);
  EXPECT_EQ(o.sizes.size[8], 12);

  // For a matrix the first case still counts every section.
  write_data_file("BIG.QOR", "kind matrix\nvars 24 V\n");
  opened m;
  open(m, "BIG.QOR", kMatrixFile, 5, false, 3);
  ASSERT_EQ(m.result, 0);
  EXPECT_EQ(m.buffers.bytes[4][0], kUntouched);
  // With 24 variables the six sections end at 520, so the body is at 1024. Had only the three
  // sections read been counted, the sum would be 328 and the position a wrong 512.
  EXPECT_EQ(unit_table.position[5], 1024);
}

TEST_F(DataFile, AnAbsentSectionIsNotReadAndItsBufferIsLeftAlone) {
  write_data_file("PLAIN.QOR", fixture_text("raw_plain") + "set size 4 0\n");
  opened o;
  open(o, "PLAIN.QOR", kRawDataFile);
  ASSERT_EQ(o.result, 0);
  EXPECT_EQ(o.buffers.bytes[4][0], kUntouched);
  // A negative size counts as absent too; it must not be taken as a length.
  write_data_file("PLAIN.QOR", fixture_text("raw_plain") + "set size 4 -6\n");
  opened negative;
  open(negative, "PLAIN.QOR", kRawDataFile);
  // The opening still succeeds: a missing section is not an error in itself.
  ASSERT_EQ(negative.result, 0);
  EXPECT_EQ(negative.buffers.bytes[4][0], kUntouched);
}

// ---------------------------------------------------------------- emptiness

TEST_F(DataFile, EmptyFiles) {
  struct {
    const char* description;
    int16_t type;
    bool accepted;
  } cases[] = {
      {"kind raw\nvar A\n", kRawDataFile, false},                             // no cases
      {"kind raw\nvar A\nmatrixkind 3\n", kRawDataFile, true},                // kind 3
      {"kind raw\nvar A\nmatrixkind 2\n", kRawDataFile, false},               // kind 2
      {"kind matrix\nvar A\nrow 1\n", kMatrixFile, true},                     // matrix: 0 cases
      {"kind raw\ncase 1\ncase 2\n", kRawDataFile, false},                    // cases, no variables
      {"kind raw\nvar A\ncase 1\nset cases -3\n", kRawDataFile, false},       // negative count
      {"kind raw\nvar A\ncase 1\nset variables 65536\n", kRawDataFile, false},  // low 16 bits 0
  };
  // Raw data needs at least one case, unless its kind is 3 or more; a matrix may have no cases. No
  // kind makes up for a missing variable in these rows, and 65536 variables count as none because
  // only the low 16 bits are read.
  for (const auto& c : cases) {
    write_data_file("E.QOR", c.description);
    script_keys("\r\r");
    opened o;
    open(o, "E.QOR", c.type);
    EXPECT_EQ(o.result, c.accepted ? 0 : 2) << c.description;
    // An accepted file shows no message, so the scripted keys remain unread and there are no
    // screens to check.
    if (c.accepted) continue;
    ASSERT_EQ(screens_at_waits().size(), 2u) << c.description;
    EXPECT_EQ(screens_at_waits()[0][24].substr(0, 12), " Empty file ");
    EXPECT_EQ(screens_at_waits()[1][24].substr(0, 25), "press any key to continue");
    // A refusal closes the unit itself, so the caller has nothing to close.
    EXPECT_EQ(unit_table.handle[3], -1);
  }
}

// ---------------------------------------------------------------- refusals

TEST_F(DataFile, EveryRefusalText) {
  struct {
    const char* description;  // null: no such file
    int16_t asked;
    const char* reason;
  } cases[] = {
      {nullptr, kRawDataFile, "was not found on specified disk."},
      {"kind matrix\nvar A\n", kRawDataFile, "is not a RAW data file; it is a   M A T R I X   file."},
      {"kind raw\nvar A\ncase 1\n", kMatrixFile, "is not a M A T R I X  file; it is a   RAW data  file."},
      {"kind select\n", kTransformFile, "is not a TRANS/RECOD. file; it is a   SELECT cond.  file."},
      {"kind raw\nset magic \"QOR!\"\n", kRawDataFile, "is not a RAW data file; it is not a standard QOR  file."},
      {"kind raw\nset type -1234\n", kRawDataFile, "is not a RAW data file; it is not a standard QOR  file."},
      {"kind raw\nset type -9876\n", -1, "it is a   RAW data  file."},
      {"kind raw\nset magic \"XYZW\"\n", 7, "it is not a standard QOR  file."},
      {"kind raw\nvars 101 V\ncase 1\n", kRawDataFile, " has too many variables; max. for matrices is 100. "},
      {"kind matrix\nvars 101 V\n", kMatrixFile, " has too many variables; max. for matrices is 100. "},
  };
  // The reason is put together from the type asked for and the type found. Types without a name,
  // such as -1 and 7, have no first half, and the text then starts with what the file is.
  for (const auto& c : cases) {
    // A null description needs the name to be free, whatever file stood there before.
    if (c.description) write_data_file("ABC.QOR", c.description);
    else file_delete("ABC.QOR");
    // The tone counter only grows, so the test compares with its value before the call.
    long tones = plat::tone_count();
    script_keys("\r");
    opened o;
    open(o, "ABC.QOR", c.asked, 3, false, 0, 20);
    EXPECT_EQ(o.result, 2) << c.reason;
    ASSERT_EQ(screens_at_waits().size(), 1u) << c.reason;
    const auto& rows = screens_at_waits()[0];
    // Rows of the saved screens count from 0, so index 19 is screen row 20, the row passed in. The
    // reason goes on the row below it.
    EXPECT_EQ(rows[19].substr(0, 12), "File ABC.QOR") << c.reason;
    EXPECT_EQ(rows[19].substr(12, 2), "  ");
    std::string reason = c.reason;
    EXPECT_EQ(rows[20].substr(0, reason.size()), reason);
    EXPECT_EQ(rows[24].substr(0, 25), "press any key to continue");
    EXPECT_EQ(plat::tone_count(), tones + 5) << c.reason;  // one beep
    // Afterwards: the unit closed, the screen cleared from the row down.
    EXPECT_EQ(unit_table.handle[3], -1);
    // The error left by a failed opening is cleared as well, so that it cannot be taken for the
    // result of a later operation.
    EXPECT_EQ(last_dos_error, 0);
    EXPECT_EQ(screen_row(20), std::string(80, ' '));
    EXPECT_EQ(screen_row(21), std::string(80, ' '));
    EXPECT_EQ(screen_row(25), std::string(80, ' '));
  }
}

// The refusal is placed by the row the caller gives, and the last rows of the screen leave less
// room: rows 24 and 25 each change what is shown or waited for.
TEST_F(DataFile, RefusalPlaceNameAndWait) {
  // The name in reversed colours, name_length + 2 characters of it; a short
  // name shows three.
  struct {
    const char* name;
    int16_t name_length;
    const char* shown;
  } names[] = {{"AB", 1, "AB "}, {"A", 1, "A  "}, {"GARDENS.QOR", 9, "GARDENS.QOR"}};
  for (const auto& n : names) {
    script_keys("\r");
    opened o;
    open(o, n.name, kRawDataFile, 3, false, 0, 10);
    // The length returned is the name's length less 2, and 1 for the short names: GARDENS.QOR has
    // 11 characters and gives 9.
    EXPECT_EQ(o.name_length, n.name_length);
    const auto& rows = screens_at_waits()[0];
    // The name follows the five characters of "File ". Reading one character beyond the name shown
    // checks the blank after it: for GARDENS.QOR that is 9 + 3 = 12 characters.
    EXPECT_EQ(rows[9].substr(5, static_cast<size_t>(n.name_length + 3)), std::string(n.shown) + " ");
  }
  EXPECT_EQ(qor_test::cell_attr(10, 6), colour_table[slot_normal]);  // cleared afterwards

  // Row 24 waits at row 25, column 67; a lower row waits for nothing.
  script_keys("\r");
  opened o24;
  open(o24, "NONE.QOR", kRawDataFile, 3, false, 0, 24);
  ASSERT_EQ(screens_at_waits().size(), 1u);
  EXPECT_EQ(screens_at_waits()[0][24].substr(66, 13), "press any key");
  // The file name stays on row 24 and the prompt shares row 25, far enough right to leave space
  // for the reason.
  EXPECT_EQ(screens_at_waits()[0][23].substr(0, 13), "File NONE.QOR");
  EXPECT_EQ(screen_row(24), std::string(80, ' '));

  // No keys are supplied, because nothing may be waited for; the result is still a refusal.
  script_keys("");
  opened o25;
  open(o25, "NONE.QOR", kRawDataFile, 3, false, 0, 25);
  EXPECT_EQ(o25.result, 2);
  EXPECT_TRUE(screens_at_waits().empty());
}

// Two ways of failing are kept apart. Values that contradict each other or exceed a buffer are
// refused with the not-standard text, while a file that ends too early is reported by the read
// that hit the end. Either way the result is 2 and the unit is closed.
TEST_F(DataFile, DamagedFilesAreRefused) {
  const std::string plain = fixture_text("raw_plain");
  const std::string not_standard = "is not a RAW data file; it is not a standard QOR  file.";
  struct {
    std::string damage;
    const char* reason;  // null: a read error, reported by the read itself
  } cases[] = {
      {"cut 10\n", nullptr},                      // inside the header
      {"cut 30\n", nullptr},                      // inside the size table
      {"cut 100\n", nullptr},                     // inside the sections
      {"set size 5 700\n", nullptr},              // a section past the end of the file
      {"set size 3 30000\n", not_standard.c_str()},  // a section larger than its buffer
      {"set sections 1000\n", not_standard.c_str()},
      {"set sections -2\n", not_standard.c_str()},
      {"set bytes 6\n", not_standard.c_str()},
      {"set bytes 1000000\n", not_standard.c_str()},
      {"set type 0\n", not_standard.c_str()},
      {"set magic \"qor \"\n", not_standard.c_str()},
      {"set info 2 -5\n", not_standard.c_str()},      // a negative area size
      {"set info 3 2147483000\n", not_standard.c_str()},  // a first case past 32-bit offsets
      {"set info 4 -1\n", not_standard.c_str()},
      {"set size 1 12\n", not_standard.c_str()},      // no full file-info block
  };
  for (const auto& c : cases) {
    write_data_file("BAD.QOR", plain + c.damage);
    // Enough keys for either route: a refusal takes one and a read error two.
    script_keys("\r\r");
    opened o;
    open(o, "BAD.QOR", kRawDataFile);
    EXPECT_EQ(o.result, 2) << c.damage;
    EXPECT_EQ(unit_table.handle[3], -1) << c.damage;
    const auto& waits = screens_at_waits();
    if (c.reason) {
      ASSERT_EQ(waits.size(), 1u) << c.damage;
      EXPECT_EQ(waits[0][20].substr(0, std::strlen(c.reason)), c.reason) << c.damage;
    } else {
      ASSERT_EQ(waits.size(), 2u) << c.damage;
      EXPECT_EQ(waits[0][24].substr(0, 21), " Internal read error ") << c.damage;
      EXPECT_EQ(waits[1][24].substr(0, 25), "press any key to continue") << c.damage;
    }
  }
  // A file cut inside its cases opens: the case reader meets the end.
  write_data_file("CUT.QOR", plain + "cut -5\n");
  opened o;
  open(o, "CUT.QOR", kRawDataFile);
  EXPECT_EQ(o.result, 0);
}

// ---------------------------------------------------------------- writing

TEST_F(DataFile, WrittenMatrixIsTheFixtureWritersFile) {
  const int16_t n = 3;
  file_buffers s;
  // Comes first because it clears section 1; run after the next line it would wipe out the
  // correlation mark.
  init_matrix_sections(n, s.b.data[4], s.b.data[1]);
  s.b.data[1][18] = 1;  // correlations
  std::string header = "Correlations of three measures";
  header.resize(80, ' ');
  std::memcpy(s.b.data[2], header.data(), 80);
  std::memcpy(s.b.data[3], "X       Y       Z       ", 24);
  const float means[] = {10, 20.5f, -3};
  for (int v = 0; v < n; ++v) {
    // Variables are numbered from 1, hence v + 1, while the buffer is addressed from 0.
    put_le16(s.b.data[5] + 2 * v, v + 1);
    put_le32(s.b.data[6] + 4 * v, std::bit_cast<uint32_t>(means[v]));
  }
  section_size_table sizes{};
  int16_t count = 0, status = 0;
  std::string name = name_field("OUT.QOR");
  ASSERT_EQ(write_file_header(5, kMatrixFile, 50, n, name.c_str(), name.c_str(), 0, 4, count, sizes, s.b, status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, 6);
  // The writer pads up to the first case, so the body can be written straight on without moving
  // the unit.
  EXPECT_EQ(unit_table.position[5], 512);
  // The lower triangle by rows, standard deviations on the diagonal: 1.25, then 0.5 and 2, then
  // -0.25, 0.75 and 3.5.
  const float body[] = {1.25f, 0.5f, 2, -0.25f, 0.75f, 3.5f};
  uint8_t body_bytes[sizeof body];
  for (size_t i = 0; i < 6; ++i) put_le32(body_bytes + 4 * i, std::bit_cast<uint32_t>(body[i]));
  // unit_write_block takes no length; it uses this shared count, which has to be set before the
  // call.
  unit_table.transfer_count = sizeof body_bytes;
  ASSERT_EQ(unit_write_block(5, body_bytes), 0);
  // Closed before the comparison, which reads the file by name, and so that unit 5 is free for the
  // opening below.
  unit_close(5);
  EXPECT_EQ(read_file("OUT.QOR"), data_file_bytes(fixture_text("matrix")));

  opened o;
  open(o, "OUT.QOR", kMatrixFile, 5);
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.cases, 50);
}

TEST_F(DataFile, WrittenRawDataIsTheFixtureWritersFile) {
  // The layout of the open file decides the file-info block and the sections.
  uint8_t info[kFileInfoBytes] = {};
  // As in reading, the width has to be in the layout before put_file_info computes the offsets
  // from it.
  data_file_layout.bytes_per_value = 4;
  // A block of zeros means no areas, so the file gets five sections and its first case at 512.
  put_file_info(info, 3);
  file_buffers s;
  // The layout supplies only the first 16 bytes of the file-info block. The last four come from
  // this buffer, which still holds its 0xAA fill and has to be cleared by hand.
  std::memset(s.b.data[1] + 16, 0, 4);
  std::string header = "Survey of three gardens";
  header.resize(80, ' ');
  std::memcpy(s.b.data[2], header.data(), 80);
  std::memcpy(s.b.data[3], "HEIGHT  WIDTH      YIELD", 24);
  // Section 4 is the part wanted here. The block that gets cleared is the local one, no longer
  // needed once the layout has been set from it.
  init_matrix_sections(3, s.b.data[4], info);
  std::memset(s.b.data[5], 0, 12);
  section_size_table sizes{};
  // The status is also an input: this value lets the writer replace a file of the same name.
  int16_t count = 0, status = kOverwrite;
  std::string name = name_field("RAW.QOR");
  ASSERT_EQ(write_file_header(3, kRawDataFile, 4, 3, name.c_str(), name.c_str(), 0, 4, count, sizes, s.b, status), 0);
  EXPECT_EQ(count, 5);
  // Raw data records its first-case offset for the unit, which the case routines depend on; a
  // matrix leaves it 0.
  EXPECT_EQ(unit_table.first_case_offset[3], 512);
  EXPECT_EQ(unit_table.position[3], 512);
  const float values[] = {1.5f, 2, 10, 2.25f, 0, 11, 3, 4.5f, 0, -1, 0, 12.5f};
  uint8_t cases[sizeof values];
  for (size_t i = 0; i < 12; ++i) put_le32(cases + 4 * i, std::bit_cast<uint32_t>(values[i]));
  // Elements 4 and 8 are the second variable of case 2 and the third of case 3. Their zeros above
  // only hold the place, because a special value is stored as bits and not as a float.
  put_le32(cases + 4 * 4, make_special4(1));
  put_le32(cases + 4 * 8, make_special4(7));
  unit_table.transfer_count = sizeof cases;
  ASSERT_EQ(unit_write_block(3, cases), 0);
  unit_close(3);
  EXPECT_EQ(read_file("RAW.QOR"), data_file_bytes(fixture_text("raw_plain")));
}

TEST_F(DataFile, WriterLeavesAnExistingFileAndReportsFailures) {
  file_buffers s;
  section_size_table sizes{};
  std::string name = name_field("KEEP.QOR");
  qor_test::write_file("KEEP.QOR", "old contents");
  int16_t count = 0, status = 0;
  // With status 0 on entry an existing file is kept. The result 1 and status 1 tell the caller so
  // without a message, leaving it to ask and to call again with the overwrite status.
  EXPECT_EQ(write_file_header(5, kMatrixFile, 1, 2, name.c_str(), name.c_str(), 0, 4, count, sizes, s.b, status), 1);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(read_file("KEEP.QOR"), "old contents");
  EXPECT_EQ(unit_table.handle[5], -1);
  EXPECT_TRUE(screens_at_waits().empty());  // no message

  // 999 overwrites.
  count = 0;
  status = kOverwrite;
  EXPECT_EQ(write_file_header(5, kMatrixFile, 1, 2, name.c_str(), name.c_str(), 0, 4, count, sizes, s.b, status), 0);
  unit_close(5);
  // Only the magic is checked, since the sections were never filled in for this file.
  EXPECT_EQ(read_file("KEEP.QOR").substr(0, 4), "QOR ");

  // A file that cannot be created: status 3, one beep, the message.
  struct {
    const char* name;
    int16_t buffer_room;  // of section 3
  } failures[] = {{"no/such/dir/X.QOR", 800}, {"SMALL.QOR", 8}};
  // The first name lies in a directory that does not exist. The second can be created, but section
  // 3 for two variables takes 16 bytes and its buffer claims only 8. Both end in the same status
  // and message.
  for (const auto& f : failures) {
    std::string failing = name_field(f.name);
    s.b.capacity[3] = f.buffer_room;
    long tones = plat::tone_count();
    script_keys("\r");
    count = 0;
    // Set again on each pass, because the failure before left 3 in it.
    status = kOverwrite;
    EXPECT_EQ(write_file_header(5, kMatrixFile, 1, 2, failing.c_str(), failing.c_str(), 0, 4, count, sizes, s.b,
                                status),
              1);
    EXPECT_EQ(status, 3);
    EXPECT_EQ(unit_table.handle[5], -1);
    EXPECT_EQ(plat::tone_count(), tones + 5);
    ASSERT_EQ(screens_at_waits().size(), 1u);
    EXPECT_EQ(screens_at_waits()[0][24].substr(0, 22), " Internal write error ");
  }
}

// ---------------------------------------------------------------- small routines

TEST_F(DataFile, OutputIsListingOnlyToAnOpenDiskFileOrPrinter) {
  struct {
    int16_t destination;
    int open_unit;
    bool listing;
  } cases[] = {{1, 6, false}, {2, 0, false}, {2, 6, true}, {2, 7, false}, {3, 7, true}, {3, 6, false}};
  // The destination and the open unit have to match: 2 goes with unit 6 and 3 with unit 7. Either
  // one without the other is no listing.
  for (const auto& c : cases) {
    // Forgets the unit the row before opened, which would otherwise count as open here as well.
    reset_dos_layer();
    shared_state.output_destination = c.destination;
    if (c.open_unit) {
      std::string name = name_field("LIST.TXT");
      unit_create(c.open_unit, name.c_str());
    }
    EXPECT_EQ(output_is_listing(), c.listing) << c.destination << " " << c.open_unit;
  }
}

TEST_F(DataFile, FileHeaderLine) {
  std::string name = name_field("GARDENS.QOR");
  std::string header = "Survey of three gardens";
  header.resize(79, ' ');
  // Old text under the line, to show that the whole row is rewritten and not just the part the new
  // text covers.
  put_text_at(24, 1, 5, "xxxxx");
  show_file_header(24, "RAW MTRX", name.c_str(), header.c_str());
  // The text takes 36 characters, and 44 blanks fill the row to 80.
  EXPECT_EQ(screen_row(24), "header of RAW MTRX file: GARDENS.QOR" + std::string(44, ' '));
  EXPECT_EQ(screen_row(25), header + " ");
  // Column 26 is the first character of the file name, after the 25 characters of the lead-in.
  EXPECT_EQ(qor_test::cell_attr(24, 26), colour_table[slot_active_text]);
  EXPECT_EQ(qor_test::cell_attr(25, 1), colour_table[slot_active_text]);
  // The colour is set back afterwards, so that later output is not written in the highlight.
  EXPECT_EQ(screen_state.attribute, colour_table[slot_normal]);
}

TEST_F(DataFile, TypeNamesKeepTheirWidths) {
  ASSERT_NE(type_name_of(kMatrixFile), nullptr);
  // The name is a fixed-width field whose trailing blank counts, so it is read by length.
  EXPECT_EQ(std::string(type_name_of(kMatrixFile)->name, 12), "M A T R I X ");
  EXPECT_EQ(type_name_of(kRawDataFile)->length, 8);
  // An unknown type gives null, so a caller has to test the pointer before using the name.
  EXPECT_EQ(type_name_of(-9877), nullptr);
  EXPECT_EQ(type_name_of(-9872), nullptr);
}

TEST_F(DataFile, TheFixtureToolWritesWhatTheWriterGives) {
  std::string source = std::string(QOR_SOURCE_DIR) + "/tests/fixtures/raw_long_texts.txt";
  int status = qor_test::run_qorfix(source, "TOOL.QOR");
  // -1 means that the tool could not be run, which skips the test; a tool that ran and failed
  // gives its own status and fails the check below.
  if (status == -1) GTEST_SKIP() << "qorfix not built";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file("TOOL.QOR"), data_file_bytes(fixture_text("raw_long_texts")));
  // The description declares no variables, so the label has nothing to belong to and the tool must
  // end with status 1.
  qor_test::write_file("BAD.txt", "kind raw\nlabel 3 1 \"x\"\n");
  EXPECT_EQ(qor_test::run_qorfix("BAD.txt", "BAD.QOR"), 1);
}

}  // namespace
