// Any bytes as "data.adv", loaded through the advisor's own loader; a file
// it accepts is then walked: answers chosen, back again, the index paged,
// every term's box opened and searched.  Nothing may crash or read outside
// the tables.
#include <cstdio>
#include <cstring>
#include <string>

#include "advisor/adv_data.h"
#include "advisor/adv_index.h"
#include "advisor/adv_screen.h"
#include "fuzz/fuzz_support.h"
#include "library/module_table.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/keymap.h"
#include "platform/platform.h"

namespace {

// Whenever keys run out, Esc: it closes every box and leaves each screen.
using fuzz_support::answer_esc;
using fuzz_support::push_char;
using fuzz_support::push_scan;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::start(answer_esc);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::reset_as_started();
  qor::reset_advisor_data();
  std::memset(&qor::adv_state, 0, sizeof qor::adv_state);
  qor::load_command_language_data();
  if (!fuzz_support::write_input("data.adv", data, size)) return 0;
  plat::key_clear();
  if (qor::load_advisor_data() != 0) {
    plat::key_clear();
    return 0;
  }
  qor::adv_reset_state();
  qor::reset_windows();
  qor::adv_draw_frame();
  // One walk of the question screen: choose, go down, choose, come back.
  for (int step = 0; step < 60; ++step) {
    plat::key_clear();
    push_scan(0x50);
    push_char('\r');
    int r = qor::question_screen();
    if (r == 3) {
      qor::draw_conclusion(qor::adv_state.current_question);
      push_char(27);
      qor::conclusion_keys();
      qor::history_pop();
      qor::history_redraw();
    }
  }
  // The index: every key it knows, each term's box, a search.
  plat::key_clear();
  for (int scan : {0x50, 0x4D, 0x51, 0x4F, 0x4B, 0x48, 0x49, 0x47}) push_scan(static_cast<uint8_t>(scan));
  push_char('m');
  push_char('\r');
  push_char(' ');
  push_char(' ');
  push_scan(0x1F);  // Alt+S
  push_char('a');
  push_char('\r');
  push_char(' ');
  push_char(' ');
  push_char(27);
  qor::index_screen();
  for (int i = 0; i < qor::adv_data.index.entry_count && i < 64; ++i) {
    plat::key_clear();
    push_char(' ');
    qor::show_term_box(i);
  }
  plat::key_clear();
  return 0;
}
