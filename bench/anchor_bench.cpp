// The anchor of the terminal writer: the same sequences of screens sent
// through our writer and through ncurses (when the bench is built with it)
// into a byte counter, at 80 x 25 for two terminals: xterm-256color, and
// tmux-256color, which erases neither in colour nor by a count of
// characters.  The screens are the real programs' own: each program runs
// headless on a growing prefix of the keys and leaves its cells at the wait
// that follows them; the editor's sequences run over program text made of
// the sample programs.  The cursor is left hidden on both sides (the cells
// file does not carry it), so the bytes are those of the cells alone.
// ncurses is given its best: hardware scrolling allowed, and the terminal's
// default colours (use_default_colors), so that the pen it leaves after
// each refresh is reset in the fewest bytes.
//
// Counters: ours and ncurses are bytes summed over the counted frames of
// the sequence (the first frame of a sequence sets the screen up and is
// counted only in the first paints), ratio is ours / ncurses.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/term_caps.h"
#include "platform/term_writer.h"
#include "qpl/editor_text.h"

#ifdef QOR_HAVE_NCURSESW
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#endif

namespace {

constexpr int kRows = 25;
using Cells = std::vector<uint8_t>;

// ---- the screens

struct work_dir {
  std::string path;
  work_dir() {
    char t[] = "/tmp/qa.XXXXXX";
    path = mkdtemp(t);
    write(path + "/P.QPL", sample_text());
  }
  // The editor's full text store made of the sample programs, one after
  // the other in the order of their names, as a DOS text file.
  static std::string sample_text() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QOR_SOURCE_DIR) + "/data/samples"))
      if (entry.path().extension() == ".QPL") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> lines;
    while (!files.empty() && lines.size() < static_cast<size_t>(qor::kEditorLineLimit))
      for (const auto& file : files) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line) && lines.size() < static_cast<size_t>(qor::kEditorLineLimit);) {
          if (!line.empty() && line.back() == '\r') line.pop_back();
          lines.push_back(line);
        }
      }
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    return text + '\x1a';
  }
  ~work_dir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  static void write(const std::string& file, const std::string& bytes) {
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
};

const work_dir& dir() {
  static const work_dir d;
  return d;
}

// The screen the program shows once it has taken the keys.
Cells screen_after(const char* program, const std::string& keys) {
  const std::string& d = dir().path;
  work_dir::write(d + "/keys", keys);
  std::string cells_file = d + "/cells";
  std::remove(cells_file.c_str());
  std::vector<std::string> env_strings = {"QOR_KEYS=" + d + "/keys", "QOR_SCREEN_CELLS=" + cells_file,
                                          "QOR_ROWS=25", "PATH=/usr/bin:/bin",
                                          std::string("QOR=") + QOR_BUILD_DIR + "/pkg"};
  std::vector<char*> env;
  for (auto& s : env_strings) env.push_back(s.data());
  env.push_back(nullptr);
  std::string path = std::string(QOR_BUILD_DIR) + "/" + program;
  char* argv[] = {const_cast<char*>(program), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, d.c_str());
  pid_t pid;
  int started = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  Cells cells(static_cast<size_t>(kRows * plat::kRowBytes), 0);
  if (started != 0) return cells;
  int status = 0;
  waitpid(pid, &status, 0);
  FILE* f = std::fopen(cells_file.c_str(), "rb");
  if (f) {
    size_t got = std::fread(cells.data(), 1, cells.size(), f);
    (void)got;
    std::fclose(f);
  }
  return cells;
}

struct sequence {
  const char* program;
  std::string lead;                // keys before the first frame
  std::vector<std::string> steps;  // a frame after each
  bool count_first = false;        // the first frame is counted (a first paint)
};

std::string key(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }
std::string times(const std::string& k, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += k;
  return s;
}
const std::string kDown = key(0x50), kUp = key(0x48), kRight = key(0x4D), kLeft = key(0x4B);

