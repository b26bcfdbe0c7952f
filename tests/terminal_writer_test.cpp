// The terminal writer's bytes played into a real terminal emulator
// (libvterm): the grid it shows must be the cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/term_writer.h"

#ifdef QOR_HAVE_VTERM
#include <vterm.h>

namespace {

using plat::kCols;
using plat::kRowBytes;
using plat::term::Caps;
using plat::term::Frame;
using plat::term::Shown;

// Cells of character and attribute bytes are turned into terminal bytes by write_frame, played
// into a libvterm emulator, and the grid it then holds is compared with what the cells call for. A
// Shown carries the writer's idea of the screen from one write to the next, so an emulator must be
// fed every output made with its Shown, in order. The first tests compare with looks computed from
// the attributes; the capability tests compare two emulators, one fed economical updates and one
// fed plain repaints.
uint32_t code_point_of(const char* s) {
  // Without the cast, bytes from 80h up would be negative where char is signed, and the length
  // tests below would choose the wrong branch.
  auto b = [&](int i) { return static_cast<uint8_t>(s[i]); };
  if (b(0) < 0x80) return b(0);
  if (b(0) < 0xE0) return (b(0) & 0x1Fu) << 6 | (b(1) & 0x3Fu);
  // The three bytes E2 95 94 give 2000h + 540h + 14h = 2554h, the double top-left corner.
  if (b(0) < 0xF0) return (b(0) & 0x0Fu) << 12 | (b(1) & 0x3Fu) << 6 | (b(2) & 0x3Fu);
  return (b(0) & 0x07u) << 18 | (b(1) & 0x3Fu) << 12 | (b(2) & 0x3Fu) << 6 | (b(3) & 0x3Fu);
}

// A terminal of the given size that the writer's bytes are played into.
struct Emulator {
  // Owned by this object and freed in the destructor; the screen belongs to it and is not freed
  // separately.
  VTerm* vt;
  VTermScreen* screen;
  // This and the two cursor fields below change only through on_prop, as the fed bytes set the
  // terminal's properties.
  bool cursor_visible = true;
  int cursor_shape = 0;
  bool cursor_blink = false;

  // libvterm calls this with the user pointer given at registration, which is how one static
  // function finds its own emulator. Returning 1 says the property was handled.
  static int on_prop(VTermProp prop, VTermValue* val, void* user) {
    auto* e = static_cast<Emulator*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) e->cursor_visible = val->boolean;
    if (prop == VTERM_PROP_CURSORSHAPE) e->cursor_shape = val->number;
    if (prop == VTERM_PROP_CURSORBLINK) e->cursor_blink = val->boolean;
    return 1;
  }

  Emulator(int rows, int cols) {
    vt = vterm_new(rows, cols);
    vterm_set_utf8(vt, 1);
    screen = vterm_obtain_screen(vt);
    // libvterm keeps a pointer to this table instead of copying it, so the table must outlive the
    // constructor. All emulators can share it because their user pointers differ.
    static VTermScreenCallbacks callbacks = {};
    callbacks.settermprop = on_prop;
    vterm_screen_set_callbacks(screen, &callbacks, this);
    // The reset comes after the callbacks are set, so the cursor properties it establishes reach
    // on_prop.
    vterm_screen_reset(screen, 1);
  }
  ~Emulator() { vterm_free(vt); }
  // A copy would free the same terminal twice, and the callbacks would still point at the first
  // object.
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void feed(const std::string& bytes) {
    vterm_input_write(vt, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen);
  }
  VTermScreenCell cell(int row, int col) const {
    VTermScreenCell c;
    vterm_screen_get_cell(screen, VTermPos{row, col}, &c);
    return c;
  }
  uint32_t ch(int row, int col) const {
    uint32_t c = cell(row, col).chars[0];
    // libvterm holds 0 in a cell that was erased or never written. Taking it as a blank makes an
    // erased cell equal to one painted with a space, which the tests of the erasing capabilities
    // rely on.
    return c == 0 ? ' ' : c;
  }
  VTermPos cursor() const {
    VTermPos p;
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &p);
    return p;
  }
};

// The terminal colour number of a cell colour, -1 for the default.
int colour_index(const VTermColor& c, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  // An RGB colour gives -2, which no expected look contains, so it always counts as a fault.
  if (!VTERM_COLOR_IS_INDEXED(&c)) return -2;
  return c.indexed.idx;
}

// The terminal colour each BIOS colour must become: black, blue, green,
// cyan, red, magenta, brown, grey are the terminal's 0, 4, 2, 6, 1, 5, 3, 7.
constexpr int kTerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// What a cell looks like, cut down to what the tests compare. Colours are terminal numbers, with
// -1 for the terminal's own default.
struct Look {
  uint32_t ch;
  int fg, bg;
  bool bold, underline, reverse;
};

// What a 16-colour terminal must show for a cell.
Look expected_colour16(uint8_t ch, uint8_t attr) {
  // Attribute 4Eh has foreground 6 with the bright bit, so 3 + 8 = 11, and background 4 without
  // bit 7, so 1: bright yellow on red.
  return {code_point_of(plat::cp437_utf8(ch)), kTerminalColour[attr & 7] + (attr & 8 ? 8 : 0),
          kTerminalColour[attr >> 4 & 7] + (attr & 0x80 ? 8 : 0), false, false, false};
}

// With 8 colours the bright foreground bit becomes bold and the top background bit is lost: F1h
// must look just like 71h, colour 4 on 7.
Look expected_colour8(uint8_t ch, uint8_t attr) {
  return {code_point_of(plat::cp437_utf8(ch)), kTerminalColour[attr & 7], kTerminalColour[attr >> 4 & 7],
          (attr & 8) != 0, false, false};
}

