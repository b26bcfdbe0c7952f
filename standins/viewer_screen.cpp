#include "standins/viewer_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/key_codes.h"
#include "platform/platform.h"

namespace viewer {
namespace {

constexpr uint8_t kTextAttr = 0x07;
constexpr uint8_t kBarAttr = 0x70;
constexpr int kTab = 8;

using namespace plat::key_codes;

// A cell is two bytes, character then attribute. The whole row is written, blanks included, so
// nothing of the earlier text remains; from is the first text column shown.
void put_row(int row, const std::string& text, size_t from, uint8_t attr) {
  uint8_t* cells = plat::video() + row * plat::kRowBytes;
  for (int c = 0; c < plat::kCols; ++c) {
    size_t i = from + static_cast<size_t>(c);
    cells[c * 2] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
    cells[c * 2 + 1] = attr;
  }
}

}  // namespace

bool read_file(const std::string& name, std::string& bytes, size_t limit, bool& truncated) {
  int error = 0;
  std::string path = plat::resolve_name(name, false, error);
  if (path.empty() || plat::is_directory(name)) return false;
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  bytes.assign(limit, '\0');
  f.read(bytes.data(), static_cast<std::streamsize>(limit));
  // A file shorter than limit sets the fail and end flags, which is normal here; only the bad flag
  // means a read error.
  if (f.bad()) return false;
  bytes.resize(static_cast<size_t>(f.gcount()));
  // Looks one byte further, so a file of exactly limit bytes does not count as truncated.
  truncated = f.peek() != std::ifstream::traits_type::eof();
  return true;
}

std::vector<std::string> text_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
    } else if (c == '\t') {
      // Fills up to the next stop: 3 characters get 5 spaces, and 8 get a full 8.
      line.append(kTab - line.size() % kTab, ' ');
    } else {
      line.push_back(c);
    }
  }
  // Only an unfinished last line is left to add; a text that ends in a line end gets no extra
  // empty line.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void show(const std::string& title, const std::vector<std::string>& lines) {
  plat::init();
  const int rows = plat::display_rows();
  const int body = rows - 2;
  size_t widest = 0;
  for (const std::string& l : lines) widest = std::max(widest, l.size());
  const int last_top = std::max(0, static_cast<int>(lines.size()) - body);
  const size_t last_left = widest > static_cast<size_t>(plat::kCols) ? widest - plat::kCols : 0;
  int top = 0;
  size_t left = 0;
  plat::set_cursor(rows, 0);
  for (;;) {
    put_row(0, " " + title, 0, kBarAttr);
    for (int r = 0; r < body; ++r) {
      size_t i = static_cast<size_t>(top + r);
      put_row(r + 1, i < lines.size() ? lines[i] : std::string(), left, kTextAttr);
    }
    char status[96];
    if (lines.empty())
      std::snprintf(status, sizeof status, " The file is empty      <esc> - back");
    else
      std::snprintf(status, sizeof status, " Line %d of %zu      \x18\x19 PgUp PgDn Home End      <esc> - back", top + 1,
                    lines.size());
    put_row(rows - 1, status, 0, kBarAttr);
    int word = plat::key_read();
    int ch = word_char(static_cast<uint16_t>(word)), scan = word_scan(static_cast<uint16_t>(word));
    if (ch == char_esc || word == kCtrlBreak || ch == char_ctrl_c) plat::process_exit(0);
    if (ch != 0) continue;
    switch (scan) {
      case scan_up: top = std::max(0, top - 1); break;
      case scan_down: top = std::min(last_top, top + 1); break;
      case scan_pgup: top = std::max(0, top - body); break;
      case scan_pgdn: top = std::min(last_top, top + body); break;
      case scan_home: top = 0; left = 0; break;
      case scan_end: top = last_top; break;
      case scan_left: left = left >= 8 ? left - 8 : 0; break;
      case scan_right: left = std::min(last_left, left + 8); break;
      default: break;
    }
  }
}

std::string file_argument(int argc, char** argv, const char* program) {
  if (argc != 2 || argv[1][0] == 0) {
    std::fprintf(stderr, "usage: %s FILE\n", program);
    std::exit(1);
  }
  return argv[1];
}

}  // namespace viewer
