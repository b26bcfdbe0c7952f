// The machine figures of the customiser's information box: co-processor,
// free conventional memory, extended memory and free expanded memory.
#pragma once

#include <cstdint>

namespace qor {

struct system_figures {
  int16_t coprocessor = 0;           // 0 or 1
  int32_t conventional_bytes = 0;    // the largest free DOS block
  int32_t extended_kb = 0;
  int32_t expanded_bytes = 0;        // free expanded memory
};

// The probes of the machine, once at the customiser's start.
void system_info(system_figures& figures);
void probe_machine(int16_t& coprocessor, uint32_t& largest_paragraphs, int32_t& extended_kb);
// 0 unless a manager of version 3.0 or later answers.
void ems_sizes(int32_t& free_bytes);
int ems_driver_present();
int ems_status_ok();
int ems_version();
// The free pages (16 KB each), or -1 when the call failed.
int ems_page_counts(int& total);
int ems_raw_page_counts(int& total);

// "YES" or " NO".
const char* yes_no_text(bool yes);

// The four lines at (rows - 5 .. rows - 2, column 60) in the window colour.
void draw_system_info(const system_figures& figures, int rows);

}  // namespace qor
