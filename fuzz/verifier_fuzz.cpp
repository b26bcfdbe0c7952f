// Arbitrary program text verified and its tasks' key blocks written: lines split at newlines (each cut to the
// 80 characters of a line record, at most 240 lines), with or without a data
// dictionary, under any verifier options.  No read outside the text, no
// leak of a record or a block, a message number from the table, on
// failure an empty task table, and on success a stream written whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "qpl/args.h"
#include "qpl/editor_text.h"
#include "qpl/executor.h"
#include "qpl/keywords.h"
#include "qpl/tasks.h"
#include "qpl/tokens.h"
#include "qpl/verifier.h"
#include "qpl/verify_api.h"

using namespace qor;

namespace {

// A dictionary of 40 variables that knows every name beginning with V, and
// labels of one or two characters.
int fuzz_find(const char* name, int16_t& number) {
  if (std::strlen(name) > 8) return 43;
  if (name[0] != 'V') return 42;
  number = static_cast<int16_t>(1 + std::strlen(name));
  return 0;
}
int fuzz_number_valid(int number) { return number > 40 ? 1 : 0; }
int fuzz_count() { return 40; }
int fuzz_open(const char* name) { return name[0] == 'X' ? 39 : 0; }
int fuzz_alpha(int, const char* text, double& code) {
  const size_t n = std::strlen(text);
  if (n > 2) return 1;
  code = n == 1 ? text[0] : 40000.5;  // a value that is no code
  return 0;
}
void fuzz_nothing() {}

int discard_sink(void*, const uint8_t*, int32_t, int32_t) { return 0; }

void check_list(const list_descriptor& l) {
  if (l.kind != list_items) return;
  if (l.count < 1 || l.count > kVariableLimit || l.items == nullptr) __builtin_trap();
  for (int i = 0; i < l.count; ++i) {
    const int v = l.items[i] < 0 ? -l.items[i] : l.items[i];
    if (v < 1 || v > kVariableLimit) __builtin_trap();
  }
  if (list_length(l) < 1 || list_length(l) > kVariableLimit) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  ++data;
  --size;

  reset_editor_text();
  int count = 0;
  size_t start = 0;
  for (size_t i = 0; i <= size && count < kEditorLineLimit; ++i) {
    if (i < size && data[i] != '\n') continue;
    size_t length = i - start;
    if (length > static_cast<size_t>(kEditorLineChars)) length = kEditorLineChars;
    program_text[count].length = static_cast<uint8_t>(length);
    std::memcpy(program_text[count].chars, data + start, length);
    ++count;
    start = i + 1;
  }
  editor.line_count = static_cast<int16_t>(count);

  reset_tokens();
  program_state.verifier_options = static_cast<int16_t>((mode >> 1) & 7);
  if (mode & 1) {
    find_variable_hook = fuzz_find;
    dictionary_hooks = {fuzz_nothing, fuzz_nothing, fuzz_open, fuzz_number_valid, fuzz_count, fuzz_alpha};
  } else {
    find_variable_hook = no_variable_known;
    reset_dictionary_hooks();
  }

  reset_executor();
  // Bit 4: the modules' output starts on the printer, so the print requests
  // and plot keys of the generators are typed too.
  if (mode & 0x10) executor_settings.output_state = 3;
  const int r = verify_text();
  if (r < 0 || r >= kVerifyMessageCount || r != last_verify.message) __builtin_trap();
  if (r != 0 && task_table.task_count != 0) __builtin_trap();
  if (r == 0) {
    if (task_table.task_count < 1 || task_table.task_count > kTaskLimit) __builtin_trap();
    for (int i = 0; i < task_table.task_count; ++i) {
      const task_record& t = *task_table.tasks[i];
      if (!is_task_code(t.task_code) || find_task_kind(t.task_code)->parser == nullptr) __builtin_trap();
      for (const list_descriptor& l : t.lists) check_list(l);
      // Whatever was stored can be typed.
      uint8_t bytes[64];
      key_buffer keys{bytes, sizeof bytes, 0, false};
      keys_two_lists(t, keys);
      keys_code_list(t.groups[0], keys);
      if (keys.position > keys.capacity) __builtin_trap();
      // The task's whole key block, as Execute writes it, in a buffer that
      // grows: no key past its end, nothing lost.
      key_buffer block{static_cast<uint8_t*>(std::malloc(16)), 16, 0, false, true};
      const bool stop_end = (task_table.stop_flag & 1) && i == task_table.task_count - 1;
      keys_task_block(t, !stop_end, block);
      if (block.overflow || block.position > block.capacity || block.position < 1) __builtin_trap();
      std::free(block.bytes);
    }
    // Every generator types whatever its parser stored.
    if (write_stream(discard_sink, nullptr) != 0) __builtin_trap();
  }
  free_tasks();
  reset_verifier();
  reset_editor_text();
  find_variable_hook = no_variable_known;
  reset_dictionary_hooks();
  return 0;
}