Look actual(const Emulator& e, int row, int col) {
  VTermScreenCell c = e.cell(row, col);
  return {e.ch(row, col), colour_index(c.fg, true), colour_index(c.bg, false), c.attrs.bold != 0,
          c.attrs.underline != 0, c.attrs.reverse != 0};
}

std::string describe(const Look& l) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "U+%04X fg %d bg %d%s%s%s", l.ch, l.fg, l.bg, l.bold ? " bold" : "",
                l.underline ? " underline" : "", l.reverse ? " reverse" : "");
  return buf;
}

bool same(const Look& a, const Look& b) {
  return a.ch == b.ch && a.fg == b.fg && a.bg == b.bg && a.bold == b.bold &&
         a.underline == b.underline && a.reverse == b.reverse;
}

using Expect = Look (*)(uint8_t ch, uint8_t attr);

// Compares the emulator's grid with the cells; reports the first few faults.
::testing::AssertionResult grid_matches(const Emulator& e, const std::vector<uint8_t>& cells, int rows,
                                        Expect expect) {
  // Every differing cell is counted, but only the first five are described, which keeps the
  // message of a wholly wrong screen short.
  int faults = 0;
  std::string report;
  for (int r = 0; r < rows; ++r) {
    // Only the frame's own columns are looked at; on a wider emulator what lies to the right is
    // left to same_grids.
    for (int c = 0; c < kCols; ++c) {
      // A cell is two bytes, the character and then its attribute.
      const uint8_t* cell = &cells[static_cast<size_t>(r * kRowBytes + c * 2)];
      Look want = expect(cell[0], cell[1]);
      Look got = actual(e, r, c);
      if (!same(want, got) && faults++ < 5) {
        report += "row " + std::to_string(r) + " col " + std::to_string(c) + ": want " + describe(want) +
                  ", got " + describe(got) + "\n";
      }
    }
  }
  if (faults == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << faults << " cells differ\n" << report;
}

// Fills the whole video buffer, not just 25 rows, so the result also serves frames of 50 rows.
std::vector<uint8_t> blank_cells(uint8_t attr = 0x07) {
  std::vector<uint8_t> cells(plat::kVideoBytes);
  for (size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = attr;
  }
  return cells;
}

// Takes raw character bytes, one for each cell, not UTF-8. Text running past the last column is
// cut off instead of spilling into the next row; row and col themselves are not checked.
void put_text(std::vector<uint8_t>& cells, int row, int col, const char* text, uint8_t attr) {
  for (; *text && col < kCols; ++text, ++col) {
    cells[static_cast<size_t>(row * kRowBytes + col * 2)] = static_cast<uint8_t>(*text);
    cells[static_cast<size_t>(row * kRowBytes + col * 2 + 1)] = attr;
  }
}

// The default cursor row, 25, is one below the last of 25 rows, which hides the cursor. The frame
// only points into the cells, so the vector must outlive it and must not be resized meanwhile.
Frame frame_of(const std::vector<uint8_t>& cells, int rows = 25, int cursor_row = 25, int cursor_col = 0) {
  Frame f;
  f.cells = cells.data();
  f.rows = rows;
  f.cursor_row = cursor_row;
  f.cursor_col = cursor_col;
  return f;
}

// Brings shown up to date with the frame and returns just the bytes of this one update, so a
// caller that drops them leaves its emulator behind.
std::string write(Shown& shown, const Frame& f, const Caps& caps = Caps{}) {
  std::string out;
  plat::term::write_frame(shown, f, caps, out);
  return out;
}

// Every parameter of every SGR sequence in the bytes.
std::vector<int> sgr_codes(const std::string& out) {
  std::vector<int> codes;
  for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
    size_t end = at + 2;
    while (end < out.size() && ((out[end] >= '0' && out[end] <= '9') || out[end] == ';')) ++end;
    // A sequence with another final byte, or with a character such as "?" after the bracket, is no
    // SGR sequence and is passed over.
    if (end >= out.size() || out[end] != 'm') continue;
    int value = 0;
    // The loop includes the closing m, which stores the last parameter: "1;97m" gives 1 and 97,
    // and a bare "m" gives 0.
    for (size_t i = at + 2; i <= end; ++i) {
      if (out[i] == ';' || out[i] == 'm') {
        codes.push_back(value);
        value = 0;
      } else {
        value = value * 10 + (out[i] - '0');
      }
    }
  }
  return codes;
}

// The final byte of every CSI sequence in the bytes.
std::string csi_finals(const std::string& out) {
  std::string finals;
  for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
    size_t end = at + 2;
    while (end < out.size() && out[end] >= 0x20 && out[end] <= 0x3F) ++end;
    if (end < out.size()) finals += out[end];
  }
  return finals;
}

// Every character byte under every attribute, laid over 50 rows.
std::vector<uint8_t> every_cell() {
  std::vector<uint8_t> cells(plat::kVideoBytes);
  // The character goes up by 1 from cell to cell and the attribute by 2 or 3 (0, 2, 4, 7, ...), so
  // neighbours never share an attribute and the pairs drift apart from row to row.
  for (int i = 0; i < 50 * kCols; ++i) {
    cells[static_cast<size_t>(i * 2)] = static_cast<uint8_t>(i);
    cells[static_cast<size_t>(i * 2 + 1)] = static_cast<uint8_t>(i * 7 / 3);
  }
  return cells;
}

TEST(TerminalWriter, EveryCharacterAndAttributeOn16Colours) {
  std::vector<uint8_t> cells = every_cell();
  Emulator e(50, 80);
  Shown shown;
  e.feed(write(shown, frame_of(cells, 50)));
  EXPECT_TRUE(grid_matches(e, cells, 50, expected_colour16));
}

