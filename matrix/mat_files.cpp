// The matrix from a raw-matrix data file, a matrix file read for update,
// and the matrix saved as a matrix file.
#include <cmath>
#include <cstring>
#include <string>

#include "library/bytes.h"
#include "library/chooser.h"
#include "library/dos.h"
#include "library/fields.h"
#include "library/keys.h"
#include "library/messages.h"
#include "library/options.h"
#include "library/paths.h"
#include "library/output.h"
#include "library/output_device.h"
#include "library/progress.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/text.h"
#include "library/windows.h"
#include "matrix/case_reader.h"
#include "matrix/datafile.h"
#include "matrix/datafile_open.h"
#include "matrix/mat_matrix.h"

namespace qor {

// The matrix shared by the entry screens and the file routines. Names are packed 8 apiece from
// offset 0, while numbers, means, deviations and packed count from 1; packed runs row by row
// through the lower triangle with its diagonal, n(n+1)/2 values.
matrix_record the_matrix;

namespace {

constexpr int kRefusalRow = 24, kRefusalColumn = 2;
constexpr int kRawProgressRow = 15;
constexpr int kSaveQuestion = 11;

enum : int {
  msg_write_error = 6,
  msg_out_of_range = 26,
  msg_negative_sd = 27,
  msg_too_large = 28,
  msg_unequal = 29,
  msg_saved = 30,
};

constexpr char kMatrixCaption[] = " MATRIX ";
constexpr char kMatrixExtension[] = "QOR";

section_buffers input_buffers() {
  section_buffers b{};
  b.data[kFileInfoSection] = the_matrix.info;
  b.capacity[kFileInfoSection] = kFileInfoBytes;
  b.data[kHeaderTextSection] = reinterpret_cast<uint8_t*>(shared_state.header_text);
  b.capacity[kHeaderTextSection] = kHeaderTextBytes;
  b.data[kNamesSection] = reinterpret_cast<uint8_t*>(the_matrix.names);
  b.capacity[kNamesSection] = sizeof the_matrix.names;
  b.data[kColumnSection] = the_matrix.section4;
  b.capacity[kColumnSection] = sizeof the_matrix.section4;
  b.data[kVariableNumbersSection] = the_matrix.section5;  // or a raw file's values
  b.capacity[kVariableNumbersSection] = sizeof the_matrix.section5;
  b.data[kMeansSection] = the_matrix.section6;  // or a raw file's label counts
  b.capacity[kMeansSection] = sizeof the_matrix.section6;
  return b;
}

bool special(float v) { return std::isnan(v); }

// The bits are copied and not converted, so NaN values come through for special to find.
float value_of(const uint8_t* case_buffer, int v) {
  uint32_t bits = case_value4(case_buffer, v);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

void names_to_picker() {
  hot_key_context.variable_names = the_matrix.names;
  mark_nonempty();
}

// The reader as raw matrices want it: every row read, none skipped by the
// package's weight or a selection, since a skipped row would shift the rest
// of the triangle.
struct every_case {
  uint8_t weight = weight_setting.weight_on;
  uint8_t selection = case_reader.selection_active;
  every_case() {
    weight_setting.weight_on = 0;
    case_reader.selection_active = 0;
  }
  ~every_case() {
    weight_setting.weight_on = weight;
    case_reader.selection_active = selection;
  }
};

// A matrix file that the editor can take: the sections of its n, 4-byte
// values and a kind of 1..4.
bool standard_matrix_file(const section_size_table& sizes, int16_t sections, int16_t n) {
  if (sections != 6 || data_file_layout.bytes_per_value != 4) return false;
  const int16_t standard[7] = {0, kFileInfoBytes, kHeaderTextBytes, static_cast<int16_t>(8 * n),
                               static_cast<int16_t>(2 * n), static_cast<int16_t>(2 * n), static_cast<int16_t>(4 * n)};
  for (int k = 1; k <= 6; ++k)
    if (sizes.size[k] != standard[k]) return false;
  int16_t kind = get_le16(the_matrix.info + 18);
  return kind >= kind_standard_correlations && kind <= kind_dissimilarities;
}

int16_t name_length_of(const char* name40) {
  int n = trim_right(name40, kDataNameMax);
  return static_cast<int16_t>(n - 2 < 1 ? 1 : n - 2);
}

}  // namespace

// Counts the elements below the diagonal: 6 for n = 4, 0 for n = 1.
int triangle_count(int n) { return n * (n - 1) / 2; }

// Resets the contents but not n or the bounds. Names become blanks, which the name editor takes as
// not yet given.
void clear_matrix() {
  matrix_record& m = the_matrix;
  m.cases = 0;
  std::memset(m.names, ' ', sizeof m.names);
  std::memset(m.section4, 0, sizeof m.section4);
  for (int i = 0; i <= kMaxMatrixSize; ++i) {
    m.numbers[i] = 0;
    m.means[i] = 0.0f;
    m.sds[i] = 0.0f;
  }
  for (float& p : m.packed) p = 0.0f;
  m.kind = 0;
  m.out_of_range = m.bad_sd = false;
  number_the_variables();
}

void number_the_variables() {
  for (int v = 1; v <= kMaxMatrixSize; ++v) the_matrix.numbers[v] = static_cast<int16_t>(v);
}

void set_coefficient_bounds(int type) {
  if (type == type_correlations) {
    the_matrix.lower = -1.0f;
    the_matrix.upper = 1.0f;
  } else {
    the_matrix.lower = -1.0E8f;
    the_matrix.upper = 1.0E8f;
  }
}

bool open_raw_matrix() {
  section_size_table sizes{};
  int16_t sections = 5, name_length = 0;
  section_buffers buffers = input_buffers();
  if (open_matrix_input(false, kRefusalRow, kRefusalColumn, kDataUnit, kRawDataFile, shared_state.case_count,
                        shared_state.variable_count, shared_state.data_file_name, name_length, sections, sizes,
                        buffers) != 0)
    return false;
  names_to_picker();
  show_file_header(kRefusalRow, "RAW MTRX", shared_state.data_file_name, shared_state.header_text);
  return true;
}

// A raw matrix of m variables has m + 1 rows: m - 1 of the triangle, one of means and one of
// deviations, so 4 variables need 5 cases. Returns the number of the message shown, or 0; too
// large is tested before unequal.
int raw_matrix_size_check() {
  const int32_t cases = shared_state.case_count;
  const int16_t variables = shared_state.variable_count;
  int message = 0;
  if (cases > kMaxMatrixSize || variables > kMaxMatrixSize)
    message = msg_too_large;
  else if (int32_t{variables} + 1 != cases)
    message = msg_unequal;
  if (message) {
    beep_times(1);
    show_numbered_message(message);
  }
  return message;
}

bool read_raw_matrix(int type) {
  every_case all;
  matrix_record& m = the_matrix;
  uint8_t buffer[kCaseBufferBytes];
  shared_state.data_unit = kDataUnit;
  const int32_t cases = shared_state.case_count;
  const int mm = static_cast<int>(cases - 1);
  if (mm < 1 || mm > kMaxMatrixSize - 1 || shared_state.variable_count != mm) return false;
  m.packed[1] = 1.0f;
  int p = 2;
  shared_state.progress_row = kRawProgressRow;
  progress_open_window(cases);
  m.out_of_range = false;
  auto stopped = [] {
    progress_finish();
    return false;
  };
  for (int k = 1; k <= mm - 1; ++k) {
    int16_t r = read_case(k, buffer);
    if (r == case_stopped) return stopped();
    if (r == case_excluded) continue;  // never, with every case read
    for (int j = 1; j <= k; ++j) {
      float v = value_of(buffer, j);
      m.packed[p++] = v;
      if (special(v) || v < -1.0f || v > 1.0f) m.out_of_range = true;
    }
    m.packed[p++] = static_cast<float>(k + 1);
  }
  m.n = static_cast<int16_t>(mm);
  if (read_case(mm, buffer) != case_taken) return stopped();
  for (int v = 1; v <= mm; ++v) m.means[v] = value_of(buffer, v);
  if (read_case(mm + 1, buffer) != case_taken) return stopped();
  progress_finish();
  m.bad_sd = false;
  for (int v = 1; v <= mm; ++v) {
    m.sds[v] = value_of(buffer, v);
    if (special(m.sds[v]) || m.sds[v] <= 0.0f) m.bad_sd = true;
  }
  number_the_variables();
  if (type == type_correlations) {
    if (m.out_of_range) {
      beep_times(1);
      show_numbered_message(msg_out_of_range);
    }
    if (m.bad_sd) {
      beep_times(1);
      show_numbered_message(msg_negative_sd);
    }
    if (m.out_of_range || m.bad_sd) return false;
  }
  std::memcpy(shared_state.job_header, shared_state.header_text, sizeof shared_state.job_header);
  return true;
}

bool read_matrix_file(int& type) {
  matrix_record& m = the_matrix;
  for (;;) {
    blank_at(11, 5, 75);
    colour_reversed();
    put_text_at(11, 5, 29, " Enter QOR MATRIX file name: ");
    colour_normal();
    int end = kDataNameMax + 1, cursor = 1;
    hot_key_context.file_field_end = &end;
    show_help_line(1);
    char* name = shared_state.data_file_name;
    name[kDataNameMax] = ' ';
    int esc = input_line_dialog(11, 35, kDataNameMax + 1, kDataNameMax + 1, name, cursor, end, 0, nullptr, 0, 0, 0,
                                nullptr, 0, 22, 6);
    name[kDataNameMax] = '\0';
    clear_prompt_line();
    if (esc) return false;
    if (check_file_name(name)) continue;

    section_size_table sizes{};
    int16_t sections = 0, name_length = 0, n = 0;
    int32_t cases = 0;
    section_buffers buffers = input_buffers();
    if (open_matrix_input(false, kRefusalRow, kRefusalColumn, kDataUnit, kMatrixFile, cases, n, name, name_length,
                          sections, sizes, buffers) != 0)
      continue;
    if (!standard_matrix_file(sizes, sections, n)) {
      refuse_data_file(open_not_data_file, kRefusalRow, kRefusalColumn, kDataUnit, kMatrixFile, kMatrixFile, name,
                       name_length_of(name));
      continue;
    }
    m.n = n;
    m.cases = cases;
    m.kind = get_le16(m.info + 18);
    for (int v = 1; v <= n; ++v) {
      m.numbers[v] = get_le16(m.section5 + 2 * (v - 1));
      uint32_t bits = get_le32u(m.section6 + 4 * (v - 1));
      std::memcpy(&m.means[v], &bits, 4);
    }
    names_to_picker();
    show_file_header(kRefusalRow, " MATRIX ", name, shared_state.header_text);
    shared_state.variable_count = n;

    const int values = n * (n + 1) / 2;
    uint8_t body[kMaxPacked * 4];
    unit_table.transfer_count = 4 * values;
    if (unit_read_block(kDataUnit, body)) return false;
    for (int i = 1; i <= values; ++i) {
      uint32_t bits = get_le32u(body + 4 * (i - 1));
      std::memcpy(&m.packed[i], &bits, 4);
    }
    for (int k = 1; k <= n; ++k) m.sds[k] = m.packed[packed_place(k, k)];
    type = m.kind <= kind_cross_product ? type_correlations
           : m.kind == kind_similarities ? type_similarities
                                          : type_dissimilarities;
    std::memcpy(shared_state.job_header, shared_state.header_text, sizeof shared_state.job_header);
    return true;
  }
}

int write_matrix_file(const char* name40) {
  matrix_record& m = the_matrix;
  const int16_t n = m.n;
  uint8_t numbers[kMaxMatrixSize * 2], means[kMaxMatrixSize * 4];
  init_matrix_sections(n, m.section4, m.info);
  put_le16(m.info + 18, m.kind);
  data_file_layout.bytes_per_value = 4;
  for (int v = 1; v <= n; ++v) {
    put_le16(numbers + 2 * (v - 1), m.numbers[v]);
    uint32_t bits;
    std::memcpy(&bits, &m.means[v], 4);
    put_le32(means + 4 * (v - 1), static_cast<int32_t>(bits));
  }
  // The 79-character header line and a blank.
  uint8_t header[kHeaderTextBytes];
  std::memcpy(header, shared_state.header_text, kHeaderLineChars);
  header[kHeaderLineChars] = ' ';
  section_buffers b{};
  b.data[kFileInfoSection] = m.info;
  b.capacity[kFileInfoSection] = kFileInfoBytes;
  b.data[kHeaderTextSection] = header;
  b.capacity[kHeaderTextSection] = kHeaderTextBytes;
  b.data[kNamesSection] = reinterpret_cast<uint8_t*>(m.names);
  b.capacity[kNamesSection] = 8 * n;
  b.data[kColumnSection] = m.section4;
  b.capacity[kColumnSection] = 2 * n;
  b.data[kVariableNumbersSection] = numbers;
  b.capacity[kVariableNumbersSection] = 2 * n;
  b.data[kMeansSection] = means;
  b.capacity[kMeansSection] = 4 * n;

  // The file is written anew and put in the old one's place only when all
  // of it went, so a failed save leaves the old matrix file as it was.
  section_size_table sizes{};
  int16_t count = 0, status = kOverwrite;
  char caption[41];
  set_field(caption, 40, kMatrixCaption);
  if (write_file_header(kMatrixOutputUnit, kMatrixFile, m.cases, n, name40, caption, 0, 4, count, sizes, b, status,
                        true) != 0) {
    last_dos_error = 0;
    return 1;
  }
  uint8_t body[kMaxPacked * 4];
  int at = 0;
  for (int l = 1; l <= n; ++l) {
    for (int j = 1; j < l; ++j) {
      uint32_t bits;
      std::memcpy(&bits, &m.packed[packed_place(l, j)], 4);
      put_le32(body + at, static_cast<int32_t>(bits));
      at += 4;
    }
    uint32_t bits;
    std::memcpy(&bits, &m.sds[l], 4);
    put_le32(body + at, static_cast<int32_t>(bits));
    at += 4;
  }
  unit_table.transfer_count = at;
  if (write_output_line(kMatrixOutputUnit, body) != 0) {
    unit_close(kMatrixOutputUnit);  // the unfinished file goes
    last_dos_error = 0;
    return 2;
  }
  // The user's document: flushed to the disk before it takes the old
  // file's place.
  if (unit_commit(kMatrixOutputUnit, true) != 0) {
    last_dos_error = 0;
    beep_times(1);
    show_numbered_message(msg_write_error);
    return 1;
  }
  return 0;
}

// Runs until the matrix is saved, the save question is declined or the values cannot be written;
// Esc at the mode question leads back to the save question. Without create the matrix keeps its
// kind.
void save_matrix(int type, bool create) {
  matrix_record& m = the_matrix;
  for (;;) {
    if (!ask_message_as_question(kSaveQuestion)) return;
    int16_t kind = m.kind;
    if (create) {
      if (type == type_correlations) {
        int answer = 2;
        while (answer == 2) answer = ask_standard_mode();
        if (answer == 3) continue;
        kind = answer == 0 ? kind_standard_correlations : kind_cross_product;
      } else {
        kind = type == type_similarities ? kind_similarities : kind_dissimilarities;
      }
    }
    clear_prompt_line();
    if (ask_output_name_and_header(shared_state.data_file_name, shared_state.header_text, kMatrixCaption,
                                   kMatrixExtension))
      continue;
    // Stored only once the name and header are given, so backing out before that leaves the old
    // kind.
    m.kind = kind;
    int r = write_matrix_file(shared_state.data_file_name);
    if (r == 1) continue;
    if (r == 2) return;
    std::memcpy(shared_state.job_header, shared_state.header_text, sizeof shared_state.job_header);
    show_numbered_message(msg_saved);
    return;
  }
}

void reset_matrix_editor() { std::memset(&the_matrix, 0, sizeof the_matrix); }

}  // namespace qor
