#include "library/help.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "library/dos.h"
#include "library/keys.h"
#include "library/launcher.h"
#include "library/messages.h"
#include "library/module_table.h"
#include "library/paths.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/windows.h"

namespace qor {

const char kGeneralHelpStatus[] =
    " QOR/HELP: F1,2,...6; <PgUp>;<PgDn>; <cr> - pgm/help; F8 - DOS;  <esc> - return";
const char kModuleHelpStatus[] =
    " XXX/HELP:  Type page number, <PgUp>, <PgDn>, <cr>-qor/help, F8-DOS, <esc>-exit ";
const char kHelpNotFound[] = " Help file not found     ";

help_viewer_record help_state;
void (*help_shell_command)(int16_t& cursor, int16_t& end, char* command) = shell_command_dialog;

namespace {

constexpr int kNotFoundLength = 25;
constexpr char kGeneralHelpFile[] = "QOR.HLP";
// Room for the longest name a search may give.
constexpr int kFoundNameSize = kSearchCandidateMax + 1;

bool is_line_end_byte(uint8_t b) { return b == '\r' || b == '\n'; }

// How a page read ended.
struct page_walk {
  int64_t end;   // where the following page starts
  int lines;     // lines read (and shown)
  bool counted;  // ended after 24 lines or before a "HELP" line
};

page_walk walk_page(int16_t handle, int64_t start, bool show) {
  page_walk w{start, 0, false};
  help_line line;
  for (int l = 1; l <= kHelpPageLines; ++l) {
    if (read_help_line(handle, w.end, line) != 0) return w;
    if (l >= 2 && is_help_page_mark(line)) {
      w.counted = true;
      return w;
    }
    if (show) {
      clear_lines(l, 1);
      set_write_pos(l, 1);
      colour_normal();
      if (line.length > 0) write_chars(line.length, line.text);
    }
    w.end = line.next;
    ++w.lines;
  }
  w.counted = true;
  return w;
}

void show_status_line() {
  char status[kScreenColumns + 1];
  std::memset(status, ' ', kScreenColumns);
  if (help_state.mode == 0) {
    std::memcpy(status, kGeneralHelpStatus, std::strlen(kGeneralHelpStatus));
  } else {
    std::memcpy(status, kModuleHelpStatus, std::strlen(kModuleHelpStatus));
    std::memcpy(status + 1, help_state.tag, 3);
  }
  colour_reversed();
  put_text_at(screen_rows(), 1, kScreenColumns, status);
  colour_normal();
}

void show_page() {
  int64_t start = 0;
  if (help_state.mode == 0) {
    start = (help_state.page - 1) * kGeneralHelpPageBytes;
  } else if (help_state.page >= 1 && help_state.page <= static_cast<int>(help_state.page_starts.size())) {
    start = help_state.page_starts[static_cast<size_t>(help_state.page - 1)];
  }
  page_walk w = walk_page(unit_table.handle[kHelpUnit], start, true);
  const int last = screen_rows();
  for (int row = w.lines + 1; row < last; ++row) clear_lines(row, 1);
  show_status_line();
}

void report_not_found() {
  if (module_side())
    show_line_message(kHelpNotFound, kNotFoundLength, true);
  else
    message_box(kHelpNotFound, kNotFoundLength, 0);
}

// Finds and opens the file of the current mode on unit 8: true when open.
bool open_help_file() {
  std::string name = kGeneralHelpFile;
  if (help_state.mode != 0) name = module_help_file_name(program_code);
  char found[kFoundNameSize] = {};
  int have = 0;
  if (variant.advisor) {
    // qor_adv looks only in the package directory (or here without QOR).
    have = home_dir_file(found, name.c_str()) == 0;
  } else {
    have = find_on_path(name.c_str(), found);
  }
  if (!have) return false;
  // Opened by its full name: a name found along PATH may be longer than a
  // unit's 40-character name field.
  unit_close(kHelpUnit);
  last_dos_error = 0;
  // Read only and a regular file only: a device or a pipe is no help file
  // (it could be read for ever), and a help file is never written.
  int16_t h = file_open_read(found);
  if (last_dos_error) {
    last_dos_error = 0;
    return false;
  }
  unit_table.handle[kHelpUnit] = h;
  unit_table.position[kHelpUnit] = 0;
  return true;
}

void leave(bool screen_saved) {
  unit_close(kHelpUnit);
  last_dos_error = 0;
  if (screen_saved) close_window();
}

void set_tag() {
  if (help_state.mode == 0) {
    std::memcpy(help_state.tag, "QOR", 3);
    return;
  }
  std::string code = module_code_of(program_code);
  std::memcpy(help_state.tag, code.data() + 4, 3);
}

}  // namespace

int read_help_line(int16_t handle, int64_t position, help_line& line) {
  uint8_t bytes[kHelpLineBytes];
  if (position < 0 || position > INT32_MAX - kHelpLineBytes) return 1;
  last_dos_error = 0;
  int n = file_read_at(handle, static_cast<int32_t>(position), bytes, kHelpLineBytes);
  if (n < kHelpLineBytes || last_dos_error) return 1;
  int end = -1;
  for (int i = 0; i <= kHelpLineChars && end < 0; ++i)
    if (is_line_end_byte(bytes[i])) end = i;
  if (end < 0) {
    line.length = kHelpLineChars;
    line.next = position + kHelpLineChars;
  } else {
    line.length = std::min(end, kHelpLineChars);
    line.next = position + end + 1;
    if (is_line_end_byte(bytes[end + 1])) ++line.next;
  }
  std::memcpy(line.text, bytes, kHelpLineChars);
  return 0;
}

bool is_help_page_mark(const help_line& line) {
  return line.length >= 4 && std::memcmp(line.text, "HELP", 4) == 0;
}

int scan_help_pages(int16_t handle) {
  help_state.page_starts.assign(1, 0);
  int pages = 0;
  int64_t at = 0;
  while (pages < kHelpPageTablePages) {
    page_walk w = walk_page(handle, at, false);
    if (!w.counted) break;
    ++pages;
    help_state.page_starts.push_back(w.end);
    at = w.end;
  }
  return pages;
}

void help_viewer(int16_t& start) {
  const bool screen_saved = open_screen_window() == 0;
  help_state.mode = start > 0 ? 1 : 0;
  for (;;) {
    // Opening, at the start and after every Enter.
    help_state.page = 1;
    help_state.pages = kGeneralHelpPages;
    set_tag();
    if (!open_help_file()) {
      report_not_found();
      leave(screen_saved);
      return;
    }
    if (help_state.mode != 0) {
      help_state.pages = scan_help_pages(unit_table.handle[kHelpUnit]);
      help_state.page = std::max(1, std::min<int>(start, help_state.pages));
    }
    show_page();

    bool reopen = false;
    while (!reopen) {
      // Through the key reader, so that keyboard macros drive the help.
      key_press k = read_key_press();
      const int before = help_state.page;
      if (!k.extended) {
        if (k.code == char_esc) {
          leave(screen_saved);
          return;
        }
        if (k.code == char_enter) {
          if (help_state.mode == 0 && start > 0) {
            help_state.mode = 1;
          } else {
            if (start == 0) post_library_event(event_no_module_help);
            help_state.mode = 0;
          }
          reopen = true;
        } else if (help_state.mode != 0 && k.code >= '1' && k.code <= '9') {
          if (k.code - '0' <= help_state.pages) help_state.page = k.code - '0';
        }
      } else if (help_state.mode == 0 && k.code >= scan_f1 && k.code <= scan_f6) {
        help_state.page = k.code - scan_f1 + 1;
      } else if (k.code == scan_pgup) {
        help_state.page = std::max(1, help_state.page - 1);
      } else if (k.code == scan_pgdn) {
        help_state.page = std::max(1, std::min(help_state.pages, help_state.page + 1));
      } else if (k.code == scan_f8) {
        clear_to_bottom(1);
        if (help_shell_command) {
          char command[kHelpLineBytes];
          std::memset(command, ' ', sizeof command);
          int16_t cursor = 1, end = 1;
          help_shell_command(cursor, end, command);
        }
        show_page();
      }
      if (help_state.page != before) show_page();
    }
  }
}

void reset_help_viewer() {
  help_state = help_viewer_record{};
  help_shell_command = shell_command_dialog;
}

}  // namespace qor
