// Any bytes as a keyboard-macro file: played through the key reader until
// the playback ends, which must come within one call per byte, and shown in
// the macro list; neither may crash or write outside its buffers.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "library/dos.h"
#include "library/keys.h"
#include "library/macros.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/platform.h"

namespace {

// The keyboard after the macro, and the answer to the list's key waits.
void type_enter() { plat::key_push(0x1C0D); }

void fresh_library() {
  qor::reset_shared_state();
  qor::reset_dos_layer();
  qor::reset_key_reader();
  qor::reset_startup_state();
  qor::reset_window_stack();
  qor::reset_screen_state();
  qor::set_default_colours(false);
  qor::shared_state.screen_lines[0] = qor::shared_state.screen_lines[1] = 25;
  qor::record_window_save_area(qor::window_save_area, qor::kWindowSaveAreaBytes);
}

bool write_macro(const char* name, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(name, "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plat::init_headless();
  plat::set_out_of_keys_hook(type_enter);
  char dir[] = "/tmp/qm.XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fresh_library();
  if (!write_macro("qorAlt01.mac", data, size) || !write_macro("qorAlt10.mac", data, size)) return 0;

  plat::key_push(0x6800);  // Alt-F1
  size_t calls = 0;
  do {
    uint8_t byte = 0;
    qor::key_reader(byte);
    if (++calls > size + 2) std::abort();  // the playback must end
  } while (qor::macro_state.playing);

  qor::show_macro_list();
  if (qor::window_stack.depth != 1) std::abort();
  for (int u = 1; u <= qor::kUnits; ++u) qor::unit_close(u);
  plat::key_clear();
  return 0;
}
