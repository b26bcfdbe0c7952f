#include "library/runlink.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "library/dos.h"
#include "library/keys.h"
#include "library/macros.h"
#include "library/paths.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/platform.h"

namespace qor {

const char kQplStreamName[] = "QOR.mac";
const char kScreenFileName[] = "~qor.scr";
const char kRunFailureLine[] = " QPL: an error has occurred in QOR module          press any key to continue... ";
static_assert(sizeof kRunFailureLine - 1 == kRunFailureLineLength);

namespace {

constexpr int16_t kRunUnderWay = 1;
constexpr int16_t kModuleFailed = 2;
constexpr int kMaxHeaderStyle = 4;
// A block is written in pieces no larger than this.
constexpr int kWritePiece = 32766;

// The file name without its directory, and the directory with its
// separator.
void split_path(const std::string& path, std::string& directory, std::string& file) {
  size_t slash = path.find_last_of('/');
  directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  file = slash == std::string::npos ? path : path.substr(slash + 1);
}

bool equal_ignoring_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Both names in their full form: the same directory, and file names that
// differ at most in case (the system's fixed names are found whatever their
// case).
bool same_file_name(const char* a, const char* b) {
  char full_a[kFullPathMax + 1], full_b[kFullPathMax + 1];
  int length = 0;
  if (full_path(a, full_a, length) != 0 || full_path(b, full_b, length) != 0) return std::strcmp(a, b) == 0;
  std::string dir_a, file_a, dir_b, file_b;
  split_path(full_a, dir_a, file_a);
  split_path(full_b, dir_b, file_b);
  return dir_a == dir_b && equal_ignoring_case(file_a, file_b);
}

bool macro_unit_holds_qpl_stream() {
  if (unit_table.handle[kMacroUnit] <= 0) return false;
  char stream[kFullPathMax + 1];
  if (home_dir_file(stream, kQplStreamName) != 0) return false;
  std::string playing = name_to_asciiz(macro_state.file_name);
  return !playing.empty() && same_file_name(playing.c_str(), stream);
}

// The playback stops without flushing the keyboard: what the user typed
// meanwhile is the module's.
void stop_playback_flags() {
  macro_state.playing = 0;
  macro_state.in_comment = 0;
  macro_state.previous_was_zero = 0;
}

void show_run_failure_line() {
  colour_active_keys_inverse();
  put_text_at(1, 1, kRunFailureLineLength, kRunFailureLine);
  colour_normal();
}

// The stream's end set after its first byte, the key that brings qor_com
// back.
int cut_stream_to_four(int16_t handle) {
  static const uint8_t kBackToCommandLanguage = '4';
  if (write_far_block(handle, &kBackToCommandLanguage, 0, 1) != 0) return 1;
  return write_far_block(handle, nullptr, 1, 0);
}

}  // namespace

bool qpl_run_link_active() {
  return macro_state.playing && (shared_state.qpl_run_state & kRunUnderWay) != 0 && macro_unit_holds_qpl_stream();
}

int seek_and_read(int16_t handle, uint8_t* buffer, int32_t position, int count) {
  if (count == 0) return 0;
  if (count < 0 || position < 0) return 1;
  int error = 0;
  int done = plat::file_read_at(handle, position, buffer, count, error);
  return error != 0 || done < count ? 1 : 0;
}

int write_far_block(int16_t handle, const uint8_t* buffer, int32_t position, uint16_t count) {
  // An error left over from an earlier call must not fail a good write.
  last_dos_error = 0;
  if (count == 0) {
    int error = 0;
    plat::file_truncate(handle, position, error);
    return error != 0 ? 1 : 0;
  }
  int at = 0;
  while (at < count) {
    int piece = count - at > kWritePiece ? kWritePiece : count - at;
    int done = file_write_at(handle, position + at, buffer + at, piece);
    if (done != piece || last_dos_error != 0) {
      last_dos_error = 0;
      return 1;
    }
    at += piece;
  }
  return 0;
}

int save_screen_file() {
  int rows = screen_rows();
  int bytes = rows * kScreenRowBytes;
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]);
  if (!buffer) return 1;
  std::memcpy(buffer.get(), plat::video(), static_cast<size_t>(bytes));

  last_dos_error = 0;
  int16_t handle = file_replace_open(kScreenFileName, false);
  if (handle == -1 || last_dos_error != 0) {
    last_dos_error = 0;
    return 1;
  }
  int result = write_far_block(handle, buffer.get(), 0, static_cast<uint16_t>(bytes));
  if (result != 0) {
    file_close(handle);  // the screen of an earlier run stays as it was
  } else if (file_replace_commit(handle, false) != 0) {
    result = 1;
  }
  last_dos_error = 0;
  return result;
}

void read_task_header_record() {
  if (!qpl_run_link_active()) return;
  int16_t handle = unit_table.handle[kMacroUnit];
  int32_t position = unit_table.position[kMacroUnit];
  uint8_t start[2];
  if (seek_and_read(handle, start, position, 2) != 0 || start[0] != kHeaderRecordMark) return;

  int n = start[1];
  uint8_t body[kHeaderRecordMaxBody];
  bool taken = n >= 2 && n <= kHeaderRecordMaxBody && seek_and_read(handle, body, position + 2, n) == 0 &&
               body[1] <= n - 2 && body[0] <= kMaxHeaderStyle;
  if (!taken) {
    // The record is damaged: what follows it cannot be trusted as keys.
    stop_playback_flags();
    macro_state.ready = 1;
    show_run_failure_line();
    return;
  }
  if (body[0] != 0) shared_state.report_style = body[0];
  if (int m = body[1]; m != 0) {
    std::memset(shared_state.job_header, ' ', sizeof shared_state.job_header);
    std::memcpy(shared_state.job_header, body + 2, static_cast<size_t>(m));
  }
  unit_table.position[kMacroUnit] = position + n + 2;
}

void report_module_error() {
  if (!qpl_run_link_active()) return;
  shared_state.qpl_run_state = static_cast<int16_t>(shared_state.qpl_run_state | kModuleFailed);

  // The stream is cut only once the screen is saved: a report that cannot
  // be completed leaves the stream whole.
  bool reported = save_screen_file() == 0;
  if (reported) {
    macro_state.playing = 1;
    macro_state.in_comment = 0;
    macro_state.previous_was_zero = 0;
    unit_table.position[kMacroUnit] = 0;
    reported = cut_stream_to_four(unit_table.handle[kMacroUnit]) == 0;
  }
  if (reported) {
    // conf_qor records the stream at position 0: the main menu plays the
    // "4" and qor_com shows the failure with the saved screen.
    terminate_program(1);
    return;
  }
  // A scan code still to be handed out keeps its place: the ready flag is
  // left as it is.
  stop_playback_flags();
  show_run_failure_line();
}

}  // namespace qor
