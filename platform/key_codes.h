// The keys of the PC keyboard by name, written once for the whole package:
// the scan code the BIOS gives each key, the scan code of every character
// of the US layout, the character bytes of the keys that type a control
// character, and the encodings the programs build from them:
//
//   BIOS key word  the scan code in the high byte, the character in the low
//                  byte; an extended key (a function, cursor or Alt key) has
//                  character 0.  What the platform's keyboard hands out.
//                  bios_word, word_scan, word_char.
//   signed code    a character key its code, an extended key the negative
//                  of its scan code (the by-value key reads).  signed_code.
//   stream bytes   a character key its byte, an extended key the byte 0 and
//                  then its scan code: the bytes the key reader hands out,
//                  a keyboard macro holds and a key file types.
//                  kExtendedPrefix, stream_bytes.
//
// The platform's terminal decoder and key file make their words from these
// names; the library re-exports them (library/keys.h), which lists the
// key reads and the encoding each returns.
#pragma once

#include <array>
#include <cstdint>

namespace plat::key_codes {

// Character bytes of the keys that type a control character (and Space).
enum char_code : uint8_t {
  char_ctrl_c = 0x03,
  char_backspace = 0x08,
  char_tab = 0x09,
  char_ctrl_enter = 0x0A,
  char_enter = 0x0D,
  char_esc = 0x1B,
  char_space = 0x20,
  char_ctrl_backspace = 0x7F,
};

// The scan code of each printable character 20h..7Eh on the US layout: the
// key it is typed on (with Shift or without).
inline constexpr uint8_t kUsLayoutScan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

// The scan code of a printable character (20h..7Eh) on the US layout.
constexpr uint8_t scan_of_char(char ch) { return kUsLayoutScan[static_cast<uint8_t>(ch) - 0x20]; }

enum scan_code : uint8_t {
  // Keys with a character of their own.
  scan_esc = 0x01,
  scan_backspace = 0x0E,
  scan_tab = 0x0F,  // also Shift-Tab, which has no character
  scan_enter = 0x1C,

  // Alt and a letter: the letter's key, no character.
  scan_alt_a = scan_of_char('a'), scan_alt_b = scan_of_char('b'), scan_alt_c = scan_of_char('c'),
  scan_alt_d = scan_of_char('d'), scan_alt_e = scan_of_char('e'), scan_alt_f = scan_of_char('f'),
  scan_alt_g = scan_of_char('g'), scan_alt_h = scan_of_char('h'), scan_alt_i = scan_of_char('i'),
  scan_alt_j = scan_of_char('j'), scan_alt_k = scan_of_char('k'), scan_alt_l = scan_of_char('l'),
  scan_alt_m = scan_of_char('m'), scan_alt_n = scan_of_char('n'), scan_alt_o = scan_of_char('o'),
  scan_alt_p = scan_of_char('p'), scan_alt_q = scan_of_char('q'), scan_alt_r = scan_of_char('r'),
  scan_alt_s = scan_of_char('s'), scan_alt_t = scan_of_char('t'), scan_alt_u = scan_of_char('u'),
  scan_alt_v = scan_of_char('v'), scan_alt_w = scan_of_char('w'), scan_alt_x = scan_of_char('x'),
  scan_alt_y = scan_of_char('y'), scan_alt_z = scan_of_char('z'),

  // Alt and the top row's digits, minus and equals: codes of their own.
  scan_alt_1 = 0x78, scan_alt_2 = 0x79, scan_alt_3 = 0x7A, scan_alt_4 = 0x7B, scan_alt_5 = 0x7C,
  scan_alt_6 = 0x7D, scan_alt_7 = 0x7E, scan_alt_8 = 0x7F, scan_alt_9 = 0x80, scan_alt_0 = 0x81,
  scan_alt_minus = 0x82, scan_alt_equals = 0x83,

