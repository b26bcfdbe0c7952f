// The terminal input decoder: byte strings as terminals send them, and the
// BIOS key words they must give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/term_keys.h"

namespace {

using plat::term::KeyContext;

struct Decoding {
  size_t taken;
  std::vector<uint16_t> words;
};

Decoding run(const std::string& bytes, bool final, KeyContext ctx = {}) {
  Decoding r;
  r.taken = plat::term::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), final, ctx,
                               r.words);
  return r;
}

std::vector<uint16_t> keys(const std::string& bytes, KeyContext ctx = {}) { return run(bytes, true, ctx).words; }

struct Case {
  const char* what;
  std::string bytes;
  std::vector<uint16_t> words;
};

void check(const std::vector<Case>& cases, KeyContext ctx = {}) {
  for (const Case& c : cases) EXPECT_EQ(keys(c.bytes, ctx), c.words) << c.what;
}

TEST(TerminalKeys, PlainKeysAndControlBytes) {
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
  Decoding waiting = run("\x1b", false);
  EXPECT_EQ(waiting.taken, 0u);
  EXPECT_TRUE(waiting.words.empty());
  EXPECT_EQ(keys("\x1b"), (std::vector<uint16_t>{0x011B}));
  // Two presses of Esc, and Esc before a key that cannot follow in a
  // sequence, stay separate keys.
  EXPECT_EQ(keys("\x1b\x1b"), (std::vector<uint16_t>{0x011B, 0x011B}));
  EXPECT_EQ(keys("\x1b\r"), (std::vector<uint16_t>{0x011B, 0x1C0D}));
  // The start of a sequence waits for the rest ...
  for (const char* prefix : {"\x1b[", "\x1b[1;", "\x1b[1;5", "\x1bO", "\x1b[["}) {
    EXPECT_EQ(run(prefix, false).taken, 0u) << prefix + 1;
  }
  // ... and when none comes it is dropped, except ESC O, which is Alt-O.
  EXPECT_TRUE(keys("\x1b[1;5").empty());
  EXPECT_EQ(keys("\x1bO"), (std::vector<uint16_t>{0x1800}));
}

TEST(TerminalKeys, UnknownSequencesAreDroppedWhole) {
  check({
      {"unknown tilde number", "\x1b[99~a", {0x1E61}},
      {"a report with a private marker", "\x1b[?1;2cb", {0x3062}},
      {"mouse report", "\x1b[<0;12;5Mc", {0x2E63}},
      {"intermediate byte", "\x1b[2 qd", {0x2064}},
      {"a sequence broken by a control byte", "\x1b[1\r", {0x1C0D}},
  });
  // A run of parameters without an end is not kept for ever.
  std::string junk = "\x1b[" + std::string(40, '1');
  EXPECT_EQ(run(junk, false).taken, junk.size());
  EXPECT_EQ(keys(junk + "~").size(), 10u) << "the digits after the first 33 bytes are keys";
}

TEST(TerminalKeys, CursorAndEditingKeys) {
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
  check({
      {"Shift-F1, Ctrl-F1, Alt-F1 (xterm)", "\x1b[1;2P\x1b[1;5P\x1b[1;3P", {0x5400, 0x5E00, 0x6800}},
      {"Shift-F5, Ctrl-F10, Alt-F10", "\x1b[15;2~\x1b[21;5~\x1b[21;3~", {0x5800, 0x6700, 0x7100}},
      {"Alt-F12", "\x1b[24;3~", {0x8C00}},
      {"old-style modifier on SS3", "\x1bO5P", {0x5E00}},
  });
}

TEST(TerminalKeys, Utf8BecomesCodePage437OrNothing) {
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
  EXPECT_TRUE(keys("\xe2\x95").empty());
}

TEST(TerminalKeys, Cp437FromUnicodeRoundTrips) {
  for (int b = 0x80; b <= 0xFF; ++b) {
    const char* s = plat::cp437_utf8(static_cast<uint8_t>(b));
    std::vector<uint16_t> words = keys(s);
    ASSERT_EQ(words.size(), 1u) << b;
    EXPECT_EQ(words[0], b) << "byte " << b << " comes back as itself, scan code 0";
  }
  EXPECT_EQ(plat::term::cp437_from_unicode(0x263A), 0);  // the face of byte 01h
  EXPECT_EQ(plat::term::cp437_from_unicode('A'), 'A');
}

TEST(TerminalKeys, DecodeKeepsAnUnfinishedTail) {
  Decoding r = run("ab\x1b[1;", false);
  EXPECT_EQ(r.taken, 2u);
  EXPECT_EQ(r.words, (std::vector<uint16_t>{0x1E61, 0x3062}));
  // Every byte string is taken whole when nothing more will come.
  std::string noise;
  for (int i = 0; i < 512; ++i) noise += static_cast<char>((i * 73 + 11) & 0xFF);
  EXPECT_EQ(run(noise, true).taken, noise.size());
}

}  // namespace
