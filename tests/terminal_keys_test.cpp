// The terminal input decoder: byte strings as terminals send them, and the
// BIOS key words they must give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/term_keys.h"

namespace {

using plat::term::KeyContext;

// Feeds byte strings to the decoder and compares the 16-bit key words it gives, scan code in the
// high byte and character in the low byte, as well as the number of bytes it took. A flag tells
// the decoder whether more input may follow, which decides between keeping an unfinished sequence
// and settling it at once. Most cases go through a table of strings and expected words; those
// about waiting look at the count of bytes taken. Nothing is kept between calls, so every string
// is decoded from its start.
struct Decoding {
  size_t taken;
  std::vector<uint16_t> words;
};

// With final false the decoder may leave an unfinished tail, and taken then falls short of the
// length; the bytes not taken must be offered again with what follows. The length is passed
// separately, so a string may contain NUL bytes.
Decoding run(const std::string& bytes, bool final, KeyContext ctx = {}) {
  Decoding r;
  r.taken = plat::term::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), final, ctx,
                               r.words);
  return r;
}

// Decodes as if no more input will come and drops the count of bytes taken. Cases about waiting
// have to call run with false instead.
std::vector<uint16_t> keys(const std::string& bytes, KeyContext ctx = {}) { return run(bytes, true, ctx).words; }

struct Case {
  const char* what;
  std::string bytes;
  std::vector<uint16_t> words;
};

// One context serves the whole table. A failed case is reported by its description and the rest
// still run.
void check(const std::vector<Case>& cases, KeyContext ctx = {}) {
  for (const Case& c : cases) EXPECT_EQ(keys(c.bytes, ctx), c.words) << c.what;
}

TEST(TerminalKeys, PlainKeysAndControlBytes) {
  // Ctrl keeps the scan code of the letter and changes the low byte: "a" is 1E61h and Ctrl-A is
  // 1E01h. The NUL case needs an explicit length, since a string built from a plain literal would
  // stop at the NUL and be empty.
  check({
      {"letters and digits", "aZ5", {0x1E61, 0x2C5A, 0x0635}},
      {"blank and tilde", " ~", {0x3920, 0x297E}},
      {"Enter is CR in raw mode", "\r", {0x1C0D}},
      {"Tab", "\t", {0x0F09}},
      {"Ctrl-C is a key, not a signal", "\x03", {0x2E03}},
      {"Ctrl-A", "\x01", {0x1E01}},
      {"NUL is Ctrl-@, never Ctrl-Break", std::string("\0", 1), {0x0300}},
  });
}

TEST(TerminalKeys, EraseByteIsBackspaceAndTheOtherCtrlBackspace) {
  // The context tells which byte the terminal's erase key sends. That byte becomes Backspace,
  // 0E08h, and the other one of 7Fh and 08h becomes Ctrl-Backspace, 0E7Fh, so the two contexts
  // swap the results for the same input.
  KeyContext del;
  del.erase = 0x7F;
  KeyContext bs;
  bs.erase = 0x08;
  EXPECT_EQ(keys("\x7f\x08", del), (std::vector<uint16_t>{0x0E08, 0x0E7F}));
  EXPECT_EQ(keys("\x7f\x08", bs), (std::vector<uint16_t>{0x0E7F, 0x0E08}));
  // Alt with the erase byte is Alt-Backspace.
  EXPECT_EQ(keys("\x1b\x7f", del), (std::vector<uint16_t>{0x0E00}));
  EXPECT_EQ(keys("\x1b\x08", bs), (std::vector<uint16_t>{0x0E00}));
}

