#include "matrix/datafile.h"

#include <cstring>

#include "library/dos.h"
#include "library/keys.h"
#include "library/messages.h"
#include "library/output.h"
#include "library/state.h"
#include "matrix/datafile_open.h"

namespace qor {

// Entry 0 is blank with length 0 and is never returned by type_name_of, whose indexes start at 1.
const type_name_entry type_name_table[5] = {
    {{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}, 0},
    {{'R', 'A', 'W', ' ', 'd', 'a', 't', 'a', ' ', ' ', ' ', ' '}, 8},
    {{'M', ' ', 'A', ' ', 'T', ' ', 'R', ' ', 'I', ' ', 'X', ' '}, 12},
    {{'S', 'E', 'L', 'E', 'C', 'T', ' ', 'c', 'o', 'n', 'd', '.'}, 12},
    {{'T', 'R', 'A', 'N', 'S', '/', 'R', 'E', 'C', 'O', 'D', '.'}, 12},
};

const type_name_entry* type_name_of(int32_t file_type) {
  // The range test keeps the index below within the table: -9876 gives 1 and -9873 gives 4.
  if (file_type < kRawDataFile || file_type > kTransformFile) return nullptr;
  return &type_name_table[file_type + 9877];
}

data_file_layout_record data_file_layout;

void reset_data_file_layout() {
  data_file_layout = data_file_layout_record{};
  // The width cannot stay zero: record lengths and section offsets are computed from it.
  data_file_layout.bytes_per_value = 4;
}

// ---------------------------------------------------------------- header

namespace {
}  // namespace

void encode_file_header(const data_file_header& header, uint8_t* out) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(header.magic[i]);
  put_le32(out + 4, header.file_type);
  put_le32(out + 8, header.cases);
  put_le32(out + 12, header.variables);
  put_le32(out + 16, header.bytes_per_value);
  put_le32(out + 20, header.section_count);
}

data_file_header decode_file_header(const uint8_t* in) {
  data_file_header h{};
  for (int i = 0; i < 4; ++i) h.magic[i] = static_cast<char>(in[i]);
  h.file_type = get_le32(in + 4);
  h.cases = get_le32(in + 8);
  h.variables = get_le32(in + 12);
  h.bytes_per_value = get_le32(in + 16);
  h.section_count = get_le32(in + 20);
  return h;
}

bool has_data_file_magic(const data_file_header& header) { return std::memcmp(header.magic, kDataFileMagic, 4) == 0; }

int16_t header_variables(const data_file_header& header) {
  // Going through unsigned types drops the high half without a signed overflow: a stored 65546
  // (hex 1000A) gives 10.
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(header.variables) & 0xFFFFu));
}

// Zero and negative widths also become 4, while anything above 4 passes through, so this alone
// does not limit the width to 4 or 8.
int16_t effective_bytes_per_value(int32_t stored) { return stored > 4 ? static_cast<int16_t>(stored) : int16_t{4}; }

// ---------------------------------------------------------------- the file-info section

void encode_file_info(const file_info_block& info, uint8_t* out) {
  put_le32(out, info.area_a);
  put_le32(out + 4, info.area_b);
  put_le32(out + 8, info.area_c);
  put_le32(out + 12, info.label_bytes);
  put_le16(out + 16, info.zero);
  put_le16(out + 18, info.matrix_kind);
}

file_info_block decode_file_info(const uint8_t* in) {
  file_info_block info{};
  info.area_a = get_le32(in);
  info.area_b = get_le32(in + 4);
  info.area_c = get_le32(in + 8);
  info.label_bytes = get_le32(in + 12);
  info.zero = get_le16(in + 16);
  info.matrix_kind = get_le16(in + 18);
  return info;
}

// ---------------------------------------------------------------- section table

void encode_section_sizes(const section_size_table& sizes, int count, uint8_t* out) {
  // Sizes count from 1 but their bytes from 0, so section 3 lies at bytes 4 and 5. The second
  // limit keeps k inside the size array whatever count says.
  for (int k = 1; k <= count && k <= kMaxSections; ++k) put_le16(out + 2 * (k - 1), sizes.size[k]);
}

void decode_section_sizes(const uint8_t* in, int count, section_size_table& sizes) {
  // Entries above count keep their earlier values, so a caller must not read past count.
  for (int k = 1; k <= count && k <= kMaxSections; ++k) sizes.size[k] = get_le16(in + 2 * (k - 1));
}

int section_slot(int k) { return k >= 1 && k <= kSectionBuffers ? k : 1; }

int16_t label_count_of(const uint8_t* section6, int32_t size, int v) {
  // The whole word must lie inside the section: with 20 bytes, variable 10 reads bytes 18 and 19,
  // and variable 11 needs 22 and gets 0. The 64-bit product cannot overflow for a large v.
  if (!section6 || v < 1 || int64_t{2} * v > size) return 0;
  return get_le16(section6 + 2 * (v - 1));
}

