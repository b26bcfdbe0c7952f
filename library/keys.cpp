#include "library/keys.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "library/dos.h"
#include "library/macros.h"
#include "library/messages.h"
#include "library/numbers.h"
#include "library/output.h"
#include "library/runlink.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/chooser.h"
#include "library/options.h"
#include "library/progress.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/platform.h"

namespace qor {

int16_t interrupt_mode = 1;
int16_t last_key_code;
macro_state_record macro_state;
hot_key_context_record hot_key_context;
pointer_reference_record pointer_reference;

// The dialogs behind F1 and F9; tests may put others in, the reset puts
// these back.
namespace {
int (*const kFileList)() = file_list_browser;
void (*const kOptionsPanel)() = options_panel;
}  // namespace

int (*file_list_hook)() = kFileList;
void (*options_panel_hook)() = kOptionsPanel;
int (*variable_picker_hook)() = nullptr;

namespace {

constexpr char kInterruptProgram[] = " INTERRUPT the program and return to QOR main menu? (Y/N)";
constexpr char kInterruptMacro[] = " INTERRUPT macro? (Y/N)";
constexpr char kRecordingText[] = " RECORDING MACRO; {}-comments; <Ctrl+Home>-finish  ";
constexpr char kFinishedText[] = " Press <Alt> and F1..F10 to save macro   <Ctrl+End> to review macros or <esc>  ";
constexpr char kPlayingText[] = " Executing macro AltF";
constexpr char kCommentTitle[] = " Comments reading:  ";
// The recording line and the comment title are shown one character short
// (their last blank); the finished box takes two lines of 40, the last
// padded with a blank.
static_assert(sizeof kRecordingText - 1 >= 50);
static_assert(sizeof kFinishedText - 1 == 79);
static_assert(sizeof kPlayingText - 1 == 21);
static_assert(sizeof kCommentTitle - 1 >= 19);

// The comment window shows the last characters of the comment from this
// column, up to the frame.
constexpr int kCommentColumn = 21;
constexpr int kCommentShown = 59;

// The double-click delay is a count of driver polls; this many of them
// make a millisecond (5,000, the default, is a quarter of a second).
constexpr int kPollsPerMs = 20;

// The keys a finished mouse gesture gives, by the buttons pressed (+8 for a
// double click).
struct mouse_key {
  int pressed;
  uint16_t word;
};
// Space, Enter and Esc come as their characters with no scan code.
constexpr mouse_key kMouseKeys[] = {
    {1, char_space},            // left
    {2, char_enter},            // right
    {9, bios_word(scan_pgdn)},  // left twice
    {10, bios_word(scan_pgup)}, // right twice
};
constexpr uint16_t kBothButtonsKey = char_esc;

bool is_break(int word) { return word == kCtrlBreak || word == kCtrlC; }

// ---- the status window, opened for one read and closed after it
enum class status_form { none, comment, recording, finished, playing };

status_form wanted_status() {
  if (macro_state.in_comment) return status_form::comment;
  if (macro_state.recording) return status_form::recording;
  if (macro_state.recording_finished) return status_form::finished;
  if (macro_state.playing) return status_form::playing;
  return status_form::none;
}

// The status window is only a sign: when the window stack has no room for
// it the read goes on without it, rather than report a failure whose key
// wait would take the next key (or macro byte) itself.
bool status_window_fits(int width, int height) {
  int32_t free_bytes = 0;
  window_free_space(free_bytes);
  return window_stack.depth <= kMaxWindows && window_stack.save_area_start != nullptr &&
         free_bytes - width * height * 2 >= 0;
}

bool open_status_window() {
  static constexpr struct {
    status_form form;
    int width, height;
  } kSizes[] = {{status_form::comment, 80, 3},
                {status_form::recording, 50, 1},
                {status_form::finished, 42, 4},
                {status_form::playing, 28, 3}};
  status_form form = wanted_status();
  for (const auto& size : kSizes)
    if (size.form == form && !status_window_fits(size.width, size.height)) return false;
  switch (form) {
    case status_form::none:
      return false;
    case status_form::comment: {
      if (open_clear_framed_window(1, 1, 80, 3, 1)) return false;
      put_text_at(2, 2, 19, kCommentTitle);
      const char* text = nullptr;
      int length = macro_comment_shown(text);
      int shown = length > kCommentShown ? kCommentShown : length;
      colour_active_text();
      put_text_at(2, kCommentColumn, shown, text + (length - shown));
      colour_normal();
      set_cursor(kCommentColumn + shown, 2);
      break;
    }
    case status_form::recording:
      if (open_window(1, 2, 50, 1)) return false;
      colour_reversed();
      put_text_at(1, 2, 50, kRecordingText);
      colour_normal();
      break;
    case status_form::finished: {
      if (open_framed_window(1, 1, 42, 4, 1)) return false;
      char text[81];
      std::memset(text, ' ', 80);
      std::memcpy(text, kFinishedText, sizeof kFinishedText - 1);
      show_two_line_text(80, text);
      colour_normal();
      break;
    }
    case status_form::playing: {
      if (open_clear_framed_window(1, 1, 28, 3, 1)) return false;
      char text[24];
      std::memcpy(text, kPlayingText, 21);
      text[21] = macro_state.macro_number[0];
      text[22] = macro_state.macro_number[1];
      text[23] = ' ';
      colour_reversed();
      put_text_at(2, 2, 24, text);
      colour_normal();
      break;
    }
  }
  macro_state.status_shown = 1;
  return true;
}

void close_status_window(bool& opened) {
  if (!opened) return;
  close_window();
  opened = false;
  macro_state.status_shown = 0;
}

// The error point of each build: a module reports the failure of a QPL run
// back to qor_com; qor_com has its (empty) hook; qor_adv has none.
void error_point() {
  if (module_side())
    report_module_error();
  else if (!variant.advisor)
    error_hook();
}

// ---- hot keys
enum class hot_result {
  not_hot,    // hand the key out as it is
  read_on,    // taken: read the next key in the same call
  consumed,   // taken: hand out 0xFF
  field_end,  // a pick ended the field: hand out 0 and then 0
  as_key,     // F1 without a list: hand out 0 and then its scan code
};

hot_result take_hot_key(uint8_t scan) {
  hot_key_context_record& h = hot_key_context;
  if (scan == scan_ctrl_end && !macro_state.recording) {
    if (h.fkey_table[1] != 0)
      show_macro_list();
    else
      report_macro_list_not_available();
    return hot_result::read_on;
  }
  if (scan == scan_f1 && h.file_field_end != nullptr) {
    switch (file_list_hook()) {
      case 0:
        return hot_result::as_key;
      case 1:
        return hot_result::field_end;
      case 3:
        close_window();
        return hot_result::consumed;
      default:
        return hot_result::consumed;
    }
  }
  if (scan == scan_f10 && h.file_field_end == nullptr && h.variable_field_end != nullptr)
    return variable_picker_hook && variable_picker_hook() > 0 ? hot_result::field_end : hot_result::consumed;
  if (scan == scan_f9 && h.file_field_end == nullptr && h.variable_field_end == nullptr && h.fkey_table[8] != 0) {
    options_panel_hook();
    return hot_result::read_on;
  }
  if (scan == scan_ctrl_home) {
    macro_toggle_recording();
    return hot_result::read_on;
  }
  if (scan >= scan_alt_f1 && scan <= scan_alt_f10 && !macro_state.recording) {
    macro_start_playback(scan - scan_alt_f1 + 1);
    return hot_result::read_on;
  }
  return hot_result::not_hot;
}

// ---- mouse
int read_buttons(int16_t& x, int16_t& y) {
  int16_t buttons = 0;
  read_mouse_state(buttons, x, y);
  return buttons & 3;
}

// Waits until the buttons differ from `from`; 0 when no change can come.
int wait_buttons_not(int from, int16_t& x, int16_t& y) {
  for (;;) {
    int b = read_buttons(x, y);
    if (b != from) return b;
    if (!plat::mouse_wait(-1)) return 0;
  }
}

// Waits until every button is up (or no change can come).
void wait_all_up(int16_t& x, int16_t& y) {
  while (read_buttons(x, y) != 0)
    if (!plat::mouse_wait(-1)) return;
}

// Waits up to the double-click delay for a button to come down; 0 when none
// did.
int wait_press_within_delay(int16_t& x, int16_t& y) {
  using clock = std::chrono::steady_clock;
  int delay_ms = pointer_settings.click_delay / kPollsPerMs;
  auto deadline = clock::now() + std::chrono::milliseconds(delay_ms);
  for (;;) {
    int b = read_buttons(x, y);
    if (b != 0) return b;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
    if (left <= 0) return 0;
    if (!plat::mouse_wait(static_cast<int>(left))) return 0;
  }
}

int clamp_speed(int speed) { return speed < 1 ? 1 : speed > 9 ? 9 : speed; }

uint16_t movement_key(int16_t x, int16_t y) {
  int sx = clamp_speed(pointer_settings.speed_x), sy = clamp_speed(pointer_settings.speed_y);
  int dx = (pointer_reference.x - x) / (sx * sx * 3);
  int dy = (pointer_reference.y - y) / (sy * sy);
  if (std::abs(dx) + std::abs(dy) == 0) return 0;
  uint8_t scan;
  if (dx > 0 && dx > std::abs(dy))
    scan = scan_left;
  else if (dx <= 0 && -dx > std::abs(dy))
    scan = scan_right;
  else
    scan = dy > 0 ? scan_up : scan_down;
  reset_mouse_soft();
  int16_t buttons = 0;
  read_mouse_state(buttons, pointer_reference.x, pointer_reference.y);
  return bios_word(scan);
}

uint16_t button_key(int pressed, int16_t& x, int16_t& y) {
  int state = wait_buttons_not(pressed, x, y);
  for (;;) {
    if (state == 0) {
      state = wait_press_within_delay(x, y);
      if (state == 0) break;
    }
    if (state == 3) {
      pressed = 3;
      wait_all_up(x, y);
      state = 0;
      continue;
    }
    if (state == pressed) {
      pressed += 8;
      wait_all_up(x, y);
      break;
    }
    pressed = state;
    state = wait_buttons_not(pressed, x, y);
  }
  pointer_reference.x = x;
  pointer_reference.y = y;
  for (const mouse_key& k : kMouseKeys)
    if (k.pressed == pressed) return k.word;
  return kBothButtonsKey;
}

}  // namespace

// ---------------------------------------------------------------- the reader

void key_reader(uint8_t& byte) {
  for (;;) {
    if (error_pending == 1) {
      error_pending = 0;
      error_point();
    }
    output_stopped = 0;
    // A playing macro owns unit 9: a recording cannot go on beside it.
    if (macro_state.playing) {
      macro_state.recording = 0;
      macro_state.recording_finished = 0;
      macro_state.in_comment = 0;
    }

    uint8_t out = 0;
    bool character = true;
    if (!macro_state.ready) {
      // The scan code of the extended key whose 0 went out last time.
      macro_state.ready = 1;
      out = macro_state.raw_scan;
      character = false;
    } else {
      bool opened = open_status_window();
      bool have = false;
      if (macro_state.playing) {
        if (interrupt_mode == 1 || shared_state.macro_key_check != 0) {
          int w = key_peek();
          if (w >= 0 && is_break(w)) {
            key_read();
            close_status_window(opened);
            if (reader_question(kInterruptMacro, 23)) macro_stop_playback(true);
            continue;
          }
        }
        if (macro_next_byte(out) == 0) {
          have = true;
          close_status_window(opened);
        } else {
          close_status_window(opened);
          continue;  // the playback stopped: on with the keyboard
        }
      }
      if (!have) {
        shared_state.scroll_lock_on = bit_test(key_shifts(), 4) ? 1 : 0;
        uint16_t word = 0;
        if (read_raw_key(word)) {
          // A stop: nothing is handed out, and nothing stale either.
          close_status_window(opened);
          last_dos_error = 0;
          byte = kConsumedKey;
          return;
        }
        close_status_window(opened);
        macro_state.raw_char = word_char(word);
        macro_state.raw_scan = word_scan(word);
        bool extended = macro_state.raw_char == 0;
        if (macro_state.in_comment) {
          macro_comment_key(word);
          continue;
        }
        if (macro_state.recording_finished && !(extended && macro_state.raw_scan == scan_ctrl_end)) {
          macro_finished_key(word);
          continue;
        }
        hot_result hot = extended ? take_hot_key(macro_state.raw_scan) : hot_result::not_hot;
        switch (hot) {
          case hot_result::read_on:
            continue;
          case hot_result::consumed:
            last_dos_error = 0;
            byte = kConsumedKey;
            return;
          case hot_result::field_end:
            macro_state.raw_scan = 0;
            macro_state.ready = 0;
            out = 0;
            break;
          case hot_result::as_key:
          case hot_result::not_hot:
            out = macro_state.raw_char;
            if (extended) macro_state.ready = 0;
            break;
        }
      }
    }
    if (macro_state.recording && macro_record_byte(out, character)) continue;  // a comment began
    last_dos_error = 0;
    byte = out;
    return;
  }
}

key_press read_key_press() {
  for (;;) {
    int16_t key = 0;
    int kind = get_key_code(key);
    if (kind == 0 && key == kConsumedKey) continue;
    if (kind == 2) return {false, char_esc};
    return {kind == 1, static_cast<uint8_t>(key)};
  }
}

int get_key_code(int16_t& key) {
  uint8_t b = static_cast<uint8_t>(key);
  key_reader(b);
  if (b == kExtendedPrefix) {
    key_reader(b);
    key = b;
    return 1;
  }
  key = b;
  return b == char_esc ? 2 : 0;
}

void wait_key() {
  uint8_t b = 0;
  key_reader(b);
  last_key_code = b;
  if (b == kExtendedPrefix) key_reader(b);
}

int read_raw_key(uint16_t& word) {
  for (;;) {
    pointer_settings.key_from_mouse = 0;
    int w = key_peek();
    if (w < 0) {
      if (pointer_settings.pointer_present) {
        uint16_t m = key_from_mouse();
        if (m != 0) {
          pointer_settings.key_from_mouse = 1;
          word = m;
          return 0;
        }
        // One wait without a time limit: it ends with a key, a mouse
        // report or a signal, so an idle program never wakes up.
        plat::key_wait(-1);
        continue;
      }
      w = key_read();  // nothing to watch but the keyboard: block there
      if (is_break(w) && interrupt_mode == 0) return 1;
    } else if (is_break(w) && interrupt_mode == 0) {
      key_read();
      return 1;
    } else {
      w = key_read();
    }
    if (is_break(w)) {
      ask_interrupt();
      continue;
    }
    word = static_cast<uint16_t>(w);
    return 0;
  }
}

int check_interrupt() {
  int w = plat::key_peek();  // once per step of long loops: no forwarder
  if (w < 0 || !is_break(w)) return 0;
  key_read();
  sound_tones();
  if (macro_state.playing && !variant.advisor) {
    if (!reader_question(kInterruptMacro, 23)) return 0;
    macro_stop_playback(false);
    macro_state.status_shown = 0;
    return 1;
  }
  if (module_side()) {
    if (!ask_message_as_question(5)) return 0;
    progress_finish();  // an open progress bar goes with the stopped action
    interrupt_mode = 1;
    return 1;
  }
  return ask_yes_no_ref(10) ? 1 : 0;
}

void ask_interrupt() {
  sound_tones();
  if (reader_question(kInterruptProgram, static_cast<int>(sizeof kInterruptProgram - 1))) terminate_program(0);
}

void flush_input() {
  if (pointer_settings.pointer_present) {
    reset_mouse_soft();
    int16_t buttons = 0;
    read_mouse_state(buttons, pointer_reference.x, pointer_reference.y);
  }
  while (key_peek() >= 0) key_read();
}

// ---------------------------------------------------------------- mouse

uint16_t key_from_mouse() {
  int16_t x = 0, y = 0;
  int buttons = read_buttons(x, y);
  if (buttons == 0) return movement_key(x, y);
  return button_key(buttons, x, y);
}

int init_mouse() {
  plat::mouse_reset();
  if (!plat::mouse_present()) return -1;
  // The terminal reports the mouse only while asked to.
  plat::mouse_enable(true);
  return 0;
}

void reset_mouse_soft() { plat::mouse_reset(); }

void read_mouse_state(int16_t& buttons, int16_t& x, int16_t& y) {
  int b = 0, px = 0, py = 0;
  plat::mouse_state(b, px, py);
  buttons = static_cast<int16_t>(b);
  x = static_cast<int16_t>(px);
  y = static_cast<int16_t>(py);
}

void set_mouse_text_cursor() {}

// ---------------------------------------------------------------- helpers

void key_to_lower(uint8_t character, uint8_t& out) {
  out = character >= 'A' && character <= 'Z' ? static_cast<uint8_t>(character + 32) : character;
}

void key_to_upper(uint8_t character, uint8_t& out) {
  out = character >= 'a' && character <= 'z' ? static_cast<uint8_t>(character - 32) : character;
}

// ---------------------------------------------------------------- dialogs



void reader_notice(const char* text, int length) {
  if (module_side())
    show_line_message(text, length, false);
  else
    message_box(text, length, 1);
}

int reader_question(const char* text, int length) {
  if (module_side()) return ask_on_line(length, text, false);
  return message_box(text, length, 5);
}

void report_macro_list_not_available() {
  if (module_side())
    show_numbered_message(9, false);
  else
    post_library_event(event_not_available, true);
}

void reset_key_reader() {
  macro_state = {};
  hot_key_context = {};
  pointer_reference = {};
  last_key_code = 0;
  interrupt_mode = 1;
  file_list_hook = kFileList;
  options_panel_hook = kOptionsPanel;
}

}  // namespace qor
