#include "platform/term_writer.h"

#include <cstring>
#include <memory>

namespace plat::term {
namespace {

// BIOS colour number (0-7) to terminal colour number: red and blue swap
// places, and so do cyan and brown/yellow.
constexpr int8_t kAnsiOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Gaps of unchanged cells up to this long are rewritten when that is no
// dearer than moving the cursor over them.
constexpr int kMaxBridge = 8;

void append_int(std::string& out, int n) {
  char buf[12];
  int len = 0;
  do {
    buf[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (len > 0) out += buf[--len];
}

int digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// The glyph a cell shows: the monochrome adapter shows nothing for the
// attributes without foreground and background.
const char* glyph_of(uint8_t ch, uint8_t attr, bool mono) {
  if (mono && (attr & 0x77) == 0) return " ";
  return cp437_utf8(ch);
}

void append_code(std::string& out, bool& first, int code) {
  if (!first) out += ';';
  first = false;
  append_int(out, code);
}

int fg_code(int fg) { return fg < 0 ? 39 : fg < 8 ? 30 + fg : 90 + fg - 8; }
int bg_code(int bg) { return bg < 0 ? 49 : bg < 8 ? 40 + bg : 100 + bg - 8; }

// Appends the SGR sequence that changes the pen to p (nothing when it is p).
void set_pen(std::string& out, bool& pen_known, Pen& pen, const Pen& p) {
  if (pen_known && pen == p) return;
  out += "\x1b[";
  bool first = true;
  if (!pen_known) {
    append_code(out, first, 0);
    Pen none;
    if (p.bold) append_code(out, first, 1);
    if (p.underline) append_code(out, first, 4);
    if (p.reverse) append_code(out, first, 7);
    if (p.fg != none.fg) append_code(out, first, fg_code(p.fg));
    if (p.bg != none.bg) append_code(out, first, bg_code(p.bg));
  } else {
    if (p.bold != pen.bold) append_code(out, first, p.bold ? 1 : 22);
    if (p.underline != pen.underline) append_code(out, first, p.underline ? 4 : 24);
    if (p.reverse != pen.reverse) append_code(out, first, p.reverse ? 7 : 27);
    if (p.fg != pen.fg) append_code(out, first, fg_code(p.fg));
    if (p.bg != pen.bg) append_code(out, first, bg_code(p.bg));
  }
  out += 'm';
  pen = p;
  pen_known = true;
}

// The cursor move from the known position to (row, col), the shortest of
// the forms every terminal has: CUP, or CUF/CHA within the row.
void move_bytes(std::string& out, int from_row, int from_col, int row, int col) {
  if (from_row == row && from_col == col) return;
  if (from_row == row && from_col >= 0) {
    int n = col - from_col;
    int cuf = n > 0 ? (n == 1 ? 3 : 3 + digits(n)) : 1000;
    int cha = col == 0 ? 3 : 3 + digits(col + 1);
    out += "\x1b[";
    if (cuf <= cha) {
      if (n > 1) append_int(out, n);
      out += 'C';
    } else {
      if (col > 0) append_int(out, col + 1);
      out += 'G';
    }
    return;
  }
  out += "\x1b[";
  if (row > 0 || col > 0) append_int(out, row + 1);
  if (col > 0) {
    out += ';';
    append_int(out, col + 1);
  }
  out += 'H';
}

bool is_blank_glyph(const char* g) { return g[0] == ' ' && g[1] == '\0'; }

// Turns what the terminal shows (`s`) into the frame.  Copied for trials:
// the writer works out each way of getting there and keeps the shortest.
// The pens of the 256 attributes for one frame's display and terminal.
struct PenTable {
  Pen pen[256];
  PenTable(bool mono, const Caps& caps, uint8_t normal) {
    for (int a = 0; a < 256; ++a) pen[a] = pen_for(static_cast<uint8_t>(a), mono, caps, normal);
  }
};

// The characters whose glyph is a blank.
bool blank_char(uint8_t ch) {
  static const auto table = [] {
    std::bitset<256> t;
    for (int c = 0; c < 256; ++c) t[static_cast<size_t>(c)] = is_blank_glyph(cp437_utf8(static_cast<uint8_t>(c)));
    return t;
  }();
  return table[ch];
}

struct Writer {
  Shown& s;
  const Frame& f;
  const Caps& caps;
  std::string& out;
  const PenTable& pens;
  // A trial stops once it sends more than this.
  size_t budget = static_cast<size_t>(-1);
  bool over_budget() const { return out.size() > budget; }

  const uint8_t* frame_cell(int row, int col) const { return f.cells + row * kRowBytes + col * 2; }
  uint8_t* shown_cell(int row, int col) const { return s.cells + row * kRowBytes + col * 2; }
  static size_t index(int row, int col) { return static_cast<size_t>(row * kCols + col); }

  Pen pen_of(int row, int col) const { return pens.pen[frame_cell(row, col)[1]]; }

  bool blank(const uint8_t* c) const { return (f.mono && (c[1] & 0x77) == 0) || blank_char(c[0]); }

  // Two cells the terminal shows alike: the same bytes, or blanks in the
  // same pen.
  bool looks_same(const uint8_t* a, const uint8_t* b) const {
    if (a[0] == b[0] && a[1] == b[1]) return true;
    return blank(a) && blank(b) && pens.pen[a[1]] == pens.pen[b[1]];
  }

  bool needs(int row, int col) const {
    return s.unknown[index(row, col)] || !looks_same(frame_cell(row, col), shown_cell(row, col));
  }

  // The cell now shows the frame's cell.
  void take(int row, int col) {
    std::memcpy(shown_cell(row, col), frame_cell(row, col), 2);
    s.unknown[index(row, col)] = false;
  }

  // An erase fills cells with the pen's colours and nothing else: it stands
  // for printing blanks only in a pen without other attributes, and only
  // where the terminal erases in colour or the pen is the default.
  bool erasable(const Pen& p) const {
    if (p.bold || p.underline || p.reverse) return false;
    return caps.back_colour_erase || (p.fg < 0 && p.bg < 0);
  }
  // Erasing to the end of the line, or scrolling, colours the terminal's
  // columns past the frame too: only the default pen, or a terminal of the
  // frame's width.
  bool reaches_past_frame_ok(const Pen& p) const { return (p.fg < 0 && p.bg < 0) || f.screen_cols == kCols; }

  void move(int row, int col) {
    move_bytes(out, s.row, s.col, row, col);
    s.row = row;
    s.col = col;
  }

  // Prints one cell at the cursor into `to` with the given pen state.
  void cell_into(std::string& to, bool& pen_known, Pen& pen, int row, int col) const {
    const uint8_t* c = frame_cell(row, col);
    set_pen(to, pen_known, pen, pens.pen[c[1]]);
    to += glyph_of(c[0], c[1], f.mono);
  }

  void print(int row, int col) {
    cell_into(out, s.pen_known, s.pen, row, col);
    take(row, col);
    // After the last column the terminal waits to wrap (or the line goes
    // on, on a wider terminal): only an absolute move is sure.
    if (++s.col >= kCols) s.row = s.col = -1;
  }

  // True when printing the unchanged cells [from, to) costs no more than
  // moving over them.
  bool bridge_is_cheaper(int row, int from, int to) const {
    if (to - from > kMaxBridge) return false;
    std::string moved, printed;
    move_bytes(moved, row, from, row, to);
    bool known = s.pen_known;
    Pen pen = s.pen;
    for (int c = from; c < to; ++c) cell_into(printed, known, pen, row, c);
    // The pen the next changed cell needs counts against the bridge too.
    std::string tail_bridge, tail_move;
    set_pen(tail_bridge, known, pen, pen_of(row, to));
    bool known2 = s.pen_known;
    Pen pen2 = s.pen;
    set_pen(tail_move, known2, pen2, pen_of(row, to));
    return printed.size() + tail_bridge.size() <= moved.size() + tail_move.size();
  }

  size_t move_cost(int from_row, int from_col, int row, int col) const {
    std::string m;
    move_bytes(m, from_row, from_col, row, col);
    return m.size();
  }

  // The pens and blankness of the frame's cells in the row being drawn.
  struct RowLook {
    Pen pen[kCols];
    bool blank[kCols];
  };

  // At a cell that needs drawing and shows a blank: when the run of blanks
  // of its pen from there is cheaper erased than printed, erases it (to the
  // line's end, or so many characters) and returns true.  end is where the
  // run ends, whatever the answer.
  bool try_erase(int row, int col, const RowLook& look, int& end) {
    end = col + 1;
    if (!look.blank[col]) return false;
    const Pen& p = look.pen[col];
    if (!erasable(p)) return false;
    int last_needed = col;
    end = col;
    while (end < kCols && look.blank[end] && look.pen[end] == p) {
      if (needs(row, end)) last_needed = end;
      ++end;
    }
    int next = end;  // the next cell to draw after the run
    while (next < kCols && !needs(row, next)) ++next;
    bool to_line_end = end == kCols && caps.erase_to_line_end && reaches_past_frame_ok(p);
    if (!to_line_end && !caps.erase_characters) return false;
    size_t erase = to_line_end ? 3 : 3 + static_cast<size_t>(digits(end - col));
    size_t printed = static_cast<size_t>(last_needed - col + 1);
    if (next < kCols) {
      erase += move_cost(row, col, row, next);
      printed += move_cost(row, last_needed + 1, row, next);
    }
    if (erase >= printed) return false;
    move(row, col);
    set_pen(out, s.pen_known, s.pen, p);
    out += "\x1b[";
    if (!to_line_end && end - col > 1) append_int(out, end - col);
    out += to_line_end ? 'K' : 'X';
    for (int c = col; c < end; ++c) take(row, c);
    return true;
  }

  void update_row(int r) {
    size_t at = static_cast<size_t>(r * kRowBytes);
    bool any_unknown = false;
    for (int c = 0; c < kCols && !any_unknown; ++c) any_unknown = s.unknown[index(r, c)];
    if (!any_unknown && std::memcmp(f.cells + at, s.cells + at, kRowBytes) == 0) return;
    const bool may_erase = caps.erase_to_line_end || caps.erase_characters;
    RowLook look;
    if (may_erase)
      for (int c = 0; c < kCols; ++c) {
        look.pen[c] = pen_of(r, c);
        look.blank[c] = blank(frame_cell(r, c));
      }
    // A run found dearer erased than printed stays so for its later cells:
    // what is left of it to print only gets shorter.
    int printed_run_end = 0;
    int c = 0;
    while (c < kCols) {
      if (!needs(r, c)) {
        ++c;
        continue;
      }
      if (may_erase && c >= printed_run_end) {
        int end = c;
        if (try_erase(r, c, look, end)) {
          c = end;
          continue;
        }
        printed_run_end = end;
      }
      move(r, c);
      print(r, c++);
      int next = c;
      while (next < kCols && !needs(r, next)) ++next;
      if (next < kCols && next > c && bridge_is_cheaper(r, c, next))
        while (c < next) print(r, c++);
    }
  }

  void update() {
    for (int r = 0; r < f.rows && !over_budget(); ++r) update_row(r);
  }

  // The attribute of the most blanks in rows [from, to) whose pen may be
  // erased with; -1 when there is none.
  int common_blank_attr(int from, int to) const {
    int count[256] = {};
    for (int r = from; r < to; ++r)
      for (int c = 0; c < kCols; ++c) {
        const uint8_t* cell = frame_cell(r, c);
        if (blank(cell)) ++count[cell[1]];
      }
    int best = -1;
    for (int a = 0; a < 256; ++a)
      if (count[a] > 0 && (best < 0 || count[a] > count[best]) && erasable(pens.pen[a]))
        best = a;
    return best;
  }

  // After an erase in the default colours: cells that look like a blank of
  // some attribute (the monochrome normal one) are known, others not.
  void mark_default_blank(int row) {
    for (int c = 0; c < kCols; ++c) {
      uint8_t* cell = shown_cell(row, c);
      cell[0] = ' ';
      cell[1] = 0x07;
      s.unknown[index(row, c)] = !(f.mono || caps.colors < 8);
    }
  }
  void mark_blank(int row, uint8_t attr) {
    for (int c = 0; c < kCols; ++c) {
      uint8_t* cell = shown_cell(row, c);
      cell[0] = ' ';
      cell[1] = attr;
      s.unknown[index(row, c)] = false;
    }
  }

  // The whole screen cleared: in the pen of the most blanks where the
  // terminal is the frame's size and erases in colour, else in the
  // default colours.
  void clear() {
    int attr = f.screen_rows == f.rows && f.screen_cols == kCols ? common_blank_attr(0, f.rows) : -1;
    Pen p = attr >= 0 ? pens.pen[attr] : Pen{};
    if (!(p == Pen{}) && !caps.back_colour_erase) {
      attr = -1;
      p = Pen{};
    }
    s.pen_known = false;
    set_pen(out, s.pen_known, s.pen, p);
    out += "\x1b[H\x1b[2J";
    s.row = s.col = 0;
    for (int r = 0; r < f.rows; ++r) {
      if (attr >= 0)
        mark_blank(r, static_cast<uint8_t>(attr));
      else
        mark_default_blank(r);
    }
  }

  void repaint() {
    clear();
    if (s.cursor_visible != 0) {
      out += caps.hide_cursor;
      s.cursor_visible = 0;
    }
    update();
  }

  // Rows [top, bottom] moved up (k > 0) or down (k < 0) by |k| inside a
  // scroll region; the rows that come in are blank.
  void scroll(int top, int bottom, int k) {
    int n = k > 0 ? k : -k;
    int in_from = k > 0 ? bottom - n + 1 : top, in_to = k > 0 ? bottom + 1 : top + n;
    int attr = caps.back_colour_erase && f.screen_cols == kCols ? common_blank_attr(in_from, in_to) : -1;
    Pen p = attr >= 0 ? pens.pen[attr] : Pen{};
    set_pen(out, s.pen_known, s.pen, p);
    out += "\x1b[";
    append_int(out, top + 1);
    out += ';';
    append_int(out, bottom + 1);
    out += 'r';
    s.row = s.col = 0;  // setting the margins homes the cursor
    if (caps.scroll_by_count) {
      out += "\x1b[";
      if (n > 1) append_int(out, n);
      out += k > 0 ? 'S' : 'T';
    } else {
      move(k > 0 ? bottom : top, 0);
      for (int i = 0; i < n; ++i) out += k > 0 ? "\n" : "\x1bM";
    }
    out += "\x1b[r";
    s.row = s.col = 0;
    // The model moves with the terminal.
    if (k > 0) {
      for (int r = top; r + n <= bottom; ++r) {
        std::memcpy(shown_cell(r, 0), shown_cell(r + n, 0), kRowBytes);
        for (int c = 0; c < kCols; ++c) s.unknown[index(r, c)] = s.unknown[index(r + n, c)];
      }
    } else {
      for (int r = bottom; r - n >= top; --r) {
        std::memcpy(shown_cell(r, 0), shown_cell(r - n, 0), kRowBytes);
        for (int c = 0; c < kCols; ++c) s.unknown[index(r, c)] = s.unknown[index(r - n, c)];
      }
    }
    for (int r = in_from; r < in_to; ++r) {
      if (attr >= 0)
        mark_blank(r, static_cast<uint8_t>(attr));
      else
        mark_default_blank(r);
    }
  }

  void place_cursor() {
    bool visible = f.cursor_row >= 0 && f.cursor_row < f.rows && f.cursor_col >= 0 &&
                   f.cursor_col < kCols && (f.cursor_start & 0x20) == 0;
    if (!visible) {
      if (s.cursor_visible != 0) out += caps.hide_cursor;
      s.cursor_visible = 0;
      return;
    }
    move(f.cursor_row, f.cursor_col);
    // Shown first: some terminals' string for it also stops the blinking
    // that the shape asks for.
    if (s.cursor_visible != 1) {
      out += caps.show_cursor;
      s.cursor_style = -1;
    }
    s.cursor_visible = 1;
    if (caps.cursor_shape) {
      int style = cursor_style_for(f.cursor_start, f.cursor_end);
      if (style != s.cursor_style) {
        out += "\x1b[";
        append_int(out, style);
        out += " q";
        s.cursor_style = style;
      }
    }
  }
};

// A band of rows that the new frame shows moved: rows [top, bottom] of
// the terminal scrolled by k (up when positive).
struct Band {
  int top = 0, bottom = -1, k = 0;
};

uint64_t row_hash(const uint8_t* row) {
  uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < kRowBytes; ++i) h = (h ^ row[i]) * 1099511628211ull;
  return h;
}

// The band whose scroll saves the most rows from being drawn: the longest
// run of rows that the new frame has at a distance from where the terminal
// shows them, counting the rows that changed.  k 0: none.
Band find_band(const Shown& s, const Frame& f) {
  uint64_t now[kMaxRows], was[kMaxRows];
  bool was_known[kMaxRows];
  for (int r = 0; r < f.rows; ++r) {
    now[r] = row_hash(f.cells + r * kRowBytes);
    was[r] = row_hash(s.cells + r * kRowBytes);
    was_known[r] = true;
    for (int c = 0; c < kCols; ++c)
      if (s.unknown[static_cast<size_t>(r * kCols + c)]) was_known[r] = false;
  }
  auto same_rows = [&](int new_row, int old_row) {
    return was_known[old_row] && now[new_row] == was[old_row] &&
           std::memcmp(f.cells + new_row * kRowBytes, s.cells + old_row * kRowBytes, kRowBytes) == 0;
  };
  Band best;
  int best_gain = 0;
  for (int n = 1; n < f.rows; ++n) {
    for (int dir : {1, -1}) {
      int run_start = -1, gain = 0;
      // Up: new row r is old row r + n (r from 0); down: r is r - n.
      for (int r = dir > 0 ? 0 : n; r <= (dir > 0 ? f.rows - 1 - n : f.rows - 1) + 1; ++r) {
        bool last = r > (dir > 0 ? f.rows - 1 - n : f.rows - 1);
        bool match = !last && same_rows(r, r + dir * n);
        if (match) {
          if (run_start < 0) {
            run_start = r;
            gain = 0;
          }
          if (!(was_known[r] && now[r] == was[r])) ++gain;
          continue;
        }
        if (run_start >= 0 && gain > best_gain) {
          best_gain = gain;
          best.k = dir * n;
          best.top = dir > 0 ? run_start : run_start - n;
          best.bottom = dir > 0 ? r - 1 + n : r - 1;
        }
        run_start = -1;
      }
    }
  }
  return best;
}

// One way of reaching the frame: the bytes and the state it leaves.
struct Trial {
  Shown shown;
  std::string out;
};

}  // namespace

Pen pen_for(uint8_t attr, bool mono, const Caps& caps, uint8_t normal) {
  Pen p;
  int fg = attr & 7, bg = attr >> 4 & 7;
  if (mono) {
    p.reverse = bg == 7 && fg != 7;
    p.underline = fg == 1 && bg == 0;
    p.bold = (attr & 8) != 0;
    return p;
  }
  if (caps.colors < 8) {
    if ((attr & 0x70) != (normal & 0x70)) {
      p.reverse = true;
      p.bold = (attr & 8) != 0;
    } else if ((attr & 0x0F) != (normal & 0x0F)) {
      p.bold = (attr & 8) != 0;
      p.underline = !p.bold;
    }
    return p;
  }
  p.fg = static_cast<int8_t>(kAnsiOf[fg] + (attr & 8 ? 8 : 0));
  p.bg = static_cast<int8_t>(kAnsiOf[bg] + (attr & 0x80 ? 8 : 0));
  if (caps.colors < 16) {
    if (p.fg >= 8) {
      p.fg = static_cast<int8_t>(p.fg - 8);
      p.bold = true;
    }
    p.bg = static_cast<int8_t>(p.bg & 7);
  }
  return p;
}

int cursor_style_for(int start, int end) {
  int s = start & 0x1F, e = end & 0x1F;
  if (e < s) return 1;
  return e - s + 1 <= 3 ? 3 : 1;
}

void write_frame(Shown& shown, const Frame& frame, const Caps& caps, std::string& out) {
  int rows = frame.rows < 1 ? 1 : frame.rows > kMaxRows ? kMaxRows : frame.rows;
  Frame f = frame;
  f.rows = rows;
  const PenTable pens(frame.mono, caps, frame.normal);
  if (!shown.valid || shown.rows != rows || shown.mono != frame.mono || shown.normal != frame.normal) {
    Writer w{shown, f, caps, out, pens};
    w.repaint();
    w.place_cursor();
  } else {
    // Each way is worked out in turn and dropped as soon as it sends more
    // than the best so far; the plain update wins a tie.
    std::unique_ptr<Trial> best;
    auto attempt = [&](auto&& steps, bool wins_ties) {
      auto t = std::make_unique<Trial>();
      t->shown = shown;
      Writer w{t->shown, f, caps, t->out, pens};
      if (best) w.budget = best->out.size();
      steps(w);
      w.update();
      if (w.over_budget()) return;
      w.place_cursor();
      if (!best || t->out.size() < best->out.size() || (wins_ties && t->out.size() == best->out.size()))
        best = std::move(t);
    };
    if (caps.scroll_region) {
      Band b = find_band(shown, f);
      if (b.k != 0) attempt([&](Writer& w) { w.scroll(b.top, b.bottom, b.k); }, false);
    }
    attempt([](Writer&) {}, true);
    // After a clear every cell that is not a blank of the clear's pen is
    // drawn: a byte at least for each.
    if (caps.back_colour_erase && f.screen_rows == rows && f.screen_cols == kCols && best->out.size() > 16) {
      size_t drawn = 0;
      for (int i = 0; i < rows * kCols; ++i)
        if (!blank_char(f.cells[i * 2])) ++drawn;
      if (drawn < best->out.size()) attempt([](Writer& w) { w.clear(); }, false);
    }
    out += best->out;
    shown = best->shown;
  }
  std::memcpy(shown.cells, frame.cells, static_cast<size_t>(rows * kRowBytes));
  shown.unknown.reset();
  shown.rows = rows;
  shown.mono = frame.mono;
  shown.normal = frame.normal;
  shown.valid = true;
}

std::vector<std::string> enlarge_request_lines(int need_cols, int need_rows, int cols, int rows) {
  std::string need, now = "(now ";
  append_int(need, need_cols);
  need += " x ";
  append_int(need, need_rows);
  append_int(now, cols);
  now += " x ";
  append_int(now, rows);
  now += "):";
  // Keys are dropped meanwhile (nothing may act unseen), so the text says
  // that the size is the only way back.  A size is one unit, kept on one
  // line where it fits.
  const std::string units[] = {need, "needed", now, "please", "enlarge", "the", "terminal.", "Keys", "are", "ignored."};
  const size_t width = static_cast<size_t>(cols > 0 ? cols : 1);
  const size_t height = static_cast<size_t>(rows > 0 ? rows : 1);
  std::vector<std::string> lines(1);
  // Places one word; false (and nothing placed) when it would need a row
  // below the last.
  auto place = [&](const std::string& word) {
    std::vector<std::string> tried = lines;
    std::string& last = tried.back();
    if (!last.empty() && last.size() + 1 + word.size() <= width) {
      last += ' ' + word;
    } else {
      if (!last.empty()) tried.emplace_back();
      // A word wider than the terminal goes on over the next rows.
      for (size_t at = 0; at < word.size(); at += width) {
        if (at > 0) tried.emplace_back();
        tried.back() = word.substr(at, width);
      }
    }
    if (tried.size() > height) return false;
    lines = std::move(tried);
    return true;
  };
  for (const std::string& unit : units) {
    std::vector<std::string> words;
    if (unit.size() <= width) {
      words.push_back(unit);
    } else {
      for (size_t at = 0; at <= unit.size();) {
        size_t blank = unit.find(' ', at);
        if (blank == std::string::npos) blank = unit.size();
        words.push_back(unit.substr(at, blank - at));
        at = blank + 1;
      }
    }
    for (const std::string& word : words)
      if (!place(word)) return lines;
  }
  return lines;
}

void write_enlarge_request(Shown& shown, int need_cols, int need_rows, int cols, int rows,
                           const Caps& caps, std::string& out) {
  out += "\x1b[0m\x1b[H\x1b[2J";
  if (shown.cursor_visible != 0) out += caps.hide_cursor;
  std::vector<std::string> lines = enlarge_request_lines(need_cols, need_rows, cols, rows);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) {
      out += "\x1b[";
      append_int(out, static_cast<int>(i) + 1);
      out += "H";
    }
    out += lines[i];
  }
  shown = Shown{};
  shown.pen_known = true;
  shown.cursor_visible = 0;
}

std::string reset_bytes(const Caps& caps) {
  // Margins first: a frame cut short by a signal may have left a scroll
  // region set.
  std::string out = caps.scroll_region ? "\x1b[r" : "";
  out += "\x1b[0m\x1b[H\x1b[2J";
  if (caps.cursor_shape) out += caps.cursor_shape_reset;
  out += caps.show_cursor;
  return out;
}

}  // namespace plat::term
