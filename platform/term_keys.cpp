#include "platform/term_keys.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/key_codes.h"
#include "platform/keymap.h"
#include "platform/platform.h"

namespace plat::term {
namespace {

using enum Key;

using namespace key_codes;

constexpr uint16_t kEscWord = bios_word(scan_esc, char_esc);
constexpr uint16_t kBackspaceWord = bios_word(scan_backspace, char_backspace);
constexpr uint16_t kCtrlBackspaceWord = bios_word(scan_backspace, char_ctrl_backspace);
constexpr uint16_t kAltBackspaceWord = bios_word(scan_backspace);
constexpr uint16_t kCtrlAtWord = bios_word(scan_of_char('@'));  // Ctrl-2 / Ctrl-@: the NUL byte
// A sequence longer than this without its final byte is noise.
constexpr size_t kMaxSequence = 32;

// The scan codes of each key plain, with Shift, Ctrl and Alt (Shift alone
// changes nothing on the cursor keys), and after an Esc typed just before
// it; a key's word is its scan code and no character.  The Esc prefix is
// the second binding of the modified keys a desktop or the Linux console
// keeps for itself: it gives the function keys their Alt form (Alt-F1..F10
// switch consoles and windows) and the cursor keys their Ctrl form (the
// console sends Home, End, PgUp, PgDn, Left and Right alike with and
// without Ctrl; the BIOS has no Alt form of them for a program to miss).
// It is also how rxvt sends Alt with these keys.
struct KeyScans {
  uint8_t plain, shift, ctrl, alt, esc;
};

constexpr KeyScans kKeyScans[] = {
    {scan_up, scan_up, scan_ctrl_up, scan_alt_up, scan_alt_up},
    {scan_down, scan_down, scan_ctrl_down, scan_alt_down, scan_alt_down},
    {scan_right, scan_right, scan_ctrl_right, scan_alt_right, scan_ctrl_right},
    {scan_left, scan_left, scan_ctrl_left, scan_alt_left, scan_ctrl_left},
    {scan_home, scan_home, scan_ctrl_home, scan_alt_home, scan_ctrl_home},
    {scan_end, scan_end, scan_ctrl_end, scan_alt_end, scan_ctrl_end},
    {scan_pgup, scan_pgup, scan_ctrl_pgup, scan_alt_pgup, scan_ctrl_pgup},
    {scan_pgdn, scan_pgdn, scan_ctrl_pgdn, scan_alt_pgdn, scan_ctrl_pgdn},
    {scan_ins, scan_ins, scan_ctrl_ins, scan_alt_ins, scan_alt_ins},
    {scan_del, scan_del, scan_ctrl_del, scan_alt_del, scan_alt_del},
    {scan_f1, scan_shift_f1, scan_ctrl_f1, scan_alt_f1, scan_alt_f1},
    {scan_f2, scan_shift_f2, scan_ctrl_f2, scan_alt_f2, scan_alt_f2},
    {scan_f3, scan_shift_f3, scan_ctrl_f3, scan_alt_f3, scan_alt_f3},
    {scan_f4, scan_shift_f4, scan_ctrl_f4, scan_alt_f4, scan_alt_f4},
    {scan_f5, scan_shift_f5, scan_ctrl_f5, scan_alt_f5, scan_alt_f5},
    {scan_f6, scan_shift_f6, scan_ctrl_f6, scan_alt_f6, scan_alt_f6},
    {scan_f7, scan_shift_f7, scan_ctrl_f7, scan_alt_f7, scan_alt_f7},
    {scan_f8, scan_shift_f8, scan_ctrl_f8, scan_alt_f8, scan_alt_f8},
    {scan_f9, scan_shift_f9, scan_ctrl_f9, scan_alt_f9, scan_alt_f9},
    {scan_f10, scan_shift_f10, scan_ctrl_f10, scan_alt_f10, scan_alt_f10},
    {scan_f11, scan_shift_f11, scan_ctrl_f11, scan_alt_f11, scan_alt_f11},
    {scan_f12, scan_shift_f12, scan_ctrl_f12, scan_alt_f12, scan_alt_f12},
    {scan_tab, scan_tab, scan_tab, scan_tab, scan_tab},  // Shift-Tab
};
static_assert(std::size(kKeyScans) == static_cast<size_t>(None));

// The word an Esc prefix makes of a key's word, or -1 when the word is not
// one of the keys above (then the Esc is a key of its own).
int esc_prefixed(int word) {
  if (word < 0 || word_char(static_cast<uint16_t>(word)) != 0) return -1;
  const uint8_t scan = word_scan(static_cast<uint16_t>(word));
  for (const KeyScans& k : kKeyScans)
    if (scan == k.plain || scan == k.shift || scan == k.ctrl || scan == k.alt) return bios_word(k.esc);
  return -1;
}

// The second binding of F1..F10 themselves, which desktops take (help, the
// menu bar): Esc then the shifted digit keys of the US layout, ! for F1 to )
// for F10.  The plain digits after Esc stay the Alt-digits.
constexpr char kShiftedDigits[10] = {'!', '@', '#', '$', '%', '^', '&', '*', '(', ')'};

// CSI <number> ~ (VT220, xterm, rxvt, tmux, the Linux console).  VT220's
// F13..F20 are what rxvt and the console send for Shift-F3..F10 (their
// Shift-F1 and Shift-F2 are F11 and F12, as the bytes cannot tell).
struct TildeKey {
  int number;
  Key key;
  int mods;
};

constexpr TildeKey kTildeKeys[] = {
    {1, Home, 0},  {2, Ins, 0},   {3, Del, 0},   {4, End, 0},   {5, PgUp, 0},  {6, PgDn, 0},
    {7, Home, 0},  {8, End, 0},   {11, F1, 0},   {12, F2, 0},   {13, F3, 0},   {14, F4, 0},
    {15, F5, 0},   {17, F6, 0},   {18, F7, 0},   {19, F8, 0},   {20, F9, 0},   {21, F10, 0},
    {23, F11, 0},  {24, F12, 0},  {25, F3, kModShift},  {26, F4, kModShift},
    {28, F5, kModShift},  {29, F6, kModShift},  {31, F7, kModShift},  {32, F8, kModShift},
    {33, F9, kModShift},  {34, F10, kModShift},
};

int tilde_word(int number, int mods) {
  for (const TildeKey& t : kTildeKeys)
    if (t.number == number) return key_word(t.key, t.mods | mods);
  return -1;
}

// The final letter of CSI and SS3 cursor and PF keys.
Key letter_key(uint8_t final_byte) {
  switch (final_byte) {
    case 'A': return Up;
    case 'B': return Down;
    case 'C': return Right;
    case 'D': return Left;
    case 'H': return Home;
    case 'F': return End;
    case 'P': return F1;
    case 'Q': return F2;
    case 'R': return F3;
    case 'S': return F4;
    default: return None;
  }
}

// Alt and a character key, as terminals send it (Esc first): the BIOS
// gives the key's scan code and no character.
int alt_word(uint8_t ch) {
  if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) return bios_word(scan_of_char(static_cast<char>(ch)));
  if (ch >= '1' && ch <= '9') return bios_word(static_cast<uint8_t>(scan_alt_1 + (ch - '1')));
  switch (ch) {
    case '0': return bios_word(scan_alt_0);
    case '-': return bios_word(scan_alt_minus);
    case '=': return bios_word(scan_alt_equals);
    default: return -1;
  }
}

struct Params {
  int value[4] = {};
  int count = 0;
  uint8_t marker = 0;           // < = > ? before the numbers: a report, not a key
  bool private_marker = false;  // any of them anywhere