TEST(TerminalKeys, LoneEscWaitsThenIsEsc) {
  // A single Esc byte may be the start of a longer sequence, so while more can come nothing is
  // taken and no key is given.
  Decoding waiting = run("\x1b", false);
  EXPECT_EQ(waiting.taken, 0u);
  EXPECT_TRUE(waiting.words.empty());
  EXPECT_EQ(keys("\x1b"), (std::vector<uint16_t>{0x011B}));
  // Two presses of Esc, and Esc before a key that cannot follow in a
  // sequence, stay separate keys.
  EXPECT_EQ(keys("\x1b\x1b"), (std::vector<uint16_t>{0x011B, 0x011B}));
  // Enter cannot continue a sequence, so the Esc is settled at once and neither key is lost.
  EXPECT_EQ(keys("\x1b\r"), (std::vector<uint16_t>{0x011B, 0x1C0D}));
  // The start of a sequence waits for the rest ...
  for (const char* prefix : {"\x1b[", "\x1b[1;", "\x1b[1;5", "\x1bO", "\x1b[["}) {
    // The message starts one byte further on, to leave the Esc itself out of the test's output.
    EXPECT_EQ(run(prefix, false).taken, 0u) << prefix + 1;
  }
  // ... and when none comes it is dropped, except ESC O, which is Alt-O.
  EXPECT_TRUE(keys("\x1b[1;5").empty());
  // ESC O opens the application-mode sequences but is also what Alt-O sends; with nothing behind
  // it, only the second reading is left.
  EXPECT_EQ(keys("\x1bO"), (std::vector<uint16_t>{0x1800}));
}

TEST(TerminalKeys, UnknownSequencesAreDroppedWhole) {
  // The letter after each sequence shows where decoding resumes: losing it, or getting extra keys
  // before it, would mean the sequence was cut at the wrong place. A control byte inside a
  // sequence ends it and still counts as a key.
  check({
      {"unknown tilde number", "\x1b[99~a", {0x1E61}},
      {"a report with a private marker", "\x1b[?1;2cb", {0x3062}},
      {"mouse report", "\x1b[<0;12;5Mc", {0x2E63}},
      {"intermediate byte", "\x1b[2 qd", {0x2064}},
      {"a sequence broken by a control byte", "\x1b[1\r", {0x1C0D}},
  });
  // A run of parameters without an end is not kept for ever.
  std::string junk = "\x1b[" + std::string(40, '1');
  // The 42 bytes are taken even though more could follow, so an endless sequence cannot block the
  // input behind it.
  EXPECT_EQ(run(junk, false).taken, junk.size());
  // Of 43 bytes the first 33 are dropped, which leaves nine digits and the tilde: ten keys.
  EXPECT_EQ(keys(junk + "~").size(), 10u) << "the digits after the first 33 bytes are keys";
}