TEST(TerminalWriter, EightColoursUseBoldAndDropTheBackgroundBit) {
  std::vector<uint8_t> cells = every_cell();
  Caps caps;
  caps.colors = 8;
  Emulator e(50, 80);
  Shown shown;
  std::string out = write(shown, frame_of(cells, 50), caps);
  e.feed(out);
  EXPECT_TRUE(grid_matches(e, cells, 50, expected_colour8));
  // Codes from 90 up select bright colours, which are outside the 8 colours; brightness must come
  // from bold, code 1.
  for (int code : sgr_codes(out)) EXPECT_TRUE(code < 90) << "bright colour code " << code;
}

TEST(TerminalWriter, ControlBytesAreNeverSentRaw) {
  std::vector<uint8_t> cells = every_cell();
  for (Caps caps : {Caps{}, Caps{8, true, "\x1b[?25l", "\x1b[?25h", "\x1b[0 q"}}) {
    Shown shown;
    std::string out = write(shown, frame_of(cells, 50), caps);
    // Read as unsigned, the UTF-8 bytes from 80h up are not mistaken for control bytes below 20h.
    for (unsigned char b : out) {
      if (b < 0x20 || b == 0x7F) {
        EXPECT_EQ(b, 0x1B) << "raw control byte " << int(b);
      }
    }
  }
}

TEST(TerminalWriter, BoxDrawingAndControlGlyphs) {
  // A double-lined box with a single-lined divider, and glyphs of control
  // bytes inside it.
  std::vector<uint8_t> cells = blank_cells(0x1F);
  const uint8_t top[] = {0xC9, 0xCD, 0xCD, 0xCD, 0xD1, 0xCD, 0xBB};
  const uint8_t mid[] = {0xBA, 0x01, 0x10, 0x1E, 0xB3, 0x7F, 0xBA};
  const uint8_t bot[] = {0xC8, 0xCD, 0xCD, 0xCD, 0xCF, 0xCD, 0xBC};
  for (int c = 0; c < 7; ++c) {
    // Only the character bytes are replaced; the attribute 1Fh from blank_cells stays.
    cells[static_cast<size_t>(2 * kRowBytes + (10 + c) * 2)] = top[c];
    cells[static_cast<size_t>(3 * kRowBytes + (10 + c) * 2)] = mid[c];
    cells[static_cast<size_t>(4 * kRowBytes + (10 + c) * 2)] = bot[c];
  }
  Emulator e(25, 80);
  Shown shown;
  e.feed(write(shown, frame_of(cells)));
  EXPECT_TRUE(grid_matches(e, cells, 25, expected_colour16));
  // grid_matches takes its expected characters from cp437_utf8, so these fixed code points check
  // that table itself.
  EXPECT_EQ(e.ch(2, 10), 0x2554u);  // double top-left corner
  EXPECT_EQ(e.ch(3, 11), 0x263Au);  // the face of byte 01h
  EXPECT_EQ(e.ch(3, 15), 0x2302u);  // the house of byte 7Fh
}

TEST(TerminalWriter, MonochromeAttributes) {
  struct Case {
    uint8_t attr;
    bool bold, underline, reverse, shows_text;
  };
  // Attributes 00h and 88h hide their text: the cell must show a blank though the buffer holds a
  // T, and 88h still counts as bold.
  const Case cases[] = {
      {0x07, false, false, false, true}, {0x0F, true, false, false, true},
      {0x70, false, false, true, true},  {0x01, false, true, false, true},
      {0x09, true, true, false, true},   {0x00, false, false, false, false},
      {0x88, true, false, false, false},
  };
  std::vector<uint8_t> cells = blank_cells();
  int row = 0;
  // Each case gets its own row, in table order; the loop below counts the rows the same way.
  for (const Case& c : cases) put_text(cells, row++, 0, "Text", c.attr);
  Frame f = frame_of(cells);
  f.mono = true;
  Emulator e(25, 80);
  Shown shown;
  e.feed(write(shown, f));
  row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attr);
    Look got = actual(e, row++, 0);
    EXPECT_EQ(got.ch, c.shows_text ? uint32_t{'T'} : uint32_t{' '});
    EXPECT_EQ(got.bold, c.bold);
    EXPECT_EQ(got.underline, c.underline);
    EXPECT_EQ(got.reverse, c.reverse);
    EXPECT_EQ(got.fg, -1);  // the terminal's own colours
    EXPECT_EQ(got.bg, -1);
  }
}

// A colour display on a terminal of fewer than 8 colours: normal text is
// plain, and every attribute of another background shows in inverse video,
// one of another foreground alone bold (bright) or underlined, so that a
// highlight never looks like normal text, whatever the colours chosen.
TEST(TerminalWriter, FewColoursTellEveryAttributeFromNormalText) {
  struct Case {
    uint8_t normal, attr;
    bool bold, underline, reverse;
  };
  const Case cases[] = {
      // Scheme A: black on white text, a highlight of white on black.
      {0x70, 0x70, false, false, false}, {0x70, 0x07, false, false, true},
      {0x70, 0x79, true, false, false},  {0x70, 0x74, false, true, false},
      {0x70, 0x17, false, false, true},
      // Normal text blue on red: the reversed slot (red on blue), active
      // text and keys, a bright foreground, a blue background.
      {0x41, 0x41, false, false, false}, {0x41, 0x14, false, false, true},
      {0x41, 0x45, false, true, false},  {0x41, 0x4D, true, false, false},
      {0x41, 0x13, false, false, true},  {0x41, 0x1D, true, false, true},
      // The plain light grey on black.
      {0x07, 0x07, false, false, false}, {0x07, 0x70, false, false, true},
      {0x07, 0x0F, true, false, false},  {0x07, 0x03, false, true, false},
  };
  for (int colours : {0, 2}) {
    Caps caps;
    caps.colors = colours;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(colours) + " colours, normal " + std::to_string(c.normal) + ", attribute " +
                   std::to_string(c.attr));
      std::vector<uint8_t> cells = blank_cells(c.normal);
      put_text(cells, 0, 0, "Text", c.attr);
      Frame f = frame_of(cells);
      f.normal = c.normal;
      Emulator e(25, 80);
      Shown shown;
      e.feed(write(shown, f, caps));
      Look got = actual(e, 0, 0);
      EXPECT_EQ(got.ch, uint32_t{'T'});
      EXPECT_EQ(got.bold, c.bold);
      EXPECT_EQ(got.underline, c.underline);
      EXPECT_EQ(got.reverse, c.reverse);
      EXPECT_EQ(got.fg, -1);  // the terminal's own colours
      EXPECT_EQ(got.bg, -1);
      Look blank = actual(e, 5, 5);
      EXPECT_FALSE(blank.bold || blank.underline || blank.reverse) << "normal text is plain";
    }
  }
  // Other colours for normal text change how the same cells look: the
  // frame is drawn again though no cell changed.
  Caps caps;
  caps.colors = 2;
  std::vector<uint8_t> cells = blank_cells(0x70);
  put_text(cells, 0, 0, "Text", 0x07);
  Frame f = frame_of(cells);
  f.normal = 0x70;
  Emulator e(25, 80);
  Shown shown;
  e.feed(write(shown, f, caps));
  f.normal = 0x07;
  e.feed(write(shown, f, caps));
  EXPECT_FALSE(actual(e, 0, 0).reverse);
  EXPECT_TRUE(actual(e, 5, 5).reverse);
}

