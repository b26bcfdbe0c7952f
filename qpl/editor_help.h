// The editor's help: the key-help window (F9), the split-screen help window
// with its fixed QPL help text (F1, Alt+L, Alt+H), and printing the program.
#pragma once

namespace qor {

constexpr int kHelpLineCount = 81;
constexpr int kHelpLineWidth = 75;   // longest help line
constexpr int kKeyHelpEntries = 13;
constexpr int kKeyHelpWidth = 31;

// The split-screen help text, each line at most 75 characters.
extern const char* const editor_help_text[kHelpLineCount];
// The key-help window's entries.
extern const char* const key_help_entries[kKeyHelpEntries];

// Shows the key-help window and reads one key (signed); the options
// panel's F9 works meanwhile.
int editor_key_help();

// The help window's frame and titles.
void draw_help_frame();
// Up to ten help lines from the help position on rows 2..11.
void draw_help_lines();
// One help line (1-based) on a row of the help window.
void draw_help_line(int row, int help_line);
// The help line (1-based), blank-padded to the window's 78 columns, into out
// (at least 78 bytes); blanks for a line that does not exist.
void copy_help_text(int help_line, char* out);
// The help scroll mode: 0 back to the editor with the help shown, or the key
// code of F1 or Alt+L to go back and hide it.
int scroll_help(int status_row);
// F1, Alt+L: the help shown or hidden.
void toggle_help();
// Alt+H.
int help_scroll_key();

// The program text to the output device.
void print_text();

}  // namespace qor
