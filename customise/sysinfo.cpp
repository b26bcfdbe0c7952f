/*
 * Measures the co-processor and the free memory of the machine and draws the results as four lines
 * of text. The probes fill one record and the drawing reads its figures from that record alone, so
 * system_info has to run first. Expanded memory is asked for in steps, each of which must succeed
 * before the next is tried; a failed step leaves the figure at 0.
 */
#include "customise/sysinfo.h"

#include "library/dos.h"
#include "library/numbers.h"
#include "library/screen.h"
#include "library/windows.h"
#include "platform/platform.h"

namespace qor {

namespace {

constexpr uint16_t kCoprocessorBit = 0x0002;
constexpr int32_t kPageBytes = 16384;
constexpr int kFiguresColumn = 60;
constexpr int kExtendColumn = 65;

// AH of the manager's function, with AL and the registers given back.
plat::EmsRegisters ems_function(uint8_t ah, uint8_t al = 0) {
  plat::EmsRegisters r;
  r.ah = ah;
  r.al = al;
  plat::ems_call(r);
  return r;
}

// A nonzero AH is the manager's error status and gives -1, with total left as it was. Otherwise BX
// holds the free pages and DX all pages.
int page_count(uint8_t ah, uint8_t al, int& total) {
  plat::EmsRegisters r = ems_function(ah, al);
  if (r.ah != 0) return -1;
  total = static_cast<int16_t>(r.dx);
  return static_cast<int16_t>(r.bx);
}

void put_kb(int row, int column, const char* label, int label_length, int32_t kb) {
  put_text_at(row, column, label_length, label);
  int16_t start = 0, col = 0;
  format_int(kb, 5, start, col, nf_screen);
  write_chars(2, "kB");
}

}  // namespace

const char* yes_no_text(bool yes) { return yes ? "YES" : " NO"; }

void probe_machine(int16_t& coprocessor, uint32_t& largest_paragraphs, int32_t& extended_kb) {
  coprocessor = (plat::equipment_word() & kCoprocessorBit) ? 1 : 0;
  largest_paragraphs = largest_free_block();
  uint16_t kb = 0;
  extended_kb = plat::extended_memory_kb(kb) ? kb : 0;
}

int ems_driver_present() { return plat::ems_device_ready() ? 1 : 0; }

int ems_status_ok() { return ems_function(0x40).ah == 0 ? 1 : 0; }

int ems_version() {
  plat::EmsRegisters r = ems_function(0x46);
  return r.ah == 0 ? r.al : 0;
}

int ems_page_counts(int& total) { return page_count(0x42, 0, total); }
int ems_raw_page_counts(int& total) { return page_count(0x59, 0x01, total); }

void ems_sizes(int32_t& free_bytes) {
  free_bytes = 0;
  if (!ems_driver_present() || !ems_status_ok()) return;
  int version = ems_version();
  if (version == 0) return;
  // The version byte holds one decimal digit in each half: 0x32 gives 3 + 2 * 0.1 = 3.2. Function
  // 0x59 came with version 4.0, so an older manager is asked through 0x42.
  double v = (version >> 4) + (version & 0x0F) * 0.1;
  if (v < 3.0) return;
  int total = 0;
  int count = v >= 4.0 ? ems_raw_page_counts(total) : ems_page_counts(total);
  // A failed call, or a count of 32,768 or more, is negative as a word.
  if (count < 0) return;
  free_bytes = count * kPageBytes;
}

void system_info(system_figures& figures) {
  uint32_t paragraphs = 0;
  probe_machine(figures.coprocessor, paragraphs, figures.extended_kb);
  // A paragraph is 16 bytes: 0x9000 paragraphs make 589,824 bytes, drawn as 576 kB.
  figures.conventional_bytes = static_cast<int32_t>(paragraphs * 16);
  ems_sizes(figures.expanded_bytes);
}

void draw_system_info(const system_figures& figures, int rows) {
  colour_window();
  put_text_at(rows - 5, kFiguresColumn, 14, "co-processor: ");
  write_chars(3, yes_no_text(figures.coprocessor != 0));
  put_kb(rows - 4, kFiguresColumn, "free conven:", 12, figures.conventional_bytes / 1024);
  put_kb(rows - 3, kFiguresColumn, "free expand:", 12, figures.expanded_bytes / 1024);
  // This label starts five columns further right and is five characters shorter, so it also ends
  // before column 72.
  put_kb(rows - 2, kExtendColumn, "extend:", 7, figures.extended_kb);
  colour_normal();
}

}  // namespace qor