TEST(TerminalWriter, OneCellChangeIsSmallAndRight) {
  std::vector<uint8_t> cells = every_cell();
  Emulator e(25, 80);
  Shown shown;
  std::string full = write(shown, frame_of(cells, 25, 10, 40));
  e.feed(full);
  struct Change {
    int row, col;
    uint8_t ch, attr;
  };
  // The changes cover a cell in mid-screen, both far corners, and the neighbour of the first cell.
  // Writing the cell at 24,79 reaches the terminal's last column, where a wrap can be left
  // pending.
  const Change changes[] = {{12, 40, 'x', 0x4E}, {0, 0, 0xDB, 0x07}, {24, 79, 0xC5, 0xF1}, {12, 41, 'y', 0x4E}};
  for (const Change& c : changes) {
    cells[static_cast<size_t>(c.row * kRowBytes + c.col * 2)] = c.ch;
    cells[static_cast<size_t>(c.row * kRowBytes + c.col * 2 + 1)] = c.attr;
    std::string out = write(shown, frame_of(cells, 25, 10, 40));
    e.feed(out);
    EXPECT_LT(out.size(), 40u) << "change at " << c.row << "," << c.col;
    EXPECT_TRUE(grid_matches(e, cells, 25, expected_colour16));
    // The writer has to leave its place to draw the change, so the cursor must be brought back to
    // where the frame puts it.
    EXPECT_EQ(e.cursor().row, 10);
    EXPECT_EQ(e.cursor().col, 40);
  }
  // A full paint needs at least one byte for each of its 2000 cells, which shows that the small
  // updates above were not repaints.
  EXPECT_GT(full.size(), 25u * 80u);
  EXPECT_EQ(write(shown, frame_of(cells, 25, 10, 40)), "") << "nothing changed, nothing sent";
}

// Random edits, frame after frame, on an 80-column terminal (so the last
// column's pending wrap is met) and on a wider one; told the terminal's
// size (line feeds may move the cursor down, the last row included) or not.
TEST(TerminalWriter, RandomEditsKeepTheGridRight) {
  struct Size {
    int width, height;
    bool told;
  };
  for (const Size size : {Size{80, 26, false}, Size{100, 26, false}, Size{80, 25, true}, Size{100, 26, true}}) {
    const int width = size.width;
    SCOPED_TRACE(::testing::Message() << width << " x " << size.height << (size.told ? ", size told" : ""));
    std::mt19937 rng(1234u + static_cast<unsigned>(width));
    std::vector<uint8_t> cells = blank_cells();
    Emulator e(size.height, width);
    Shown shown;
    auto frame = [&](int cursor_row, int cursor_col) {
      Frame f = frame_of(cells, 25, cursor_row, cursor_col);
      if (size.told) {
        f.screen_rows = size.height;
        f.screen_cols = width;
      }
      return f;
    };
    e.feed(write(shown, frame(25, 0)));
    const uint8_t attrs[] = {0x07, 0x1F, 0x70, 0x4E, 0x8F, 0x07};
    const uint8_t chars[] = {' ', 'a', 'B', 0xC4, 0xB3, 0x02, 0x00, 0xFF};
    for (int step = 0; step < 300; ++step) {
      int edits = static_cast<int>(rng() % 12) + 1;
      for (int i = 0; i < edits; ++i) {
        int row = static_cast<int>(rng() % 25), col = static_cast<int>(rng() % 80);
        int run = static_cast<int>(rng() % 6) + 1;
        for (int k = 0; k < run && col + k < kCols; ++k) {
          size_t at = static_cast<size_t>(row * kRowBytes + (col + k) * 2);
          cells[at] = chars[rng() % sizeof chars];
          cells[at + 1] = attrs[rng() % sizeof attrs];
        }
      }
      int cursor_row = static_cast<int>(rng() % 27);
      int cursor_col = static_cast<int>(rng() % 80);
      e.feed(write(shown, frame(cursor_row, cursor_col)));
      ASSERT_TRUE(grid_matches(e, cells, 25, expected_colour16)) << "step " << step;
      ASSERT_EQ(e.cursor_visible, cursor_row < 25) << "step " << step;
      if (cursor_row < 25) {
        ASSERT_EQ(e.cursor().row, cursor_row);
        ASSERT_EQ(e.cursor().col, cursor_col);
      }
    }
  }
}