int32_t label_offset_of(const uint8_t* section7, int32_t size, int v) {
  // The 0 returned here is also a valid offset, that of a label at the very start of the area, so
  // the result alone does not tell whether the section reaches v.
  if (!section7 || v < 1 || int64_t{4} * v > size) return 0;
  return get_le32(section7 + 4 * (v - 1));
}

// Sections 7 and 8 both begin with one 4-byte word per variable, so the same bounded lookup serves
// both.
int32_t long_text_base_of(const uint8_t* section8, int32_t size, int v) { return label_offset_of(section8, size, v); }

// ---------------------------------------------------------------- label areas

void encode_text_value(const text_value_entry& entry, uint8_t* out) {
  put_le32(out, entry.value_bits);
  for (int i = 0; i < 8; ++i) out[4 + i] = static_cast<uint8_t>(entry.label[i]);
  put_le16(out + 12, entry.long_text_offset);
}

text_value_entry decode_text_value(const uint8_t* in) {
  text_value_entry e{};
  e.value_bits = get_le32u(in);
  for (int i = 0; i < 8; ++i) e.label[i] = static_cast<char>(in[4 + i]);
  e.long_text_offset = get_le16(in + 12);
  return e;
}

int encode_long_label(const long_label_entry& entry, uint8_t* out) {
  // The shortened length is also the one stored, so the length byte matches the characters that
  // follow: a length of 50 writes 40 and returns 43.
  int length = entry.length > kLongTextChars ? kLongTextChars : entry.length;
  put_le16(out, entry.variable);
  out[2] = static_cast<uint8_t>(length);
  for (int i = 0; i < length; ++i) out[3 + i] = static_cast<uint8_t>(entry.text[i]);
  return kLongLabelHeadBytes + length;
}

bool decode_long_label(const uint8_t* in, int available, long_label_entry& entry) {
  // The entry is blanked before the size test, so it holds defined contents even when the result
  // is false.
  std::memset(entry.text, ' ', sizeof entry.text);
  entry.variable = 0;
  entry.length = 0;
  if (available < kLongLabelHeadBytes) return false;
  entry.variable = get_le16(in);
  // Keeps the stored byte as it is, even when fewer characters are copied below because of the
  // 40-character limit or the end of the available bytes.
  entry.length = in[2];
  int chars = entry.length < kLongTextChars ? entry.length : kLongTextChars;
  if (chars > available - kLongLabelHeadBytes) chars = available - kLongLabelHeadBytes;
  for (int i = 0; i < chars; ++i) entry.text[i] = static_cast<char>(in[3 + i]);
  return true;
}

void encode_long_value_text(const long_value_text& text, uint8_t* out) {
  put_le32(out, text.value_bits);
  out[4] = text.length;
  // All 40 characters are written whatever the length, since each entry takes a fixed 45 bytes: 4
  // + 1 + 40.
  for (int i = 0; i < kLongTextChars; ++i) out[5 + i] = static_cast<uint8_t>(text.text[i]);
}

long_value_text decode_long_value_text(const uint8_t* in) {
  long_value_text t{};
  t.value_bits = get_le32u(in);
  t.length = in[4];
  for (int i = 0; i < kLongTextChars; ++i) t.text[i] = static_cast<char>(in[5 + i]);
  return t;
}

// ---------------------------------------------------------------- layout

namespace {

// A multiple of 512 not below end (end above 0); the division truncates as
// the 32-bit arithmetic of the format does.
int64_t round_up_to_case_alignment(int64_t end) { return ((end - 1) / kCaseAlignment + 1) * kCaseAlignment; }

}  // namespace