const std::map<std::string, sequence>& sequences() {
  static const std::map<std::string, sequence> all = [] {
    std::map<std::string, sequence> m;
    for (const char* p : {"qor_com", "qor_mat", "qor_adv", "qor_cus"}) m[std::string("first_paint/") + p] = {p, "", {}, true};
    const std::string load = "lP.QPL\r";
    // Down at the last text row: the text moves up a line each time.
    m["editor/scroll_one_line"] = {"qor_com", load + times(kDown, 23), std::vector<std::string>(20, kDown)};
    // PgDn and PgUp: the text moves by a screen.
    m["editor/page_down_up"] = {"qor_com", load, {key(0x51), key(0x51), key(0x49), key(0x49)}};
    std::vector<std::string> typed;
    for (char c : std::string(" ALL MEASUR1-MEASUR5")) typed.push_back(std::string(1, c));
    m["editor/typing"] = {"qor_com", load + times(kDown, 5) + key(0x4F), typed};
    // A pull-down opened over the editor (Esc) and closed back to it (e).
    m["pull_down/over_the_editor"] = {"qor_com", load, {"\x1b", "e", "\x1b", "e"}};
    // From pull-down to pull-down along the menu bar and back.
    m["pull_down/along_the_bar"] = {"qor_com", "", {kRight, kRight, kRight, kLeft, kLeft, kLeft}};
    // The options panel (F9) over a program's first screen, and qor_com's
    // own options window.
    m["options_panel/qor_mat"] = {"qor_mat", "", {key(0x43), "\x1b"}};
    m["options_panel/qor_com_qpl_options"] = {"qor_com", times(kRight, 3), {"o", "\x1b"}};
    return m;
  }();
  return all;
}

std::vector<Cells> frames_of(const sequence& s) {
  std::vector<Cells> frames;
  std::string keys = s.lead;
  frames.push_back(screen_after(s.program, keys));
  for (const std::string& step : s.steps) {
    keys += step;
    frames.push_back(screen_after(s.program, keys));
  }
  return frames;
}

// ---- our writer

constexpr const char* kTerminals[] = {"xterm-256color", "tmux-256color"};

// The writer's capabilities for a terminal, as the programs read them from
// its description.  A process reads the description once, so each terminal
// is read in a child of its own, which sends the capabilities back.
plat::term::Caps read_caps(const char* term) {
  struct Wire {
    int colors;
    bool cursor_shape, back_colour_erase, erase_to_line_end, erase_characters, scroll_region, scroll_by_count;
    char hide[32], show[32], shape_reset[32];
  } w = {};
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    setenv("TERM", term, 1);
    unsetenv("COLORTERM");
    unsetenv("TMUX");
    const plat::term::Caps c = plat::term::load_setup(-1).caps;
    w = {c.colors, c.cursor_shape, c.back_colour_erase, c.erase_to_line_end, c.erase_characters,
         c.scroll_region, c.scroll_by_count, {}, {}, {}};
    auto put = [](char* to, const std::string& from) {
      if (from.size() >= sizeof Wire::hide) _exit(1);
      std::memcpy(to, from.data(), from.size());
    };
    put(w.hide, c.hide_cursor);
    put(w.show, c.show_cursor);
    put(w.shape_reset, c.cursor_shape_reset);
    _exit(write(fds[1], &w, sizeof w) == static_cast<ssize_t>(sizeof w) ? 0 : 1);
  }
  close(fds[1]);
  bool got = pid > 0 && read(fds[0], &w, sizeof w) == static_cast<ssize_t>(sizeof w);
  close(fds[0]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  if (!got) std::abort();
  plat::term::Caps c;
  c.colors = w.colors;
  c.cursor_shape = w.cursor_shape;
  c.back_colour_erase = w.back_colour_erase;
  c.erase_to_line_end = w.erase_to_line_end;
  c.erase_characters = w.erase_characters;
  c.scroll_region = w.scroll_region;
  c.scroll_by_count = w.scroll_by_count;
  c.hide_cursor = w.hide;
  c.show_cursor = w.show;
  c.cursor_shape_reset = w.shape_reset;
  return c;
}

const plat::term::Caps& caps_of(const std::string& term) {
  static std::map<std::string, plat::term::Caps> all;
  auto it = all.find(term);
  if (it == all.end()) it = all.emplace(term, read_caps(term.c_str())).first;
  return it->second;
}

