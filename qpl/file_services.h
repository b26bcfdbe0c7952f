// qor_com's file and memory services on top of the DOS layer: far blocks,
// the progress of a long copy, file names and the file-name prompt, opening
// with DOS errors turned into messages, block transfers at 32-bit positions
// and a rename that falls back to a copy.  Every failure is shown where it
// is found (qor_com's numbered notices); callers test the 0/1 result.  The
// DOS error word is left at 0.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qor {

// ---------------------------------------------------------------- memory
// A block of the DOS arena: segment and offset, null when both are 0.
struct far_pointer {
  uint16_t segment = 0;
  uint16_t offset = 0;
};
far_pointer far_null();
bool is_null(far_pointer p);
// The block's bytes (null for a null pointer).
uint8_t* far_bytes(far_pointer p);
// 0 allocated; 1 failed after " Memory allocation problem.".
int far_alloc_checked(far_pointer& p, int32_t size);
// 0 allocated; 1 failed (no message).
int far_alloc(far_pointer& p, int32_t size);
// 0 done (the contents kept up to the smaller size); 1 failed, the pointer
// is then null and the old block freed.
int far_realloc(far_pointer& p, int32_t size);
// Frees the block (a null pointer is ignored) and gives a null pointer.
far_pointer far_free(far_pointer p);

// ---------------------------------------------------------------- progress
extern int16_t copy_progress_mode_word;  // 0 none, 2 the copy shows its target position
void copy_progress_start(int32_t total, int16_t text_number);
void copy_progress_mode(int16_t mode);
void copy_progress_update(int32_t position);
void copy_progress_end();
constexpr int kProgressTexts = 16;
extern const char* const progress_texts[kProgressTexts];
// Progress text n at (row, column) in the current colour; nothing for a
// number outside the table.
void show_progress_text(int& row, int& column, int& n);

// ---------------------------------------------------------------- names
// Names of the program files' fields: 41 bytes, the name NUL-terminated.
constexpr int kNameField = 41;
// out := the name and extension of path (directories dropped).
void file_name_part(const char* path, char* out, std::size_t out_size);
// 1 when the path's extension (that of its last component) differs from
// extension without regard to case, or it has none; 0 when equal.  out :=
// the path with extension in place of its own when it has none or force is
// set, else the path; the whole name is kept.  out is left empty when the
// result does not fit out_size.
int set_default_extension(const char* path, const char* extension, char* out, std::size_t out_size, bool force);
// NUL bytes from the end of the string to byte 41.
void pad_name_41(char* name);
// 0 a name was given (name: 41 bytes, NUL-padded), 1 Esc (name unchanged).
int prompt_file_name(char* name, const char* extension, const char* label, bool review);
// The disk-output name prompt: the current name (40 characters) with the
// extension "." and the first character of extension_text proposed.  0 out
// holds the answer (40 bytes, NUL-padded), 1 Esc.
int prompt_output_file_name(const char* current, char* out, const char* label, int& label_length,
                            const char* extension_text);
// 1 when both names open the same file.
int same_file(const char* a, const char* b);

// ---------------------------------------------------------------- files
int file_can_open(const char* name);
void delete_file(const char* name);
void close_file(int16_t handle);
void close_handle(int16_t& handle);
int32_t file_size(int16_t handle);
// 0 opened; 1 failed after its message.
int open_checked(int16_t& handle, const char* name);
// 0 done; 1 failed (after its message) or stopped by the user.
int read_file_block(int16_t handle, uint8_t* buffer, int32_t position, int32_t count);
int write_file_block(int16_t handle, const uint8_t* buffer, int32_t position, int32_t count);
int copy_range(int16_t source, int32_t source_position, int32_t count, int16_t target, int32_t target_position);
int rename_or_copy(const char* old_name, const char* new_name);

// The pieces of one transfer and of one copy.
constexpr int32_t kBlockPiece = 32766;
constexpr int32_t kCopyPiece = 8192;

// Tests: the progress mode back to 0.
void reset_file_services();

}  // namespace qor
