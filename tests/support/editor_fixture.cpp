#include "support/editor_fixture.h"

#include <cstring>

#include "library/keys.h"

namespace editor_test {

std::string EditorFixture::name_ = "/data/qpl/SURVEY.QPL";

// Static, because the callback given to editor_setup is a plain function with no fixture object to
// write to.
std::vector<snapshot>& EditorFixture::snapshots() {
  static std::vector<snapshot> taken;
  return taken;
}

namespace {
void take_snapshot() {
  EditorFixture::snapshots().push_back(
      {EditorFixture::block_text(), qor::editor.current_line, qor::editor.current_column,
       qor::hot_key_context.fkey_table[8]});
}
}  // namespace

void EditorFixture::SetUp() {
  library_test::SetUp();
  qor_test::screen_as_started();
  qor::shared_state.output_destination = 1;
  qor::tone_factor = 1.0f;
  qor::reset_editor_text();
  qor::editor_setup(qor::program_text, qor::kEditorLineLimit, qor::editor_help_text, qor::kHelpLineCount,
                    take_snapshot);
  qor::editor_set_name(name_.c_str(), 0);
  snapshots().clear();
}

void EditorFixture::set_text(const std::vector<std::string>& lines) {
  // Only s.size() bytes are copied per line below, so without this the tail of an earlier, longer
  // text would stay in the store.
  std::memset(qor::program_text, 0, sizeof qor::program_text);
  int n = 0;
  for (const std::string& s : lines) {
    qor::editor_line& r = qor::program_text[n++];
    // The length is held in one byte: a line must be at most 255 characters and also fit chars.
    r.length = static_cast<uint8_t>(s.size());
    std::memcpy(r.chars, s.data(), s.size());
  }
  qor::editor_set_name(name_.c_str(), static_cast<int16_t>(n));
  // The case switch of search lasts across texts, as in the program.
  qor::editor.flags = static_cast<uint8_t>((qor::editor.flags & qor::editor_case_search) | qor::editor_text_present |
                                           qor::editor_text_saved);
  qor::editor_goto(1, 1);
}

std::vector<std::string> EditorFixture::text() const {
  std::vector<std::string> lines;
  for (int n = 1; n <= qor::editor.line_count; ++n) {
    const qor::editor_line& r = qor::line_record(n);
    lines.emplace_back(r.chars, r.length);
  }
  return lines;
}

// If the keys do not end the editor, the next wait for one throws keys_ran_out out of this call.
void EditorFixture::edit(const std::string& keys) {
  qor_test::script_keys(keys);
  qor::edit_text();
}

std::string EditorFixture::block_text() {
  if (!qor::block_marked()) return "";
  const qor::editor_state& e = qor::editor;
  std::string s;
  for (int n = e.block_begin_line; n <= e.block_end_line; ++n) {
    if (n < 1 || n > e.line_count) return "<marks outside the text>";
    const qor::editor_line& r = qor::line_record(n);
    int from = n == e.block_begin_line ? e.block_begin_column : 1;
    int to = n == e.block_end_line ? e.block_end_column : r.length;
    if (to > r.length) to = r.length;
    if (n > e.block_begin_line) s += "\n";
    // A blank line, or a start mark past the line's end, adds no characters, but the line break
    // above is kept.
    if (to >= from) s.append(r.chars + from - 1, static_cast<size_t>(to - from + 1));
  }
  return s;
}

}  // namespace editor_test