// Sizes and width must be set before the call. For 10 variables of 4 bytes with areas B and C,
// section 6 starts at 140 + 134 + 4 + 2 = 280 and the sections end at 274 + 64 + 46 = 384. With A
// empty, B 28 bytes and C 45, area C starts at 412, its end is 457 and the first case is at 512.
void compute_record_layout(int16_t n) {
  data_file_layout_record& l = data_file_layout;
  l.area_a_present = l.area_a_size > 0;
  l.area_b_present = l.area_b_size != 0;
  // Area C exists only beside area B: without value labels the file has no
  // section 8, so the sections must not be counted as if it had.
  l.area_c_present = l.area_c_size != 0 && l.area_b_present;
  l.case_labels_present = l.label_bytes > 0;
  l.values8 = l.bytes_per_value == 8;

  // The standard sizes: 134 = 24 + 2 * 5 + 20 + 80.
  int32_t section6 = (l.bytes_per_value + 10) * n + 134;
  int32_t end = section6;
  // Sections 6 and 7 add two table words (4 bytes), which push section 6 back, and 2 + 4 bytes per
  // variable, which move only the end.
  if (l.area_b_present) {
    section6 += 4;
    end += 6 * n + 4;
  }
  // Section 8 adds one table word and 4n + 4 bytes, hence 4n + 6 at the end but only 2 in front of
  // section 6.
  if (l.area_c_present) {
    section6 += 2;
    end += 4 * n + 6;
  }
  // The narrowing loses nothing within the format's limit: 100 variables of 8 bytes with all
  // sections end at 2,944.
  l.section6_offset = static_cast<int16_t>(section6);
  l.sections_end = static_cast<int16_t>(end);
  int64_t b_start = int64_t{l.sections_end} + l.area_a_size;
  int64_t c_start = b_start + l.area_b_size;
  l.area_b_start = static_cast<int32_t>(b_start);
  l.area_c_start = static_cast<int32_t>(c_start);
  l.first_case = static_cast<int32_t>(round_up_to_case_alignment(c_start + l.area_c_size));
}

// The width is not part of the block, so bytes_per_value must already be that of the file when
// this is called.
void put_file_info(const uint8_t* info20, int16_t n) {
  file_info_block info = decode_file_info(info20);
  data_file_layout.area_a_size = static_cast<int16_t>(info.area_a);
  data_file_layout.area_b_size = info.area_b;
  data_file_layout.area_c_size = info.area_c;
  data_file_layout.label_bytes = static_cast<int16_t>(info.label_bytes);
  compute_record_layout(n);
}

void get_file_info(int16_t n, uint8_t* info20) {
  put_le32(info20, data_file_layout.area_a_size);
  put_le32(info20 + 4, data_file_layout.area_b_size);
  put_le32(info20 + 8, data_file_layout.area_c_size);
  put_le32(info20 + 12, data_file_layout.label_bytes);
  compute_record_layout(n);
}

int32_t case_record_length(int16_t n) {
  return data_file_layout.label_bytes + int32_t{n} * data_file_layout.bytes_per_value;
}

// Case 1 starts at first_case itself. With 8 label bytes and 10 values of 4 bytes a record takes
// 48 bytes, so from 512 case 3 starts at 608. The product is taken in 64 bits because many cases
// can pass the 32-bit range.
int64_t case_position(int16_t n, int32_t k) {
  return int64_t{data_file_layout.first_case} + (int64_t{k} - 1) * case_record_length(n);
}

int64_t value_labels_position(int32_t label_offset) { return int64_t{data_file_layout.area_b_start} + label_offset; }

// A negative offset means there is no long text, and it is added here like any other, so callers
// must test for it first.
int64_t long_value_text_position(int32_t base, int16_t offset) {
  return int64_t{data_file_layout.area_c_start} + base + offset;
}

int32_t matrix_body_values(int n) { return n * (n + 1) / 2; }
// Rows of the lower triangle follow one another, counted from 1: rows 1 and 2 take three places,
// so the diagonal of row 3 is place 6. For the last row this equals matrix_body_values.
int32_t matrix_diagonal_place(int l) { return l * (l - 1) / 2 + l; }

// ---------------------------------------------------------------- the writer

// count becomes the number of the last section.
void build_section_table(int32_t file_type, int16_t n, int16_t w, int16_t& count, section_size_table& sizes) {
  sizes.size[kFileInfoSection] = kFileInfoBytes;
  sizes.size[kHeaderTextSection] = kHeaderTextBytes;
  sizes.size[kNamesSection] = static_cast<int16_t>(kVariableNameBytes * n);
  sizes.size[kColumnSection] = static_cast<int16_t>(2 * n);
  switch (file_type) {
    case kRawDataFile:
      count = kRawValuesSection;
      sizes.size[kRawValuesSection] = static_cast<int16_t>(n * w);
      if (data_file_layout.area_b_present) {
        count = kLabelOffsetsSection;
        sizes.size[kLabelCountsSection] = static_cast<int16_t>(2 * n);
        sizes.size[kLabelOffsetsSection] = static_cast<int16_t>(4 * n);
        if (data_file_layout.area_c_present) {
          count = kLongTextsSection;
          sizes.size[kLongTextsSection] = static_cast<int16_t>(4 * n + 4);
        }
      }
      break;
    case kMatrixFile:
      sizes.size[kVariableNumbersSection] = static_cast<int16_t>(2 * n);
      sizes.size[kMeansSection] = static_cast<int16_t>(n * w);
      count = kMeansSection;
      break;
    case kSelectionFile:
      count = kHeaderTextSection;
      break;
    default:
      break;
  }
}