// From the end of a short line to the start of the next the cursor goes by
// a carriage return and a line feed, down to the last row; a terminal of
// unknown size, which may have fewer rows (a line feed on its last would
// scroll), gets no line feed.
TEST(TerminalWriter, ShortLinesFollowEachOtherByLineFeeds) {
  std::vector<uint8_t> cells = blank_cells();
  for (int told : {1, 0}) {
    SCOPED_TRACE(told ? "size told" : "size unknown");
    Emulator e(25, 80);
    Shown shown;
    Frame f = frame_of(cells);
    f.screen_rows = told ? 25 : 0;
    f.screen_cols = told ? 80 : 0;
    e.feed(write(shown, f));
    std::vector<uint8_t> lines = cells;
    for (int r = 15; r < 25; ++r) put_text(lines, r, 0, ("line " + std::to_string(r)).c_str(), 0x07);
    f.cells = lines.data();
    std::string out = write(shown, f);
    e.feed(out);
    EXPECT_TRUE(grid_matches(e, lines, 25, expected_colour16));
    std::string finals = csi_finals(out);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), told ? 9 : 0);
    if (told) {
      EXPECT_EQ(finals, "H") << "one absolute move, to the first line";
    }
  }
}

TEST(TerminalWriter, RowCountChangesRepaintAndClearTheRest) {
  std::vector<uint8_t> cells = every_cell();
  Emulator e(50, 80);
  Shown shown;
  e.feed(write(shown, frame_of(cells, 50)));
  ASSERT_TRUE(grid_matches(e, cells, 50, expected_colour16));
  // Only the characters change; the attributes stay, so the 25 rows kept are still full of
  // colours.
  for (size_t i = 0; i < cells.size(); i += 2) cells[i] = 'q';
  e.feed(write(shown, frame_of(cells, 25)));
  EXPECT_TRUE(grid_matches(e, cells, 25, expected_colour16));
  for (int r = 25; r < 50; ++r) {
    for (int c = 0; c < kCols; ++c) {
      // Rows 25 to 49 belonged to the larger frame and must now be blank in the terminal's default
      // background.
      ASSERT_EQ(e.ch(r, c), uint32_t{' '}) << r << "," << c;
      ASSERT_EQ(colour_index(e.cell(r, c).bg, false), -1);
    }
  }
}

TEST(TerminalWriter, InvalidatedFrameIsRepaintedWhole) {
  std::vector<uint8_t> cells = every_cell();
  Shown shown;
  std::string first = write(shown, frame_of(cells));
  // Marks the remembered screen as unusable, so the next write may not skip cells that seem
  // unchanged.
  shown.valid = false;
  // Whatever the terminal showed meanwhile, the repaint puts it right.
  Emulator e(25, 80);
  // This also leaves red as the current colour, so the repaint must not assume any colour is set.
  e.feed("garbage \x1b[31m everywhere");
  std::string again = write(shown, frame_of(cells));
  e.feed(again);
  EXPECT_TRUE(grid_matches(e, cells, 25, expected_colour16));
  // The second output must be a full paint too; the 20 bytes allow for small differences in what
  // goes around the cells.
  EXPECT_GE(again.size(), first.size() - 20);
}

TEST(TerminalWriter, CursorShapesAndVisibility) {
  struct Case {
    int row, start, end;
    bool visible;
    int shape;  // libvterm's: 1 block, 2 underline
  };
  const Case cases[] = {
      {3, 6, 7, true, VTERM_PROP_CURSORSHAPE_UNDERLINE},  {3, 0, 7, true, VTERM_PROP_CURSORSHAPE_BLOCK},
      {3, 11, 12, true, VTERM_PROP_CURSORSHAPE_UNDERLINE}, {3, 4, 7, true, VTERM_PROP_CURSORSHAPE_BLOCK},
      {3, 0x20, 7, false, 0},                               {25, 6, 7, false, 0},
      {3, 0, 13, true, VTERM_PROP_CURSORSHAPE_BLOCK},      {40, 0, 7, false, 0},
  };
  std::vector<uint8_t> cells = blank_cells();
  Emulator e(25, 80);
  Shown shown;
  // All cases share one Shown, so the cursor is also hidden and shown again from the state the
  // previous case left.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.row << " " << c.start << ".." << c.end);
    Frame f = frame_of(cells, 25, c.row, 5);
    f.cursor_start = c.start;
    f.cursor_end = c.end;
    e.feed(write(shown, f));
    EXPECT_EQ(e.cursor_visible, c.visible);
    if (c.visible) {
      EXPECT_EQ(e.cursor_shape, c.shape);
      EXPECT_TRUE(e.cursor_blink);
      EXPECT_EQ(e.cursor().row, c.row);
      EXPECT_EQ(e.cursor().col, 5);
    }
  }
  // Without the shape sequence the terminal's cursor is left as it is.
  Caps plain;
  plain.cursor_shape = false;
  Shown other;
  Frame f = frame_of(cells, 25, 3, 5);
  // The sequence that sets the cursor shape ends in a space and a q, and the blank cells contain
  // no such text.
  EXPECT_EQ(write(other, f, plain).find(" q"), std::string::npos);
}

