// qor_com's record, its QPL program files ("*.QPL" with the ".BAK" and
// ".TMP" copies), the buffered line reader that turns a file into the
// editor's line records, and the state file "QPL.cnf" that carries the
// program from one run of qor_com to the next.
#pragma once

#include <cstdint>

#include "qpl/editor_text.h"
#include "qpl/file_services.h"

namespace qor {

// The names of the current data file that the editor's F10 review shows:
// the first 300 variables, 8 characters each.
constexpr int kSpecsNames = 300;
constexpr int kSpecsNameChars = 8;
constexpr int32_t kSpecsNameBytes = kSpecsNames * kSpecsNameChars;

// qor_com's own record.
struct program_state_record {
  int16_t screen_rows;
  char program_name[kNameField];  // the "*.QPL" being edited, NUL-padded
  char tmp_name[kNameField];      // its ".TMP" copy
  int16_t verifier_options;       // 1 check Files, 2 check Vars, 4 check Alpha
  int16_t verified;               // 1 after a successful Verify
  int16_t specs_read;             // 1 when the data file's names were read
  char variable_names[kSpecsNameBytes];  // the data file's names section, blank-padded
};
extern program_state_record program_state;
constexpr int16_t kDefaultVerifierOptions = 7;

// Program files: the lines' characters, CR LF between two lines, then 1Ah.
constexpr char kProgramExtension[] = ".QPL";
constexpr char kBackupExtension[] = ".BAK";
constexpr char kRunCopyExtension[] = ".TMP";
constexpr char kStateFileName[] = "QPL.cnf";
constexpr int kStateFileBytes = 86;
// The reader's buffers and the longest line a file may hold (less one).
constexpr int32_t kLineBufferBytes = 1000;
constexpr int32_t kReadBufferBytes = 19680;
// A Tab is stored as this many blanks.
constexpr int kTabBlanks = 5;

// ---------------------------------------------------------------- line reader
struct line_reader_record {
  int16_t handle = -1;
  uint8_t* buffer = nullptr;
  int32_t size = 0;
  int32_t max_line = 0;
  int32_t position = 0;  // of the next read
  int32_t count = 0;     // bytes in the buffer
  int32_t next = 0;      // index of the next byte
  bool end_of_text = false;
};

// read_text_line's failure: the file is not text, or a read failed or was
// stopped (its message is shown).
constexpr int kLineFailed = -2;

int open_reader(int16_t handle, uint8_t* buffer, int32_t size, int32_t max_line);
int refill_reader();
// The line's length, -1 at the end of the text, or kLineFailed.
int read_text_line(char* destination);

// 0 loaded (the text, its name and flags replaced), 1 failed (nothing
// changed: the text and name in place stay).
int load_text(int16_t handle, uint8_t* read_buffer, int32_t read_size, char* line_buffer, int32_t max_line,
              const char* name);
// 0 written (the text then counts as saved), 1 failed.
int write_text(int16_t handle);

// ---------------------------------------------------------------- commands
void init_program_files();
// 1 loaded, 0 not.
int load_program();
void create_program();
// which 1: the program name, 0: the ".TMP" copy.  0 written, 1 not.
int save_program(int which);
// 0 saved, 1 cancelled or failed.
int save_program_as();
int16_t is_verified();
void set_verified();

void load_state_file();
// 0 written (or no text to record), 1 the file could not be created (no
// message), 2 a write failed (its message shown).
int save_state_file(int flag);

// Tests: the record as at program start (before init_program_files).
void reset_program_files();

}  // namespace qor
