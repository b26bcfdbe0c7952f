// The program editor as qor_com's menus and program files call it: the
// set-up, the text's flags, the cursor, the key loop and the redraw behind
// the menus.  The text store itself is qpl/editor_text.h.
#pragma once

#include <cstdint>

#include "qpl/editor_text.h"

namespace qor {

// Bits of the editor record's flags.
constexpr uint8_t kTextPresent = 1;
constexpr uint8_t kTextSaved = 2;

// F10 and Alt+V in the editor.
using review_callback = void (*)();

// The split-screen help: its lines and their number.
constexpr int16_t kEditorHelpLines = 81;
extern const char* const editor_help_text[kEditorHelpLines];

void editor_setup(editor_line* text_store, int16_t line_limit, const char* const* help_table, int16_t help_count,
                  review_callback review);
// An empty text of one line, saved, and straight into the editor.
void editor_new_text();
// The name on the status line and the line count.
void editor_set_name(const char* name, int16_t line_count);
bool text_present();
bool text_saved();
void editor_goto(int16_t line, int16_t column);
// The key loop; returns when Esc is read.
void edit_text();
void enter_editor();
// Paints the editor behind qor_com's menus.
void redraw_editor();
// Drops the block marks.
void clear_block();
// Prints the program text to the selected output.
void print_text();

// The record's flag bits, set and cleared by the program files (loading and
// writing set the saved bit; a reload of a text that had changes clears it).
void set_text_flags(uint8_t bits);
void clear_text_flags(uint8_t bits);

}  // namespace qor