TEST(TerminalWriter, EnlargeRequestThenTheScreenAgain) {
  std::vector<uint8_t> cells = every_cell();
  Emulator e(20, 60);
  Shown shown;
  e.feed(write(shown, frame_of(cells)));
  std::string req;
  plat::term::write_enlarge_request(shown, 80, 25, 60, 20, Caps{}, req);
  e.feed(req);
  std::string line;
  for (int c = 0; c < 60; ++c) line += static_cast<char>(e.ch(0, c));
  EXPECT_EQ(line, "80 x 25 needed (now 60 x 20): please enlarge the terminal.  ");
  EXPECT_FALSE(e.cursor_visible);
  line.clear();
  for (int c = 0; c < 60; ++c) line += static_cast<char>(e.ch(1, c));
  EXPECT_EQ(line, "Keys are ignored." + std::string(43, ' '));
  for (int c = 0; c < 60; ++c) ASSERT_EQ(e.ch(2, c), uint32_t{' '});
  EXPECT_FALSE(shown.valid);
  // Big enough again: the whole frame comes back.
  Emulator big(25, 80);
  big.feed("leftovers");
  big.feed(write(shown, frame_of(cells, 25, 2, 2)));
  EXPECT_TRUE(grid_matches(big, cells, 25, expected_colour16));
  EXPECT_TRUE(big.cursor_visible);
}

// In a long line mode the request names both sizes and that typed keys do
// nothing until the terminal is large enough.
TEST(TerminalWriter, EnlargeRequestSaysKeysAreIgnored) {
  Emulator e(30, 80);
  Shown shown;
  std::string req;
  plat::term::write_enlarge_request(shown, 80, 50, 80, 30, Caps{}, req);
  e.feed(req);
  std::string line;
  for (int c = 0; c < 80; ++c) line += static_cast<char>(e.ch(0, c));
  EXPECT_EQ(line, "80 x 50 needed (now 80 x 30): please enlarge the terminal. Keys are ignored.    ");
}

// At any size the request's rows and columns fit the terminal, it begins
// with the size needed, and every number in it stands whole: a word that
// the last row would cut is left out, and a size is broken only between its
// numbers.
TEST(TerminalWriter, EnlargeRequestFitsAnySizeWithNoNumberCut) {
  const std::string full = "80 x 25 needed (now C x R): please enlarge the terminal. Keys are ignored.";
  for (int cols = 3; cols <= 120; ++cols) {
    for (int rows = 1; rows <= 30; ++rows) {
      SCOPED_TRACE(std::to_string(cols) + " x " + std::to_string(rows));
      std::vector<std::string> lines = plat::term::enlarge_request_lines(80, 25, cols, rows);
      ASSERT_GE(lines.size(), 1u);
      ASSERT_LE(lines.size(), static_cast<size_t>(rows));
      EXPECT_EQ(lines[0].rfind("80", 0), 0u) << lines[0];
      std::string joined;
      for (const std::string& line : lines) {
        EXPECT_LE(line.size(), static_cast<size_t>(cols)) << line;
        for (size_t at = 0; at < line.size();) {
          if (line[at] < '0' || line[at] > '9') {
            ++at;
            continue;
          }
          size_t end = line.find_first_not_of("0123456789", at);
          if (end == std::string::npos) end = line.size();
          int n = std::stoi(line.substr(at, end - at));
          EXPECT_TRUE(n == 80 || n == 25 || n == cols || n == rows) << line;
          at = end;
        }
        joined += (joined.empty() ? "" : " ") + line;
      }
      std::string expected = full;
      expected.replace(expected.find('C'), 1, std::to_string(cols));
      expected.replace(expected.find('R'), 1, std::to_string(rows));
      // The words in order, none left out between (where no word is wider
      // than the terminal, which would go on over the next rows).
      if (cols >= 9) {
        EXPECT_EQ(expected.rfind(joined, 0), 0u) << joined;
      }
    }
  }
}

TEST(TerminalWriter, ResetHandsTheCursorBack) {
  std::vector<uint8_t> cells = every_cell();
  Emulator e(25, 80);
  Shown shown;
  // Cursor row 25 hides the cursor, so the reset has something to undo.
  e.feed(write(shown, frame_of(cells, 25, 25, 0)));
  ASSERT_FALSE(e.cursor_visible);
  e.feed(plat::term::reset_bytes(Caps{}));
  EXPECT_TRUE(e.cursor_visible);
  EXPECT_EQ(e.ch(5, 5), uint32_t{' '});
  EXPECT_EQ(colour_index(e.cell(5, 5).bg, false), -1);
}

// ---- the capabilities: each way of sending fewer bytes must leave the
// terminal exactly as a plain repaint leaves it, past the frame included.

Caps xterm_like() {
  Caps c;
  c.back_colour_erase = c.erase_to_line_end = c.erase_characters = c.scroll_region = c.scroll_by_count = true;
  return c;
}

// One kind of terminal to play frames on: what the writer may use, and the size of the emulator
// standing behind it.
struct Terminal {
  const char* name;
  Caps caps;
  int rows, cols;      // the emulator's size
  bool size_known;     // the writer is told the size
};

std::vector<Terminal> terminals() {
  Caps no_bce = xterm_like();
  no_bce.back_colour_erase = false;
  no_bce.erase_characters = false;  // as tmux describes itself
  Caps lf_ri = xterm_like();
  lf_ri.scroll_by_count = false;    // scrolling by LF and RI, as the console
  Caps eight = xterm_like();
  eight.colors = 8;
  return {
      {"xterm 80x25", xterm_like(), 25, 80, true},  {"xterm, size unknown", xterm_like(), 25, 80, false},
      {"xterm 100x30", xterm_like(), 30, 100, true}, {"no bce", no_bce, 25, 80, true},
      {"LF and RI", lf_ri, 25, 80, true},           {"8 colours", eight, 25, 80, true},
      {"no bce 100x30", no_bce, 30, 100, true},
  };
}

// Every cell of the emulators, past the frame included.
::testing::AssertionResult same_grids(const Emulator& got, const Emulator& want, int rows, int cols) {
  int faults = 0;
  std::string report;
  // The loops cover the emulator's full size. On 100 x 30 an erase to the line end that coloured
  // columns 80 to 99 would show up here.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      Look a = actual(got, r, c), b = actual(want, r, c);
      if (!same(a, b) && faults++ < 5)
        report += "row " + std::to_string(r) + " col " + std::to_string(c) + ": want " + describe(b) + ", got " +
                  describe(a) + "\n";
    }
  if (faults == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << faults << " cells differ\n" << report;
}

