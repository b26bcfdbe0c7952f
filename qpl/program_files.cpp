#include "qpl/program_files.h"

#include "library/bytes.h"

#include <cstring>
#include <memory>
#include <string>

#include "library/bindings.h"
#include "library/dos.h"
#include "library/keys.h"
#include "library/messages.h"
#include "library/state.h"
#include "qpl/com_messages.h"
#include "qpl/data_review.h"
#include "qpl/editor.h"
#include "qpl/editor_blocks.h"
#include "qpl/editor_help.h"

namespace qor {

program_state_record program_state;

namespace {

constexpr char kTruncated[] = " Text size limit exceeded.               File truncated.";
constexpr char kNonameFile[] = "Noname.QPL";

// State file layout.
constexpr int32_t kStateNameAt = 0;
// The offsets follow from the field sizes: a name of 41 bytes from 0, options of 2 bytes at 41,
// the second name of 41 bytes at 43 and a flag of 2 bytes at 84, 86 bytes in all.
constexpr int32_t kStateOptionsAt = 41;
constexpr int32_t kStateTmpAt = 43;
constexpr int32_t kStateFlagAt = 84;

// What the program files keep besides qor_com's record.
struct program_files_state {
  line_reader_record reader;  // the file being read
  // A file is read into this store first, so that a file that fails half
  // way leaves the text in the editor as it was.
  editor_line staging[kEditorLineLimit];
};
program_files_state files;

// Takes the next byte of the file: 0, or 1 when a refill failed.
int next_byte(uint8_t& b) {
  line_reader_record& reader = files.reader;
  if (reader.next >= reader.count && refill_reader() != 0) return 1;
  b = reader.buffer[reader.next++];
  return 0;
}

// The text as the file holds it.
std::string program_file_bytes() {
  std::string bytes;
  for (int i = 0; i < editor.line_count; ++i) {
    const editor_line& line = editor.text_store[i];
    int n = line.length <= kEditorLineChars ? line.length : kEditorLineChars;
    bytes.append(line.chars, static_cast<std::size_t>(n));
    // CR LF goes between lines, not after the last: the lines A and B become A, CR, LF, B, end
    // mark. Reading that back gives two lines again, where a closing CR LF would add an empty
    // third.
    if (i + 1 < editor.line_count) bytes += "\r\n";
  }
  bytes += static_cast<char>(kEndOfText);
  return bytes;
}

// Writes the text to a new file and puts it in the place of the old one
// only when all of it was written, so a failed save never destroys the file
// that was there.  A name the user typed (typed) is saved through a link
// and flushed to the disk; the ".TMP" copy's name is the program's own.
// 0 written, 1 not (after its message).
int write_program_file(const char* name, bool typed) {
  std::string target(name, strnlen(name, kNameField));
  // A program file that may only be read (read-only) is not written over.
  int16_t handle = target.empty() ? int16_t{-1} : file_replace_open(target.c_str(), typed);
  if (handle == -1 || last_dos_error) {
    last_dos_error = 0;
    show_message(msg_cannot_create);
    return 1;
  }
  if (write_text(handle) != 0) {
    close_file(handle);  // the new file goes, the old one stays
    return 1;
  }
  if (file_replace_commit(handle, typed) != 0) {
    last_dos_error = 0;
    clear_text_flags(editor_text_saved);
    show_message(msg_cannot_create);
    return 1;
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------- line reader

int refill_reader() {
  line_reader_record& reader = files.reader;
  if (check_interrupt()) return 1;
  int n = file_read_at(reader.handle, reader.position, reader.buffer, reader.size);
  if (last_dos_error || n < 0) {
    last_dos_error = 0;
    show_message(msg_read_error);
    return 1;
  }
  if (n == 0) {
    reader.buffer[0] = kEndOfText;
    reader.count = 1;
  } else {
    reader.count = n;
  }
  reader.position += n;
  reader.next = 0;
  return 0;
}

int open_reader(int16_t handle, uint8_t* buffer, int32_t size, int32_t max_line) {
  files.reader = line_reader_record{handle, buffer, size, max_line, 0, 0, 0, false};
  return refill_reader();
}

int read_text_line(char* destination) {
  line_reader_record& reader = files.reader;
  if (reader.end_of_text) {
    reader.end_of_text = false;
    return -1;
  }
  for (int i = 0;; ++i) {
    if (i >= reader.max_line) {
      show_message(msg_non_text);
      return kLineFailed;
    }
    uint8_t b = 0;
    if (next_byte(b)) return kLineFailed;
    if (b == kEndOfText) {
      destination[i] = 0;
      reader.end_of_text = true;
      return i;
    }
    if (b == '\r') {
      if (next_byte(b)) return kLineFailed;
      if (b != '\n') {
        show_message(msg_non_text);
        return kLineFailed;
      }
      destination[i] = 0;
      return i;
    }
    // A lone LF ends a line too: the line end of a text written on Linux.
    if (b == '\n') {
      destination[i] = 0;
      return i;
    }
    destination[i] = static_cast<char>(b);
  }
}

int load_text(int16_t handle, uint8_t* read_buffer, int32_t read_size, char* line_buffer, int32_t max_line,
              const char* name) {
  if (open_reader(handle, read_buffer, read_size, max_line) != 0) return 1;
  std::memset(files.staging, 0, sizeof files.staging);
  int count = 0;
  bool truncated = false;
  while (!truncated) {
    int length = read_text_line(line_buffer);
    if (length == -1) break;
    if (length < 0) return 1;
    if (count >= kEditorLineLimit) {
      truncated = true;
      break;
    }
    editor_line* record = &files.staging[count++];
    auto put = [&](char c) {
      if (record->length == kEditorLineChars) {
        if (count >= kEditorLineLimit) {
          truncated = true;
          return;
        }
        record = &files.staging[count++];
      }
      record->chars[record->length++] = c;
    };
    for (int i = 0; i < length && !truncated; ++i) {
      if (line_buffer[i] == '\t') {
        for (int k = 0; k < kTabBlanks && !truncated; ++k) put(' ');
      } else {
        put(line_buffer[i]);
      }
    }
  }
  if (truncated) message_box(kTruncated, 0, 0);

  std::memset(editor.text_store, 0, sizeof(editor_line) * static_cast<std::size_t>(editor.line_limit));
  std::memcpy(editor.text_store, files.staging, sizeof(editor_line) * static_cast<std::size_t>(count));
  if (name != program_state.program_name) {
    std::memset(program_state.program_name, 0, kNameField);
    std::memcpy(program_state.program_name, name, strnlen(name, kNameField - 1));
  }
  editor_set_name(program_state.program_name, static_cast<int16_t>(count));
  set_text_flags(editor_text_present | editor_text_saved);
  editor_goto(1, 1);
  return 0;
}

// Writes everything as one block from offset 0 and sets the saved mark only on success. The caller
// opens and closes the handle.
int write_text(int16_t handle) {
  std::string bytes = program_file_bytes();
  if (write_file_block(handle, reinterpret_cast<const uint8_t*>(bytes.data()), 0,
                       static_cast<int32_t>(bytes.size())) != 0)
    return 1;
  set_text_flags(editor_text_saved);
  return 0;
}

// ---------------------------------------------------------------- commands

void init_program_files() {
  editor_setup(program_text, kEditorLineLimit, editor_help_text, kHelpLineCount, review_specs);
  std::memset(program_state.program_name, 0, kNameField);
  // Until a program is loaded or created the name field holds a file mask, which load_program then
  // offers as the default answer.
  std::string mask = std::string("*") + kProgramExtension;
  char dir_mask[kNameField + 40] = {};
  make_dir_mask(dir_mask, mask.c_str());
  std::memcpy(program_state.program_name, dir_mask, strnlen(dir_mask, kNameField - 1));
  program_state.verified = 0;
  read_specs_header();
}

int load_program() {
  char answer[kNameField + 1] = {};
  std::memcpy(answer, program_state.program_name, kNameField);
  pad_name_41(answer);
  far_pointer line_buffer, read_buffer;
  if (far_alloc_checked(line_buffer, kLineBufferBytes) != 0) return 0;
  if (far_alloc_checked(read_buffer, kReadBufferBytes) != 0) {
    far_free(line_buffer);
    return 0;
  }
  int result = 0;
  int16_t handle = -1;
  // A file that cannot be opened brings the prompt back, a cancelled prompt ends the loop, and a
  // file that opens but fails to load ends the command with result 0.
  while (prompt_file_name(answer, kProgramExtension, " Enter program name: ", true) == 0) {
    if (open_checked(handle, answer) != 0) continue;
    if (load_text(handle, far_bytes(read_buffer), kReadBufferBytes, reinterpret_cast<char*>(far_bytes(line_buffer)),
                  kLineBufferBytes, answer) == 0) {
      program_state.verified = 0;
      result = 1;
    }
    break;
  }
  far_free(read_buffer);
  far_free(line_buffer);
  close_handle(handle);
  return result;
}

void create_program() {
  std::memset(program_state.program_name, 0, kNameField);
  char name[kNameField + 40] = {};
  make_dir_mask(name, kNonameFile);
  std::memcpy(program_state.program_name, name, strnlen(name, kNameField - 1));
  // The name and a count of one line are in place before editor_new_text is called.
  editor_set_name(program_state.program_name, 1);
  program_state.verified = 0;
  editor_new_text();
}

int save_program(int which) {
  const char* name = which == 1 ? program_state.program_name : program_state.tmp_name;
  if (write_program_file(name, which == 1) != 0) return 1;
  if (which == 1) show_message(msg_saved);
  return 0;
}

int save_program_as() {
  char answer[kNameField + 1] = {};
  std::memcpy(answer, program_state.program_name, kNameField);
  for (;;) {
    if (prompt_file_name(answer, kProgramExtension, " Save program As: ", false) != 0) return 1;
    if (same_file(answer, program_state.program_name) || !file_can_open(answer)) break;
    if (ask_message_yes_no(kQuestionFileExists) != 1) continue;
    char backup[kNameField] = {};
    if (set_default_extension(answer, kBackupExtension, backup, sizeof backup, false) == 1) {
      set_default_extension(answer, kBackupExtension, backup, sizeof backup, true);
      if (backup[0] == 0) {  // no room for the backup's name
        show_message(msg_invalid_path);
        return 1;
      }
      delete_file(backup);
      if (rename_or_copy(answer, backup) != 0) return 1;
    } else {
      delete_file(answer);
    }
    break;
  }
  if (write_program_file(answer, true) != 0) return 1;
  std::memset(program_state.program_name, 0, kNameField);
  std::memcpy(program_state.program_name, answer, strnlen(answer, kNameField - 1));
  show_message(msg_saved);
  return 0;
}

// The mark holds until a program is loaded or created, which sets it back to 0.
int16_t is_verified() { return program_state.verified; }
void set_verified() { program_state.verified = 1; }

void load_state_file() {
  // Set first, so the default stands when the state file is missing or cannot be read in full.
  program_state.verifier_options = kDefaultVerifierOptions;
  if (!file_can_open(kStateFileName)) return;
  far_pointer line_buffer, read_buffer;
  if (far_alloc(line_buffer, kLineBufferBytes) != 0) return;
  if (far_alloc(read_buffer, kReadBufferBytes) != 0) {
    far_free(line_buffer);
    return;
  }
  int16_t state = -1, program = -1;
  uint8_t name[kNameField] = {}, tmp[kNameField] = {}, word[2] = {}, flag[2] = {};
  // All four fields are read before any is applied, so a short file changes neither names nor
  // options.
  if (open_checked(state, kStateFileName) == 0 && read_file_block(state, name, kStateNameAt, kNameField) == 0 &&
      read_file_block(state, word, kStateOptionsAt, 2) == 0 &&
      read_file_block(state, tmp, kStateTmpAt, kNameField) == 0 &&
      read_file_block(state, flag, kStateFlagAt, 2) == 0) {
    // A name holds at most 40 characters, whatever the file says.
    name[kNameField - 1] = 0;
    tmp[kNameField - 1] = 0;
    program_state.verifier_options = get_le16(word);
    std::memset(program_state.program_name, 0, kNameField);
    std::memcpy(program_state.program_name, name, strnlen(reinterpret_cast<char*>(name), kNameField));
    std::memset(program_state.tmp_name, 0, kNameField);
    std::memcpy(program_state.tmp_name, tmp, strnlen(reinterpret_cast<char*>(tmp), kNameField));
    // During a run the text comes from the run copy, but load_text is given program_name, so the
    // editor keeps showing the program's own name.
    const char* source = shared_state.qpl_run_state != 0 ? program_state.tmp_name : program_state.program_name;
    if (open_checked(program, source) == 0 &&
        load_text(program, far_bytes(read_buffer), kReadBufferBytes, reinterpret_cast<char*>(far_bytes(line_buffer)),
                  kLineBufferBytes, program_state.program_name) == 0) {
      program_state.verified = 0;
      // load_text has just marked the text as saved; a non-zero flag restores the unsaved state it
      // had when the state file was written.
      if (get_le16(flag) != 0) clear_text_flags(editor_text_saved);
    }
  }
  far_free(read_buffer);
  far_free(line_buffer);
  close_handle(state);
  close_handle(program);
}

int save_state_file(int flag) {
  if (!text_present()) return 0;
  if (text_saved()) flag = 0;
  // Written whole or not at all: a write that fails leaves the old state.
  int16_t handle = file_replace_open(kStateFileName, false);
  if (handle == -1 || last_dos_error) {
    last_dos_error = 0;
    close_file(handle);
    return 1;
  }
  uint8_t word[2];
  bool failed =
      write_file_block(handle, reinterpret_cast<const uint8_t*>(program_state.program_name), kStateNameAt, kNameField) != 0;
  put_le16(word, program_state.verifier_options);
  failed = failed || write_file_block(handle, word, kStateOptionsAt, 2) != 0;
  char tmp[kNameField] = {};
  set_default_extension(program_state.program_name, kRunCopyExtension, tmp, sizeof tmp, true);
  std::memcpy(program_state.tmp_name, tmp, kNameField);
  failed = failed ||
           write_file_block(handle, reinterpret_cast<const uint8_t*>(program_state.tmp_name), kStateTmpAt, kNameField) != 0;
  clear_block();
  put_le16(word, static_cast<int16_t>(flag));
  failed = failed || write_file_block(handle, word, kStateFlagAt, 2) != 0;
  if (failed) {
    close_file(handle);
    return 2;
  }
  if (file_replace_commit(handle, false) != 0) {
    last_dos_error = 0;
    return 2;
  }
  return 0;
}

void reset_program_files() {
  program_state = program_state_record{};
  // In place: the staging store is too large for a temporary on the stack.
  std::construct_at(&files);
}

}  // namespace qor
