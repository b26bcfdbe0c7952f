// The MACRO task: one of the user's saved keyboard macros ("qorAlt01.mac"
// .. "qorAlt10.mac" in the package directory) copied byte for byte into the
// keystroke stream, to be played from the main menu.
//
// Fields of the task record: task word 1, the macro number 1..10.  The task
// takes no global option.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qpl/tasks.h"

namespace qor {

// The longest macro file a MACRO task copies.
constexpr int32_t kMacroTaskFileLimit = 65520;

// out := the file of macro n in the package directory; false when n is not
// 1..10 or the path does not fit (out is then empty).
bool macro_task_file_name(char* out, std::size_t out_size, int n);

// 0 when the bytes end where the player can go on with the next task's
// keys; 142 when they end inside a comment, 125 when they end on the 0 byte
// that announces a scan code.
int check_macro_bytes(const uint8_t* bytes, int32_t count);

int parse_macro(task_record& task);
void keys_macro(const task_record& task, key_buffer& keys, generator_call& call);

}  // namespace qor