// Plays the frames into two emulators, one through the capabilities, one
// through plain repaints; after each the grids must agree.  The bytes of
// the last frame sent with the capabilities.
size_t play_alike(const Terminal& t, const std::vector<std::vector<uint8_t>>& frames, bool mono = false,
                  uint8_t normal = 0x07) {
  Emulator fast(t.rows, t.cols), plain(t.rows, t.cols);
  Shown fast_shown;
  size_t last = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    Frame f = frame_of(frames[i], 25, 26, 0);
    f.mono = mono;
    f.normal = normal;
    if (t.size_known) {
      f.screen_rows = t.rows;
      f.screen_cols = t.cols;
    }
    std::string out = write(fast_shown, f, t.caps);
    fast.feed(out);
    last = out.size();
    Shown fresh;
    plain.feed(write(fresh, f, Caps{t.caps.colors, true, "\x1b[?25l", "\x1b[?25h", "\x1b[0 q"}));
    EXPECT_TRUE(same_grids(fast, plain, t.rows, t.cols)) << t.name << ", frame " << i;
  }
  return last;
}

// A text area of numbered lines in rows [top, bottom], first line `first`.
void text_area(std::vector<uint8_t>& cells, int top, int bottom, int first, uint8_t attr) {
  const char* words[] = {"DESC", "VARS", "=", "MEASUR", "BY", "GENDER", "/PERCENT", "TABLES", "CORR", "ALL"};
  for (int r = top; r <= bottom; ++r) {
    int n = first + r - top;
    std::string line = std::to_string(n) + ":";
    for (int w = 0; w < 6; ++w) line += std::string(" ") + words[(n * 7 + w * 3) % 10];
    // Blanks across all 80 columns first give the whole row its attribute, past the end of the
    // text too.
    put_text(cells, r, 0, std::string(80, ' ').c_str(), attr);
    put_text(cells, r, 0, line.c_str(), attr);
  }
}

// Rows 0 to 23 move with first, while the status line in row 24 stays put and changes only its
// number, so a scroll must leave that row out.
std::vector<uint8_t> editor_screen(int first, uint8_t attr = 0x07) {
  std::vector<uint8_t> cells = blank_cells(attr);
  text_area(cells, 0, 23, first, attr);
  std::string status = "File:P.QPL   Line:" + std::to_string(first);
  put_text(cells, 24, 0, std::string(80, ' ').c_str(), 0x70);
  put_text(cells, 24, 0, status.c_str(), 0x70);
  return cells;
}

// The moving band is rows 4 to 18 in its own colour, with a title above and a hint below that must
// not move with it.
std::vector<uint8_t> list_screen(int first) {
  std::vector<uint8_t> cells = blank_cells(0x1F);
  put_text(cells, 2, 10, "\xC9\xCD\xCD\xCD LIST \xCD\xCD\xCD\xBB", 0x1E);
  text_area(cells, 4, 18, first, 0x4F);
  put_text(cells, 20, 10, "Esc - back", 0x30);
  return cells;
}

// Works on a copy, so the caller can show the same screen without the menu again and test its
// closing.
std::vector<uint8_t> with_pull_down(std::vector<uint8_t> cells) {
  const char* rows[] = {"\xDA CL \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF", "\xB3 e - Edit    \xB3",
                        "\xB3 v - Verify  \xB3", "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9"};
  for (int i = 0; i < 4; ++i) put_text(cells, 17 + i, 18, rows[i], 0x70);
  return cells;
}

// Rows ending in blanks of several colours, and blank runs inside rows.
std::vector<uint8_t> blank_runs(int variant) {
  std::vector<uint8_t> cells = blank_cells(0x07);
  const uint8_t attrs[] = {0x07, 0x17, 0x70, 0x0F, 0x8F, 0x4E, 0x01, 0x00};
  for (int r = 0; r < 25; ++r) {
    uint8_t a = attrs[(r + variant) % 8], b = attrs[(r * 3 + variant + 1) % 8];
    // The change of colour falls between columns 10 and 69, clear of the row label and with room
    // for the x two columns on. Row 1 of variant 0 splits at 17, from 17h to 8Fh.
    int split = 10 + (r * 7 + variant * 5) % 60;
    put_text(cells, r, 0, std::string(static_cast<size_t>(split), ' ').c_str(), a);
    put_text(cells, r, split, std::string(static_cast<size_t>(80 - split), ' ').c_str(), b);
    put_text(cells, r, 0, ("row " + std::to_string(r)).c_str(), a);
    // In every third row an x cuts the second run, so blanks also occur before further text and
    // not just up to the line end.
    if (r % 3 == variant % 3) put_text(cells, r, split + 2, "x", b);
  }
  return cells;
}

