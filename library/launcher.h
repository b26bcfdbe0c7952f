// DOS commands typed by the user: the command dialog and the run of a
// command line through the command interpreter.
#pragma once

namespace qor {

// The command field of the dialog.
constexpr int kCommandFieldLength = 75;

// The counted command text: byte 0 is the end column of the typed command
// plus 3, bytes 1..3 "/c ", then the command field and a blank.  The
// interpreter's result (-1 when it could not be started).
int run_dos_command(const char* counted);

// The DOS command dialog on the second-to-last screen row: the 75-character
// command field edited from the cursor and end position given (both come
// back), then the command run and a key awaited.  Esc runs nothing.
void shell_command_dialog(int& cursor, int& end, char* field);

}  // namespace qor