plat::term::Frame frame_of(const Cells& cells) {
  plat::term::Frame f;
  f.cells = cells.data();
  f.rows = kRows;
  f.cursor_row = kRows;  // hidden
  f.screen_rows = kRows;
  f.screen_cols = plat::kCols;
  return f;
}

size_t our_bytes(const std::vector<Cells>& frames, bool count_first, const plat::term::Caps& caps) {
  plat::term::Shown shown;
  std::string out;
  size_t bytes = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    out.clear();
    plat::term::write_frame(shown, frame_of(frames[i]), caps, out);
    if (i > 0 || count_first) bytes += out.size();
  }
  return bytes;
}

// ---- ncurses drawing the same cells

#ifdef QOR_HAVE_NCURSESW
constexpr int kAnsiOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};

size_t ncurses_bytes(const std::vector<Cells>& frames, bool count_first, const std::string& term) {
  setenv("TERM", term.c_str(), 1);
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);
  FILE* out = std::tmpfile();
  FILE* in = std::fopen("/dev/null", "r");
  SCREEN* screen = newterm(term.c_str(), out, in);
  if (!screen) {
    std::fclose(out);
    std::fclose(in);
    return 0;
  }
  set_term(screen);
  start_color();
  use_default_colors();
  curs_set(0);
  idlok(stdscr, TRUE);  // ncurses at its best: hardware scrolling allowed
  leaveok(stdscr, TRUE);
  // One pair per attribute byte: the same colours as our writer's.
  for (int a = 0; a < 256; ++a) {
    int fg = kAnsiOf[a & 7] + (a & 8 ? 8 : 0), bg = kAnsiOf[a >> 4 & 7] + (a & 0x80 ? 8 : 0);
    init_extended_pair(a + 1, fg, bg);
  }
  refresh();
  std::fflush(out);
  size_t bytes = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < plat::kCols; ++c) {
        const uint8_t* cell = &frames[i][static_cast<size_t>(r * plat::kRowBytes + c * 2)];
        const char* glyph = plat::cp437_utf8(cell[0]);
        wchar_t w[2] = {0, 0};
        std::mbtowc(nullptr, nullptr, 0);
        if (std::mbtowc(&w[0], glyph, std::strlen(glyph)) <= 0) w[0] = L'?';
        cchar_t cc;
        int pair = cell[1] + 1;
        setcchar(&cc, w, A_NORMAL, 0, &pair);
        mvadd_wch(r, c, &cc);
      }
    }
    long before = std::ftell(out);
    refresh();
    std::fflush(out);
    long after = std::ftell(out);
    if (i > 0 || count_first) bytes += static_cast<size_t>(after - before);
  }
  endwin();
  delscreen(screen);
  std::fclose(out);
  std::fclose(in);
  return bytes;
}
#endif

void anchor(benchmark::State& state, const std::string& name, const std::string& term) {
  const sequence& s = sequences().at(name);
  static std::map<std::string, std::vector<Cells>> cache;
  if (!cache.count(name)) cache[name] = frames_of(s);
  const std::vector<Cells>& frames = cache[name];
  const plat::term::Caps& caps = caps_of(term);
  size_t ours = 0;
  for (auto _ : state) ours = our_bytes(frames, s.count_first, caps);
  state.counters["ours"] = static_cast<double>(ours);
#ifdef QOR_HAVE_NCURSESW
  static std::map<std::string, size_t> theirs_cache;
  const std::string key = term + "/" + name;
  if (!theirs_cache.count(key)) theirs_cache[key] = ncurses_bytes(frames, s.count_first, term);
  size_t theirs = theirs_cache[key];
  state.counters["ncurses"] = static_cast<double>(theirs);
  state.counters["ratio"] = theirs ? static_cast<double>(ours) / static_cast<double>(theirs) : 0.0;
#endif
}

const bool registered = [] {
  std::setlocale(LC_ALL, "C.UTF-8");
  for (const char* term : kTerminals)
    for (const auto& entry : sequences()) {
      const std::string name = entry.first, t = term;
      benchmark::RegisterBenchmark(("anchor/" + t + "/" + name).c_str(),
                                   [name, t](benchmark::State& st) { anchor(st, name, t); });
    }
  return true;
}();

}  // namespace
