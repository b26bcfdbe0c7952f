#include "library/dos.h"

#include <cstring>

#include "library/keys.h"
#include "library/messages.h"
#include "library/text.h"
#include "library/windows.h"
#include "platform/platform.h"

namespace qor {

int16_t last_dos_error;
uint32_t far_block_table[kFarBlockSlots + 1];
unit_table_record unit_table;
char unit_name_table[kUnits + 1][40];

namespace {

// Stores a DOS error code the way every DOS call does: only on failure.
void note(int error) {
  if (error) last_dos_error = static_cast<int16_t>(error);
}

}  // namespace

// ---------------------------------------------------------------- DOS calls

uint32_t largest_free_block() { return plat::mem_largest_free(); }

uint32_t mem_alloc(uint32_t paragraphs) {
  int error = 0;
  uint32_t linear = plat::mem_alloc(paragraphs, error);
  note(error);
  return linear;
}

void mem_free(uint32_t linear) { note(plat::mem_free(linear)); }

int16_t file_open(const char* name) {
  int error = 0;
  int16_t h = plat::file_open(name, error);
  note(error);
  return h;
}

int16_t file_open_read(const char* name) {
  int error = 0;
  int16_t h = plat::file_open_read(name, error);
  note(error);
  return h;
}

int16_t file_create(const char* name) {
  int error = 0;
  int16_t h = plat::file_create(name, error);
  note(error);
  return h;
}

int16_t file_replace_open(const char* name, bool typed) {
  int error = 0;
  int16_t h = plat::file_replace_open(name, typed ? plat::SaveName::typed : plat::SaveName::chosen, error);
  note(error);
  return h;
}

int file_replace_commit(int16_t handle, bool sync) {
  int error = 0;
  plat::file_replace_commit(handle, sync, error);
  note(error);
  return error ? 1 : 0;
}

namespace {
int16_t file_open_own(const char* name) {
  int error = 0;
  int16_t h = plat::file_open_own(name, error);
  note(error);
  return h;
}
}  // namespace

void file_delete(const char* name) {
  int error = 0;
  plat::file_delete(name, error);
  note(error);
}

void file_rename(const char* old_name, const char* new_name) {
  int error = 0;
  plat::file_rename(old_name, new_name, error);
  note(error);
}

void file_close(int16_t handle) {
  int error = 0;
  plat::file_close(handle, error);
  note(error);
}

int file_read_at(int16_t handle, int32_t position, uint8_t* buffer, int count) {
  int error = 0;
  int n = plat::file_read_at(handle, position, buffer, count, error);
  note(error);
  return n;
}

int file_write_at(int16_t handle, int32_t position, const uint8_t* buffer, int count) {
  int error = 0;
  int n = plat::file_write_at(handle, position, buffer, count, error);
  note(error);
  return n;
}

int file_exists(const char* name) { return plat::file_exists(name) ? 1 : 0; }

std::string name_to_asciiz(const char* name40) { return trimmed_name(name40, 40); }

// ---------------------------------------------------------------- far memory

uint32_t linear_address(uint16_t offset, uint16_t segment) {
  // Widened before the multiplication so that the carry is kept: segment 0xB800 with offset 0x0010
  // gives 0xB8010.
  return static_cast<uint32_t>(segment) * 16 + offset;
}

uint8_t* far_ptr(uint32_t linear) { return plat::linear_ptr(linear); }

void copy_from_linear(uint8_t* buffer, uint32_t source, int count) {
  const uint8_t* p = far_ptr(source);
  // An address outside the far blocks, or a count of 0 or less, leaves the buffer as it was.
  if (p && count > 0) std::memmove(buffer, p, static_cast<size_t>(count));
}

void copy_to_linear(const uint8_t* buffer, uint32_t destination, int count) {
  uint8_t* p = far_ptr(destination);
  if (p && count > 0) std::memmove(p, buffer, static_cast<size_t>(count));
}

void copy_linear(uint32_t source, uint32_t destination, int count) {
  const uint8_t* s = far_ptr(source);
  uint8_t* d = far_ptr(destination);
  // Goes through move_bytes, so overlapping blocks behave as they do there, not as with memmove in
  // the two copies above.
  if (s && d) move_bytes(s, d, count);
}

void move_bytes(const uint8_t* source, uint8_t* destination, int count) {
  // With "abcd" and a destination one byte above the source, a count of 3 gives "aaaa".
  for (int i = 0; i < count; ++i) destination[i] = source[i];
}

void move_bytes_back(const uint8_t* source, uint8_t* destination, int count) {
  // The same move from "abcd" gives "aabc" here, because each byte is read before it is
  // overwritten.
  for (int i = count - 1; i >= 0; --i) destination[i] = source[i];
}

void swap_bytes(uint8_t* a, uint8_t* b, int count) {
  for (int i = 0; i < count; ++i) {
    uint8_t t = a[i];
    a[i] = b[i];
    b[i] = t;
  }
}

// ---------------------------------------------------------------- far blocks

int alloc_block(int32_t bytes, uint32_t& linear) {
  int slot = 0;
  // Takes the lowest free slot; slot 0 is not used for a block, so 0 can mean that none was found.
  for (int i = 1; i <= kFarBlockSlots && !slot; ++i)
    if (far_block_table[i] == 0) slot = i;
  if (!slot) return 1;
  // The product is taken in 64 bits, since a large paragraph count times 16 could overflow 32.
  if (static_cast<int64_t>(largest_free_block()) * 16 < bytes) {
    memory_error_check(1);
    return 1;
  }
  // The older error is set aside so that the test below sees only this allocation's result; a
  // success puts it back.
  int16_t before = last_dos_error;
  last_dos_error = 0;
  uint32_t got = mem_alloc(paragraphs_for(bytes));
  if (last_dos_error || got == 0) {
    // The allocator refused after all: store nothing and keep the error.
    if (!last_dos_error) last_dos_error = before;
    return 1;
  }
  last_dos_error = before;
  linear = got;
  far_block_table[slot] = got;
  return 0;
}

void free_blocks(bool stop_after_first) {
  // Since alloc_block fills the lowest free slot, the highest used one holds the newest block as
  // long as no gap lies below it.
  for (int i = kFarBlockSlots; i >= 1; --i) {
    if (far_block_table[i] == 0) continue;
    mem_free(far_block_table[i]);
    far_block_table[i] = 0;
    if (stop_after_first) break;
  }
  last_dos_error = 0;
}

void free_all_blocks() { free_blocks(false); }

void free_save_area() {
  if (window_stack.save_area_linear > 0) mem_free(window_stack.save_area_linear);
  window_stack.save_area_linear = 0;
  last_dos_error = 0;
}

// ---------------------------------------------------------------- units

int bad_unit(int unit) { return unit < 1 || unit > kUnits ? 1 : 0; }

int unit_close(int unit) {
  if (bad_unit(unit)) return 1;
  // A unit that is already closed returns before last_dos_error is touched; only a real close
  // clears it.
  if (unit_table.handle[unit] == -1) return 0;
  file_close(unit_table.handle[unit]);
  unit_table.handle[unit] = -1;
  last_dos_error = 0;
  return 0;
}

namespace {

enum class unit_way { open, open_read, open_own, create, replace_chosen, replace_typed };

int unit_open_or_create(int unit, const char* name40, unit_way way) {
  if (bad_unit(unit)) return 1;
  unit_close(unit);
  last_dos_error = 0;
  std::string name = name_to_asciiz(name40);
  int16_t h = -1;
  switch (way) {
    case unit_way::open: h = file_open(name.c_str()); break;
    case unit_way::open_read: h = file_open_read(name.c_str()); break;
    case unit_way::open_own: h = file_open_own(name.c_str()); break;
    case unit_way::create: h = file_create(name.c_str()); break;
    case unit_way::replace_chosen: h = file_replace_open(name.c_str(), false); break;
    case unit_way::replace_typed: h = file_replace_open(name.c_str(), true); break;
  }
  unit_table.handle[unit] = last_dos_error ? int16_t{-1} : h;
  unit_table.position[unit] = 0;
  return 0;
}

// The loop of the block transfers: chunks of at most 32,000 bytes from the
// unit's position; the unit's position moves only when every chunk went.
int unit_transfer(int unit, uint8_t* read_buffer, const uint8_t* write_buffer) {
  if (bad_unit(unit)) return 1;
  unit_table.transfer_position = unit_table.position[unit];
  int32_t remaining = unit_table.transfer_count < 0 ? -unit_table.transfer_count : unit_table.transfer_count;
  int32_t offset = 0;
  do {
    int chunk = remaining > kUnitChunk ? kUnitChunk : static_cast<int>(remaining);
    int done;
    if (read_buffer) {
      if (check_interrupt()) return 1;
      done = file_read_at(unit_table.handle[unit], unit_table.transfer_position, read_buffer + offset, chunk);
    } else {
      done = file_write_at(unit_table.handle[unit], unit_table.transfer_position, write_buffer + offset, chunk);
    }
    if (done < chunk || last_dos_error) {
      last_dos_error = 0;
      if (read_buffer)
        post_read_error();
      else if (unit != kPrinterUnit)
        post_disk_full();
      return 1;
    }
    offset += chunk;
    unit_table.transfer_position += chunk;
    remaining -= chunk;
  } while (remaining > 0);
  unit_table.position[unit] += unit_table.transfer_count;
  return 0;
}

}  // namespace

int unit_open(int unit, const char* name40) { return unit_open_or_create(unit, name40, unit_way::open); }
int unit_open_read(int unit, const char* name40) { return unit_open_or_create(unit, name40, unit_way::open_read); }
int unit_create(int unit, const char* name40) { return unit_open_or_create(unit, name40, unit_way::create); }
int unit_replace(int unit, const char* name40, bool typed) {
  return unit_open_or_create(unit, name40, typed ? unit_way::replace_typed : unit_way::replace_chosen);
}

int unit_open_own(int unit, const char* name40) { return unit_open_or_create(unit, name40, unit_way::open_own); }

int unit_commit(int unit, bool sync, bool keep_open) {
  if (bad_unit(unit) || unit_table.handle[unit] == -1) return 1;
  int16_t handle = unit_table.handle[unit];
  int error = 0;
  plat::file_replace_commit(handle, sync, error, keep_open);
  note(error);
  if (!keep_open || error) unit_table.handle[unit] = -1;
  return error ? 1 : 0;
}

int unit_read_block(int unit, uint8_t* buffer) { return unit_transfer(unit, buffer, nullptr); }
int unit_write_block(int unit, const uint8_t* buffer) { return unit_transfer(unit, nullptr, buffer); }

int read_block_checked(int16_t handle, int32_t position, uint8_t* buffer, int count) {
  if (count < 1) return 0;
  if (check_interrupt()) return 1;
  int done = file_read_at(handle, position, buffer, count);
  // Unlike the unit transfers, this leaves last_dos_error set after a failure.
  if (done < count || last_dos_error) {
    post_read_error();
    return 1;
  }
  return 0;
}

void delete_scratch_files() {
  for (int unit : kScratchUnits) {
    if (unit_table.handle[unit] == -1) continue;
    unit_close(unit);
    std::string name = name_to_asciiz(unit_name_table[unit]);
    if (!name.empty()) file_delete(name.c_str());
  }
  last_dos_error = 0;
}

void reset_dos_layer() {
  // Beyond the defaults: the files the units hold open are closed.
  for (int u = 1; u <= kUnits; ++u) {
    if (unit_table.handle[u] > 0) {
      int error = 0;
      plat::file_close(unit_table.handle[u], error);
    }
  }
  unit_table = {};
  std::memset(unit_name_table, 0, sizeof unit_name_table);
  std::memset(far_block_table, 0, sizeof far_block_table);
  last_dos_error = 0;
}

}  // namespace qor
