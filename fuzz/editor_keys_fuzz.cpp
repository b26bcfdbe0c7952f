// Any keys typed into the program editor (a paste through a macro, a cat on
// the keyboard): the editor never crashes, never writes outside the text
// store or the screen, and leaves a text it can show.
//
// Input: byte 0 the number of lines of the starting text, byte 1 the shape of
// its lines (full lines, short ones, both); then the keys in the key-byte
// language (a 0 byte and a scan code for an extended key).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/keymap.h"
#include "platform/platform.h"
#include "qpl/editor.h"
#include "qpl/editor_help.h"
#include "qpl/editor_text.h"

namespace {

using fuzz_support::check;
using fuzz_support::keys_given_up;
using fuzz_support::program_ended;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The keys of the input one at a time, then Esc until the editor is left.
  // Every wait of the editor ends at Esc or at a Yes: a finished macro
  // recording asks on Esc whether to abandon it (Esc there is No), and a "y"
  // typed into a full text shows a notice that the next Esc closes.  The
  // cycle Esc, "y", Esc, Esc ends nearly every run; a state that wants
  // other keys (an Alt-F key to save a recording, say) ends the run here,
  // as keys_given_up.
  fuzz_support::start(fuzz_support::next_key);
  // A Ctrl-Break answered Yes ends the program: the run ends there.
  plat::set_exit_hook(fuzz_support::end_program);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  fuzz_support::reset_as_started();
  qor::shared_state.output_destination = 1;
  qor::reset_editor_text();
  qor::editor_setup(qor::program_text, qor::kEditorLineLimit, qor::editor_help_text, qor::kHelpLineCount, nullptr);
  int lines = data[0] % qor::kEditorLineLimit + 1;
  int shape = data[1];
  for (int i = 0; i < lines; ++i) {
    int length = (shape & 1) ? 80 : (shape & 2) ? (i * 7 + shape) % 81 : (i % 3 == 0 ? 80 : i % 40);
    qor::editor_line& r = qor::program_text[i];
    r.length = static_cast<uint8_t>(length);
    for (int c = 0; c < length; ++c) r.chars[c] = static_cast<char>("DESC VARS ALL corr 1-3 "[(i + c) % 23]);
  }
  static const char name[] = "FUZZ.QPL";
  qor::editor_set_name(name, static_cast<int16_t>(lines));
  qor::editor.flags = qor::editor_text_present | qor::editor_text_saved;
  qor::editor_goto(1, 1);

  fuzz_support::feed_keys(data + 2, size - 2);
  bool ended = true;
  try {
    qor::edit_text();
  } catch (const program_ended&) {
    return 0;  // the termination wrote conf_qor; the text was left as it was
  } catch (const keys_given_up&) {
    ended = false;  // stopped inside the editor: only the text's own rules hold
  }

  const qor::editor_state& e = qor::editor;
  check(e.line_count >= 1 && e.line_count <= qor::kEditorLineLimit);
  check(e.current_line >= 1 && e.current_line <= e.line_count);
  for (int n = 1; n <= e.line_count; ++n) check(qor::line_record(n).length <= qor::kEditorLineChars);
  int limit = qor::line_record(e.current_line).length + 1;
  if (limit > qor::kEditorLineChars) limit = qor::kEditorLineChars;
  check(e.current_column >= 1 && e.current_column <= limit);
  if (ended) {
    check((e.flags & qor::kBlockMarked) == 0);
    check(e.help_position != 0);
  }
  return 0;
}
