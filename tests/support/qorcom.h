// Shared helpers of qor_com's tests: a fresh program state, texts put into
// the editor's store, whole runs of qor_com from a key script, and the
// screens it showed.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "library/state.h"
#include "library/windows.h"
#include "qpl/com_menus.h"
#include "qpl/com_start.h"
#include "qpl/editor.h"
#include "qpl/editor_blocks.h"
#include "qpl/editor_help.h"
#include "qpl/file_services.h"
#include "qpl/program_files.h"
#include "support/fixture.h"

namespace qor_test {

class com_test : public library_test {
 protected:
  void SetUp() override {
    library_test::SetUp();
    qor::reset_editor_text();
    qor::reset_program_files();
    qor::reset_file_services();
    qor::reset_com_menus();
    screen_as_started();
    qor::program_state.screen_rows = 25;
    qor::init_program_files();
  }
};

// Puts lines into the text store as a loaded, saved text.
inline void set_text(const std::vector<std::string>& lines) {
  std::memset(qor::program_text, 0, sizeof qor::program_text);
  for (size_t i = 0; i < lines.size(); ++i) {
    qor::program_text[i].length = static_cast<uint8_t>(lines[i].size());
    std::memcpy(qor::program_text[i].chars, lines[i].data(), lines[i].size());
  }
  qor::editor_set_name(qor::program_state.program_name, static_cast<int16_t>(lines.size()));
  qor::set_text_flags(qor::editor_text_present | qor::editor_text_saved);
}

// The text store's lines in use.
inline std::vector<std::string> text_lines() {
  std::vector<std::string> lines;
  for (int i = 0; i < qor::text_line_count(); ++i)
    lines.emplace_back(qor::program_text[i].chars, qor::program_text[i].length);
  return lines;
}

inline std::string program_name() { return qor::program_state.program_name; }

// Runs qor_com from its start with the key script: 211 when it ended, -1
// when the keys ran out first.
inline int run_qor_com(const std::string& keys) {
  script_keys(keys);
  try {
    qor::qor_com_start();
    qor::main_menu_loop();
  } catch (const process_ended& e) {
    return e.code;
  } catch (const keys_ran_out&) {
    return -1;
  }
  return -2;
}

// True when some screen at a key wait held text on one row.
inline bool was_shown(const std::string& text) {
  for (const auto& screen : screens_at_waits())
    for (const auto& row : screen)
      if (row.find(text) != std::string::npos) return true;
  return false;
}

// How many key waits had text on screen.
inline int waits_showing(const std::string& text) {
  int n = 0;
  for (const auto& screen : screens_at_waits()) {
    bool seen = false;
    for (const auto& row : screen) seen = seen || row.find(text) != std::string::npos;
    n += seen;
  }
  return n;
}

}  // namespace qor_test