// Counted in 32 bits: the same result as the 16-bit count for every file
// whose sections end below 32,768, and no wrap-around for the others.
int32_t first_case_offset(const section_size_table& sizes, int count) {
  // Limiting count keeps the loop inside the size array.
  if (count < 0) count = 0;
  if (count > kMaxSections) count = kMaxSections;
  int32_t total = kFileHeaderBytes + 2 * count;
  for (int k = 1; k <= count; ++k) total += sizes.size[k];
  return static_cast<int32_t>(round_up_to_case_alignment(total));
}

void init_matrix_sections(int16_t n, uint8_t* section4, uint8_t* file_info20) {
  // This clears matrix_kind too, so a caller must store the kind after this call.
  std::memset(file_info20, 0, kFileInfoBytes);
  for (int v = 0; v < n; ++v) {
    section4[2 * v] = kMatrixColumnWidth;
    section4[2 * v + 1] = kMatrixColumnDecimals;
  }
}

void mark_nonempty() {
  // Sets only the lowest bit of the entry and keeps the others; without variable names nothing
  // changes.
  if (hot_key_context.variable_names != nullptr) hot_key_context.fkey_table[9] |= 1;
}

namespace {

// bad_unit comes first because the unit number is used as an index into the handle table.
bool unit_is_open(int unit) { return !bad_unit(unit) && unit_table.handle[unit] != -1; }

int write_bytes(int unit, const uint8_t* bytes, int32_t count) {
  unit_table.transfer_count = count;
  return write_output_line(unit, bytes);
}

// Returns 1 so that each failing step can return this call directly. What has already been written
// is not removed here.
int write_failed(int unit, int16_t& status) {
  status = 3;
  unit_close(unit);
  report_write_error();
  return 1;
}

}  // namespace

int write_file_header(int unit, int32_t file_type, int32_t cases, int16_t n, const char* name40,
                      const char* caption41, int16_t column, int16_t w, int16_t& count,
                      section_size_table& sizes, const section_buffers& buffers, int16_t& status,
                      bool replace) {
  if (count == 0) build_section_table(file_type, n, w, count, sizes);
  const bool raw = file_type == kRawDataFile;
  uint8_t* const info = buffers.data[kFileInfoSection];
  if (raw && info && buffers.capacity[kFileInfoSection] >= kFileInfoBytes) get_file_info(n, info);

  if (status != kOverwrite) {
    unit_open(unit, name40);
    if (unit_is_open(unit)) {
      status = 1;
      unit_close(unit);
      return 1;
    }
    last_dos_error = 0;
  }
  if (replace) {
    unit_replace(unit, name40, true);
  } else {
    unit_create(unit, name40);
  }
  if (!unit_is_open(unit)) return write_failed(unit, status);
  // A table the reader would refuse is never written.
  if (count < 0 || count > kMaxSections) return write_failed(unit, status);

  data_file_header header{{'Q', 'O', 'R', ' '}, file_type, cases, n, w, count};
  uint8_t head[kFileHeaderBytes];
  encode_file_header(header, head);
  if (write_bytes(unit, head, kFileHeaderBytes)) return write_failed(unit, status);

  uint8_t table[2 * kMaxSections];
  encode_section_sizes(sizes, count, table);
  if (count > 0 && write_bytes(unit, table, 2 * count)) return write_failed(unit, status);

  for (int k = 1; k <= count; ++k) {
    int32_t size = sizes.size[k];
    if (size <= 0) continue;
    int slot = section_slot(k);
    if (!buffers.data[slot] || buffers.capacity[slot] < size) return write_failed(unit, status);
    if (write_bytes(unit, buffers.data[slot], size)) return write_failed(unit, status);
  }

  int32_t first_case;
  if (raw && unit >= 1 && unit <= 4) {
    first_case = data_file_layout.first_case;
    unit_table.first_case_offset[unit] = first_case;
  } else {
    first_case = first_case_offset(sizes, count);
  }
  unit_table.position[unit] = first_case;
  status = 0;
  // A listing of a long report shows where the file went.
  if (column > 0 && shared_state.report_style > 1 && output_is_listing()) {
    append_output_text(1, 41, caption41);
    append_output_text(column + 1, 11, " saved in: ");
    append_output_text(column + 12, 40, name40);
    end_output_line();
    int32_t header_length = sizes.size[kHeaderTextSection] - 1;
    const uint8_t* header_text = buffers.data[kHeaderTextSection];
    if (header_length > 0 && header_text && buffers.capacity[kHeaderTextSection] >= header_length)
      append_output_text(1, header_length < kOutputLineLength ? static_cast<int>(header_length) : kOutputLineLength,
                         reinterpret_cast<const char*>(header_text));
    end_output_line();
    advance_lines(1);
  }
  return 0;
}

}  // namespace qor
