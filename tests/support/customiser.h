// Shared helpers of qor_cus's tests: whole runs of the customiser from a key
// script, the screens it showed, and the fields of the "conf_qor" it left.
#pragma once

#include <string>
#include <vector>

#include "customise/cus_start.h"
#include "customise/settings.h"
#include "platform/platform.h"
#include "support/fixture.h"
#include "support/keys.h"

namespace qor_test {

// One record of a conf_qor: the text padded to 79 columns, then CR LF.
inline std::string conf_record(std::string text) {
  text.resize(79, ' ');
  return text + "\r\n";
}

// Numbers right-aligned in fields of the given width, back to back.
inline std::string numbers(int width, std::initializer_list<int> values) {
  std::string s;
  for (int v : values) {
    std::string n = std::to_string(v);
    s += std::string(n.size() < static_cast<size_t>(width) ? width - n.size() : 0, ' ') + n;
  }
  return s;
}

// The file every program writes when it started without one.
inline std::string default_conf(int exit_value) {
  return conf_record("") + conf_record("") + conf_record("") +
         conf_record(std::string(57, ' ') + " 8 1 3 4 5 71624 2") +
         conf_record(numbers(5, {1, 1, 1, 2, 0, 1, 0, 0, 0, 0, 555, 6425, exit_value, 0})) +
         conf_record(std::string(10, ' ') + numbers(4, {112, 121, 116, 127, 23, 7, 7}) +
                     numbers(5, {79, 1, 1, 3085, 2, 60}) + " 0 0 0");
}

class customiser_test : public library_test {
 protected:
  // Runs qor_cus on the keys: 211 when it ended, -3 when the keys ran out
  // while it waited for one.
  int run(const std::string& keys) {
    script_keys(keys);
    int status = -1;
    try {
      qor::customise_main();
    } catch (const process_ended& e) {
      status = e.code;
    } catch (const keys_ran_out&) {
      status = -3;
    }
    // The screen as the program last showed it: before the key that ended
    // it, or as it waited for one more.
    final_screen_.clear();
    if (status == -3 || screens_at_waits().empty()) {
      for (int r = 1; r <= 50; ++r) final_screen_.push_back(screen_row(r));
    } else {
      final_screen_ = screens_at_waits().back();
    }
    return status;
  }
  std::string last_row(int row) const {
    return row >= 1 && static_cast<size_t>(row) <= final_screen_.size() ? final_screen_[static_cast<size_t>(row - 1)]
                                                                        : std::string(80, '?');
  }
  std::vector<std::string> final_screen_;

  // Columns from .. from + width - 1 (1-based) of a record of conf_qor.
  static std::string text_of(int record, int from, int width) {
    std::string file = read_file("conf_qor");
    size_t at = static_cast<size_t>(record - 1) * 81 + static_cast<size_t>(from - 1);
    return at + static_cast<size_t>(width) <= file.size() ? file.substr(at, static_cast<size_t>(width)) : "";
  }
  static int number_of(int record, int from, int width) {
    std::string t = text_of(record, from, width);
    return t.find_first_not_of(' ') == std::string::npos ? -99999 : std::stoi(t);
  }
  // Fields by name.
  static int word5(int i) { return number_of(5, 1 + 5 * i, 5); }          // record 5, word 0..13
  static int slot(int k) { return number_of(6, 11 + 4 * (k - 1), 4); }     // colour slots 1..7
  static int output_word(int i) { return number_of(6, 39 + 5 * i, 5); }    // page_width .. page_length
  static int printer_port() { return number_of(6, 69, 2); }
};

// Key bytes.
inline std::string esc() { return "\x1b"; }
inline std::string enter() { return "\r"; }

}  // namespace qor_test
