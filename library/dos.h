// The DOS layer: one routine per DOS service, far memory by linear address,
// the far block table and the file units 1..9.  Every DOS call that fails
// leaves its error code in last_dos_error; nothing here clears it unless
// said.
#pragma once

#include <cstdint>
#include <string>

namespace qor {

extern int16_t last_dos_error;

// ---------------------------------------------------------------- DOS calls
uint32_t largest_free_block();  // paragraphs
uint32_t mem_alloc(uint32_t paragraphs);
void mem_free(uint32_t linear);
// Names are zero-terminated; trailing blanks are ignored, as DOS did.
int16_t file_open(const char* name);
// Read only, a regular file only: for files the program never writes.
int16_t file_open_read(const char* name);
int16_t file_create(const char* name);
void file_delete(const char* name);
void file_rename(const char* old_name, const char* new_name);
void file_close(int16_t handle);
// A whole file saved anew: the handle writes a new file that
// file_replace_commit puts in the name's place only once it is whole; a
// file_close without it leaves the old file as it was.  typed: a name the
// user typed (a symbolic link there stays a link); otherwise a name the
// program chose (a link there is replaced, never followed).  A file the
// user may not write is refused (5).
int16_t file_replace_open(const char* name, bool typed);
// 0 in place, 1 not (the error in last_dos_error, the old file kept); sync
// flushes it to the disk first.  The handle is closed either way.
int file_replace_commit(int16_t handle, bool sync);
int file_read_at(int16_t handle, int32_t position, uint8_t* buffer, int count);
int file_write_at(int16_t handle, int32_t position, const uint8_t* buffer, int count);
int file_exists(const char* name);

// A 40-character blank-padded name as DOS gets it: the first 40 characters,
// cut at a zero byte, trailing blanks dropped.
std::string name_to_asciiz(const char* name40);

// Paragraphs that a far block of n bytes takes.
inline uint32_t paragraphs_for(int32_t bytes) { return static_cast<uint32_t>((bytes - 1) / 16 + 1); }

// ---------------------------------------------------------------- far memory
// One copy moves at most this many bytes.
constexpr int kMaxFarCopy = 65520;
uint32_t linear_address(uint16_t offset, uint16_t segment);
// The memory a linear address names (the far block it lies in), or null.
uint8_t* far_ptr(uint32_t linear);
void copy_from_linear(uint8_t* buffer, uint32_t source, int count);
void copy_to_linear(const uint8_t* buffer, uint32_t destination, int count);
void copy_linear(uint32_t source, uint32_t destination, int count);
// Forwards byte by byte: an overlapping move repeats the first bytes, as
// the DOS routine did.
void move_bytes(const uint8_t* source, uint8_t* destination, int count);
// Last byte first: safe when the destination overlaps above the source.
void move_bytes_back(const uint8_t* source, uint8_t* destination, int count);
void swap_bytes(uint8_t* a, uint8_t* b, int count);

// ---------------------------------------------------------------- far blocks
constexpr int kFarBlockSlots = 10;
extern uint32_t far_block_table[kFarBlockSlots + 1];  // slots 1..10, 0 free
// 0 taken (address in linear), 1 refused.
int alloc_block(int32_t bytes, uint32_t& linear);
// Frees from slot 10 down; with stop_after_first only the highest block.
void free_blocks(bool stop_after_first);
void free_all_blocks();

// Gives the window save area back to DOS when it was taken from there
// (qor_mat, qor_cus).
void free_save_area();

// ---------------------------------------------------------------- units
constexpr int kUnits = 9;
// What each unit carries, the same in every program.  No program opens
// units 1, 2 or 4; the shutdown deletes the scratch files of 2 and 4.
constexpr int kScratchUnits[] = {2, 4};
constexpr int kDataUnit = 3;          // the data file, or the matrix file being read
constexpr int kMatrixOutputUnit = 5;  // the matrix file being written
constexpr int kDiskOutputUnit = 6;
constexpr int kPrinterUnit = 7;
constexpr int kConfUnit = 8;          // "conf_qor" while it is read or written
constexpr int kHelpUnit = 8;          // a help file while the viewer reads it
constexpr int kMacroUnit = 9;         // the keyboard-macro file
struct unit_table_record {
  int32_t transfer_position = 0;
  int32_t transfer_count = 0;
  int16_t handle[kUnits + 1] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};  // 1..9; -1 closed, as every unit starts
  int32_t position[kUnits + 1] = {};           // 1..9
  int32_t first_case_offset[kUnits + 1] = {};  // module side: case 1 of a data file
};
static_assert(kUnits == 9, "a handle of -1 for each unit");
extern unit_table_record unit_table;
// The file names of the scratch units, for their deletion at shutdown.
extern char unit_name_table[kUnits + 1][40];

// Transfers go in chunks of at most this many bytes.
constexpr int kUnitChunk = 32000;

int bad_unit(int unit);
int unit_close(int unit);
// Success is told by last_dos_error or the handle, never by the result.
int unit_open(int unit, const char* name40);
int unit_create(int unit, const char* name40);
// unit_create for a whole file saved anew (file_replace_open); unit_commit
// puts it in place and closes the unit (keep_open: the unit stays open on
// it): 0, or 1 with last_dos_error set and the unit closed.
int unit_replace(int unit, const char* name40, bool typed);
int unit_commit(int unit, bool sync, bool keep_open = false);
// unit_open for a file whose name the program chose and writes in place (a
// macro file): never through a link (plat::file_open_own).
int unit_open_own(int unit, const char* name40);
// unit_open for a file only read: a regular file (or the NUL device).
int unit_open_read(int unit, const char* name40);
int unit_read_block(int unit, uint8_t* buffer);
int unit_write_block(int unit, const uint8_t* buffer);
int read_block_checked(int16_t handle, int32_t position, uint8_t* buffer, int count);
void delete_scratch_files();

// Closes every unit without touching files and empties the tables (tests).
void reset_dos_layer();

}  // namespace qor
