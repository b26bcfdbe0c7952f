#include "qpl/dictionary.h"

#include "library/bytes.h"

#include <cstring>

#include "library/datafile_sections.h"
#include "library/dos.h"
#include "library/numbers.h"
#include "qpl/program_files.h"
#include "qpl/tokens.h"
#include "qpl/verify_api.h"

namespace qor {

data_dictionary_record data_dictionary;

namespace {

constexpr int16_t kTooManyOpenFiles = 4;
// Raw data files have 5 (no value labels), 7 (value labels) or 8 sections.
constexpr int16_t kLabelSections = kLabelOffsetsSection;
// Header fields.
constexpr int kTypeAt = 4;
constexpr int kCasesAt = 8;
constexpr int kVariablesAt = 12;
constexpr int kSectionCountAt = 20;


// The offsets of the sections from a header already checked: section k
// starts where section k - 1 ends, an absent section takes no bytes.
void lay_out_sections(const uint8_t* header, raw_file_sections& out) {
  out.variables = get_le16(header + kVariablesAt);
  out.count = static_cast<int16_t>(get_le32(header + kSectionCountAt));
  out.cases = get_le32(header + kCasesAt);
  out.start[1] = kFileHeaderBytes + 2 * out.count;
  for (int k = 1; k <= kDictSections; ++k) {
    int16_t stored = k <= out.count ? get_le16(header + kFileHeaderBytes + 2 * (k - 1)) : 0;
    out.size[k] = stored > 0 ? stored : 0;
    out.start[k + 1] = out.start[k] + out.size[k];
  }
}

int32_t smaller(int32_t a, int32_t b) { return a < b ? a : b; }

// count bytes of the loaded file at position into block: 0 read, 1 not.
int read_section(int16_t handle, far_pointer block, int64_t position, int32_t count) {
  if (count <= 0) return 0;
  return read_file_block(handle, far_bytes(block), static_cast<int32_t>(position), count);
}

// A file of no variables has blocks of no bytes.
void clear_block(far_pointer block, int32_t bytes) {
  if (bytes > 0) std::memset(far_bytes(block), 0, static_cast<std::size_t>(bytes));
}

// Holds a new file's blocks until the file is accepted. When load_sections fails some of them may
// not be allocated yet, and its caller frees them.
struct dictionary_blocks {
  far_pointer names, label_counts, label_offsets;
};

void free_blocks(dictionary_blocks& b) {
  b.names = far_free(b.names);
  b.label_counts = far_free(b.label_counts);
  b.label_offsets = far_free(b.label_offsets);
}

// Section 1, the blocks and the sections they hold, from a file whose
// header is checked: 0, 1 or 40.
int load_sections(int16_t handle, int64_t file_bytes, const raw_file_sections& s, uint8_t* info,
                  dictionary_blocks& b) {
  if (s.start[1] + kFileInfoBytes > file_bytes) return msg_non_qor_file;
  if (read_file_block(handle, info, static_cast<int32_t>(s.start[1]), kFileInfoBytes) != 0)
    return msg_non_qor_file;
  const int32_t n = s.variables;
  if (far_alloc(b.names, kVariableNameBytes * n) != 0 || far_alloc(b.label_offsets, 4 * n) != 0 ||
      far_alloc(b.label_counts, 2 * n) != 0)
    return msg_memory_overflow;
  clear_block(b.names, kVariableNameBytes * n);
  clear_block(b.label_counts, 2 * n);
  clear_block(b.label_offsets, 4 * n);
  if (read_section(handle, b.names, s.start[kNamesSection], smaller(s.size[kNamesSection], kVariableNameBytes * n)))
    return msg_non_qor_file;
  if (s.count < kLabelSections) return 0;
  if (read_section(handle, b.label_counts, s.start[kLabelCountsSection], smaller(s.size[kLabelCountsSection], 2 * n)) ||
      read_section(handle, b.label_offsets, s.start[kLabelOffsetsSection], smaller(s.size[kLabelOffsetsSection], 4 * n)))
    return msg_non_qor_file;
  return 0;
}

int16_t loaded_variables() { return get_le16(data_dictionary.header + kVariablesAt); }

int fold(uint8_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

}  // namespace

// ---------------------------------------------------------------- raw data file header

int decode_raw_header(uint8_t* header40, int64_t file_bytes, raw_file_sections& out) {
  out = raw_file_sections{};
  if (file_bytes < kDictHeaderBytes) return msg_non_qor_file;
  if (std::memcmp(header40, kDataFileMagic, 4) != 0 || get_le32(header40 + kTypeAt) != kRawDataFile)
    return msg_non_qor_file;
  const int32_t count = get_le32(header40 + kSectionCountAt);
  if (count < 1 || count > kDictSections || get_le16(header40 + kVariablesAt) < 0) return msg_non_qor_file;
  // Past the size table the 40 bytes are section 1, not sizes.
  std::memset(header40 + kFileHeaderBytes + 2 * count, 0,
              static_cast<std::size_t>(2 * (kDictSections - count)));
  lay_out_sections(header40, out);
  if (out.start[kDictSections + 1] > file_bytes) {
    out = raw_file_sections{};
    return msg_non_qor_file;
  }
  return 0;
}

// ---------------------------------------------------------------- the dictionary

void reset_dictionary() {
  data_dictionary.state = 0;
  data_dictionary.names = far_null();
  data_dictionary.label_counts = far_null();
  data_dictionary.label_offsets = far_null();
}

void free_dictionary() {
  data_dictionary.names = far_free(data_dictionary.names);
  data_dictionary.label_counts = far_free(data_dictionary.label_counts);
  data_dictionary.label_offsets = far_free(data_dictionary.label_offsets);
}

void init_dictionary() {
  close_file(data_dictionary.file_handle);
  data_dictionary = data_dictionary_record{};
}

int open_dictionary(const char* name) {
  const int16_t options = program_state.verifier_options;
  if ((options & check_files) == 0) return 0;
  close_handle(data_dictionary.file_handle);
  int16_t handle = file_open_read(name);
  if (handle == -1 || last_dos_error != 0) {
    const int16_t error = last_dos_error;
    last_dos_error = 0;
    close_file(handle);
    return error == kTooManyOpenFiles ? msg_cannot_open_file : msg_file_does_not_exist;
  }
  // Everything is read into new blocks, so that a file refused half way
  // leaves the dictionary in place as it was.
  uint8_t header[kDictHeaderBytes] = {};
  uint8_t info[kFileInfoBytes] = {};
  dictionary_blocks blocks;
  raw_file_sections sections;
  const int64_t file_bytes = file_size(handle);
  int result = msg_non_qor_file;
  if (file_bytes >= kDictHeaderBytes && read_file_block(handle, header, 0, kDictHeaderBytes) == 0 &&
      decode_raw_header(header, file_bytes, sections) == 0)
    result = load_sections(handle, file_bytes, sections, info, blocks);
  if (result != 0) {
    free_blocks(blocks);
    close_file(handle);
    return result;
  }
  free_dictionary();
  data_dictionary.names = blocks.names;
  data_dictionary.label_counts = blocks.label_counts;
  data_dictionary.label_offsets = blocks.label_offsets;
  std::memcpy(data_dictionary.header, header, sizeof header);
  std::memcpy(data_dictionary.file_info, info, sizeof info);
  data_dictionary.file_handle = handle;
  data_dictionary.state = options;
  return 0;
}

int match_variable_name(const char* stored, const char* typed) {
  const std::size_t length = strnlen(typed, kVariableNameBytes + 1);
  if (length > static_cast<std::size_t>(kVariableNameBytes)) return msg_variable_name_too_long;
  char field[kVariableNameBytes];
  std::memset(field, ' ', sizeof field);
  std::memcpy(field + kVariableNameBytes - length, typed, length);
  return std::memcmp(field, stored, sizeof field) == 0 ? 1 : 0;
}

int find_variable(const char* name, int16_t& number) {
  if ((data_dictionary.state & check_vars) == 0) return msg_unexpected_name;
  if (strnlen(name, kVariableNameBytes + 1) > static_cast<std::size_t>(kVariableNameBytes)) return msg_variable_name_too_long;
  const auto* names = reinterpret_cast<const char*>(far_bytes(data_dictionary.names));
  if (names == nullptr) return msg_unknown_variable;
  const int16_t n = loaded_variables();
  for (int16_t i = 0; i < n; ++i) {
    if (match_variable_name(names + static_cast<std::ptrdiff_t>(i) * kVariableNameBytes, name) == 1) {
      number = static_cast<int16_t>(i + 1);
      return 0;
    }
  }
  return msg_unknown_variable;
}

// With 12 variables loaded 13 gives 1 and 12 gives 0; a number below 1 gives 0 too.
int variable_number_valid(int number) { return data_dictionary.state != 0 && number > loaded_variables() ? 1 : 0; }

int dictionary_variable_count() { return data_dictionary.state == 0 ? -1 : loaded_variables(); }

int compare_alpha_value(const uint8_t* a, const uint8_t* b) {
  for (int i = kLabelAt; i < kLabelAt + kVariableNameBytes; ++i) {
    if (a[i] == 0 && b[i] == 0) return 0;
    const int difference = fold(a[i]) - fold(b[i]);
    if (difference != 0) return difference;
  }
  return 0;
}

int find_alpha_value(int variable, const char* text, double& code) {
  if ((data_dictionary.state & check_alpha) == 0) return msg_unexpected_alpha_value;
  raw_file_sections s;
  lay_out_sections(data_dictionary.header, s);
  const uint8_t* counts = far_bytes(data_dictionary.label_counts);
  const uint8_t* offsets = far_bytes(data_dictionary.label_offsets);
  if (s.count < kLabelSections || variable < 1 || variable > s.variables || counts == nullptr || offsets == nullptr)
    return kAlphaNotFound;
  const int16_t labels = get_le16(counts + 2 * (variable - 1));
  const std::size_t length = strnlen(text, kVariableNameBytes + 1);
  if (labels < 1 || length < 1 || length > static_cast<std::size_t>(kVariableNameBytes)) return kAlphaNotFound;

  // Area B follows the sections and area A; the variable's labels lie at
  // its offset from there, and all of them must lie inside the file.
  const int32_t area_a = get_le32(data_dictionary.file_info);
  const int64_t position =
      s.start[kDictSections + 1] + (area_a > 0 ? area_a : 0) + get_le32(offsets + 4 * (variable - 1));
  const int32_t bytes = labels * kTextValueEntryBytes;
  if (position < 0 || position + bytes > file_size(data_dictionary.file_handle)) return kAlphaNotFound;

  far_pointer block;
  if (far_alloc_checked(block, bytes) != 0) return kAlphaNotFound;
  int result = kAlphaNotFound;
  if (read_file_block(data_dictionary.file_handle, far_bytes(block), static_cast<int32_t>(position), bytes) == 0) {
    uint8_t key[kTextValueEntryBytes] = {};
    std::memset(key + kLabelAt, ' ', kVariableNameBytes);
    std::memcpy(key + kLabelAt, text, length);
    const uint8_t* entries = far_bytes(block);
    for (int16_t i = 0; i < labels; ++i) {
      const uint8_t* entry = entries + static_cast<std::ptrdiff_t>(i) * kTextValueEntryBytes;
      if (compare_alpha_value(entry, key) == 0) {
        code = widen_real4(get_le32u(entry));
        result = 0;
        break;
      }
    }
  }
  far_free(block);
  return result;
}

}  // namespace qor
