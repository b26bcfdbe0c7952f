#include "qpl/executor.h"

#include <cstdlib>
#include <cstring>

#include "library/dos.h"
#include "library/keys.h"
#include "library/macros.h"
#include "library/messages.h"
#include "library/paths.h"
#include "library/state.h"
#include "library/text.h"
#include "qpl/com_messages.h"
#include "qpl/file_services.h"
#include "qpl/keywords.h"
#include "qpl/program_files.h"

namespace qor {

executor_settings_record executor_settings;

namespace {

constexpr uint8_t kHeaderMark = 0xFF;
constexpr int kSelectionFileBackspaces = 40;
constexpr int kDmFirst = 0x206;
constexpr int kDmLast = 0x20D;
constexpr int kReportStyles = 4;

// F4 presses that take the module's output from the tracked state (row,
// 1 off .. 3 printer) to the task's printer mode (column, 0 off .. 2 file),
// and the tracked state each mode leaves.
constexpr int8_t f4_presses[3][3] = {{0, 2, 1}, {2, 1, 3}, {1, 0, 2}};
// By the table, F4 steps the state from 1 to 2 to 3 and back to 1. From state 1, mode 2 takes one
// press and leaves state 2. Asking for mode 2 again in state 2 takes three presses, a full round,
// not none.
constexpr int16_t state_after_mode[3] = {1, 3, 2};

bool mode_in_range(int mode) { return mode >= printer_off && mode <= printer_to_file; }
bool state_in_range(int state) { return state >= 1 && state <= 3; }

void keys_selection_file_path(key_buffer& keys) {
  char path[kFullPathMax + 16];
  if (home_dir_file(path, kSelectionFileName) != 0) path[0] = 0;
  keys_text(path, keys);
}

// A selection condition as both selection screens take it: "e", the
// condition, F8 when it excludes the cases, Enter, and "y" to keep it.
void keys_selection_condition(const task_record& task, key_buffer& keys) {
  put_key(keys, 'e');
  put_keys(keys, task.selection_text, strnlen(task.selection_text, kSelectionTextLength));
  if (!task.include_flag) keys_extended(scan_f8, keys);
  put_key(keys, char_enter);
  put_key(keys, 'y');
}

bool selection_file_exists() {
  char path[kFullPathMax + 16];
  if (home_dir_file(path, kSelectionFileName) != 0) return false;
  return file_can_open(path) != 0;
}

bool stop_end_at(int index) {
  // STOP takes effect at the last task of the table. write_stream then leaves out that task's
  // closing Escs and the final '4'.
  return (task_table.stop_flag & 1) != 0 && index == task_table.task_count - 1;
}

}  // namespace

void init_tracked_settings() {
  // A destination outside 1..3 is tracked as 1, because the state less 1 is used as a row index
  // into f4_presses.
  executor_settings.output_state = state_in_range(shared_state.output_destination) ? shared_state.output_destination : 1;
  executor_settings.selection = shared_state.selection_state == 3 ? 1 : 0;
  executor_settings.weight = weight_setting.weight_on != 0 ? 1 : 0;
  executor_settings.report_style = shared_state.report_style;
}

void reset_executor() { executor_settings = {}; }

// ---------------------------------------------------------------- small keys

char module_key_for_task(int code) {
  const task_kind* kind = find_task_kind(code);
  return kind != nullptr ? kind->module_letter : '?';
}

// Both ends belong to the range, which makes eight task codes.
int is_dm_task(int code) { return code >= kDmFirst && code <= kDmLast ? 1 : 0; }

void keys_extended(uint8_t scan, key_buffer& keys) {
  for (uint8_t b : stream_bytes(scan)) put_key(keys, b);
}

void keys_f4(key_buffer& keys) { keys_extended(scan_f4, keys); }

int output_is_on() { return executor_settings.output_state != 1 ? 1 : 0; }

int plot_to_printer(const task_record& task) {
  // State 3 is the printer. Output going to a disk file (state 2) does not count here, though
  // output_is_on accepts it.
  return task.plot != 0 && executor_settings.output_state == 3 ? 1 : 0;
}

namespace {
// The printer file name as the module is to get it: the blanks of ".D  "
// are the stored record's padding, not part of the name.
std::size_t printer_name_length(const task_record& task) {
  return static_cast<std::size_t>(trimmed_length(task.printer_file_name, kNameTextLength));
}
}  // namespace

void keys_printer_file_name(const task_record& task, key_buffer& keys) {
  put_keys(keys, task.printer_file_name, printer_name_length(task));
  put_key(keys, char_enter);
}

bool printer_file_exists(const task_record& task) {
  char name[kNameTextLength + 1] = {};
  // The zeroed buffer is one longer than the field, so the copied name is terminated even at full
  // length.
  std::memcpy(name, task.printer_file_name, printer_name_length(task));
  return name[0] != 0 && file_can_open(name) != 0;
}

void keys_output_file(const task_record& task, key_buffer& keys) {
  if (!task.printer_given || task.printer_mode != printer_to_file) return;
  keys_printer_file_name(task, keys);
  put_key(keys, char_enter);
  if (printer_file_exists(task)) put_key(keys, 'y');
}

void keys_print_request(uint8_t key, key_buffer& keys) {
  if (!output_is_on()) return;
  put_key(keys, key);
  put_key(keys, 'p');
  put_key(keys, char_enter);
  put_key(keys, char_esc);
}

// ---------------------------------------------------------------- settings keys

void keys_header_record(const task_record& task, key_buffer& keys) {
  if (!task.header_given && task.output_level == 0) return;
  const std::size_t m = task.header_given ? strnlen(task.header_text, kNameTextLength) : 0;
  put_key(keys, kHeaderMark);
  // This byte counts what follows it: the level, the text length and the text. Header "ABC" at
  // level 2 gives FF 05 02 03 A B C. The text may therefore be at most 253 characters.
  put_key(keys, static_cast<uint8_t>(m + 2));
  put_key(keys, static_cast<uint8_t>(task.output_level));
  put_key(keys, static_cast<uint8_t>(m));
  put_keys(keys, task.header_text, m);
}

void keys_data_file(const task_record& task, key_buffer& keys) {
  if (!task.file_given) return;
  if (is_dm_task(task.task_code))
    put_key(keys, 'l');
  else
    keys_extended(scan_f1, keys);
  keys_text(task.data_file_name, keys);
}

void keys_output_destination(const task_record& task, key_buffer& keys) {
  // The mode becomes a column index below, so one outside 0..2 adds no keys and leaves the tracked
  // state alone.
  if (!mode_in_range(task.printer_mode)) return;
  const int state = executor_settings.output_state;
  for (int i = 0; i < f4_presses[state - 1][task.printer_mode]; ++i) keys_f4(keys);
  executor_settings.output_state = state_after_mode[task.printer_mode];
}

void keys_select(const task_record& task, key_buffer& keys) {
  switch (task.selection_kind) {
    case selection_file:
    case selection_condition:
      keys_extended(scan_f8, keys);
      if (executor_settings.selection == 1) keys_extended(scan_f8, keys);
      if (task.selection_kind == selection_file) {
        put_key(keys, 'l');
        keys_times(char_backspace, kSelectionFileBackspaces, keys);
        keys_text(task.selection_text, keys);
      } else {
        keys_selection_condition(task, keys);
        put_key(keys, 'y');
        keys_selection_file_path(keys);
        put_key(keys, char_enter);
        if (selection_file_exists()) put_key(keys, 'y');
        put_key(keys, char_space);
      }
      executor_settings.selection = 1;
      break;
    case selection_off:
      if (executor_settings.selection == 1) keys_extended(scan_f8, keys);
      executor_settings.selection = 0;
      break;
    default:
      break;
  }
}

void keys_weight(const task_record& task, key_buffer& keys) {
  if (task.weight_kind == weight_none) return;
  if (executor_settings.weight == 1) keys_extended(scan_f2, keys);
  if (task.weight_kind == weight_variable) {
    keys_extended(scan_f2, keys);
    keys_integer(task.weight_variable, keys);
    executor_settings.weight = 1;
  } else {
    executor_settings.weight = 0;
  }
}

void keys_dm_settings(const task_record& task, key_buffer& keys) {
  if (task.printer_given || task.header_given || task.output_level != 0) {
    keys_extended(stream_options_panel, keys);
    if (task.printer_given && mode_in_range(task.printer_mode)) {
      const int state = executor_settings.output_state;
      if (state == 2 && task.printer_mode == printer_to_file) {
        // The panel's disk setting is left through its own menu first.
        keys_f4(keys);
        put_key(keys, char_enter);
        keys_extended(stream_options_panel, keys);
        keys_f4(keys);
        keys_f4(keys);
      } else {
        for (int i = 0; i < f4_presses[state - 1][task.printer_mode]; ++i) keys_f4(keys);
      }
      executor_settings.output_state = state_after_mode[task.printer_mode];
    }
    if (task.header_given) {
      keys_extended(scan_f6, keys);
      keys_text(task.header_text, keys);
    }
    if (task.output_level != 0) {
      const int steps = ((task.output_level - executor_settings.report_style) % kReportStyles + kReportStyles) %
                        kReportStyles;
      for (int i = 0; i < steps; ++i) keys_extended(scan_f5, keys);
    }
    put_key(keys, char_enter);
    if (task.printer_given && task.printer_mode == printer_to_file) {
      keys_printer_file_name(task, keys);
      put_key(keys, char_enter);
      put_key(keys, 'y');
    }
  }
  if (task.selection_kind != selection_none) {
    keys_extended(scan_f8, keys);
    switch (task.selection_kind) {
      case selection_file:
        put_key(keys, 'l');
        keys_text(task.selection_text, keys);
        executor_settings.selection = 1;
        break;
      case selection_condition:
        keys_selection_condition(task, keys);
        put_key(keys, 'a');
        keys_selection_file_path(keys);
        put_key(keys, char_enter);
        put_key(keys, 'y');
        put_key(keys, 'y');
        executor_settings.selection = 1;
        break;
      default:  // SELECT OFF
        if (executor_settings.selection == 1) put_key(keys, 's');
        executor_settings.selection = 0;
        break;
    }
    put_key(keys, char_enter);
  }
  if (task.weight_kind != weight_none) {
    keys_extended(scan_f2, keys);
    if (task.weight_kind == weight_off) {
      if (executor_settings.weight == 1) put_key(keys, 'v');
      executor_settings.weight = 0;
    } else {
      put_key(keys, char_space);
      put_key(keys, char_space);
      keys_extended(scan_left, keys);
      keys_integer(task.weight_variable, keys);
      executor_settings.weight = 1;
    }
    put_key(keys, char_enter);
  }
}

// ---------------------------------------------------------------- the block

void keys_task(const task_record& task, bool not_stop_end, key_buffer& keys) {
  const task_kind* kind = find_task_kind(task.task_code);
  if (kind == nullptr) return;
  generator_call call{kind->family, not_stop_end, kind->esc_count};
  if (kind->generator != nullptr) kind->generator(task, keys, call);
  if (kind->graph_flag == 1 && plot_to_printer(task)) {
    put_key(keys, 'g');
    put_key(keys, char_enter);
  }
  if (not_stop_end) keys_times(char_esc, call.esc_count > 0 ? call.esc_count : 0, keys);
}

void keys_task_block(const task_record& task, bool not_stop_end, key_buffer& keys) {
  const bool dm = is_dm_task(task.task_code) != 0;
  // The order is fixed: the letter picks the module, the settings follow, and the task's keys come
  // last because they depend on the output state just tracked.
  put_key(keys, static_cast<uint8_t>(module_key_for_task(task.task_code)));
  if (!dm) keys_header_record(task, keys);
  keys_data_file(task, keys);
  if (dm) {
    keys_dm_settings(task, keys);
  } else {
    if (task.printer_given) keys_output_destination(task, keys);
    if (task.selection_kind != selection_none) keys_select(task, keys);
    if (task.weight_kind != weight_none) keys_weight(task, keys);
  }
  keys_task(task, not_stop_end, keys);
}

// ---------------------------------------------------------------- the stream

int write_stream(stream_sink sink, void* context) {
  init_tracked_settings();
  const uint8_t esc = char_esc;
  if (sink(context, &esc, 0, 1) != 0) return 1;
  int32_t position = 1;
  key_buffer keys{static_cast<uint8_t*>(std::malloc(kTaskKeyBufferBytes)), kTaskKeyBufferBytes, 0, false, true};
  if (keys.bytes == nullptr) keys.capacity = 0;
  int result = 0;
  bool stopped = false;
  for (int i = 0; i < task_table.task_count && result == 0; ++i) {
    const task_record* task = task_table.tasks[i];
    if (task == nullptr) continue;
    stopped = stop_end_at(i);
    keys.position = 0;
    keys.overflow = false;
    keys_task_block(*task, !stopped, keys);
    if (keys.overflow) {
      // The block would be incomplete: no stream rather than a wrong one.
      show_message(msg_memory);
      result = 1;
    } else if (keys.position > 0) {
      if (sink(context, keys.bytes, position, keys.position) != 0)
        result = 1;
      else
        position += keys.position;
    }
  }
  std::free(keys.bytes);
  if (result != 0) return 1;
  if (!stopped) {
    const uint8_t back = '4';
    if (sink(context, &back, position, 1) != 0) return 1;
  }
  return 0;
}

namespace {
int file_sink(void* context, const uint8_t* bytes, int32_t position, int32_t count) {
  return write_file_block(*static_cast<int16_t*>(context), bytes, position, count);
}
}  // namespace

// The address of the local handle is enough as context, because write_stream finishes with the
// sink before returning.
int write_macro(int16_t handle) { return write_stream(file_sink, &handle); }

int start_macro(const char* path) {
  char name40[41];
  // The player gets a 40-character field padded with blanks, with a NUL behind it. A longer path
  // is cut at 40.
  std::memset(name40, ' ', 40);
  name40[40] = 0;
  std::memcpy(name40, path, strnlen(path, 40));
  if (!macro_play_file(name40)) return 1;
  // Set only once playback has begun, so a failed start leaves the run state as it was.
  shared_state.qpl_run_state = 1;
  return 0;
}

void execute_program() {
  char path[kFullPathMax + 16];
  if (home_dir_file(path, kStreamFileName) != 0) {
    show_message(msg_cannot_create);
    return;
  }
  last_dos_error = 0;
  int16_t handle = file_replace_open(path, false);
  if (handle == -1 || last_dos_error != 0) {
    last_dos_error = 0;
    close_file(handle);
    show_message(msg_cannot_create);
    return;
  }
  // Closed unfinished, the stream written so far goes.
  if (write_macro(handle) != 0) {
    close_file(handle);
    return;
  }
  if (file_replace_commit(handle, false) != 0) {
    last_dos_error = 0;
    show_message(msg_cannot_create);
    return;
  }
  // The returning qor_com needs both; without them no run starts.
  const int state = save_state_file(1);
  if (state == 1) show_message(msg_cannot_create);
  if (state != 0 || save_program(0) != 0) {
    delete_file(path);
    return;
  }
  if (start_macro(path) != 0) {
    delete_file(path);
    show_message(msg_cannot_find);
  }
}

}  // namespace qor