TEST(TerminalWriterCapabilities, EachWayLeavesWhatAPlainRepaintLeaves) {
  std::vector<uint8_t> busy = every_cell();
  struct Case {
    const char* name;
    std::vector<std::vector<uint8_t>> frames;
  };
  const Case cases[] = {
      {"scroll up by 1", {editor_screen(1), editor_screen(2), editor_screen(3)}},
      {"scroll up by 5", {editor_screen(1), editor_screen(6)}},
      {"scroll down by 1", {editor_screen(9), editor_screen(8)}},
      {"scroll down by 7", {editor_screen(20), editor_screen(13)}},
      {"a band inside the screen, up and down", {list_screen(1), list_screen(2), list_screen(5), list_screen(4),
                                                 list_screen(1)}},
      {"coloured text scrolled", {editor_screen(1, 0x1E), editor_screen(2, 0x1E), editor_screen(1, 0x1E)}},
      {"blanks at line ends in several colours", {blank_runs(0), blank_runs(1), blank_runs(2), blank_runs(3)}},
      {"a pull-down opening and closing", {editor_screen(1), with_pull_down(editor_screen(1)), editor_screen(1)}},
      {"a full clear", {busy, blank_cells(0x07), busy, blank_cells(0x1F), blank_cells(0x70), busy}},
  };
  for (const Terminal& t : terminals())
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(t.name) + ": " + c.name);
      play_alike(t, c.frames);
    }
  // The monochrome display erases only in the terminal's own colours.
  for (const Terminal& t : terminals()) {
    SCOPED_TRACE(std::string(t.name) + ": monochrome");
    play_alike(t, {blank_runs(0), blank_runs(1), editor_screen(1), editor_screen(2), blank_cells(0x07)}, true);
  }
  // Without colours normal text is shown plain, whatever its attribute: the
  // erases in the terminal's own colours stand for it.
  for (const Terminal& t : terminals()) {
    Terminal none = t;
    none.caps.colors = 0;
    for (uint8_t normal : {uint8_t{0x07}, uint8_t{0x41}, uint8_t{0x70}}) {
      SCOPED_TRACE(std::string(t.name) + ": no colours, normal text " + std::to_string(normal));
      for (const Case& c : cases) play_alike(none, c.frames, false, normal);
      play_alike(none, {blank_cells(normal), editor_screen(1, normal), editor_screen(2, normal), blank_cells(0x07)},
                 false, normal);
    }
  }
}

TEST(TerminalWriterCapabilities, TheyAreUsedWhereTheySendLess) {
  Terminal xterm = terminals()[0];
  struct Case {
    const char* name;
    std::vector<std::vector<uint8_t>> frames;
    size_t at_most;
  };
  const Case cases[] = {
      // One new row, the status line and the scroll itself.
      {"scroll up by 1", {editor_screen(1), editor_screen(2)}, 120},
      {"scroll down by 1", {editor_screen(2), editor_screen(1)}, 120},
      {"a full clear", {every_cell(), blank_cells(0x1F)}, 20},
      {"the first paint of an empty screen", {blank_cells(0x1F)}, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_LE(play_alike(xterm, c.frames), c.at_most);
  }
  // Without the capabilities the bytes are the plain ones: the rows drawn
  // again with cursor moves, pens and characters, nothing erased or scrolled.
  Terminal plain{"plain", Caps{}, 25, 80, true};
  EXPECT_GT(play_alike(plain, {editor_screen(1), editor_screen(2)}), 900u);
  Shown shown;
  const std::vector<uint8_t> first = editor_screen(1), next = editor_screen(2);
  Frame f = frame_of(first);
  f.screen_rows = 25;
  f.screen_cols = 80;
  write(shown, f);
  f.cells = next.data();
  for (char final : csi_finals(write(shown, f))) EXPECT_EQ(std::string("KXrST").find(final), std::string::npos) << final;
}

TEST(TerminalWriterCapabilities, TheResetGivesTheWholeScreenBackToScrolling) {
  // A frame cut short by a signal may leave a scroll region set.
  Emulator e(25, 80);
  e.feed("\x1b[3;5r");
  e.feed(plat::term::reset_bytes(xterm_like()));
  e.feed("\x1b[2;1HX\x1b[25;1H\n");
  EXPECT_EQ(e.ch(0, 0), uint32_t{'X'}) << "a line end at the foot scrolls the whole screen";
}

// Random screens with bands moved and blank runs, frame after frame.
TEST(TerminalWriterCapabilities, RandomScreensLookAsAPlainRepaint) {
  for (const Terminal& t : terminals()) {
    SCOPED_TRACE(t.name);
    // The same seed for each terminal, so they are all tried on the same kind of sequence.
    std::mt19937 rng(77u);
    std::vector<std::vector<uint8_t>> frames{blank_cells()};
    const uint8_t attrs[] = {0x07, 0x1F, 0x70, 0x4E, 0x8F, 0x00, 0x0F};
    for (int step = 0; step < 60; ++step) {
      // Each screen starts from the one before it, so the writer meets partial changes.
      std::vector<uint8_t> cells = frames.back();
      int kind = static_cast<int>(rng() % 3);
      if (kind == 0) {  // a band moved up or down
        int top = static_cast<int>(rng() % 20), bottom = top + 1 + static_cast<int>(rng() % (24 - top));
        int n = 1 + static_cast<int>(rng() % 4);
        // The rows are read from this copy, so a row already overwritten is not copied a second
        // time.
        std::vector<uint8_t> old = cells;
        for (int r = top; r <= bottom; ++r) {
          int from = rng() % 2 ? r + n : r - n;
          // A row whose source lies outside the band keeps what it had.
          if (from >= top && from <= bottom)
            std::memcpy(&cells[static_cast<size_t>(r * kRowBytes)], &old[static_cast<size_t>(from * kRowBytes)],
                        kRowBytes);
        }
      } else if (kind == 1) {  // blank runs
        for (int i = 0; i < 6; ++i) {
          int row = static_cast<int>(rng() % 25), col = static_cast<int>(rng() % 80);
          // Up to 39 blanks; put_text cuts the run at the right edge, so some reach the line end
          // exactly.
          put_text(cells, row, col, std::string(static_cast<size_t>(rng() % 40), ' ').c_str(), attrs[rng() % 7]);
        }
      } else {  // text
        for (int i = 0; i < 8; ++i) {
          // The text is 8 cells long, so a start at column 69 at most keeps it whole.
          int row = static_cast<int>(rng() % 25), col = static_cast<int>(rng() % 70);
          put_text(cells, row, col, "Words \xB3\xC4", attrs[rng() % 7]);
        }
      }
      frames.push_back(cells);
    }
    play_alike(t, frames);
  }
}

}  // namespace

#endif  // QOR_HAVE_VTERM
