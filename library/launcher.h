// The program launcher: child programs (the viewers) started and waited
// for, DOS commands run through the command interpreter, and the DOS command
// dialog.
//
// A child either starts directly or through the swapping route, which on
// DOS swapped the program out first to give a large child room.  Linux
// needs no swapping, so both routes start the child the same way; the choice
// between them (launch_mode, the free DOS memory) and the swap list are kept
// as they were, so what a user can see of them stays.  Programs are looked
// up in the package directory and along PATH, never in the current
// directory, and a name is matched without regard to case.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qor {

// The routes a start can take.
enum launch_route : int {
  route_none = 0,     // nothing was started
  route_swapped = 1,  // through the swapping launcher
  route_direct = 2,   // directly beside the program
};

struct launcher_state_record {
  // The swap list handed to the swapping launcher: zero-terminated
  // directories separated by ";"; empty while it keeps its own default.
  char swap_list[16];
  // The route of the last start.
  int last_route;
};
extern launcher_state_record launcher_state;

// A direct start in launch mode 0 needs the largest free DOS block to be
// strictly larger than this many bytes; qor_mat's viewers need at least it.
constexpr int32_t kDirectStartBytes = 128000;
// The command field of the DOS command dialog.
constexpr int kCommandFieldLength = 75;
// The counted command text: count, "/c ", the field and one blank.
constexpr int kCountedCommandLength = 4 + kCommandFieldLength + 1;
// A found program's path holds at most this many characters.
constexpr int kProgramPathMax = 79;
// qor_mat's result when no command interpreter can be found.
constexpr int kNoInterpreter = 250;

// The child's exit code; 1 when the program is not found; -1 when it cannot
// start, and when launch_mode is outside 0..2 (nothing starts then).  The
// argument is the child's only command-line argument.
int run_program(const char* name, const char* argument);
// 1 when the largest free DOS block is strictly larger than bytes.
int has_free_memory(int32_t bytes);
// With scratch_mode 2 the swap list becomes scratch_path up to its first
// character of code 32 or less, then ";." (the scratch directory, then the
// current directory); otherwise nothing changes.
void set_swap_path();
// counted: byte 0 the command's end column + 3, bytes 1..3 "/c ", then the
// command.  The interpreter's result, or -1 when it cannot start.
int run_dos_command(const char* counted);
// The DOS command dialog on the second-to-last row: cursor and end are the
// field's, in and out; command is the 75-character field.
void shell_command_dialog(int16_t& cursor, int16_t& end, char* command);

// ---- qor_mat, which starts children only directly
// The child's exit code; 1 when not found or when bytes (non-zero) is more
// than the largest free DOS block.  The break trap stays.
int run_program_plain(const char* name, const char* argument, int32_t bytes);
// Runs the command interpreter with the counted tail: 0 when it ran,
// whatever the command did; the DOS error code when it cannot start;
// kNoInterpreter when there is none.
int run_shell_direct(const char* tail);

// ---- shared
// The program called name in the package directory (unless the build skips
// it) or along PATH, matched without regard to case; a name holding "/" is
// taken as it stands.  1 found (out holds its path), 0 not found.
int find_program(const char* name, char* out, std::size_t out_size);
// The command interpreter: COMSPEC when set, else /bin/sh.  Empty when
// neither can be run.
const char* command_interpreter(char* out, std::size_t out_size);

void reset_launcher();

}  // namespace qor
