// The terminal writer: turns a frame of video cells into the bytes that make
// a terminal show it, sending only what changed since the frame it showed
// last.  Pure: no I/O, so tests play its bytes into an emulator.
//
// Colours: the 16 BIOS colours become the 16 terminal colours (BIOS order is
// black, blue, green, cyan, red, magenta, brown, grey; the terminal's swaps
// red and blue).  A bright foreground is SGR 90-97, or bold on a terminal of
// only 8 colours.  Bit 7 of the attribute (blink on a DOS display with its
// default setting) is shown as a bright background (SGR 100-107) on a
// 16-colour terminal, the way a display does with blinking turned off: the
// screens then look as designed without text flashing on a terminal.  An
// 8-colour terminal has no bright backgrounds and drops the bit.
// A monochrome display uses the terminal's own colours: 07h normal, 0Fh bold,
// 70h reverse, 01h underline (the intensity bit adds bold to any of them),
// and 00h/08h/80h/88h show nothing, as on the adapter.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace plat::term {

struct Caps {
  // 16 or more: bright colours through SGR 90-97/100-107; 8: bold for a
  // bright foreground; fewer: the monochrome rendering whatever the display.
  int colors = 16;
  bool cursor_shape = true;  // DECSCUSR (CSI Ps SP q)
  std::string hide_cursor = "\x1b[?25l";
  std::string show_cursor = "\x1b[?25h";
  std::string cursor_shape_reset = "\x1b[0 q";  // the terminal's own cursor again
  // What the terminal's description offers for blanks and scrolling, each
  // used where it is shorter than the cells it replaces; all of them off is
  // the plain output (cursor moves, pens and characters only).
  bool back_colour_erase = false;  // erasing fills with the pen's background
  bool erase_to_line_end = false;         // EL, CSI K
  bool erase_characters = false;        // ECH, CSI n X
  bool scroll_region = false;      // DECSTBM, CSI t;b r, with LF and RI
  bool scroll_by_count = false;           // SU and SD, CSI n S and CSI n T
};

// One frame to show: rows x 80 cells of (character, attribute).
struct Frame {
  const uint8_t* cells = nullptr;
  int rows = 25;
  // The terminal's size, 0 when it is not known.  Erasing with a colour
  // reaches past the frame's 80 columns (and a clear past its rows), so it
  // is used there only on a terminal of exactly the frame's size.
  int screen_rows = 0, screen_cols = 0;
  int cursor_row = 0, cursor_col = 0;  // hidden when outside the rows
  int cursor_start = 6, cursor_end = 7;
  bool mono = false;
  // The attribute of normal text: a terminal of fewer than 8 colours shows
  // the others by how they differ from it.
  uint8_t normal = 0x07;
};

// The terminal's pen: what the next printed character gets.  -1 colours are
// the terminal's defaults.
struct Pen {
  int8_t fg = -1, bg = -1;
  bool bold = false, underline = false, reverse = false;
  bool operator==(const Pen&) const = default;
};

// What the terminal shows as far as the writer knows.  valid false: nothing
// is known and the next frame is a full repaint.
struct Shown {
  bool valid = false;
  int rows = 0;
  bool mono = false;
  uint8_t normal = 0x07;  // the frame's normal text, which the pens depend on
  uint8_t cells[kMaxRows * kRowBytes] = {};
  // Cells whose look is not any cell's (a blank in the terminal's default
  // colours after a clear): they are drawn whatever the frame holds.
  std::bitset<kCols> unknown[kMaxRows];
  bool pen_known = false;
  Pen pen;
  int row = -1, col = -1;     // the terminal's cursor, -1: unknown
  int cursor_visible = -1;    // -1 unknown, 0 hidden, 1 shown
  int cursor_style = -1;      // DECSCUSR value sent last, -1 none
};

// Appends to out the bytes that turn what `shown` describes into `frame`,
// and updates `shown`.  Of the ways the capabilities offer (a clear, a band
// of rows scrolled, erased runs of blanks) the writer takes the one that
// sends the fewest bytes; each leaves the cells a plain repaint leaves.
void write_frame(Shown& shown, const Frame& frame, const Caps& caps, std::string& out);

// The pen an attribute byte gets.  A monochrome display shows its own
// attributes (inverse, underline, bright); a colour display on a terminal
// of fewer than 8 colours shows normal text plain, an attribute of another
// background in inverse video and one of another foreground alone bold
// (bright) or underlined, so that no highlight vanishes.
Pen pen_for(uint8_t attr, bool mono, const Caps& caps, uint8_t normal = 0x07);
// The DECSCUSR style for a cursor shape: 1 blinking block for a tall span
// of scan lines, 3 blinking underline for a short one.
int cursor_style_for(int start, int end);

// The screen shown while the terminal is smaller than the display: the size
// needed, the size there is and that keys are ignored, wrapped at blanks to
// the columns there are (a size kept on one line where it fits) and ended
// before a word that the last row would cut, so that no number is ever shown
// cut.  Leaves `shown` invalid, so the frame is repainted whole once the
// size is right.
std::vector<std::string> enlarge_request_lines(int need_cols, int need_rows, int cols, int rows);
void write_enlarge_request(Shown& shown, int need_cols, int need_rows, int cols, int rows,
                           const Caps& caps, std::string& out);

// The bytes that hand the terminal back (used at close and from signals):
// whole-screen margins, default pen, cleared screen, default cursor shape,
// cursor shown; the caller adds the alternate screen's exit.
std::string reset_bytes(const Caps& caps);

}  // namespace plat::term
