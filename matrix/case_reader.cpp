#include "matrix/case_reader.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "library/dos.h"
#include "library/keys.h"
#include "library/messages.h"
#include "library/numbers.h"
#include "library/progress.h"
#include "library/state.h"
#include "platform/platform.h"

namespace qor {

selection_program_record selection_program;
case_reader_state case_reader;

namespace {

constexpr int kReadErrorMessage = 5;  // " Internal read error "

// A value of w bytes as an 8-byte real (a 4-byte real widened exactly, so
// comparing the widened values is comparing the 4-byte reals).
double load_value(const uint8_t* p, int w) {
  if (w == 8) {
    double d;
    std::memcpy(&d, p, 8);
    return d;
  }
  float f;
  std::memcpy(&f, p, 4);
  return static_cast<double>(f);
}

void store_value(uint8_t* p, int w, double v) {
  if (w == 8) {
    std::memcpy(p, &v, 8);
    return;
  }
  float f = static_cast<float>(v);
  std::memcpy(p, &f, 4);
}

double missing_value() { return widen_real4(make_special4(1)); }

// Operand c of the program: a constant above 1000, else value c of the case
// (0 the case number).  Outside the constants or the case's values it reads
// as a missing value.
double operand(int c, const uint8_t* base, int w, int n) {
  if (c > kSelectionConstantBase) {
    int k = c - kSelectionConstantBase;
    if (int64_t{k} * w > kSelectionConstantBytes) return missing_value();
    return load_value(selection_program.constants + (k - 1) * w, w);
  }
  if (c < 0 || c > n) return missing_value();
  return load_value(base + c * w, w);
}

int16_t variables() {
  int16_t n = shared_state.variable_count;
  return n < 0 ? int16_t{0} : n;
}

int16_t failed() {
  if (shared_state.data_unit == kDataUnit) shared_state.data_file_state = 1;
  return case_stopped;
}

void drop_read_ahead() { case_reader.ahead.handle = -1; }

// A record's bytes into the case buffer.  memmove stays a call into the C
// library's vector copy; memcpy of a length known only at run time is
// inlined as a string move, whose start-up costs more than a short record.
void copy_record(uint8_t* to, const uint8_t* from, int count) { std::memmove(to, from, static_cast<size_t>(count)); }

// The bytes of the file at [position, position + need) that can be had: a
// pointer to them and how many there are (fewer than need only where the
// file ends or a read fails there; the next call reads again).  An error
// left by an earlier call stays as it was.  forward: the reader skips
// bytes, and any position from next on serves.
const uint8_t* bytes_at(int unit, int32_t position, int need, int& have, bool forward = false) {
  read_ahead_block& a = case_reader.ahead;
  const int16_t handle = unit_table.handle[unit];
  const bool usable = a.handle == handle && handle != -1 && a.changes == plat::file_change_count() &&
                      (forward ? position >= a.next : a.next == position) && position >= a.start &&
                      position - a.start <= a.length;
  if (usable) {
    have = a.length - (position - a.start);
    if (have >= need) {
      have = need;
      return a.bytes + (position - a.start);
    }
  }
  const int16_t earlier = last_dos_error;
  last_dos_error = 0;
  int done = file_read_at(handle, position, a.bytes, kReadAheadBytes);
  a.handle = handle;
  a.start = position;
  a.length = done < 0 ? 0 : done;
  a.changes = plat::file_change_count();
  a.next = position;
  a.error = last_dos_error;
  last_dos_error = earlier;
  have = a.length < need ? a.length : need;
  return a.bytes;
}

}  // namespace

bool compare_by_code(double a, double b, int16_t relation) {
  if (std::isunordered(a, b)) return relation != sel_greater && relation != sel_not_equal &&
                                     relation != sel_greater_equal;
  switch (relation) {
    case sel_less:
      return a < b;
    case sel_greater:
      return a > b;
    case sel_not_equal:
      return a != b;
    case sel_less_equal:
      return a <= b;
    case sel_greater_equal:
      return a >= b;
    default:  // -1, and any other code in this place
      return a == b;
  }
}

int16_t eval_selection(const uint8_t* base) {
  const selection_program_record& p = selection_program;
  bool(&stack)[kSelectionStackDepth + 1] = case_reader.stack;
  const int w = value_width();
  const int n = variables();
  int count = p.code_count;
  if (count > kMaxSelectionCodes + 1) count = kMaxSelectionCodes + 1;
  int depth = 0;
  bool broken = false;  // the program's shape would leave the stack
  int i = 1;
  while (i < count && !broken) {
    int16_t c = p.codes[i++];
    if (c >= 0) {
      if (i + 1 >= count) {  // the pair and its relation run past the codes
        broken = true;
        break;
      }
      int16_t c2 = p.codes[i++];
      int16_t r = p.codes[i++];
      double a = operand(c, base, w, n);
      double b = operand(c2, base, w, n);
      if (depth >= kSelectionStackDepth) {
        broken = true;
        break;
      }
      stack[++depth] = compare_by_code(a, b, r);
      continue;
    }
    if (c == sel_and || c == sel_or) {
      if (depth < 2) {
        broken = true;
        break;
      }
      bool top = stack[depth--];
      stack[depth] = c == sel_and ? (stack[depth] && top) : (stack[depth] || top);
      continue;
    }
    if (depth < 1) {
      broken = true;
      break;
    }
    stack[depth] = !stack[depth];
  }
  bool truth = broken ? false : stack[1];
  if (broken) stack[1] = false;
  if (p.include) return truth ? 0 : 1;
  return truth ? 1 : 0;
}

void get_value(uint8_t* dest, const uint8_t* buffer, int k) {
  const int w = value_width();
  std::memcpy(dest, buffer + (k - 1) * w, static_cast<size_t>(w));
}

uint32_t narrow_real8(const uint8_t* bytes8) {
  uint32_t low = get_le32u(bytes8), high = get_le32u(bytes8 + 4);
  const int64_t code = -int64_t{static_cast<int32_t>(low)};
  if (high == 0xFFFFFFFFu && code >= 1 && code <= kMaxSpecialCode) return make_special4(static_cast<int>(code));
  double d;
  std::memcpy(&d, bytes8, 8);
  float f = static_cast<float>(d);
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

int value_width() { return data_file_layout.bytes_per_value == 8 ? 8 : 4; }

uint32_t scratch_value4() {
  const uint8_t* scratch = data_file_layout.value_scratch;
  return value_width() == 4 ? get_le32u(scratch) : narrow_real8(scratch);
}

uint32_t case_value4(const uint8_t* buffer, int v) {
  get_value(data_file_layout.value_scratch, buffer + kCaseBufferFront, v);
  return scratch_value4();
}

namespace {

// Whether a case whose values are in the buffer takes part: the selection
// condition, then the weight.
int16_t judge_case(int32_t case_number, uint8_t* buffer, int n, int w) {
  if (case_reader.selection_active) {
    store_value(buffer + kCaseBufferFront - w, w, static_cast<double>(case_number));
    if (eval_selection(buffer + kCaseBufferFront - w) == 1) {
      last_dos_error = 0;
      return case_excluded;
    }
  }

  weight_setting_record& ws = weight_setting;
  if (ws.weight_on) {
    int v = ws.weight_variable;
    if (v >= 1 && v <= n) {
      const uint8_t* p = buffer + kCaseBufferFront + (v - 1) * w;
      if (w == 8) {
        std::memcpy(&ws.case_weight8, p, 8);
        ws.case_weight4 = static_cast<float>(ws.case_weight8);
      } else {
        std::memcpy(&ws.case_weight4, p, 4);
        ws.case_weight8 = static_cast<double>(ws.case_weight4);
      }
    } else {
      // A weight variable the file does not have weighs nothing.
      uint32_t bits = make_special4(1);
      std::memcpy(&ws.case_weight4, &bits, 4);
      ws.case_weight8 = widen_real4(bits);
    }
    if (std::isunordered(ws.case_weight4, 0.0f) || ws.case_weight4 <= 0.0f) {
      last_dos_error = 0;
      return case_excluded;
    }
  }
  return case_taken;
}

// The record at the unit's position by the general way: its label into the
// output line, and a refill of the block when it does not hold the record.
[[gnu::noinline]] int16_t read_record(int unit, int32_t case_number, uint8_t* buffer, int n, int w) {
  const data_file_layout_record& l = data_file_layout;
  const int count = n * w;
  const int32_t start = unit_table.position[unit];
  const int labels = l.case_labels_present ? l.label_bytes : 0;
  // The label goes to the output line as far as the line reaches; the
  // record's position moves on by all its label bytes.
  int fits = 0;
  const int column = number_format.column;
  if (labels > 0) {
    if (column >= 1 && column <= kOutputLineLength) fits = kOutputLineLength - column + 1;
    if (fits > labels) fits = labels;
    // As a block transfer of the label bytes would: a break key first.
    if (fits > 0) {
      unit_table.transfer_count = fits;
      unit_table.transfer_position = start;
      if (check_interrupt()) return failed();
    }
  }
  int have = 0;
  const uint8_t* record = bytes_at(unit, start, labels + count, have);
  if (fits > 0) {
    if (have < fits || last_dos_error) {
      last_dos_error = 0;
      drop_read_ahead();
      post_read_error();
      return failed();
    }
    std::memcpy(output_line + column - 1, record, static_cast<size_t>(fits));
    unit_table.transfer_position = start + fits;
  }
  const int32_t position = start + labels;
  unit_table.position[unit] = position;
  if (have - labels < count || last_dos_error) {
    last_dos_error = 0;
    drop_read_ahead();
    beep_times(1);
    show_numbered_message(kReadErrorMessage);
    return failed();
  }
  copy_record(buffer + kCaseBufferFront, record + labels, count);
  unit_table.position[unit] = position + count;
  case_reader.ahead.next = position + count;

  return judge_case(case_number, buffer, n, w);
}

}  // namespace

int16_t read_case(int32_t case_number, uint8_t* buffer) {
  // The peek first: with no key waiting the check has nothing to do, and a
  // case costs no more than a few calls.
  if (plat::key_peek() >= 0 && check_interrupt()) return case_stopped;
  // The bar moves only at the count where its next cell fills; short of it,
  // and with no box open, the step has nothing to do.
  const progress_record& bar = progress_state;
  if (case_number >= bar.next && bar.total != kProgressClosedCom && bar.total != kProgressClosedModule)
    progress_step(case_number);

  const int unit = shared_state.data_unit;
  if (unit < 1 || unit > kUnits) return failed();
  const int w = value_width();
  const int16_t n = variables();
  if (n > kMaxFileVariables) return failed();

  // The common case: a record without a label that the block holds, taken
  // with no error pending.
  const read_ahead_block& a = case_reader.ahead;
  const int count = n * w;
  const int32_t start = unit_table.position[unit];
  const int labels = data_file_layout.case_labels_present ? data_file_layout.label_bytes : 0;
  if (labels == 0 && last_dos_error == 0 && a.next == start && a.handle == unit_table.handle[unit] && a.handle != -1 &&
      a.changes == plat::file_change_count()) {
    const int32_t offset = start - a.start;
    if (offset >= 0 && a.length - offset >= count) {
      copy_record(buffer + kCaseBufferFront, a.bytes + offset, count);
      unit_table.position[unit] = start + count;
      case_reader.ahead.next = start + count;
      if (!case_reader.selection_active && !weight_setting.weight_on) return case_taken;
      return judge_case(case_number, buffer, n, w);
    }
  }
  return read_record(unit, case_number, buffer, n, w);
}

int read_value_ahead(int32_t position) {
  if (check_interrupt()) return 1;
  const int unit = shared_state.data_unit;
  const int w = value_width();
  uint8_t* scratch = data_file_layout.value_scratch;
  if (bad_unit(unit)) {  // no file: the read fails as a read on no handle does
    file_read_at(-1, position, scratch, w);
    post_read_error();
    return 1;
  }
  int have = 0;
  const uint8_t* bytes = bytes_at(unit, position, w, have, true);
  if (have < w || last_dos_error) {
    // The block was read from this very value on: its failure is the
    // value's own, and leaves its error code as a read of the value would.
    if (have < w && case_reader.ahead.error) last_dos_error = case_reader.ahead.error;
    drop_read_ahead();
    post_read_error();
    return 1;
  }
  std::memcpy(scratch, bytes, static_cast<size_t>(w));
  case_reader.ahead.next = position + w;
  return 0;
}

void rewind_to_first_case() {
  const int unit = shared_state.data_unit;
  if (bad_unit(unit)) return;
  unit_table.position[unit] = unit_table.first_case_offset[unit];
  drop_read_ahead();
}

void reset_case_reader() {
  std::memset(&selection_program, 0, sizeof selection_program);
  // In place: the read-ahead block is too large for a temporary on the stack.
  std::construct_at(&case_reader);
}

}  // namespace qor
