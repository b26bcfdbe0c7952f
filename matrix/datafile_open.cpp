#include "matrix/datafile_open.h"

#include "library/fields.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "library/dos.h"
#include "library/keys.h"
#include "library/messages.h"
#include "library/paths.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/text.h"
#include "library/varlist.h"
#include "library/windows.h"

namespace qor {

namespace {

// The words of a refusal's second row.
struct refusal_texts {
  const char* not_found;
  const char* is_not_a;
  const char* file_semicolon;
  const char* it_is_a;
  const char* not_standard;
  const char* file_end;
  const char* too_many;
};
constexpr refusal_texts kRefusal = {
    "was not found on specified disk.",
    "is not a ",
    " file; ",
    "it is a   ",
    "it is not a standard QOR",
    "  file.",
    " has too many variables; max. for matrices is 100. ",
};
constexpr char kFileWord[] = "File ";
constexpr int kEmptyFileMessage = 4;  // " Empty file "

// The kinds of section 1 from which on a file without cases is not empty.
constexpr int kKindWithoutCases = 3;

// Where the refusal's key wait goes when the refusal is on row 24.
constexpr int kPressKeyRow = 25, kPressKeyColumn = 67;

bool unit_is_open(int unit) { return !bad_unit(unit) && unit_table.handle[unit] != -1; }

// The block read takes its length from the transfer count, so that has to be set before the call;
// callers treat a nonzero result as failure.
int read_bytes(int unit, uint8_t* buffer, int32_t count) {
  unit_table.transfer_count = count;
  return unit_read_block(unit, buffer);
}

void append(std::string& s, const char* text, int length) { s.append(text, static_cast<size_t>(length)); }

// The refusal of states 1..4 (step 13), then the common end (steps 14, 15).
void refuse(int state, int row, int col, int unit, int16_t asked_type, int32_t stored_type, const char* name40,
            int16_t name_length) {
  clear_to_bottom(row);
  put_text_at(row, col, static_cast<int>(std::strlen(kFileWord)), kFileWord);
  colour_reversed();
  // The name length arrives as the trimmed length minus 2, so 10 shows 12 characters; the cap
  // keeps the write within the 40-character name.
  int shown = name_length + 2;
  if (shown > kDataNameMax) shown = kDataNameMax;
  write_chars(shown, name40);
  colour_normal();
  char reason[160];
  int length = refusal_reason(state, asked_type, stored_type, reason, sizeof reason);
  put_text_at(row + 1, col, length, reason);
  unit_close(unit);
  beep_times(1);
}

// Read errors come here without passing through refuse, so the unit is closed here as well. A
// refusal on row 24 also fills row 25, which is why its key prompt goes far right on that row;
// rows beyond 24 get no wait.
int finish_refused(int row, int unit) {
  unit_close(unit);
  if (row <= 23)
    wait_key_message_line();
  else if (row == 24)
    press_key_and_clear(kPressKeyRow, kPressKeyColumn);
  clear_to_bottom(row);
  return 2;
}

uint8_t* slot_data(const section_buffers& buffers, int k, int32_t& capacity) {
  int slot = section_slot(k);
  capacity = buffers.data[slot] ? buffers.capacity[slot] : 0;
  return buffers.data[slot];
}

// A file-info block that a reader of the case records can follow: no
// negative sizes, and a first case within 32-bit offsets.
bool file_info_is_sound(const uint8_t* info20) {
  file_info_block info = decode_file_info(info20);
  if (info.area_a < 0 || info.area_a > INT16_MAX || info.label_bytes < 0 || info.label_bytes > INT16_MAX) return false;
  if (info.area_b < 0 || info.area_c < 0) return false;
  // The sections end below 32,768 bytes (16-bit offsets).
  int64_t end = int64_t{INT16_MAX} + info.area_a + int64_t{info.area_b} + info.area_c;
  // The sum is taken in 64 bits because two areas near INT32_MAX would wrap in 32; one alignment
  // step is kept free below the limit.
  return end <= int64_t{INT32_MAX} - kCaseAlignment;
}

}  // namespace

// For callers that turn a file down after open_matrix_input has accepted it, as read_matrix_file
// does.
int refuse_data_file(int state, int row, int col, int unit, int16_t asked_type, int32_t stored_type,
                     const char* name40, int16_t name_length) {
  refuse(state, row, col, unit, asked_type, stored_type, name40, name_length);
  return finish_refused(row, unit);
}

// Writes at most out_size characters with no terminating zero and returns their number. A file of
// another type reads "is not a X file; it is a   Y  file."; when the asked type has no name the
// first half is left out, and a state without a text gives length 0.
int refusal_reason(int state, int16_t asked_type, int32_t stored_type, char* out, int out_size) {
  std::string s;
  switch (state) {
    case open_not_found:
      s = kRefusal.not_found;
      break;
    case open_other_type:
    case open_not_data_file: {
      if (const type_name_entry* asked = type_name_of(asked_type)) {
        s += kRefusal.is_not_a;
        append(s, asked->name, asked->length);
        s += kRefusal.file_semicolon;
      }
      const type_name_entry* stored = state == open_other_type ? type_name_of(stored_type) : nullptr;
      if (stored) {
        s += kRefusal.it_is_a;
        append(s, stored->name, stored->length);
      } else {
        s += kRefusal.not_standard;
      }
      s += kRefusal.file_end;
      break;
    }
    case open_too_many_variables:
      s = kRefusal.too_many;
      break;
    default:
      break;
  }
  int length = static_cast<int>(s.size());
  if (length > out_size) length = out_size;
  std::memcpy(out, s.data(), static_cast<size_t>(length));
  return length;
}

int open_matrix_input(bool header_only, int row, int col, int unit, int16_t file_type, int32_t& cases,
                      int16_t& n, const char* name40, int16_t& name_length, int16_t& sections,
                      section_size_table& sizes, const section_buffers& buffers) {
  int trimmed = trim_right(name40, kDataNameMax);
  name_length = static_cast<int16_t>(trimmed - 2 < 1 ? 1 : trimmed - 2);
  int32_t stored_type = 0;
  auto refused = [&](int state) {
    refuse(state, row, col, unit, file_type, stored_type, name40, name_length);
    return finish_refused(row, unit);
  };

  if (bad_unit(unit)) return refused(open_not_found);
  unit_open_read(unit, name40);
  if (last_dos_error || !unit_is_open(unit)) {
    unit_close(unit);
    last_dos_error = 0;
    return refused(open_not_found);
  }

  uint8_t head[kFileHeaderBytes];
  if (read_bytes(unit, head, kFileHeaderBytes)) return finish_refused(row, unit);
  data_file_header header = decode_file_header(head);
  stored_type = header.file_type;
  if (!has_data_file_magic(header)) return refused(open_not_data_file);
  if (header.file_type != int32_t{file_type}) return refused(open_other_type);
  cases = header.cases;
  n = header_variables(header);
  if (n > kMaxFileVariables) return refused(open_too_many_variables);
  // Values are 4-byte or 8-byte reals; any other width cannot be read.
  if (header.bytes_per_value > 4 && header.bytes_per_value != 8) return refused(open_not_data_file);
  // The table must fit the reader's, or the sections cannot be found.
  const int32_t count = header.section_count;
  if (count < 0 || count > kMaxSections) return refused(open_not_data_file);

  for (int k = 0; k <= kMaxSections; ++k) sizes.size[k] = 0;
  if (count > 0) {
    uint8_t table[2 * kMaxSections];
    if (read_bytes(unit, table, 2 * count)) return finish_refused(row, unit);
    decode_section_sizes(table, count, sizes);
  }

  if (sections == 0) sections = static_cast<int16_t>(count);
  int to_read = header_only ? 2 : (sections < count ? sections : count);
  bool info_read = false;
  for (int k = 1; k <= to_read; ++k) {
    int32_t size = sizes.size[k];
    if (size <= 0) continue;
    int32_t capacity = 0;
    uint8_t* buffer = slot_data(buffers, k, capacity);
    if (!buffer || size > capacity) return refused(open_not_data_file);
    if (read_bytes(unit, buffer, size)) return finish_refused(row, unit);
    if (section_slot(k) == kFileInfoSection) info_read = size >= kFileInfoBytes;
  }

  // Only a section 1 read in full says what kind of file this is.
  int16_t kind = info_read ? decode_file_info(buffers.data[kFileInfoSection]).matrix_kind : int16_t{0};
  bool has_contents = cases > 0 || file_type == kMatrixFile || kind >= kKindWithoutCases;
  if (!has_contents || n <= 0) {
    show_numbered_message(kEmptyFileMessage);
    return finish_refused(row, unit);
  }

  data_file_layout.bytes_per_value = effective_bytes_per_value(header.bytes_per_value);
  if (header_only) return 0;

  sections = static_cast<int16_t>(count);
  int32_t first_case;
  if (file_type == kRawDataFile && unit >= 1 && unit <= 4) {
    if (!info_read || !file_info_is_sound(buffers.data[kFileInfoSection])) return refused(open_not_data_file);
    put_file_info(buffers.data[kFileInfoSection], n);
    first_case = data_file_layout.first_case;
    int32_t names_room = 0;
    if (uint8_t* names = slot_data(buffers, kNamesSection, names_room)) {
      hot_key_context.variable_names = reinterpret_cast<const char*>(names);
      mark_nonempty();
    }
    unit_table.first_case_offset[unit] = first_case;
    // The variable list finds the long labels of this file (area A) here.
    long_label_source = long_label_source_record{};
    long_label_source.present = data_file_layout.area_a_present;
    long_label_source.start = data_file_layout.sections_end;
    long_label_source.size = data_file_layout.area_a_size;
    // The number fields find the value labels of this file through here:
    // the label counts, the label offsets, the entries (area B).
    value_label_source = value_label_source_record{};
    if (data_file_layout.area_b_present) {
      value_label_source.handle = unit_table.handle[unit];
      value_label_source.counts_at = data_file_layout.section6_offset;
      value_label_source.offsets_at = data_file_layout.section6_offset + 2 * n;
      value_label_source.entries_at = data_file_layout.area_b_start;
      value_label_source.variables = n;
    }
  } else {
    first_case = first_case_offset(sizes, count);
  }
  unit_table.position[unit] = first_case;
  return 0;
}

// Destinations 2 and 3 use units 6 and 7; a negative handle means the unit is not open.
bool output_is_listing() {
  int destination = shared_state.output_destination;
  if (destination != 2 && destination != 3) return false;
  return unit_table.handle[destination + 4] >= 0;
}

// The kind text must supply 8 characters, the name 40 and the header 79, as the lengths are fixed
// and no terminating zero is looked for. The lead on the first row is 10 + 8 + 7 = 25 characters.
void show_file_header(int row, const char* kind_text8, const char* name40, const char* header_text79) {
  clear_lines(row, 2);
  std::string lead = "header of ";
  lead.append(kind_text8, 8);
  lead += " file: ";
  put_text_at(row, 1, static_cast<int>(lead.size()), lead.c_str());
  colour_active_text();
  write_chars(kDataNameMax, name40);
  put_text_at(row + 1, 1, kHeaderLineChars, header_text79);
  colour_normal();
}

void reset_data_file_layer() {
  reset_data_file_layout();
  // Drops the pointer into a caller's buffer so the picker cannot follow it after the buffer is
  // gone.
  hot_key_context.variable_names = nullptr;
}

}  // namespace qor
