#include "qpl/tasks/macro.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "library/dos.h"
#include "library/paths.h"
#include "qpl/args.h"
#include "qpl/file_services.h"
#include "qpl/tokens.h"
#include "qpl/verifier.h"

namespace qor {

namespace {

constexpr int kMacroFirst = 1;
constexpr int kMacroLast = 10;
constexpr uint8_t kCommentOpen = '{';
constexpr uint8_t kCommentClose = '}';

bool has_global_option(const task_record& task) {
  return task.file_given || task.printer_given || task.output_level != 0 || task.plot != 0 ||
         task.selection_kind != selection_none || task.weight_kind != weight_none || task.header_given;
}

// The whole file of macro n checked as the player will read it.
int check_macro_file(const char* name) {
  int16_t handle = file_open_read(name);
  if (last_dos_error != 0 || handle <= 0) {
    last_dos_error = 0;
    return msg_invalid_macro_number;
  }
  const int32_t size = file_size(handle);
  int r = 0;
  if (size > kMacroTaskFileLimit) {
    r = msg_invalid_macro_number;
  } else if (size > 0) {
    auto* bytes = static_cast<uint8_t*>(std::malloc(static_cast<std::size_t>(size)));
    if (bytes == nullptr)
      r = msg_memory_overflow;
    else if (read_file_block(handle, bytes, 0, size) != 0)
      r = msg_invalid_macro_number;
    else
      r = check_macro_bytes(bytes, size);
    std::free(bytes);
  }
  close_file(handle);
  return r;
}

}  // namespace

bool macro_task_file_name(char* out, std::size_t out_size, int n) {
  if (out_size > 0) out[0] = 0;
  if (n < kMacroFirst || n > kMacroLast) return false;
  char file[] = "qorAlt00.mac";
  // The two digits replace the zeros at places 6 and 7: 7 gives "07" and 10 gives "10".
  file[6] = static_cast<char>('0' + n / 10);
  file[7] = static_cast<char>('0' + n % 10);
  return home_dir_file(out, out_size, file) == 0;
}

int check_macro_bytes(const uint8_t* bytes, int32_t count) {
  bool scan_next = false;
  bool in_comment = false;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t b = bytes[i];
    if (in_comment) {
      in_comment = b != kCommentClose;
    } else if (!scan_next && b == kCommentOpen) {
      in_comment = true;
    } else {
      // The byte after a 0 is a scan code whatever its value: in 0, 0 the second 0 ends the pair,
      // and in 0, '{' the brace opens no comment. Inside a comment a 0 announces nothing.
      scan_next = b == 0 && !scan_next;
    }
  }
  if (in_comment) return msg_comment_not_closed;
  if (scan_next) return msg_invalid_macro_number;
  return 0;
}

int parse_macro(task_record& task) {
  if (has_global_option(task)) return msg_macro_after_options;
  if (tokens.token_code != tok_number) return msg_number_expected;
  const double value = tokens.number_value;
  // The range is tested before the cast to 16 bits, which could otherwise turn a large number into
  // a valid macro number.
  if (value != std::floor(value) || value > kCodeLimit || value < -kCodeLimit) return msg_integer_expected;
  task.task_words[0] = static_cast<int16_t>(value);
  char name[kFullPathMax + 16];
  if (!macro_task_file_name(name, sizeof name, task.task_words[0])) return msg_invalid_macro_number;
  if (!file_can_open(name)) return msg_invalid_macro_number;
  if (int r = check_macro_file(name)) return r;
  return next_token();
}

void keys_macro(const task_record& task, key_buffer& keys, generator_call&) {
  char name[kFullPathMax + 16];
  if (!macro_task_file_name(name, sizeof name, task.task_words[0])) return;
  if (!file_can_open(name)) return;
  int16_t handle = file_open_read(name);
  if (last_dos_error != 0 || handle <= 0) {
    last_dos_error = 0;
    return;
  }
  const int32_t size = file_size(handle);
  if (size > kMacroTaskFileLimit || !reserve_keys(keys, size)) {
    // A file that grew past what verification allowed is not copied.
    close_file(handle);
    return;
  }
  if (read_file_block(handle, keys.bytes + keys.position, 0, size) != 0) {
    close_file(handle);
    return;
  }
  close_file(handle);
  // Bytes that would swallow the next task's keys are not copied.
  if (check_macro_bytes(keys.bytes + keys.position, size) != 0) return;
  keys.position += size;
}

}  // namespace qor
