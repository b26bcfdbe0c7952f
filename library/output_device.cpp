#include "library/output_device.h"

#include <cstring>
#include <string>

#include "library/dos.h"
#include "library/fields.h"
#include "library/keys.h"
#include "library/messages.h"
#include "library/module_table.h"
#include "library/output.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/text.h"
#include "library/windows.h"

namespace qor {

// Turns the chosen output destination into an open unit and decides what happens when that fails.
// Destination 3 opens the printer, and destination 2 runs a dialogue for file name and job header
// before creating the file; either path closes the other unit first. A refusal sets the
// destination to 1, which the writing code treats as output off. After a failed write,
// write_output_line comes back through ask_redirect_output, which may reopen a device so that the
// same line can be sent again.
void (*progress_finish_hook)() = nullptr;

namespace {

constexpr int kNameLength = 40;
// The printer device that unit 7 opens; record 7 of "conf_qor" carries it.
const char kPrinterName[] = "prn";
// The disk-file dialogue's title and the default extension of its names.
const char kOutputTitle[] = " Output file name ";
const char kOutputExtension[] = "LST";

bool ask_printer_ok() {
  static const char kText[] = " PRINTER is OK?";
  if (module_side()) return ask_on_line(static_cast<int>(sizeof kText - 1), kText, true) == 1;
  return message_box(kText, 0, 4) == 1;
}

// The 0x20 bit folds capitals to small letters, so "PRN" matches; "prn.txt" has length 7 and does
// not.
bool names_printer(const char* name) {
  int n = trimmed_length(name, kNameLength);
  if (n != 3) return false;
  for (int i = 0; i < 3; ++i)
    if ((name[i] | 0x20) != kPrinterName[i]) return false;
  return true;
}

// True when the name has an extension: a dot after its last separator.
bool has_extension(const char* name, int length) {
  for (int i = length - 1; i >= 0; --i) {
    if (name[i] == '.') return true;
    if (name[i] == '/' || name[i] == '\\') return false;
  }
  return false;
}

// The result is blank-padded to 40 bytes with no NUL. The two buffers must be separate, because
// the target is blanked before the source is copied.
void copy_name(char* to, const char* from) {
  int n = trimmed_length(from, kNameLength);
  std::memset(to, ' ', kNameLength);
  std::memcpy(to, from, static_cast<size_t>(n));
}

// True when the named file exists (it can be opened); it is closed again.
bool file_can_be_opened(const char* name40) {
  std::string name = name_to_asciiz(name40);
  if (name.empty()) return false;
  int16_t saved_error = last_dos_error;
  // Cleared so that the test below sees only this open's error; the earlier value is restored
  // afterwards, so the probe leaves no trace in it.
  last_dos_error = 0;
  int16_t h = file_open(name.c_str());
  bool opened = last_dos_error == 0 && h > 0;
  if (opened) file_close(h);
  last_dos_error = saved_error;
  return opened;
}

}  // namespace

void open_output_device() {
  shared_state_record& s = shared_state;
  select_line_chars();
  bool dialogue_cancelled = false;
  // The job header as it stood when the disk-file dialogue began; a
  // cancelled dialogue puts it back.
  char job_header_copy[sizeof s.job_header];
  if (s.output_destination == 3) {
    output_settings.output_unit = kPrinterUnit;
    if (unit_table.handle[kPrinterUnit] > 0) return;
    unit_close(kDiskOutputUnit);
    for (;;) {
      char name[kNameLength];
      copy_name(name, kPrinterName);
      unit_open(kPrinterUnit, name);
      if (unit_table.handle[kPrinterUnit] > 0) {
        std::memset(output_file_name, ' ', sizeof output_file_name);
        std::memcpy(output_file_name, name, kNameLength);
        output_settings.page_line = 1;
        return;
      }
      if (!ask_printer_ok()) break;
    }
  } else if (s.output_destination == 2) {
    output_settings.output_unit = kDiskOutputUnit;
    if (unit_table.handle[kDiskOutputUnit] > 0) return;
    unit_close(kPrinterUnit);
    if (field_is_blank(s.job_header, 79)) std::memcpy(s.job_header, s.header_text, 79);
    std::memcpy(job_header_copy, s.job_header, sizeof job_header_copy);
    for (;;) {
      if (ask_output_name_and_header(output_file_name, s.job_header, kOutputTitle, kOutputExtension)) {
        dialogue_cancelled = true;
        break;
      }
      unit_create(kDiskOutputUnit, output_file_name);
      if (unit_table.handle[kDiskOutputUnit] > 0) {
        output_settings.page_line = 1;
        return;
      }
      post_library_event(event_cannot_create);
    }
  } else {
    return;
  }
  s.output_destination = 1;
  if (dialogue_cancelled) std::memcpy(s.job_header, job_header_copy, sizeof job_header_copy);
}

int ask_output_name_and_header(char* name, char* job_header, const char* title, const char* extension) {
  char chosen[kNameLength + 1];
  for (;;) {
    std::memset(chosen, ' ', sizeof chosen);
    chosen[kNameLength] = '\0';
    int cancelled;
    if (program_code == code_qor_com) {
      int title_length = static_cast<int>(std::strlen(title));
      cancelled = output_file_prompt_hook(shared_state.data_file_name, chosen, title, title_length, extension);
    } else {
      char start[kNameLength];
      copy_name(start, name);
      if (names_printer(start)) std::memset(start, ' ', sizeof start);  // never offer the printer as a file
      cancelled = ask_output_file(title, start, extension, chosen);
    }
    if (cancelled) return 1;
    chosen[kNameLength] = '\0';

    char header[80];
    std::memcpy(header, job_header, sizeof header);
    int16_t row = static_cast<int16_t>(screen_rows() - (module_side() ? 4 : 2));
    if (enter_job_header(row, header, job_header, chosen)) continue;

    if (file_can_be_opened(chosen)) {
      int answer = 0;
      ask_yes_no_box(chosen, answer);
      if (!answer) continue;
    }
    copy_name(name, chosen);
    return 0;
  }
}

int ask_output_file(const char* title, const char* default_name, const char* extension, char* name) {
  char text[kNameLength + 1];
  std::memset(text, ' ', sizeof text);
  text[kNameLength] = '\0';
  int n = trimmed_length(default_name, kNameLength);
  std::memcpy(text, default_name, static_cast<size_t>(n));
  int ext_length = extension ? static_cast<int>(std::strlen(extension)) : 0;
  if (n > 0 && ext_length > 0 && !has_extension(text, n) && n + 1 + ext_length <= kNameLength) {
    text[n] = '.';
    std::memcpy(text + n + 1, extension, static_cast<size_t>(ext_length));
  }

  int16_t row = static_cast<int16_t>(screen_rows() - 3);
  const int16_t column = 35;
  open_clear_framed_window(row, column, 45, 3, 1);
  colour_reversed();
  int title_length = static_cast<int>(std::strlen(title));
  put_text_at(row, column + 2, title_length < 41 ? title_length : 41, title);
  colour_normal();

  int mode = -1, key = 0, cursor = 1, end = kNameLength;
  int field_row = row + 1, field_column = column + 2;
  int max_length = kNameLength, shown = kNameLength;
  hot_key_context.file_field_end = &end;
  int result;
  for (;;) {
    edit_field(mode, key, field_row, field_column, text, max_length, shown, cursor, end);
    if (key == char_esc) {
      result = 1;
      break;
    }
    if (key == char_enter && check_file_name(text) == 0) {
      result = 0;
      break;
    }
  }
  close_window();
  hot_key_context.file_field_end = nullptr;
  if (result == 0) copy_name(name, text);
  return result;
}

// Switches output off even for a bad unit number; only the handle work is skipped then. Clearing
// last_dos_error drops any error left by the failed write or the close.
void reset_output(int unit) {
  shared_state.output_destination = 1;
  if (!bad_unit(unit)) {
    // The file is given back now; handle 0 marks the output as abandoned
    // until the next open.
    if (unit_table.handle[unit] > 0) file_close(unit_table.handle[unit]);
    unit_table.handle[unit] = 0;
    last_dos_error = 0;
  }
  interrupt_mode = 0;
  set_cursor(1, 1);
}

// The destination is switched off before the unit is closed, and the hook runs last, only when one
// is set and interrupt_mode is 0.
void close_output_on_error(int unit) {
  shared_state.output_destination = 1;
  unit_close(unit);
  if (interrupt_mode == 0 && progress_finish_hook) progress_finish_hook();
}

// Returns 1 to give the line up and 0 to try again. A 0 does not promise an open device:
// open_output_device may have switched output off, so the caller checks the destination before
// rewriting.
int ask_redirect_output(int unit) {
  // Asked whatever the interrupt mode, so that a write that keeps failing
  // always reaches the user.
  if (module_side()) {
    bool yes;
    if (unit == kDiskOutputUnit) {
      // Closed before reopening, because open_output_device returns at once while the unit's
      // handle is positive and would never ask for a new name.
      unit_close(kDiskOutputUnit);
      yes = ask_message_as_question(6) == 1;
    } else {
      yes = ask_message_as_question(10) == 1;
      // A yes for the printer moves the output to a disk file, so the next call runs the file
      // dialogue and closes the printer unit.
      if (yes) shared_state.output_destination = 2;
    }
    if (yes) {
      open_output_device();
      return 0;
    }
    // Asked only after the redirect was declined; any answer but yes lets the program go on with
    // output off.
    if (ask_message_as_question(7) == 1) terminate_program(0);
    close_output_on_error(unit);
    return 1;
  }
  if (unit == kDiskOutputUnit)
    unit_close(kDiskOutputUnit);
  else
    post_library_event(event_internal_error);
  if (ask_message_yes_no(9) == 1) {
    open_output_device();
    return 0;
  }
  reset_output(unit);
  return 1;
}

}  // namespace qor
