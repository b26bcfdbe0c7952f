#include "platform/term_writer.h"

#include <cstring>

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

bool is_mono_rendering(bool mono, const Caps& caps) { return mono || caps.colors < 8; }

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

struct Writer {
  Shown& s;
  const Frame& f;
  const Caps& caps;
  std::string& out;

  Pen pen_of(int row, int col) const {
    return pen_for(f.cells[row * kRowBytes + col * 2 + 1], f.mono, caps);
  }

  void move(int row, int col) {
    move_bytes(out, s.row, s.col, row, col);
    s.row = row;
    s.col = col;
  }

  // Prints one cell at the cursor into `to` with the given pen state.
  void cell_into(std::string& to, bool& pen_known, Pen& pen, int row, int col) const {
    const uint8_t* c = f.cells + row * kRowBytes + col * 2;
    set_pen(to, pen_known, pen, pen_for(c[1], f.mono, caps));
    to += glyph_of(c[0], c[1], f.mono);
  }

  void print(int row, int col) {
    cell_into(out, s.pen_known, s.pen, row, col);
    // After the last column the terminal waits to wrap (or the line goes
    // on, on a wider terminal): only an absolute move is sure.
    if (++s.col >= kCols) s.row = s.col = -1;
  }

  bool changed(int row, int col) const {
    size_t at = static_cast<size_t>(row * kRowBytes + col * 2);
    return std::memcmp(f.cells + at, s.cells + at, 2) != 0;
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

  void repaint() {
    out += "\x1b[0m\x1b[H\x1b[2J";
    s.pen_known = true;
    s.pen = Pen{};
    s.row = s.col = 0;
    if (s.cursor_visible != 0) {
      out += caps.hide_cursor;
      s.cursor_visible = 0;
    }
    for (int r = 0; r < f.rows; ++r) {
      move(r, 0);
      for (int c = 0; c < kCols; ++c) print(r, c);
    }
  }

  void update() {
    for (int r = 0; r < f.rows; ++r) {
      size_t at = static_cast<size_t>(r * kRowBytes);
      if (std::memcmp(f.cells + at, s.cells + at, kRowBytes) == 0) continue;
      int c = 0;
      while (c < kCols) {
        if (!changed(r, c)) {
          ++c;
          continue;
        }
        move(r, c);
        print(r, c++);
        for (;;) {
          int next = c;
          while (next < kCols && !changed(r, next)) ++next;
          if (next >= kCols) break;
          if (next > c && !bridge_is_cheaper(r, c, next)) break;
          while (c <= next) print(r, c++);
        }
      }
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

}  // namespace

Pen pen_for(uint8_t attr, bool mono, const Caps& caps) {
  Pen p;
  int fg = attr & 7, bg = attr >> 4 & 7;
  if (is_mono_rendering(mono, caps)) {
    p.reverse = bg == 7 && fg != 7;
    p.underline = mono && fg == 1 && bg == 0;
    p.bold = (attr & 8) != 0;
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
  Writer w{shown, f, caps, out};
  if (!shown.valid || shown.rows != rows || shown.mono != frame.mono) {
    w.repaint();
  } else {
    w.update();
  }
  w.place_cursor();
  std::memcpy(shown.cells, frame.cells, static_cast<size_t>(rows * kRowBytes));
  shown.rows = rows;
  shown.mono = frame.mono;
  shown.valid = true;
}

void write_enlarge_request(Shown& shown, int need_cols, int need_rows, int cols, int rows,
                           const Caps& caps, std::string& out) {
  std::string text = "Please make the terminal at least ";
  append_int(text, need_cols);
  text += " x ";
  append_int(text, need_rows);
  text += " (it is ";
  append_int(text, cols);
  text += " x ";
  append_int(text, rows);
  text += ").";
  if (cols > 0 && text.size() > static_cast<size_t>(cols)) text.resize(static_cast<size_t>(cols));
  out += "\x1b[0m\x1b[H\x1b[2J";
  if (shown.cursor_visible != 0) out += caps.hide_cursor;
  out += text;
  shown = Shown{};
  shown.pen_known = true;
  shown.cursor_visible = 0;
}

std::string reset_bytes(const Caps& caps) {
  std::string out = "\x1b[0m\x1b[H\x1b[2J";
  if (caps.cursor_shape) out += caps.cursor_shape_reset;
  out += caps.show_cursor;
  return out;
}

}  // namespace plat::term
