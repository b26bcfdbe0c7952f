// The full-screen help viewer and the help file format.
//
// A help file is text in lines of 82 bytes: up to 80 characters, then CR
// and LF.  A page is at most 24 lines.  The general help "QOR.HLP" has six
// pages at fixed places (page n starts at byte (n - 1) x 1,968).  A
// program's own help (COM.HLP for the module code QOR_COM) has pages one
// after another: a page ends after 24 lines, or before a line (other than
// its own first) whose first four characters are "HELP"; only pages that end
// in one of these two ways count, though page 1 is always shown as far as it
// can be read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qor {

constexpr int kHelpLineBytes = 82;
constexpr int kHelpLineChars = 80;
constexpr int kHelpPageLines = 24;
constexpr int kGeneralHelpPages = 6;
constexpr int32_t kGeneralHelpPageBytes = kHelpPageLines * kHelpLineBytes;  // 1,968
// The module help's page table: the scan counts at most this many pages, so
// neither a huge file nor an endless device keeps it reading.
constexpr int kHelpPageTablePages = 64;

// One line of a help file as the viewer reads it.
struct help_line {
  int length = 0;                  // characters shown, 0..80
  char text[kHelpLineChars] = {};  // the characters, as stored
  int64_t next = 0;                // where the next line starts
};

// Reads the line at position: 0 read, 1 fewer than 82 bytes, a DOS error or
// a position past what a DOS file position reaches.
int read_help_line(int16_t handle, int64_t position, help_line& line);
// True when the line's first four characters are "HELP".
bool is_help_page_mark(const help_line& line);

// The viewer's state, kept while it runs.
struct help_viewer_record {
  int mode = 0;  // 0 general, 1 the program's own help
  int page = 1;
  int pages = kGeneralHelpPages;
  // Starts of the module help's pages (page 1 at index 0); the start of the
  // page after each counted page is recorded too; at most
  // kHelpPageTablePages counted pages.
  std::vector<int64_t> page_starts;
  char tag[3] = {'Q', 'O', 'R'};
};
extern help_viewer_record help_state;

// Scans the module help on handle without showing it: the page starts into
// help_state.page_starts; the number of counted pages.
int scan_help_pages(int16_t handle);

// The help viewer.  start: the help-start word; 0 the general help only
// (Enter shows the no-program message), positive the program's own help on
// page min(start, pages), negative the general help (Enter reloads it).  The
// whole screen comes back at the end.
void help_viewer(int16_t& start);

// The DOS command dialog behind F8 (cursor, end column, command field of at
// least 75 characters): the library's shell_command_dialog; null: F8 only
// redraws.
extern void (*help_shell_command)(int16_t& cursor, int16_t& end, char* command);

// The status line of the general help and the module help's, whose "XXX"
// is replaced by the tag.
extern const char kGeneralHelpStatus[];
extern const char kModuleHelpStatus[];
extern const char kHelpNotFound[];

void reset_help_viewer();

}  // namespace qor
