/*
 * Holds the program text and the editor record, and resets both to their starting values.
 */
#include "qpl/editor_text.h"

#include <cstring>

namespace qor {

editor_line program_text[kEditorLineLimit];
editor_state editor;

int16_t text_line_count() { return editor.line_count; }

void reset_editor_text() {
  std::memset(program_text, 0, sizeof program_text);
  editor = editor_state{};
}

}  // namespace qor
