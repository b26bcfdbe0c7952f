// Stand-ins that let qor_com link and run while the editor, the menu engine
// and the progress box are built elsewhere.  Each part drops out by itself
// as soon as its real header is in the tree (the real routines then take
// over); none of them is meant to last.
#include <cstring>

#include "library/keys.h"
#include "library/messages.h"
#include "library/screen.h"
#include "library/windows.h"
#include "qpl/editor_api.h"
#include "qpl/menu_api.h"
#include "library/progress.h"

namespace qor {

#if !__has_include("qpl/editor.h")
// The editor's record keeping only: the flags, the name and the line count.
// The key loop takes keys until Esc and edits nothing.
namespace {
uint8_t g_flags = 0;
const char* g_name = nullptr;
}  // namespace

const char* const editor_help_text[kEditorHelpLines] = {};

void editor_setup(editor_line* text_store, int16_t line_limit, const char* const*, int16_t, review_callback) {
  editor.text_store = text_store;
  editor.line_limit = line_limit;
  editor.line_count = 0;
  g_flags = 0;
}

void editor_new_text() {
  editor.line_count = 1;
  std::memset(&editor.text_store[0], 0, sizeof(editor_line));
  g_flags = kTextPresent | kTextSaved;
  edit_text();
}

void editor_set_name(const char* name, int16_t line_count) {
  g_name = name;
  editor.line_count = line_count;
}

bool text_present() { return (g_flags & kTextPresent) != 0; }
bool text_saved() { return (g_flags & kTextSaved) != 0; }
void editor_goto(int16_t, int16_t) {}

void edit_text() {
  for (;;) {
    uint8_t b = 1;
    key_reader(b);
    if (b == 27) return;
    if (b == 0) key_reader(b);
  }
}

void enter_editor() { edit_text(); }
void redraw_editor() {}
void clear_block() {}
void print_text() { show_message(26); }
void set_text_flags(uint8_t bits) { g_flags = static_cast<uint8_t>(g_flags | bits); }
void clear_text_flags(uint8_t bits) { g_flags = static_cast<uint8_t>(g_flags & ~bits); }
#endif



}  // namespace qor
