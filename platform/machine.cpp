// The machine probes of the PC: the equipment word, the extended-memory
// size and an expanded-memory manager, answered from what Linux knows.
#include <cstdio>
#include <optional>

#include "platform/platform.h"

namespace plat {
namespace {

constexpr uint16_t kCoprocessorBit = 0x0002;
constexpr uint32_t kMaxExtendedKb = 65535;
constexpr uint8_t kEmsFunctionFailed = 0x84;

struct extended_answer {
  bool available;
  uint16_t kb;
};
// The answers tests put in place of the machine's own; empty, the machine
// answers (and no expanded-memory manager is there).
struct machine_fakes {
  std::optional<extended_answer> extended;
  std::optional<FakeEms> ems;
};
machine_fakes fakes;

// MemAvailable of /proc/meminfo, in KB.
bool available_memory_kb(unsigned long long& kb) {
  std::FILE* f = std::fopen("/proc/meminfo", "r");
  if (!f) return false;
  char line[256];
  bool found = false;
  // A line with another label makes sscanf return 0 and leaves kb alone, so the loop goes on to
  // the first match or the end of the file.
  while (!found && std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) found = true;
  std::fclose(f);
  return found;
}

// A negative free_count makes the call fail: only AH is set, and BX and DX keep the caller's
// values.
void set_pages(EmsRegisters& r, int free_count, int total) {
  if (free_count < 0) {
    r.ah = kEmsFunctionFailed;
    return;
  }
  r.ah = 0;
  r.bx = static_cast<uint16_t>(free_count);
  r.dx = static_cast<uint16_t>(total);
}

}  // namespace

// The low two video bits land in bits 4 and 5: 3 gives 0x30, so the word is 0x32.
uint16_t equipment_word() { return static_cast<uint16_t>(kCoprocessorBit | (equipment_video_bits() & 3) << 4); }

bool extended_memory_kb(uint16_t& kb) {
  if (fakes.extended) {
    kb = fakes.extended->kb;
    return fakes.extended->available;
  }
  unsigned long long available = 0;
  if (!available_memory_kb(available)) return false;
  kb = static_cast<uint16_t>(available > kMaxExtendedKb ? kMaxExtendedKb : available);
  return true;
}

void set_extended_memory(bool available, uint16_t kb) { fakes.extended = extended_answer{available, kb}; }
void clear_extended_memory() { fakes.extended.reset(); }

bool ems_device_ready() { return fakes.ems && fakes.ems->device_ready; }

void ems_call(EmsRegisters& r) {
  if (!fakes.ems) {
    r.ah = kEmsFunctionFailed;
    return;
  }
  const FakeEms& e = *fakes.ems;
  switch (r.ah) {
    case 0x40:  // get status
      r.ah = e.status;
      return;
    case 0x46:  // get version
      r.ah = 0;
      r.al = e.version;
      return;
    case 0x42:  // get page counts
      set_pages(r, e.free_pages, e.total_pages);
      return;
    case 0x59:  // 5901h: get the raw page counts
      if (r.al == 0x01) return set_pages(r, e.free_raw_pages, e.total_raw_pages);
      break;
    default:
      break;
  }
  r.ah = kEmsFunctionFailed;
}

void install_fake_ems(const FakeEms* fake) {
  if (fake)
    fakes.ems = *fake;
  else
    fakes.ems.reset();
}

}  // namespace plat