  // The function keys, plain and with Shift, Ctrl and Alt.
  scan_f1 = 0x3B, scan_shift_f1 = 0x54, scan_ctrl_f1 = 0x5E, scan_alt_f1 = 0x68,
  scan_f2 = 0x3C, scan_shift_f2 = 0x55, scan_ctrl_f2 = 0x5F, scan_alt_f2 = 0x69,
  scan_f3 = 0x3D, scan_shift_f3 = 0x56, scan_ctrl_f3 = 0x60, scan_alt_f3 = 0x6A,
  scan_f4 = 0x3E, scan_shift_f4 = 0x57, scan_ctrl_f4 = 0x61, scan_alt_f4 = 0x6B,
  scan_f5 = 0x3F, scan_shift_f5 = 0x58, scan_ctrl_f5 = 0x62, scan_alt_f5 = 0x6C,
  scan_f6 = 0x40, scan_shift_f6 = 0x59, scan_ctrl_f6 = 0x63, scan_alt_f6 = 0x6D,
  scan_f7 = 0x41, scan_shift_f7 = 0x5A, scan_ctrl_f7 = 0x64, scan_alt_f7 = 0x6E,
  scan_f8 = 0x42, scan_shift_f8 = 0x5B, scan_ctrl_f8 = 0x65, scan_alt_f8 = 0x6F,
  scan_f9 = 0x43, scan_shift_f9 = 0x5C, scan_ctrl_f9 = 0x66, scan_alt_f9 = 0x70,
  scan_f10 = 0x44, scan_shift_f10 = 0x5D, scan_ctrl_f10 = 0x67, scan_alt_f10 = 0x71,
  scan_f11 = 0x85, scan_shift_f11 = 0x87, scan_ctrl_f11 = 0x89, scan_alt_f11 = 0x8B,
  scan_f12 = 0x86, scan_shift_f12 = 0x88, scan_ctrl_f12 = 0x8A, scan_alt_f12 = 0x8C,

  // The cursor and editing keys, plain (also with Shift) and with Ctrl and
  // Alt.
  scan_up = 0x48, scan_ctrl_up = 0x8D, scan_alt_up = 0x98,
  scan_down = 0x50, scan_ctrl_down = 0x91, scan_alt_down = 0xA0,
  scan_left = 0x4B, scan_ctrl_left = 0x73, scan_alt_left = 0x9B,
  scan_right = 0x4D, scan_ctrl_right = 0x74, scan_alt_right = 0x9D,
  scan_home = 0x47, scan_ctrl_home = 0x77, scan_alt_home = 0x97,
  scan_end = 0x4F, scan_ctrl_end = 0x75, scan_alt_end = 0x9F,
  scan_pgup = 0x49, scan_ctrl_pgup = 0x84, scan_alt_pgup = 0x99,
  scan_pgdn = 0x51, scan_ctrl_pgdn = 0x76, scan_alt_pgdn = 0xA1,
  scan_ins = 0x52, scan_ctrl_ins = 0x92, scan_alt_ins = 0xA2,
  scan_del = 0x53, scan_ctrl_del = 0x93, scan_alt_del = 0xA3,
};

// ---- BIOS key words
constexpr uint16_t bios_word(uint8_t scan, uint8_t character = 0) {
  return static_cast<uint16_t>(scan << 8 | character);
}
constexpr uint8_t word_scan(uint16_t word) { return static_cast<uint8_t>(word >> 8); }
constexpr uint8_t word_char(uint16_t word) { return static_cast<uint8_t>(word & 0xFF); }

// The break keys, as the BIOS leaves them in its buffer.
constexpr uint16_t kCtrlBreak = 0x0000;
constexpr uint16_t kCtrlC = bios_word(scan_of_char('c'), char_ctrl_c);

// ---- signed codes
constexpr int signed_code(uint8_t scan) { return -scan; }

// ---- stream bytes
constexpr uint8_t kExtendedPrefix = 0;
constexpr std::array<uint8_t, 2> stream_bytes(uint8_t scan) { return {kExtendedPrefix, scan}; }

}  // namespace plat::key_codes
