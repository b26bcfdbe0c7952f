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

bool is_mono_rendering(bool mono, const Caps& caps) { return mono || caps.colors < 8; }

void append_code(std::string& out, bool& first, int code) {
  if (!first) out += ';';
  first = false;
  append_int(out, code);
}

int fg_code(int fg) { return fg < 0 ? 39 : fg < 8 ? 30 + fg : 90 + fg - 8; }
int bg_code(int bg) { return bg < 0 ? 49 : bg < 8 ? 40 + bg : 100 + bg - 8; }

// Appends the SGR sequence that changes the pen to p.
void change_pen(std::string& out, bool& pen_known, Pen& pen, const Pen& p) {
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

// The same, nothing when the pen is p already (most cells).
inline void set_pen(std::string& out, bool& pen_known, Pen& pen, const Pen& p) {
  if (!(pen_known && pen == p)) change_pen(out, pen_known, pen, p);
}

// Cursor moves.  From a known position the shortest of the forms every
// terminal has: within the row CUF, CHA, CR or backspaces; to another row
// CUU/CUD and then a move within the row, or CR and line feeds down to
// column 0 and CUF from there; else CUP.  A tie keeps CUP, CUF before CHA.
// A line feed moves down only above the bottom margin: it is used only on
// a terminal known to have the frame's rows, whose margins are the whole
// screen or a region the move stays inside.
int csi_count_bytes(int n) { return n == 1 ? 3 : 3 + digits(n); }  // CSI [n] C, A, B
int cha_bytes(int col) { return col == 0 ? 3 : 3 + digits(col + 1); }
int cup_bytes(int row, int col) {
  return 3 + (row > 0 || col > 0 ? digits(row + 1) : 0) + (col > 0 ? 1 + digits(col + 1) : 0);
}

// A move within the row: how, and its bytes.
enum class InRow { stay, forward, back, column, carriage_return };
struct RowMove {
  InRow how;
  int bytes;
};

RowMove in_row(int from_col, int col) {
  if (from_col == col) return {InRow::stay, 0};
  RowMove best{InRow::column, cha_bytes(col)};
  if (col > from_col && csi_count_bytes(col - from_col) <= best.bytes)
    best = {InRow::forward, csi_count_bytes(col - from_col)};
  if (col < from_col && from_col - col < best.bytes) best = {InRow::back, from_col - col};
  if (col == 0 && 1 < best.bytes) best = {InRow::carriage_return, 1};
  return best;
}

void append_csi_count(std::string& out, int n, char final) {
  out += "\x1b[";
  if (n > 1) append_int(out, n);
  out += final;
}

void append_in_row(std::string& out, const RowMove& m, int from_col, int col) {
  switch (m.how) {
    case InRow::stay:
      break;
    case InRow::forward:
      append_csi_count(out, col - from_col, 'C');
      break;
    case InRow::back:
      out.append(static_cast<size_t>(from_col - col), '\b');
      break;
    case InRow::column:
      out += "\x1b[";
      if (col > 0) append_int(out, col + 1);
      out += 'G';
      break;
    case InRow::carriage_return:
      out += '\r';
      break;
  }
}

// The move's bytes; appended to out unless it is null.
int move_bytes(std::string* out, int from_row, int from_col, int row, int col, bool line_feeds) {
  if (from_row == row && from_col == col) return 0;
  const bool known = from_row >= 0 && from_col >= 0;
  if (known && from_row == row) {
    RowMove m = in_row(from_col, col);
    if (out) append_in_row(*out, m, from_col, col);
    return m.bytes;
  }
  enum { cup, vertical, feeds } how = cup;
  int best = cup_bytes(row, col);
  RowMove vertical_rest{}, feeds_rest{};
  if (known) {
    int n = row > from_row ? row - from_row : from_row - row;
    vertical_rest = in_row(from_col, col);
    if (csi_count_bytes(n) + vertical_rest.bytes < best) {
      how = vertical;
      best = csi_count_bytes(n) + vertical_rest.bytes;
    }
    feeds_rest = in_row(0, col);
    if (line_feeds && row > from_row && 1 + n + feeds_rest.bytes < best) {
      how = feeds;
      best = 1 + n + feeds_rest.bytes;
    }
  }
  if (!out) return best;
  switch (how) {
    case cup:
      *out += "\x1b[";
      if (row > 0 || col > 0) append_int(*out, row + 1);
      if (col > 0) {
        *out += ';';
        append_int(*out, col + 1);
      }
      *out += 'H';
      break;
    case vertical:
      append_csi_count(*out, row > from_row ? row - from_row : from_row - row, row > from_row ? 'B' : 'A');
      append_in_row(*out, vertical_rest, from_col, col);
      break;
    case feeds:
      *out += '\r';
      out->append(static_cast<size_t>(row - from_row), '\n');
      append_in_row(*out, feeds_rest, 0, col);
      break;
  }
  return best;
}

// The pens of the attributes for one frame's display and terminal, each
// worked out the first time it is asked for: a small change asks for few.
class PenTable {
 public:
  PenTable(bool mono, const Caps& caps, uint8_t normal) : mono_(mono), normal_(normal), caps_(caps) {}
  const Pen& operator[](uint8_t attr) const {
    if (!known_[attr]) {
      pen_[attr] = pen_for(attr, mono_, caps_, normal_);
      known_[attr] = true;
    }
    return pen_[attr];
  }

 private:
  bool mono_;
  uint8_t normal_;
  const Caps& caps_;
  mutable Pen pen_[256];
  mutable std::bitset<256> known_;
};

// Each character's glyph, its length and whether it is a blank: looked up
// for every cell compared or printed.
struct Glyphs {
  const char* text[256];
  uint8_t length[256];
  bool blank[256];
};

const Glyphs& glyph_table() {
  static const Glyphs table = [] {
    Glyphs g;
    for (int c = 0; c < 256; ++c) {
      g.text[c] = cp437_utf8(static_cast<uint8_t>(c));
      g.length[c] = static_cast<uint8_t>(std::strlen(g.text[c]));
      g.blank[c] = g.length[c] == 1 && g.text[c][0] == ' ';
    }
    return g;
  }();
  return table;
}

// Turns what the terminal shows (`s`) into the frame.  Copied for trials:
// the writer works out each way of getting there and keeps the shortest.
struct Writer {
  Shown& s;
  const Frame& f;
  const Caps& caps;
  std::string& out;
  const PenTable& pens;
  const Glyphs& glyphs = glyph_table();
  // A trial stops once it sends more than this.
  size_t budget = static_cast<size_t>(-1);
  bool over_budget() const { return out.size() > budget; }

  const uint8_t* frame_cell(int row, int col) const { return f.cells + row * kRowBytes + col * 2; }
  uint8_t* shown_cell(int row, int col) const { return s.cells + row * kRowBytes + col * 2; }

  Pen pen_of(int row, int col) const { return pens[frame_cell(row, col)[1]]; }

  // The monochrome adapter shows nothing for the attributes without
  // foreground and background.
  bool shows_nothing(uint8_t attr) const { return f.mono && (attr & 0x77) == 0; }
  bool blank(const uint8_t* c) const { return shows_nothing(c[1]) || glyphs.blank[c[0]]; }

  // Two cells the terminal shows alike: the same bytes, or blanks in the
  // same pen.
  bool looks_same(const uint8_t* a, const uint8_t* b) const {
    if (a[0] == b[0] && a[1] == b[1]) return true;
    return blank(a) && blank(b) && pens[a[1]] == pens[b[1]];
  }

  bool needs(int row, int col) const {
    return s.unknown[row][col] || !looks_same(frame_cell(row, col), shown_cell(row, col));
  }

  // The cell now shows the frame's cell.
  void take(int row, int col) {
    std::memcpy(shown_cell(row, col), frame_cell(row, col), 2);
    s.unknown[row][col] = false;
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

  // Line feeds move the cursor down only where no row they pass is the
  // terminal's last.
  bool line_feeds_ok() const { return f.screen_rows >= f.rows; }

  void move(int row, int col) {
    if (s.row == row && s.col == col) return;  // mostly: the next cell in the row
    move_bytes(&out, s.row, s.col, row, col, line_feeds_ok());
    s.row = row;
    s.col = col;
  }

  // Prints one cell at the cursor into `to` with the given pen state.
  void cell_into(std::string& to, bool& pen_known, Pen& pen, int row, int col) const {
    const uint8_t* c = frame_cell(row, col);
    set_pen(to, pen_known, pen, pens[c[1]]);
    if (shows_nothing(c[1]))
      to += ' ';
    else
      to.append(glyphs.text[c[0]], glyphs.length[c[0]]);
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
    const size_t moved = move_cost(row, from, row, to);
    std::string printed;
    bool known = s.pen_known;
    Pen pen = s.pen;
    for (int c = from; c < to; ++c) cell_into(printed, known, pen, row, c);
    // The pen the next changed cell needs counts against the bridge too.
    std::string tail_bridge, tail_move;
    set_pen(tail_bridge, known, pen, pen_of(row, to));
    bool known2 = s.pen_known;
    Pen pen2 = s.pen;
    set_pen(tail_move, known2, pen2, pen_of(row, to));
    return printed.size() + tail_bridge.size() <= moved + tail_move.size();
  }

  size_t move_cost(int from_row, int from_col, int row, int col) const {
    return static_cast<size_t>(move_bytes(nullptr, from_row, from_col, row, col, line_feeds_ok()));
  }

  // The pens and blankness of the frame's cells in the row being drawn.
  struct RowLook {
    uint8_t attr[kCols];
    Pen pen[kCols];
    bool blank[kCols];
    // Cells of one attribute share its pen; others may too.
    bool same_pen(int a, int b) const { return attr[a] == attr[b] || pen[a] == pen[b]; }
  };

  // At a cell that needs drawing and shows a blank: when the run of blanks
  // of its pen from there is cheaper erased than printed, erases it (to the
  // line's end, or so many characters) and returns true.  end is where the
  // run ends, whatever the answer.
  bool try_erase(int row, int col, const RowLook& look, const bool* need, int& end) {
    end = col + 1;
    if (!look.blank[col]) return false;
    const Pen& p = look.pen[col];
    int last_needed = col;
    end = col;
    while (end < kCols && look.blank[end] && look.same_pen(end, col)) {
      if (need[end]) last_needed = end;
      ++end;
    }
    if (!erasable(p)) return false;
    int next = end;  // the next cell to draw after the run
    while (next < kCols && !need[next]) ++next;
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

  // True when the cells [from, to] are blanks of one pen.
  static bool blank_run_reaches(const RowLook& look, int from, int to) {
    for (int c = from; c <= to; ++c)
      if (!look.blank[c] || !look.same_pen(c, from)) return false;
    return true;
  }

  void update_row(int r) {
    size_t at = static_cast<size_t>(r * kRowBytes);
    if (s.unknown[r].none() && std::memcmp(f.cells + at, s.cells + at, kRowBytes) == 0) return;
    // Which cells need drawing, worked out once: only drawing a cell
    // changes its answer, and the row is drawn from left to right.
    bool need[kCols];
    for (int c = 0; c < kCols; ++c) need[c] = needs(r, c);
    const bool may_erase = caps.erase_to_line_end || caps.erase_characters;
    RowLook look;
    if (may_erase)
      for (int c = 0; c < kCols; ++c) {
        look.attr[c] = frame_cell(r, c)[1];
        look.pen[c] = pens[look.attr[c]];
        look.blank[c] = blank(frame_cell(r, c));
      }
    // A run found dearer erased than printed stays so for its later cells:
    // what is left of it to print only gets shorter.
    int printed_run_end = 0;
    int c = 0;
    while (c < kCols) {
      if (!need[c]) {
        ++c;
        continue;
      }
      if (may_erase && c >= printed_run_end && look.blank[c]) {
        int end = c;
        if (try_erase(r, c, look, need, end)) {
          c = end;
          continue;
        }
        printed_run_end = end;
      }
      move(r, c);
      print(r, c++);
      int next = c;
      while (next < kCols && !need[next]) ++next;
      // Unchanged blanks in front of a run of them that needs drawing are
      // erased with it from where the cursor is, when that is cheaper.
      if (may_erase && next < kCols && next > c && blank_run_reaches(look, c, next)) {
        int end = c;
        if (try_erase(r, c, look, need, end)) {
          c = end;
          continue;
        }
      }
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
      if (count[a] > 0 && (best < 0 || count[a] > count[best]) && erasable(pens[static_cast<uint8_t>(a)]))
        best = a;
    return best;
  }

  // After an erase in the default colours: cells that look like a blank of
  // some attribute (the one shown plain: the monochrome adapter's normal
  // attribute, or normal text on a terminal short of colours) are known,
  // others not.
  bool default_blanks_known() const { return is_mono_rendering(f.mono, caps); }
  void mark_default_blank(int row) {
    const uint8_t plain = f.mono ? 0x07 : f.normal;
    for (int c = 0; c < kCols; ++c) {
      uint8_t* cell = shown_cell(row, c);
      cell[0] = ' ';
      cell[1] = plain;
    }
    if (default_blanks_known())
      s.unknown[row].reset();
    else
      s.unknown[row].set();
  }
  void mark_blank(int row, uint8_t attr) {
    for (int c = 0; c < kCols; ++c) {
      uint8_t* cell = shown_cell(row, c);
      cell[0] = ' ';
      cell[1] = attr;
    }
    s.unknown[row].reset();
  }

  // The whole screen cleared: in the pen of the most blanks where the
  // terminal is the frame's size and erases in colour, else in the
  // default colours.
  void clear() {
    int attr = f.screen_rows == f.rows && f.screen_cols == kCols ? common_blank_attr(0, f.rows) : -1;
    Pen p = attr >= 0 ? pens[static_cast<uint8_t>(attr)] : Pen{};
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
    Pen p = attr >= 0 ? pens[static_cast<uint8_t>(attr)] : Pen{};
    // The pen fills the rows that come in: it matters where they are then
    // taken as blanks of its colours, and past the frame's columns.  Rows
    // that are drawn whole afterwards do without the change.
    if (attr >= 0 || default_blanks_known() || f.screen_cols != kCols) set_pen(out, s.pen_known, s.pen, p);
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
        s.unknown[r] = s.unknown[r + n];
      }
    } else {
      for (int r = bottom; r - n >= top; --r) {
        std::memcpy(shown_cell(r, 0), shown_cell(r - n, 0), kRowBytes);
        s.unknown[r] = s.unknown[r - n];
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

// Eight bytes at a time: the rows are compared whole where the hashes agree.
uint64_t row_hash(const uint8_t* row) {
  static_assert(kRowBytes % 8 == 0);
  uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < kRowBytes; i += 8) {
    uint64_t word;
    std::memcpy(&word, row + i, 8);
    h = (h ^ word) * 1099511628211ull;
  }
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
    was_known[r] = s.unknown[r].none();
  }
  auto same_rows = [&](int new_row, int old_row) {
    return was_known[old_row] && now[new_row] == was[old_row] &&
           std::memcmp(f.cells + new_row * kRowBytes, s.cells + old_row * kRowBytes, kRowBytes) == 0;
  };
  Band best;
  // Only a row that changed gains, and only where the terminal shows it at
  // another place: those distances are the only ones worth trying.
  bool worth[2][kMaxRows] = {};  // [0] up, [1] down; by distance
  bool any = false;
  for (int r = 0; r < f.rows; ++r) {
    if (was_known[r] && now[r] == was[r]) continue;
    for (int o = 0; o < f.rows; ++o)
      if (o != r && was_known[o] && was[o] == now[r]) {
        worth[o > r ? 0 : 1][o > r ? o - r : r - o] = true;
        any = true;
      }
  }
  if (!any) return best;
  int best_gain = 0;
  for (int n = 1; n < f.rows; ++n) {
    for (int dir : {1, -1}) {
      if (!worth[dir > 0 ? 0 : 1][n]) continue;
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
      std::unique_ptr<Trial> t(new Trial{shown, {}});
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
      const Glyphs& glyphs = glyph_table();
      size_t drawn = 0;
      for (int i = 0; i < rows * kCols && drawn < best->out.size(); ++i)
        if (!glyphs.blank[f.cells[i * 2]]) ++drawn;
      if (drawn < best->out.size()) attempt([](Writer& w) { w.clear(); }, false);
    }
    out += best->out;
    shown = best->shown;
  }
  std::memcpy(shown.cells, frame.cells, static_cast<size_t>(rows * kRowBytes));
  for (auto& row : shown.unknown) row.reset();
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