  int mods() const { return count >= 2 && value[1] >= 1 ? value[1] - 1 : 0; }
};

// Reads parameter bytes from `i`; returns the index of the first other byte.
size_t read_params(const uint8_t* b, size_t n, size_t i, Params& p) {
  size_t start = i;
  for (; i < n && b[i] >= 0x30 && b[i] <= 0x3F; ++i) {
    uint8_t c = b[i];
    if (c >= '0' && c <= '9') {
      if (p.count == 0) p.count = 1;
      int& v = p.value[p.count - 1 < 4 ? p.count - 1 : 3];
      if (v < 10000) v = v * 10 + (c - '0');
    } else if (c == ';') {
      if (p.count == 0) p.count = 1;
      if (p.count < 4) ++p.count;
    } else {
      if (i == start) p.marker = c;
      p.private_marker = true;
    }
  }
  return i;
}

// The terminal's own key strings against the start of the buffer.
struct TermMatch {
  bool partial = false;     // the bytes so far begin a longer string
  const TermKey* whole = nullptr;  // the longest string the bytes begin with
};

TermMatch match_terminfo(const uint8_t* b, size_t n, const KeyContext& ctx) {
  TermMatch m;
  for (const TermKey& k : ctx.terminfo) {
    size_t len = k.bytes.size();
    if (len < 2 || len > kMaxSequence || static_cast<uint8_t>(k.bytes[0]) != char_esc) continue;
    if (n < len) {
      if (std::memcmp(b, k.bytes.data(), n) == 0) m.partial = true;
    } else if (std::memcmp(b, k.bytes.data(), len) == 0) {
      if (!m.whole || len > m.whole->bytes.size()) m.whole = &k;
    }
  }
  return m;
}

Decoded mouse_report(size_t length, int code, bool release, int column, int row) {
  Decoded d;
  d.length = length;
  d.is_mouse = true;
  d.mouse = MouseReport{code, release, column, row};
  return d;
}

// The mouse in normal (X10) encoding, ESC [ M and three bytes of 32 plus
// the value: what terminals without SGR reports (the Linux console) send.
Decoded x10_mouse(const uint8_t* b, size_t n, bool final) {
  if (n < 6) return final ? Decoded{n, -1} : Decoded{};
  int code = b[3] - 32;
  bool release = (code & 3) == 3 && (code & (32 | 64)) == 0;
  return mouse_report(6, code, release, b[4] - 32, b[5] - 32);
}

Decoded csi(const uint8_t* b, size_t n, bool final) {
  // The Linux console's F1-F5: ESC [ [ A..E.
  if (n > 2 && b[2] == '[') {
    if (n < 4) return final ? Decoded{n, -1} : Decoded{};
    int word = b[3] >= 'A' && b[3] <= 'E' ? key_word(static_cast<Key>(static_cast<int>(F1) + b[3] - 'A'), 0) : -1;
    return {4, word};
  }
  if (n > 2 && b[2] == 'M') return x10_mouse(b, n, final);
  // Only so many bytes are looked at, however they arrive.
  size_t limit = n < kMaxSequence + 1 ? n : kMaxSequence + 1;
  Params p;
  size_t i = read_params(b, limit, 2, p);
  bool intermediate = false;
  for (; i < limit; ++i) {
    uint8_t c = b[i];
    if (c == '$' && !intermediate) break;  // rxvt's Shift suffix ends the sequence
    if (c < 0x20 || c > 0x2F) break;
    intermediate = true;
  }
  if (i >= limit) {
    if (limit > kMaxSequence) return {limit, -1};
    return final ? Decoded{n, -1} : Decoded{};
  }
  uint8_t f = b[i];
  if (f != '$' && (f < 0x40 || f > 0x7E)) return {i, -1};  // broken: drop what came before
  size_t length = i + 1;
  // SGR mouse: ESC [ < code ; column ; row, M pressed or moved, m released.
  if (p.marker == '<' && (f == 'M' || f == 'm') && !intermediate && p.count == 3)
    return mouse_report(length, p.value[0], f == 'm', p.value[1], p.value[2]);
  if (p.private_marker || intermediate) return {length, -1};
  int first = p.count ? p.value[0] : 0;
  switch (f) {
    case '~': return {length, tilde_word(first, p.mods())};
    case '^': return {length, tilde_word(first, kModCtrl)};
    case '@': return {length, tilde_word(first, kModCtrl | kModShift)};
    case '$': return {length, tilde_word(first, kModShift)};
    case 'Z': return {length, key_word(BackTab, 0)};
    case 'a': case 'b': case 'c': case 'd':  // rxvt's Shift-arrows
      return {length, key_word(letter_key(static_cast<uint8_t>(f - 'a' + 'A')), kModShift)};
    default: return {length, key_word(letter_key(f), p.mods())};
  }
}

Decoded ss3(const uint8_t* b, size_t n, bool final) {
  if (n < 3) return final ? Decoded{2, alt_word('O')} : Decoded{};
  size_t limit = n < kMaxSequence + 1 ? n : kMaxSequence + 1;
  Params p;
  size_t i = read_params(b, limit, 2, p);
  if (i >= limit) {
    if (limit > kMaxSequence) return {limit, -1};
    return final ? Decoded{n, -1} : Decoded{};
  }
  uint8_t f = b[i];
  if (f < 0x40 || f > 0x7E) return {i, -1};
  size_t length = i + 1;
  // Old xterm and konsole put the modifier alone: ESC O 5 P.
  int mods = p.count == 1 && p.value[0] >= 1 ? p.value[0] - 1 : p.mods();
  if (f >= 'a' && f <= 'd')  // rxvt's Ctrl-arrows
    return {length, key_word(letter_key(static_cast<uint8_t>(f - 'a' + 'A')), kModCtrl)};
  if (f == 'M') return {length, key_word_for_char('\r')};  // keypad Enter
  // The keypad in application mode: j..y are * + , - . / 0..9, X is =.
  if (f >= 'j' && f <= 'y') return {length, key_word_for_char("*+,-./0123456789"[f - 'j'])};
  if (f == 'X') return {length, key_word_for_char('=')};
  return {length, key_word(letter_key(f), mods)};
}

Decoded escape(const uint8_t* b, size_t n, bool final, const KeyContext& ctx, bool nested);

// Esc, then an escape sequence: the Esc prefix (rxvt's Alt, or the second
// binding typed as Esc then the key) on the key the sequence is.  Esc
// before anything else is the Esc key, and what follows a key of its own.
Decoded esc_prefix(const uint8_t* b, size_t n, bool final, const KeyContext& ctx) {
  if (n < 3) return final ? Decoded{1, kEscWord} : Decoded{};
  Decoded inner = escape(b + 1, n - 1, final, ctx, true);
  if (inner.length == 0) return {};
  int word = inner.is_mouse ? -1 : esc_prefixed(inner.word);
  if (word < 0) return {1, kEscWord};
  return {inner.length + 1, word};
}

// Bytes that begin with Esc.  Nested: after an Esc prefix, where only a
// whole sequence counts.
Decoded escape(const uint8_t* b, size_t n, bool final, const KeyContext& ctx, bool nested) {
  if (n < 2) return final ? Decoded{1, kEscWord} : Decoded{};
  TermMatch t = match_terminfo(b, n, ctx);
  if (t.partial && !final) return {};
  if (t.whole) return {t.whole->bytes.size(), key_word(t.whole->key, t.whole->mods)};
  uint8_t next = b[1];
  if (next == '[') return csi(b, n, final);
  if (next == 'O') return ss3(b, n, final);
  if (nested) return {1, kEscWord};
  if (next == char_esc) return esc_prefix(b, n, final, ctx);
  if (next == ctx.erase) return {2, kAltBackspaceWord};
  if (const void* digit = std::memchr(kShiftedDigits, next, 10))
    return {2, key_word(static_cast<Key>(static_cast<int>(F1) +
                                         (static_cast<const char*>(digit) - kShiftedDigits)), 0)};
  if (next >= 0x20 && next <= 0x7F) return {2, alt_word(next)};
  return {1, kEscWord};  // Esc, then a key of its own
}

// UTF-8: the sequence's length from its lead byte, 0 for a byte that
// cannot lead one.
size_t utf8_length(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// True when b (the byte at position i of the sequence led by lead) may
// stand there: no overlong forms, no surrogates, nothing past U+10FFFF.
bool utf8_continues(uint8_t lead, size_t i, uint8_t b) {
  if ((b & 0xC0) != 0x80) return false;
  if (i != 1) return true;
  if (lead == 0xE0) return b >= 0xA0;
  if (lead == 0xED) return b < 0xA0;
  if (lead == 0xF0) return b >= 0x90;
  if (lead == 0xF4) return b < 0x90;
  return true;
}

Decoded utf8(const uint8_t* b, size_t n, bool final) {
  size_t len = utf8_length(b[0]);
  if (len == 0) return {1, -1};
  uint32_t cp = b[0] & (0xFF >> (len + 1));
  for (size_t i = 1; i < len; ++i) {
    if (i >= n) return final ? Decoded{n, -1} : Decoded{};
    if (!utf8_continues(b[0], i, b[i])) return {i, -1};
    cp = cp << 6 | (b[i] & 0x3F);
  }
  uint8_t ch = cp437_from_unicode(cp);
  return {len, ch ? key_word_for_char(ch) : -1};
}

uint32_t decode_utf8_glyph(const char* s) {
  auto u = [&](int i) { return static_cast<uint8_t>(s[i]); };
  size_t len = utf8_length(u(0));
  if (len == 0) return u(0);
  uint32_t cp = u(0) & (0xFF >> (len + 1));
  for (size_t i = 1; i < len; ++i) cp = cp << 6 | (u(static_cast<int>(i)) & 0x3F);
  return cp;
}

}  // namespace

uint8_t cp437_from_unicode(uint32_t code_point) {
  // The high half of the code page, by code point, made once from the
  // table the writer shows.
  static const auto kTable = [] {
    std::array<std::pair<uint32_t, uint8_t>, 128> t{};
    for (int i = 0; i < 128; ++i) {
      uint8_t byte = static_cast<uint8_t>(0x80 + i);
      t[static_cast<size_t>(i)] = {decode_utf8_glyph(cp437_utf8(byte)), byte};
    }
    std::sort(t.begin(), t.end());
    return t;
  }();
  if (code_point >= 0x20 && code_point <= 0x7E) return static_cast<uint8_t>(code_point);
  auto it = std::lower_bound(kTable.begin(), kTable.end(), std::pair<uint32_t, uint8_t>{code_point, 0});
  return it != kTable.end() && it->first == code_point ? it->second : 0;
}

int key_word(Key key, int mods) {
  if (key >= None) return -1;
  const KeyScans& k = kKeyScans[static_cast<size_t>(key)];
  if (mods & (kModAlt | kModMeta)) return bios_word(k.alt);
  if (mods & kModCtrl) return bios_word(k.ctrl);
  if (mods & kModShift) return bios_word(k.shift);
  return bios_word(k.plain);
}

Decoded decode_one(const uint8_t* bytes, size_t count, bool final, const KeyContext& ctx) {
  if (count == 0) return {};
  uint8_t b = bytes[0];
  if (b == char_esc) return escape(bytes, count, final, ctx, false);
  if (b == ctx.erase) return {1, kBackspaceWord};
  if (b == char_backspace || b == char_ctrl_backspace) return {1, kCtrlBackspaceWord};
  if (b == 0) return {1, kCtrlAtWord};
  if (b < 0x80) return {1, key_word_for_char(b)};
  return utf8(bytes, count, final);
}

size_t decode(const uint8_t* bytes, size_t count, bool final, const KeyContext& ctx,
              std::vector<uint16_t>& words, std::vector<MouseReport>* mice) {
  size_t at = 0;
  while (at < count) {
    Decoded d = decode_one(bytes + at, count - at, final, ctx);
    if (d.length == 0) break;
    at += d.length;
    if (d.is_mouse) {
      if (mice) mice->push_back(d.mouse);
    } else if (d.word >= 0) {
      words.push_back(static_cast<uint16_t>(d.word));
    }
  }
  return at;
}

void apply_mouse(MouseState& state, const MouseReport& report, int columns, int rows) {
  int column = std::clamp(report.column, 1, std::max(columns, 1));
  int row = std::clamp(report.row, 1, std::max(rows, 1));
  state.x = (column - 1) * 8;
  state.y = (row - 1) * 8;
  // The wheel and the buttons past the third move the pointer only.
  if (report.code & (64 | 128)) return;
  int button = report.code & 3;
  int bit = button == 0 ? 1 : button == 2 ? 2 : 0;  // the middle button is not reported
  if (button == 3) {
    state.buttons = 0;  // nothing held (motion), or a release that names no button
  } else if (report.release) {
    state.buttons &= ~bit;
  } else {
    state.buttons |= bit;  // a press, or motion with the button held
  }
}

}  // namespace plat::term
