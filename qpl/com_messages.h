// Numbers of qor_com's notices (the information table of the library's
// message boxes) and of its questions.
#pragma once

namespace qor {

enum com_message : int {
  msg_internal_error = 0,
  msg_cannot_find = 1,
  msg_invalid_path = 2,
  msg_too_many_files = 3,
  msg_access_denied = 4,
  msg_cannot_create = 6,
  msg_read_error = 7,
  msg_write_error = 8,
  msg_disk_full = 9,
  msg_memory = 10,
  msg_first_load = 11,
  msg_saved = 12,
  msg_select_output = 13,
  msg_non_text = 14,
  msg_first_verify = 15,
  msg_no_last_screen = 16,
  msg_no_output_file = 17,
  msg_cannot_execute = 18,
  msg_not_available = 26,
};

// Y/N questions.
constexpr int kQuestionFileExists = 0;
// Y/N/Esc questions.
constexpr int kQuestionNotSaved = 0;

}  // namespace qor
