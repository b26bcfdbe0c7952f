// The terminal backend: our own row-diffing writer on the alternate screen
// and a reader of the terminal's input bytes.  Only platform/ uses it.
#pragma once

#include <cstdint>
#include <string>

namespace plat::term {

// Raw mode and the alternate screen; false when standard input and output
// are not a terminal.
bool open();
// Hands the terminal back: main screen, cursor shown, cooked mode.  Safe to
// call more than once.
void close();
// Around a child program.  suspend: cooked mode and the cursor shown; with
// keep_screen the alternate screen stays as it is, the default pen set and
// the cursor at (row, column), 0-based; without it the terminal is handed
// back as by close().  False when the terminal is not open.  resume: raw
// mode again; after keep_screen the frame is kept as last sent (the child's
// output stays until the cells change or invalidate() is called) but the pen
// and cursor are unknown; otherwise as open(), with a full repaint next.
bool suspend(bool keep_screen, int row, int column);
void resume(bool keep_screen);
// The terminal's size in rows and columns.
void size(int& rows, int& columns);
// The terminal's rows as last seen, without asking the terminal unless a
// resize came since; 0 while the terminal is not open.
int rows();
// Draws what changed since the last frame.
void present(const uint8_t* cells, int rows, int cursor_row, int cursor_col,
             int cursor_start, int cursor_end, bool mono, uint8_t normal);
// Forgets the last frame, so the next present() repaints everything.
void invalidate();
// Waits up to timeout_ms (negative: for ever) for a key; the key word, or -1.
int read_key(int timeout_ms);
// True when input already read from the terminal waits to be taken (whole
// keys or bytes of an unfinished sequence), so read_key(0) has something
// without asking the terminal.
bool input_held();
void bell();

// The mouse: whether the terminal reports it, reporting on or off (only
// while a program asks for the mouse), and its state after the reports that
// came so far (read without waiting).
bool mouse_capable();
void mouse_enable(bool on);
// Each look at the state takes the reports that came since the last one,
// up to and including the first that changes the buttons: a press and its
// release that came together are seen one after the other.
void mouse_state(int& buttons, int& x, int& y);
// True when reports came that no look at the state has taken yet.
bool mouse_pending();

// Whether input from the terminal is refused: while the request to enlarge
// the terminal covers the screen, or the terminal (cols x rows) has become
// smaller than the display's need_rows and the request is about to come.
// A refused key rings the bell and is dropped, a refused mouse report is
// dropped: nothing acts while its effect cannot be seen.  The break signals
// are not terminal input and still reach the key FIFO.
bool input_refused(bool request_shown, int cols, int rows, int need_rows);

// The bytes that hand the terminal back, written by the signal handlers
// (async-signal-safe: a prepared buffer and tcsetattr only).
void restore_from_signal();
// A stop (SIGTSTP, SIGTTIN, SIGTTOU) hands the terminal back as close()
// does but keeps our state; the continue (SIGCONT) takes it again and asks
// for a full repaint at the next present.  Async-signal-safe; both leave a
// terminal that a child program has alone, and the stop and the restore
// leave it alone while the program is not in the foreground.
// The terminal's suspend key (Ctrl-Z) read in raw mode sends the stop.
void stop_from_signal();
void continue_from_signal();

}  // namespace plat::term
