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
#include "qpl/progress_api.h"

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

#if !__has_include("library/menus.h")
// A menu engine for stand-alone menus (mode 0) in one row or one column:
// exact hot keys, wrapping arrows, Home and End, and the drawing.
namespace {

struct menu_layout {
  int first_row, row_step, items, columns;
  const uint8_t* starts;
  const uint8_t* counts;
  const uint8_t* lengths;
  const char* texts;
};

menu_layout layout_of(menu_descriptor d) {
  menu_layout m{};
  m.first_row = d[0];
  m.row_step = d[1];
  m.items = d[2];
  m.columns = d[3];
  m.starts = d.data() + 4;
  m.counts = m.starts + m.columns;
  m.lengths = m.counts + m.columns;
  m.texts = reinterpret_cast<const char*>(m.lengths + m.items);
  return m;
}

void draw_items(const menu_layout& m, int current) {
  const char* text = m.texts;
  int item = 1;
  for (int c = 0; c < m.columns; ++c) {
    for (int j = 0; j < m.counts[c]; ++j, ++item) {
      int length = m.lengths[item - 1];
      int row = m.first_row + j * m.row_step;
      if (length > 0) {
        set_write_pos(row, m.starts[c] - 1);
        if (item == current) {
          colour_reversed();
          write_char(' ');
          write_chars(length, text);
          write_char(' ');
          colour_normal();
        } else {
          colour_normal();
          write_char(' ');
          write_span(1, length, text);
          write_char(' ');
        }
      }
      text += length;
    }
  }
}

}  // namespace

void menu_select(int mode, bool draw_only, bool key_is_extended, int16_t& key, int16_t& row, int16_t& col,
                 int rows, int cols, int, menu_descriptor descriptor, menu_grid grid, selection_set&,
                 int16_t& current, int16_t& result) {
  result = 0;
  menu_layout m = layout_of(descriptor);
  if (mode != 0 || grid.empty()) {
    result = 3;
    return;
  }
  if (!draw_only) {
    int cells = rows * cols;
    int at = (col - 1) * rows + (row - 1);
    int found = -1;
    if (key_is_extended) {
      constexpr int16_t kUp = 0x48, kDown = 0x50, kHome = 0x47, kEnd = 0x4F, kLeft = 0x4B, kRight = 0x4D;
      bool vertical = cols == 1;
      if (key == kHome) found = 0;
      else if (key == kEnd) found = cells - 1;
      else if (key == (vertical ? kUp : kLeft)) found = (at + cells - 1) % cells;
      else if (key == (vertical ? kDown : kRight)) found = (at + 1) % cells;
    } else {
      const char* text = m.texts;
      for (int i = 0; i < m.items && found < 0; ++i) {
        if (m.lengths[i] > 0 && text[0] == key)
          for (int c = 0; c < cells; ++c)
            if (grid[c] == i + 1) found = c;
        text += m.lengths[i];
      }
    }
    if (found < 0) {
      result = 3;
      return;
    }
    row = static_cast<int16_t>(found % rows + 1);
    col = static_cast<int16_t>(found / rows + 1);
    current = grid[found];
  }
  draw_items(m, current);
}
#endif

#if !__has_include("library/progress.h")
void progress_open(int32_t, int16_t) {}
void progress_step(int32_t) {}
void progress_close() {}
#endif

}  // namespace qor