TEST(TerminalKeys, CursorAndEditingKeys) {
  // Cursor keys have no character, so their low byte is 0. The different spellings of Home and End
  // must all arrive at the same word.
  check({
      {"xterm arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {0x4800, 0x5000, 0x4D00, 0x4B00}},
      {"application-mode arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {0x4800, 0x5000, 0x4D00, 0x4B00}},
      {"xterm Home End", "\x1b[H\x1b[F\x1bOH\x1bOF", {0x4700, 0x4F00, 0x4700, 0x4F00}},
      {"VT220 and tmux Home End", "\x1b[1~\x1b[4~", {0x4700, 0x4F00}},
      {"rxvt Home End", "\x1b[7~\x1b[8~", {0x4700, 0x4F00}},
      {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {0x5200, 0x5300, 0x4900, 0x5100}},
      {"Shift-Tab", "\x1b[Z", {0x0F00}},
  });
}

TEST(TerminalKeys, ModifiedKeys) {
  // The number after the semicolon is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl, so 2 is Shift,
  // 3 is Alt and 5 is Ctrl. A literal is split after "\x1b" when a hex digit follows, because a
  // hex escape takes in every hex digit behind it: "\x1ba" would be a single escape.
  check({
      {"Ctrl-arrows", "\x1b[1;5A\x1b[1;5B\x1b[1;5C\x1b[1;5D", {0x8D00, 0x9100, 0x7400, 0x7300}},
      {"Ctrl-Home Ctrl-End", "\x1b[1;5H\x1b[1;5F", {0x7700, 0x7500}},
      {"Ctrl-PgUp Ctrl-PgDn", "\x1b[5;5~\x1b[6;5~", {0x8400, 0x7600}},
      {"Alt-arrows", "\x1b[1;3A\x1b[1;3D", {0x9800, 0x9B00}},
      {"Shift-arrows are the arrows", "\x1b[1;2A", {0x4800}},
      {"rxvt Ctrl-arrows", "\x1bOa\x1bOd", {0x8D00, 0x7300}},
      {"rxvt Shift-arrows", "\x1b[a", {0x4800}},
      {"rxvt Ctrl-Home, Ctrl-PgUp", "\x1b[7^\x1b[5^", {0x7700, 0x8400}},
      {"Ctrl-Del", "\x1b[3;5~", {0x9300}},
      {"Alt-letters", "\x1b" "a\x1bZ", {0x1E00, 0x2C00}},
      {"Alt-digits", "\x1b" "1\x1b" "0\x1b-", {0x7800, 0x8100, 0x8200}},
  });
}

TEST(TerminalKeys, FunctionKeys) {
  // F1 to F10 run from 3Bh to 44h without a gap, but F11 and F12 lie apart at 85h and 86h, so a
  // word cannot be found by counting on from F10.
  const std::vector<uint16_t> f1_to_f12 = {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00, 0x4000,
                                           0x4100, 0x4200, 0x4300, 0x4400, 0x8500, 0x8600};
  // xterm and tmux: SS3 P..S, then CSI n ~.
  EXPECT_EQ(keys("\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"),
            f1_to_f12);
  // VT220 and rxvt: CSI 11~ .. 14~ for F1-F4.
  EXPECT_EQ(keys("\x1b[11~\x1b[12~\x1b[13~\x1b[14~"),
            (std::vector<uint16_t>(f1_to_f12.begin(), f1_to_f12.begin() + 4)));
  // The Linux console: ESC [ [ A .. E for F1-F5.
  EXPECT_EQ(keys("\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"),
            (std::vector<uint16_t>(f1_to_f12.begin(), f1_to_f12.begin() + 5)));
  // For F1 to F10 the scan code moves up by 19h with Shift, 23h with Ctrl and 2Dh with Alt: F5 is
  // 3Fh and Shift-F5 is 58h. F12 is outside that scheme.
  check({
      {"Shift-F1, Ctrl-F1, Alt-F1 (xterm)", "\x1b[1;2P\x1b[1;5P\x1b[1;3P", {0x5400, 0x5E00, 0x6800}},
      {"Shift-F5, Ctrl-F10, Alt-F10", "\x1b[15;2~\x1b[21;5~\x1b[21;3~", {0x5800, 0x6700, 0x7100}},
      {"Alt-F12", "\x1b[24;3~", {0x8C00}},
      {"old-style modifier on SS3", "\x1bO5P", {0x5E00}},
  });
}

// What each terminal sends for the keys the programs use, one key at a
// time.  tmux's are what it sends inside a session (TERM tmux-256color or
// screen, alike), as tmux 3 types them with send-keys.
struct TerminalKey {
  // Terminal and key names serve only the failure messages. The decoder is not told which terminal
  // is sending, so rows with the same bytes must expect the same word.
  const char* terminal;
  const char* key;
  std::string bytes;
  uint16_t word;
};

// Built on the first call and shared afterwards. A row has to be complete in itself, because the
// test below decodes it while more input may still come: a lone Esc, or ESC O for Alt-O, would
// wait and fail there.
const std::vector<TerminalKey>& terminal_keys() {
  static const std::vector<TerminalKey> kKeys = {
      {"xterm", "F1", "\x1bOP", 0x3B00},
      {"xterm", "F4", "\x1bOS", 0x3E00},
      {"xterm", "F5", "\x1b[15~", 0x3F00},
      {"xterm", "F10", "\x1b[21~", 0x4400},
      {"xterm", "F11", "\x1b[23~", 0x8500},
      {"xterm", "F12", "\x1b[24~", 0x8600},
      {"xterm", "Shift-F1", "\x1b[1;2P", 0x5400},
      {"xterm", "Shift-F10", "\x1b[21;2~", 0x5D00},
      {"xterm", "Ctrl-F1", "\x1b[1;5P", 0x5E00},
      {"xterm", "Ctrl-F10", "\x1b[21;5~", 0x6700},
      {"xterm", "Alt-F1", "\x1b[1;3P", 0x6800},
      {"xterm", "Alt-F3", "\x1b[1;3R", 0x6A00},
      {"xterm", "Alt-F10", "\x1b[21;3~", 0x7100},
      {"xterm", "Ctrl-Alt-F1: Alt wins", "\x1b[1;7P", 0x6800},
      {"xterm", "Home", "\x1b[H", 0x4700},
      {"xterm", "Home (application mode)", "\x1bOH", 0x4700},
      {"xterm", "End", "\x1b[F", 0x4F00},
      {"xterm", "Up", "\x1b[A", 0x4800},
      {"xterm", "Down (application mode)", "\x1bOB", 0x5000},
      {"xterm", "Left", "\x1b[D", 0x4B00},
      {"xterm", "Right", "\x1b[C", 0x4D00},
      {"xterm", "PgUp", "\x1b[5~", 0x4900},
      {"xterm", "PgDn", "\x1b[6~", 0x5100},
      {"xterm", "Ins", "\x1b[2~", 0x5200},
      {"xterm", "Del", "\x1b[3~", 0x5300},
      {"xterm", "Ctrl-Left", "\x1b[1;5D", 0x7300},
      {"xterm", "Ctrl-Right", "\x1b[1;5C", 0x7400},
      {"xterm", "Ctrl-Home", "\x1b[1;5H", 0x7700},
      {"xterm", "Ctrl-End", "\x1b[1;5F", 0x7500},
      {"xterm", "Ctrl-PgUp", "\x1b[5;5~", 0x8400},
      {"xterm", "Ctrl-PgDn", "\x1b[6;5~", 0x7600},
      {"xterm", "Alt-A", "\x1b" "a", 0x1E00},
      {"xterm", "Alt-Shift-Z", "\x1bZ", 0x2C00},
      {"xterm", "Alt-1", "\x1b" "1", 0x7800},
      {"xterm", "Alt-9", "\x1b" "9", 0x8000},
      {"xterm", "Alt-0", "\x1b" "0", 0x8100},
      {"xterm", "Shift-Tab", "\x1b[Z", 0x0F00},
      {"xterm", "Backspace", "\x7f", 0x0E08},
      {"xterm", "Ctrl-Backspace", "\x08", 0x0E7F},

      {"VT220", "F1 (PF1)", "\x1bOP", 0x3B00},
      {"VT220", "F4 (PF4)", "\x1bOS", 0x3E00},
      {"VT220", "F6", "\x1b[17~", 0x4000},
      {"VT220", "F10", "\x1b[21~", 0x4400},
      {"VT220", "F11", "\x1b[23~", 0x8500},
      {"VT220", "F13 as Shift-F3", "\x1b[25~", 0x5600},
      {"VT220", "Find as Home", "\x1b[1~", 0x4700},
      {"VT220", "Select as End", "\x1b[4~", 0x4F00},
      {"VT220", "Insert Here", "\x1b[2~", 0x5200},
      {"VT220", "Remove", "\x1b[3~", 0x5300},
      {"VT220", "Prev Screen", "\x1b[5~", 0x4900},
      {"VT220", "Next Screen", "\x1b[6~", 0x5100},
      {"VT220", "Up", "\x1b[A", 0x4800},
      {"VT220", "Alt-Q (Esc prefix)", "\x1bq", 0x1000},

      {"rxvt", "F1", "\x1b[11~", 0x3B00},
      {"rxvt", "F4", "\x1b[14~", 0x3E00},
      {"rxvt", "F5", "\x1b[15~", 0x3F00},
      {"rxvt", "F10", "\x1b[21~", 0x4400},
      {"rxvt", "Shift-F3", "\x1b[25~", 0x5600},
      {"rxvt", "Shift-F5", "\x1b[28~", 0x5800},
      {"rxvt", "Shift-F10", "\x1b[34~", 0x5D00},
      {"rxvt", "Shift-F11", "\x1b[23$", 0x8700},
      {"rxvt", "Ctrl-F1", "\x1b[11^", 0x5E00},
      {"rxvt", "Ctrl-F10", "\x1b[21^", 0x6700},
      {"rxvt", "Alt-F1", "\x1b\x1b[11~", 0x6800},
      {"rxvt", "Alt-F10", "\x1b\x1b[21~", 0x7100},
      {"rxvt", "Home", "\x1b[7~", 0x4700},
      {"rxvt", "End", "\x1b[8~", 0x4F00},
      {"rxvt", "Shift-Home", "\x1b[7$", 0x4700},
      {"rxvt", "Ctrl-Home", "\x1b[7^", 0x7700},
      {"rxvt", "Ctrl-End", "\x1b[8^", 0x7500},
      {"rxvt", "Ctrl-PgUp", "\x1b[5^", 0x8400},
      {"rxvt", "Ctrl-PgDn", "\x1b[6^", 0x7600},
      {"rxvt", "Ctrl-Del", "\x1b[3^", 0x9300},
      {"rxvt", "Ctrl-Left", "\x1bOd", 0x7300},
      {"rxvt", "Ctrl-Right", "\x1bOc", 0x7400},
      {"rxvt", "Shift-Up", "\x1b[a", 0x4800},
      {"rxvt", "Alt-Up", "\x1b\x1b[A", 0x9800},
      {"rxvt", "Alt-Left: the Ctrl form, as Esc Left", "\x1b\x1b[D", 0x7300},
      {"rxvt", "Ins", "\x1b[2~", 0x5200},
      {"rxvt", "Del", "\x1b[3~", 0x5300},
      {"rxvt", "Alt-A", "\x1b" "a", 0x1E00},
      {"rxvt", "Shift-Tab", "\x1b[Z", 0x0F00},

      {"Linux console", "F1", "\x1b[[A", 0x3B00},
      {"Linux console", "F5", "\x1b[[E", 0x3F00},
      {"Linux console", "F6", "\x1b[17~", 0x4000},
      {"Linux console", "F10", "\x1b[21~", 0x4400},
      {"Linux console", "F12", "\x1b[24~", 0x8600},
      {"Linux console", "Shift-F3 (F13)", "\x1b[25~", 0x5600},
      {"Linux console", "Shift-F8 (F18)", "\x1b[32~", 0x5B00},
      {"Linux console", "Home", "\x1b[1~", 0x4700},
      {"Linux console", "End", "\x1b[4~", 0x4F00},
      {"Linux console", "Ins", "\x1b[2~", 0x5200},
      {"Linux console", "Del", "\x1b[3~", 0x5300},
      {"Linux console", "PgUp", "\x1b[5~", 0x4900},
      {"Linux console", "PgDn", "\x1b[6~", 0x5100},
      {"Linux console", "Down", "\x1b[B", 0x5000},
      {"Linux console", "Alt-X", "\x1bx", 0x2D00},
      {"Linux console", "Backspace", "\x7f", 0x0E08},

      {"tmux", "F1", "\x1bOP", 0x3B00},
      {"tmux", "F3", "\x1bOR", 0x3D00},
      {"tmux", "F5", "\x1b[15~", 0x3F00},
      {"tmux", "F10", "\x1b[21~", 0x4400},
      {"tmux", "F11", "\x1b[23~", 0x8500},
      {"tmux", "F12", "\x1b[24~", 0x8600},
      {"tmux", "S-F1", "\x1b[1;2P", 0x5400},
      {"tmux", "S-F3", "\x1b[1;2R", 0x5600},
      {"tmux", "C-F1", "\x1b[1;5P", 0x5E00},
      {"tmux", "M-F1", "\x1b[1;3P", 0x6800},
      {"tmux", "M-F3", "\x1b[1;3R", 0x6A00},
      {"tmux", "M-F10", "\x1b[21;3~", 0x7100},
      {"tmux", "Home", "\x1b[1~", 0x4700},
      {"tmux", "End", "\x1b[4~", 0x4F00},
      {"tmux", "C-Home", "\x1b[1;5H", 0x7700},
      {"tmux", "C-End", "\x1b[1;5F", 0x7500},
      {"tmux", "C-PgUp", "\x1b[5;5~", 0x8400},
      {"tmux", "C-PgDn", "\x1b[6;5~", 0x7600},
      {"tmux", "PgUp", "\x1b[5~", 0x4900},
      {"tmux", "PgDn", "\x1b[6~", 0x5100},
      {"tmux", "IC", "\x1b[2~", 0x5200},
      {"tmux", "DC", "\x1b[3~", 0x5300},
      {"tmux", "BSpace", "\x7f", 0x0E08},
      {"tmux", "Up", "\x1b[A", 0x4800},
      {"tmux", "Down", "\x1b[B", 0x5000},
      {"tmux", "Left", "\x1b[D", 0x4B00},
      {"tmux", "Right", "\x1b[C", 0x4D00},
      {"tmux", "C-Left", "\x1b[1;5D", 0x7300},
      {"tmux", "C-Right", "\x1b[1;5C", 0x7400},
      {"tmux", "M-a", "\x1b" "a", 0x1E00},
      {"tmux", "M-A", "\x1b" "A", 0x1E00},
      {"tmux", "M-1", "\x1b" "1", 0x7800},
      {"tmux", "BTab", "\x1b[Z", 0x0F00},
      {"tmux", "M-BSpace", "\x1b\x7f", 0x0E00},
  };
  return kKeys;
}

TEST(TerminalKeys, EveryTerminalsKeysGiveTheBiosWords) {
  for (const TerminalKey& k : terminal_keys()) {
    // Passing false checks that no key in the list is held back until the escape delay has run
    // out.
    Decoding r = run(k.bytes, false);
    EXPECT_EQ(r.taken, k.bytes.size()) << k.terminal << " " << k.key << ": whole without waiting";
    // The braces make a vector of one element holding the word; round brackets would make that
    // many zeros.
    EXPECT_EQ(r.words, std::vector<uint16_t>{k.word}) << k.terminal << " " << k.key;
  }
  // Typed ahead, every terminal's keys come apart at the right places.
  std::string all;
  std::vector<uint16_t> words;
  for (const TerminalKey& k : terminal_keys()) {
    all += k.bytes;
    words.push_back(k.word);
  }
  // One word per row, in order. A sequence that ran into its neighbour, or was split in two, would
  // shift everything after it.
  EXPECT_EQ(keys(all), words);
}

TEST(TerminalKeys, EscPrefixIsTheSecondBindingOfTheKeysDesktopsTake) {
  // Two Esc bytes are a prefix only when a known sequence follows. Before a plain character the
  // first is the Esc key and the second makes Alt, so ESC ESC a gives 011Bh and 1E00h. With three,
  // the first stands alone and the other two belong to the arrow. ESC with a shifted digit counts
  // along the number row, from "!" for F1 to ")" for F10.
  check({
      {"Esc F1..F10 are Alt-F1..F10", "\x1b\x1bOP\x1b\x1bOR\x1b\x1b[21~", {0x6800, 0x6A00, 0x7100}},
      {"the console's F1 after Esc", "\x1b\x1b[[A", {0x6800}},
      {"Esc Ctrl-F1 is still Alt-F1", "\x1b\x1b[1;5P", {0x6800}},
      {"Esc ! is F1, Esc ) F10", "\x1b!\x1b)", {0x3B00, 0x4400}},
      {"the shifted digits between", "\x1b@\x1b#\x1b$\x1b%\x1b^\x1b&\x1b*\x1b(",
       {0x3C00, 0x3D00, 0x3E00, 0x3F00, 0x4000, 0x4100, 0x4200, 0x4300}},
      {"Esc Home is Ctrl-Home, Esc End Ctrl-End", "\x1b\x1b[1~\x1b\x1b[H\x1b\x1b[4~", {0x7700, 0x7700, 0x7500}},
      {"Esc PgUp PgDn Left Right: their Ctrl forms", "\x1b\x1b[5~\x1b\x1b[6~\x1b\x1b[D\x1b\x1b[C",
       {0x8400, 0x7600, 0x7300, 0x7400}},
      {"Esc Up Ins Del: their Alt forms", "\x1b\x1b[A\x1b\x1b[2~\x1b\x1b[3~", {0x9800, 0xA200, 0xA300}},
      {"Esc Shift-Tab", "\x1b\x1b[Z", {0x0F00}},
      {"Alt-digits and Alt-letters keep their words", "\x1b" "1\x1b" "0\x1bh", {0x7800, 0x8100, 0x2300}},
      {"Esc before a character key is Esc, then Alt", "\x1b\x1b" "a", {0x011B, 0x1E00}},
      {"Esc before keypad Enter is Esc, then Enter", "\x1b\x1bOM", {0x011B, 0x1C0D}},
      {"Esc before an unknown sequence", "\x1b\x1b[99~" "a", {0x011B, 0x1E61}},
      {"three Escs then an arrow", "\x1b\x1b\x1b[A", {0x011B, 0x9800}},
  });
  // The Esc prefix and the rest of the key come within the escape delay,
  // like any sequence: until then the bytes wait ...
  for (const char* prefix : {"\x1b\x1b", "\x1b\x1b[", "\x1b\x1bO", "\x1b\x1b[21"})
    EXPECT_EQ(run(prefix, false).taken, 0u) << prefix + 1;
  // ... and an Esc alone when the delay has passed is the Esc key, so Esc
  // then a key typed later is two keys.
  EXPECT_EQ(keys("\x1b\x1b"), (std::vector<uint16_t>{0x011B, 0x011B}));
  EXPECT_EQ(keys("\x1b"), (std::vector<uint16_t>{0x011B}));
  // Without the extra Esc the same sequence remains plain F1.
  EXPECT_EQ(keys("\x1bOP"), (std::vector<uint16_t>{0x3B00}));
}

// Key strings of a terminal description, handed in as the terminal's
// opening builds them.
TEST(TerminalKeys, TheTerminalsOwnKeyStringsWin) {
  using plat::term::Key;
  using plat::term::TermKey;
  // The strings in the context are tried before the built-in ones, but only those led by Esc
  // count. Each entry pairs a byte string with a key and its modifiers.
  KeyContext ctx;
  ctx.terminfo = {
      {"\x1b[M", Key::F1, 0},       // cons25: not a mouse report there
      {"\x1b[N", Key::F2, 0},
      {"\x1b[L", Key::Ins, 0},
      {"\x1bp", Key::F10, 0},       // not Alt-P on this terminal
      {"\x1bpq", Key::F11, 0},      // the longest string wins
      {"\x1b\t", Key::BackTab, 0},  // the Linux console's Shift-Tab
      {"\x1b[5D", Key::Left, plat::term::kModCtrl},
      {"\x1bXYZ", Key::Home, plat::term::kModCtrl},
      {"\x7f", Key::Del, 0},        // not led by Esc: ignored, Backspace stays
      {"\x08", Key::Left, 0},
      {"", Key::Up, 0},
  };
  // In the "longest first" case ESC p q is F11, while ESC p before "a" matches only the shorter
  // string and gives F10, leaving the "a" as a key. The Esc prefix works on these strings too: ESC
  // ESC p is Alt-F10, although ESC before an ordinary Alt-letter gives two keys.
  check({
          {"F1 and F2", "\x1b[M\x1b[N", {0x3B00, 0x3C00}},
          {"Ins", "\x1b[L", {0x5200}},
          {"a string over an Alt-letter", "\x1bp", {0x4400}},
          {"longest first", "\x1bpq\x1bp" "a", {0x8500, 0x4400, 0x1E61}},
          {"Shift-Tab", "\x1b\t", {0x0F00}},
          {"a modified key", "\x1b[5D", {0x7300}},
          {"a three-byte string", "\x1bXYZ", {0x7700}},
          {"the built-in strings still work", "\x1bOP\x1b[1;5H", {0x3B00, 0x7700}},
          {"bytes without Esc stay what they were", "\x7f\x08", {0x0E08, 0x0E7F}},
          {"the Esc prefix on a string", "\x1b\x1b[M\x1b\x1bp", {0x6800, 0x7100}},
      },
      ctx);
  // A string's start waits for the rest, and without it is decoded as
  // the built-in keys.
  EXPECT_EQ(run("\x1bXY", false, ctx).taken, 0u);
  // When the Z never comes, the bytes fall back to Alt-X, 2D00h, and a plain Y, 1559h.
  EXPECT_EQ(keys("\x1bXY", ctx), (std::vector<uint16_t>{0x2D00, 0x1559}));
}

TEST(TerminalKeys, Utf8BecomesCodePage437OrNothing) {
  // Such characters come with scan code 0 and the code page byte. What has no byte there, or is
  // malformed, gives no key, and the "a" behind it must survive: a lead byte without its tail may
  // not swallow the next key. U+263A is the picture of byte 01h, and turning it into that byte
  // would look like Ctrl-A.
  check({
      {"e acute", "\xc3\xa9", {0x0082}},
      {"pound sign and German sharp s", "\xc2\xa3\xc3\x9f", {0x009C, 0x00E1}},
      {"box drawing and the full block", "\xe2\x95\x94\xe2\x96\x88", {0x00C9, 0x00DB}},
      {"euro sign: not in the code page", "\xe2\x82\xac" "a", {0x1E61}},
      {"a glyph of a control byte is no control key", "\xe2\x98\xba" "a", {0x1E61}},
      {"emoji", "\xf0\x9f\x98\x80" "a", {0x1E61}},
      {"stray continuation byte", "\x80" "a", {0x1E61}},
      {"overlong encoding", "\xc0\xaf" "a", {0x1E61}},
      {"surrogate", "\xed\xa0\x80" "a", {0x1E61}},
      {"truncated sequence before a key", "\xc3" "a", {0x1E61}},
  });
  // A character split across reads waits for its tail.
  EXPECT_EQ(run("\xe2\x95", false).taken, 0u);
  // Once no more input can come, the incomplete character is dropped without a key.
  EXPECT_TRUE(keys("\xe2\x95").empty());
}

TEST(TerminalKeys, Cp437FromUnicodeRoundTrips) {
  // The counter is an int because a uint8_t could never exceed FFh and the loop would not end.
  for (int b = 0x80; b <= 0xFF; ++b) {
    const char* s = plat::cp437_utf8(static_cast<uint8_t>(b));
    std::vector<uint16_t> words = keys(s);
    // Must stop the test on failure, since words[0] does not exist when nothing was decoded.
    ASSERT_EQ(words.size(), 1u) << b;
    EXPECT_EQ(words[0], b) << "byte " << b << " comes back as itself, scan code 0";
  }
  // 0 is the answer for a character that cannot be typed, so it is not a usable code.
  EXPECT_EQ(plat::term::cp437_from_unicode(0x263A), 0);  // the face of byte 01h
  EXPECT_EQ(plat::term::cp437_from_unicode('A'), 'A');
}

TEST(TerminalKeys, DecodeKeepsAnUnfinishedTail) {
  // Both letters are decoded and the four bytes of the open sequence stay behind, so taken is 2 of
  // 6.
  Decoding r = run("ab\x1b[1;", false);
  EXPECT_EQ(r.taken, 2u);
  EXPECT_EQ(r.words, (std::vector<uint16_t>{0x1E61, 0x3062}));
  // Every byte string is taken whole when nothing more will come.
  std::string noise;
  // 73 is odd, so 256 steps in a row pass through every byte value once and 512 steps do so twice,
  // in the same order on each run. Only the count of bytes is checked, not the keys.
  for (int i = 0; i < 512; ++i) noise += static_cast<char>((i * 73 + 11) & 0xFF);
  EXPECT_EQ(run(noise, true).taken, noise.size());
}

}  // namespace
