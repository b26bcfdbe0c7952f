// Placeholder bodies until the message boxes are drawn.
#include "library/messages.h"

#include "library/state.h"
#include "platform/platform.h"

namespace qor {

int16_t error_pending;

int message_box(const char*, int, int) { return 0; }
void show_message(int) {}
int ask_message_yes_no(int) { return 0; }
int ask_message_yes_no_esc(int) { return 0; }
void show_message_ref(int) {}
int ask_yes_no_ref(int) { return 0; }
void show_numbered_message(int) {}
int ask_message_as_question(int) { return 0; }
void report_read_error() {}
void report_write_error() {}
void post_library_event(int) {}
void post_read_error() { post_library_event(event_read_error); }
void post_disk_full() { post_library_event(event_write_error); }
int memory_error_check(int flag) {
  if (!flag) return 0;
  post_library_event(event_not_available);
  return 1;
}
void system_error(int) { plat::process_exit(211); }
void beep_times(int n) {
  error_pending = 1;
  for (int i = 0; i < n; ++i) sound_tones();
}
void sound_tones() {}

}  // namespace qor
