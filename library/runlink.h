// The module side of the QPL run link.  While qor_com's keystroke stream
// "QOR.mac" plays on unit 9 and a run is under way (bit value 1 of
// qpl_run_state), a module takes the job header and report style that the
// stream carries for its task, and reports a failure back to qor_com: the
// screen saved to "~qor.scr", the stream cut to the single key "4" that
// brings qor_com back, and the program ended with exit value 1.
//
// The link acts only on that stream: a saved macro played after an
// interrupted run (whose run state was never cleared) is left alone.
#pragma once

#include <cstdint>

namespace qor {

// The stream's name in the package directory, and the screen image file
// written in the current directory (rows x 160 bytes, no header).
extern const char kQplStreamName[];
extern const char kScreenFileName[];
// Written at row 1, column 1 when the link cannot do its work.
extern const char kRunFailureLine[];
constexpr int kRunFailureLineLength = 80;

// The task header record: FFh, n, report style (0 keep), m (header length,
// 0 keep), m header bytes; taken only with 2 <= n <= 42, m <= n - 2 and a
// style of 0..4.
constexpr uint8_t kHeaderRecordMark = 0xFF;
constexpr int kHeaderRecordMaxBody = 42;

// Module side, at start-up right after unit 9 was reopened: takes the task
// header record at the stream position.  A stream that cannot be read
// there, or does not hold FFh there, is left as it is; a record that is
// cut short or malformed stops the playback and shows kRunFailureLine.
void read_task_header_record();
// Module side, when an error beep is pending: saves the screen, cuts the
// stream to "4", marks the failure (bit value 2 of qpl_run_state) and ends
// the program with exit value 1.  Returns only when the report could not be
// made (the playback then stops and kRunFailureLine is shown).
void report_module_error();

// True while the link acts: a macro plays, bit value 1 of qpl_run_state is
// set, and unit 9 holds the package directory's "QOR.mac".
bool qpl_run_link_active();

// "~qor.scr" := the screen's rows; 0 written, 1 failed.
int save_screen_file();
// count bytes from position into buffer: 0, or 1 when the position cannot
// be reached or fewer bytes came.  A count of 0 gives 0 at once.
int seek_and_read(int16_t handle, uint8_t* buffer, int32_t position, int count);
// count bytes at position, in pieces of at most 32,766 bytes; a count of 0
// sets the file's end at position.  0, or 1 (last_dos_error then 0) when a
// piece fell short or failed.
int write_far_block(int16_t handle, const uint8_t* buffer, int32_t position, uint16_t count);

}  // namespace qor
