// Keyboard macros: recording the bytes the key reader hands out into
// "qorterm.mac" (with comments in braces), saving them as "qorAlt01.mac" ..
// "qorAlt10.mac" for Alt-F1..Alt-F10, playing a saved macro back in place of
// the keyboard, and the list of saved macros.  The file is open on unit 9
// while a macro records or plays; the unit's position is where the next
// byte is written or read.
#pragma once

#include <cstdint>

namespace qor {

// A comment holds at most this many characters; the next key ends it.
constexpr int kMaxCommentLength = 80;

// Writes one byte at unit 9's position without moving it: 0 written, 1
// failed (the unit closed, or the write refused).
int macro_put(uint8_t byte);
// Reads one byte at the unit's position and moves past it: 0 read, 1 failed
// or the end of the file.
int macro_get(int unit, uint8_t& byte);

// The list of saved macros, over the whole screen.
void show_macro_list();

// The macro file names: "qorterm.mac" and "qorAlt" nn ".mac" / ".~ac", in
// the package directory for qor_adv.  false when the name does not fit the
// 40 characters of a unit name (out is then empty).
bool macro_file_name(char* out, int out_size, const char* file);
bool saved_macro_name(char* out, int out_size, int n, const char* extension);

// ---- the key reader's entry points
// Ctrl-Home: starts a recording, or finishes the one going on.
void macro_toggle_recording();
// Alt-F1..Alt-F10 while idle: starts playing macro n (1..10).
void macro_start_playback(int n);
// Starts playing the macro file of the 40-character name (blank-padded) on
// unit 9 from its first byte; any recording ends.  False when it cannot be
// opened (nothing changes then).
bool macro_play_file(const char* name40);
// The next byte of the playing macro: 0 a byte; 1 the playback stopped (the
// reader goes on with the keyboard).
int macro_next_byte(uint8_t& byte);
// Ends the playback: pending keys dropped (unless flush is false), unit 9
// closed.
void macro_stop_playback(bool flush);
// Records one byte handed out.  character is false for the scan code of an
// extended key.  true when the byte opened a comment: it is not handed out.
bool macro_record_byte(uint8_t byte, bool character);
// A key typed inside a comment; every key is taken.
void macro_comment_key(uint16_t word);
// A key while a finished recording waits for its save.
void macro_finished_key(uint16_t word);
// The comment as typed so far: its text in config_line, its length.
int macro_comment_shown(const char*& text);

}  // namespace qor
