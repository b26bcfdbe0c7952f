#include "library/conf.h"

#include <cstring>
#include <string>

#include "library/dos.h"
#include "library/keys.h"
#include "library/macros.h"
#include "library/module_table.h"
#include "library/numbers.h"
#include "library/output.h"
#include "library/paths.h"
#include "library/runlink.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "platform/platform.h"

namespace qor {

const char kConfFileName[] = "conf_qor";

namespace {

// The settings are written at every exit; flushing them to the disk as
// well would cost each exit more than the rest of its work.
constexpr bool kSyncConf = false;

constexpr char kCR = 0x0D;
constexpr char kLF = 0x0A;
constexpr int16_t kSeparatorFormFeed = 0x0C0D;
constexpr int16_t kSeparatorLineFeed = 0x0A0D;

// ---- number fields of config_line (columns 1-based)

// Reads an I2/I4/I5 field at the moving column; the setting keeps its value
// when the field does not parse or does not fit.
void get_int16(int16_t& column, int width, int16_t& setting) { read_int_field(column, width, setting); }

void get_int32(int16_t& column, int width, int32_t& setting) { conf_int4(column, width, setting); }

// Writes a number right-aligned in its columns of config_line.
void put_number(int column, int width, int32_t value) {
  int16_t start = 0;
  int16_t col = static_cast<int16_t>(column);
  format_int(value, static_cast<int16_t>(width), start, col, 0x20);
}

void blank_record() { std::memset(config_line, ' ', kConfRecordLength); }

int16_t clamp16(int16_t v, int16_t lo, int16_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// The screen_lines bytes as the one word the file holds (6425 for 25/25).
int16_t screen_lines_word() {
  return static_cast<int16_t>(shared_state.screen_lines[0] | shared_state.screen_lines[1] << 8);
}

void set_screen_lines_word(int16_t w) {
  shared_state.screen_lines[0] = static_cast<uint8_t>(w & 0xFF);
  shared_state.screen_lines[1] = static_cast<uint8_t>((w >> 8) & 0xFF);
}

// ---- the layout of the records, each field once

// The fields of the file by what they hold.
enum class conf_field : uint8_t {
  job_header,       // record 1
  other_data_file,  // record 2: vfq_data_file_name, or data_file_name under VFQ
  data_file,        // record 3: data_file_name, or vfq_data_file_name under VFQ
  data_path,
  selection_file,  // record 4
  menu_count,
  menu_entries,
  record5_words,  // record 5: the fourteen words of shared_state
  scratch_path,   // record 6
  colour_slots,   // slots 1..7
  output_words,   // output_settings
  launch_words,   // launch_settings
  unit_name,      // records 7 and 8: the file of a unit reopened at the next start
  unit_position,
};

// count fields of width columns back to back from column (1-based): field
// i stands at column + i * width.  The writer puts each field there.  The
// reader starts at the column of a record's first number and lets it move
// on from field to field (read_int_field), so that a number that does not
// parse shifts those after it in its record; only the user-menu entries,
// read after a count that parsed, start again at their own column.
struct field_place {
  conf_field field;
  int record;
  int column;
  int width;
  int count;
};

constexpr field_place kLayout[] = {
    {conf_field::job_header, 1, 1, 79, 1},
    {conf_field::other_data_file, 2, 1, 41, 1},
    {conf_field::data_file, 3, 1, 40, 1},
    {conf_field::data_path, 3, 41, 30, 1},
    {conf_field::selection_file, 4, 1, 40, 1},
    {conf_field::menu_count, 4, 58, 2, 1},
    {conf_field::menu_entries, 4, 60, 2, kUserMenuMax},
    {conf_field::record5_words, 5, 1, 5, 14},
    {conf_field::scratch_path, 6, 1, 10, 1},
    {conf_field::colour_slots, 6, 11, 4, 7},
    {conf_field::output_words, 6, 39, 5, 6},
    {conf_field::launch_words, 6, 69, 2, 3},
    {conf_field::unit_name, 7, 1, 40, 1},
    {conf_field::unit_position, 7, 41, 10, 1},
};

constexpr const field_place& place(conf_field f) { return kLayout[static_cast<int>(f)]; }

// Columns 1..79 hold the data; CR and LF end the record.
constexpr int kDataColumns = kConfRecordLength - 2;

constexpr int end_column(const field_place& p) { return p.column + p.count * p.width - 1; }

// Each field in its row, within the data columns and after the one before
// it in its record; the numbers the reader reads on one moving column
// stand back to back.
constexpr bool layout_holds() {
  for (int i = 0; i < static_cast<int>(sizeof kLayout / sizeof kLayout[0]); ++i) {
    const field_place& p = kLayout[i];
    if (static_cast<int>(p.field) != i || p.column < 1 || end_column(p) > kDataColumns) return false;
    if (i > 0 && kLayout[i - 1].record == p.record && end_column(kLayout[i - 1]) >= p.column) return false;
  }
  return true;
}
static_assert(layout_holds());
static_assert(end_column(place(conf_field::colour_slots)) + 1 == place(conf_field::output_words).column);
static_assert(end_column(place(conf_field::output_words)) + 1 == place(conf_field::launch_words).column);

// A text field's characters from the record; a setting wider than the field
// takes the columns after it too.
void get_text(conf_field f, char* setting, int length) {
  std::memcpy(setting, config_line + place(f).column - 1, static_cast<size_t>(length));
}

void get_text(conf_field f, char* setting) { get_text(f, setting, place(f).width); }

// length characters of a setting into a text field (at most its width).
void put_text(conf_field f, const char* setting, int length) {
  std::memcpy(config_line + place(f).column - 1, setting, static_cast<size_t>(length));
}

void put_text(conf_field f, const char* setting) { put_text(f, setting, place(f).width); }

// The words of record 5, in their order; the screen_lines bytes stand
// between them as one word.
int16_t* record5_word(int i) {
  shared_state_record& s = shared_state;
  int16_t* const words[14] = {&s.scratch_mode,   &s.output_destination, &s.data_file_state, &s.selection_state,
                              &s.weight_variable, &s.report_style,      &s.macro_key_check, &s.qpl_run_state,
                              &s.header_flags,    &s.from_main_menu,    &s.speed_click_beep, nullptr,
                              &s.last_exit_value, &s.macro_mode};
  return words[i];
}

int16_t* output_word(int i) {
  output_settings_record& o = output_settings;
  int16_t* const words[6] = {&o.page_width,     &o.page_line,    &o.page_number,
                             &o.page_separator, &o.semigraphics, &o.page_length};
  return words[i];
}

int16_t* launch_word(int i) {
  launch_settings_record& l = launch_settings;
  int16_t* const words[3] = {&l.printer_port, &l.launch_mode, &l.launch_reserved};
  return words[i];
}

// Number i of a run as the file holds it: what the writer writes, and what
// the setting keeps when the reader's field does not parse.
int16_t number_of(conf_field f, int i) {
  switch (f) {
    case conf_field::menu_count: return program_table.user_menu_count;
    case conf_field::menu_entries: return program_table.user_menu_entries[i];
    case conf_field::record5_words: {
      const int16_t* w = record5_word(i);
      return w ? *w : screen_lines_word();
    }
    case conf_field::colour_slots: return static_cast<int8_t>(colour_table[1 + i]);  // 128 and above as negatives
    case conf_field::output_words: return *output_word(i);
    case conf_field::launch_words: return *launch_word(i);
    default: return 0;
  }
}

// Number i of a run as read into its setting, with the reader's own
// conversions: a user-menu entry clamped to 1..32, the colours replaced on
// a monochrome display.
void take_number(conf_field f, int i, int16_t value) {
  switch (f) {
    case conf_field::menu_entries:
      program_table.user_menu_entries[i] = static_cast<uint8_t>(clamp16(value, 1, 32));
      break;
    case conf_field::record5_words:
      if (int16_t* w = record5_word(i))
        *w = value;
      else
        set_screen_lines_word(value);
      break;
    case conf_field::colour_slots: {
      const int slot = 1 + i;
      if (monochrome_display) value = slot == 6 ? 112 : value > 8 ? 15 : 7;
      colour_table[slot] = static_cast<uint8_t>(value & 0xFF);
      break;
    }
    case conf_field::output_words: *output_word(i) = value; break;
    case conf_field::launch_words: *launch_word(i) = value; break;
    default: break;
  }
}

// The first count numbers of a run from the moving column.
void get_numbers(conf_field f, int16_t& column, int count) {
  for (int i = 0; i < count; ++i) {
    int16_t value = number_of(f, i);
    get_int16(column, place(f).width, value);
    take_number(f, i, value);
  }
}

void get_numbers(conf_field f, int16_t& column) { get_numbers(f, column, place(f).count); }

// The first count numbers of a run, each at its column.
void put_numbers(conf_field f, int count) {
  const field_place& p = place(f);
  for (int i = 0; i < count; ++i) put_number(p.column + i * p.width, p.width, number_of(f, i));
}

void put_numbers(conf_field f) { put_numbers(f, place(f).count); }

// A checked directory taken into a setting of the given width: refused
// when check_path refuses it or when the checked form, with its trailing
// separator, does not fit the setting.
bool take_checked_path(const char* text, int text_width, char* setting, int setting_width) {
  char field[62];
  std::memset(field, ' ', sizeof field);
  std::memcpy(field, text, static_cast<size_t>(text_width));
  if (check_path(field, setting_width) != 0) return false;
  std::memcpy(setting, field, static_cast<size_t>(setting_width));
  return true;
}

// reopen_unit_from_conf, telling a record that could not be read (2) from
// a unit that could not be reopened (1).  A conf_qor that another user left
// (a shared directory) hands over no file: its output file or macro could be
// any file of this user's, written into or played as keys; the printer,
// which names no file, is still taken.
int reopen_unit(int unit, bool handed_over = true) {
  if (bad_unit(unit)) return 1;
  unit_table.position[unit] = 0;
  if (read_conf_record()) return 2;
  if (!handed_over && unit != kPrinterUnit) return 1;
  // The name is completed for the open; the printer keeps the spelling the
  // record gives it ("prn" stays "prn", as the next writing gives it again).
  char name[kDataNameField];
  std::memcpy(name, config_line, sizeof name);
  if (fix_data_file_name(name) != 0) return 1;
  if (unit != kPrinterUnit) std::memcpy(config_line, name, sizeof name);
  last_dos_error = 0;
  // The macro's name is the program's own and its file is written in
  // place: never through a link.  The output file is the user's.
  if (unit == kMacroUnit)
    unit_open_own(unit, name);
  else
    unit_open(unit, name);
  if (unit_table.handle[unit] == -1) return 1;
  // Only a regular file is reopened: a record that names a device, a pipe
  // or a directory is not a file that a program left behind.  The printer's
  // unit is the exception: it reopens the printer device and nothing else.
  int16_t handle = unit_table.handle[unit];
  if (unit == kPrinterUnit) {
    if (!plat::file_is_printer(handle)) {
      unit_close(unit);
      return 1;
    }
    return 0;
  }
  if (!plat::file_is_regular(handle)) {
    unit_close(unit);
    return 1;
  }
  const field_place& at = place(conf_field::unit_position);
  int16_t column = static_cast<int16_t>(at.column);
  int32_t position = 0;
  get_int32(column, at.width, position);
  unit_table.position[unit] = position;
  if (position < 0) return 1;  // the unit stays open
  if (position > plat::file_size(handle)) {
    unit_close(unit);
    unit_table.position[unit] = 0;
    return 1;
  }
  return 0;
}

// True when the disk output unit is open on a regular file, which the next
// reading of record 7 can reopen.
bool disk_output_reopens() {
  int16_t handle = unit_table.handle[kDiskOutputUnit];
  return handle > 0 && plat::file_is_regular(handle);
}

}  // namespace

int read_conf_record() {
  // A failed open earlier must not fail a good read.
  last_dos_error = 0;
  unit_table.transfer_count = kConfRecordLength;
  return unit_read_block(kConfUnit, reinterpret_cast<uint8_t*>(config_line));
}

int write_conf_record() {
  config_line[kDataColumns] = kCR;
  config_line[kDataColumns + 1] = kLF;
  for (int i = 0; i <= kDataColumns; ++i)
    if (config_line[i] == 0) config_line[i] = ' ';
  unit_table.transfer_count = kConfRecordLength;
  return write_output_line(kConfUnit, reinterpret_cast<const uint8_t*>(config_line));
}

int write_unit_record(int unit, const char* name40) {
  blank_record();
  put_text(conf_field::unit_name, name40);
  const field_place& at = place(conf_field::unit_position);
  put_number(at.column, at.width, bad_unit(unit) ? 0 : unit_table.position[unit]);
  return write_conf_record();
}

int reopen_unit_from_conf(int unit) { return reopen_unit(unit) ? 1 : 0; }

void check_file_name_setting(char* name40, int16_t& kind) {
  if (kind > 1) {
    char field[41];
    std::memcpy(field, name40, 40);
    field[40] = ' ';
    if (field_is_blank(field, 40) || fix_data_file_name(field) != 0) kind = 1;
  }
  if (kind <= 1) {
    std::memset(name40, ' ', 40);
    std::memcpy(name40, path_settings.data_path, 30);
  }
}

void apply_conf_defaults() {
  shared_state_record& s = shared_state;
  std::memset(s.job_header, ' ', 79);
  std::memset(s.data_file_name, ' ', 40);
  std::memcpy(s.data_file_name, path_settings.data_path, 31);
  std::memcpy(s.selection_file_name, s.data_file_name, 40);
  std::memcpy(path_settings.vfq_data_file_name, s.data_file_name, 40);
  path_settings.vfq_data_file_name[40] = ' ';
  s.output_destination = 1;
  s.selection_state = 2;
  s.data_file_state = 1;
  s.report_style = 1;
  s.header_flags = 0;
  s.from_main_menu = 0;
  s.speed_click_beep = 555;
  s.scratch_mode = 1;
  output_settings.page_width = 79;
  output_settings.page_line = 1;
  output_settings.page_number = 1;
  output_settings.page_separator = kSeparatorFormFeed;
  output_settings.page_length = 60;
  output_settings.semigraphics = 2;
  tone_factor = 1.0f;
  pointer_settings.speed_x = 5;
  pointer_settings.speed_y = 5;
  pointer_settings.click_delay = 5000;
  last_dos_error = 0;
}

namespace {

int read_failed() {
  apply_conf_defaults();
  unit_close(kConfUnit);
  return 1;
}

// Step 10 of the reading: clamps and derived values.
void check_and_derive() {
  shared_state_record& s = shared_state;
  output_settings_record& o = output_settings;
  if (o.page_separator != kSeparatorLineFeed) o.page_separator = kSeparatorFormFeed;
  s.scratch_mode = clamp16(s.scratch_mode, 1, 3);
  s.output_destination = clamp16(s.output_destination, 1, 3);
  s.selection_state = clamp16(s.selection_state, 2, 3);
  o.page_width = clamp16(o.page_width, 79, 220);
  s.report_style = clamp16(s.report_style, 1, 4);
  s.from_main_menu = clamp16(s.from_main_menu, 0, 1);
  for (uint8_t& b : s.screen_lines)
    if (b != 25) b = static_cast<uint8_t>(screen_rows());
  // Each digit by the remainder of a division, so a negative word gives low
  // digits that the clamps then raise.
  int scb = s.speed_click_beep;
  int units = scb % 10, tens = scb / 10 % 10, hundreds = scb / 100 % 10;
  units = units < 0 ? 0 : units > 9 ? 9 : units;
  tens = tens < 1 ? 1 : tens > 9 ? 9 : tens;
  hundreds = hundreds < 1 ? 1 : hundreds > 9 ? 9 : hundreds;
  tone_factor = static_cast<float>(units / 9.0);
  pointer_settings.speed_x = pointer_settings.speed_y = static_cast<int16_t>(hundreds);
  pointer_settings.click_delay = static_cast<int16_t>(tens * 1000);
  s.data_file_state = clamp16(s.data_file_state, 1, 3);
  check_file_name_setting(s.data_file_name, s.data_file_state);
  check_file_name_setting(s.selection_file_name, s.selection_state);
  weight_setting.weight_on = weight_setting.weight_on_copy = s.weight_variable > 0 ? 1 : 0;
  weight_setting.weight_variable = s.weight_variable > 0 ? s.weight_variable : int16_t{1};
}

}  // namespace

int read_conf(bool reopen_units) {
  shared_state_record& s = shared_state;
  last_dos_error = 0;
  blank_record();
  std::memcpy(config_line, kConfFileName, sizeof kConfFileName - 1);
  // Only a regular file: a pipe planted under the name would never end.
  unit_open_read(kConfUnit, config_line);
  if (unit_table.handle[kConfUnit] == -1) return read_failed();
  const bool handed_over = plat::file_is_users_own(unit_table.handle[kConfUnit]);

  // Record 1: the job header.
  if (read_conf_record()) return read_failed();
  get_text(conf_field::job_header, s.job_header);

  // Record 2: the VFQ module's own data file.
  if (read_conf_record()) return read_failed();
  get_text(conf_field::other_data_file, path_settings.vfq_data_file_name);

  // Record 3: the data file and the data path.
  if (read_conf_record()) return read_failed();
  get_text(conf_field::data_file, s.data_file_name);
  {
    const field_place& path = place(conf_field::data_path);
    const char* text = config_line + path.column - 1;
    if (text[0] != ' ') {
      if (!take_checked_path(text, path.width, path_settings.data_path, path.width))
        std::memset(path_settings.data_path, ' ', static_cast<size_t>(path.width));
    } else {
      get_text(conf_field::data_path, path_settings.data_path);
    }
  }
  if (module_code_is_vfq()) swap_bytes(reinterpret_cast<uint8_t*>(s.data_file_name),
                                       reinterpret_cast<uint8_t*>(path_settings.vfq_data_file_name),
                                       place(conf_field::data_file).width);

  // Record 4: the selection file and the user menu.
  if (read_conf_record()) return read_failed();
  get_text(conf_field::selection_file, s.selection_file_name);
  {
    const field_place& count_at = place(conf_field::menu_count);
    int16_t column = static_cast<int16_t>(count_at.column);
    int16_t count = 0;
    get_int16(column, count_at.width, count);
    // Another count keeps the program's built-in user menu.
    if (count >= 1 && count <= kUserMenuMax) {
      program_table.user_menu_count = static_cast<uint8_t>(count);
      column = static_cast<int16_t>(place(conf_field::menu_entries).column);
      get_numbers(conf_field::menu_entries, column, count);
    }
  }

  // Record 5: the fourteen words.
  if (read_conf_record()) return read_failed();
  {
    int16_t column = static_cast<int16_t>(place(conf_field::record5_words).column);
    get_numbers(conf_field::record5_words, column);
  }
  // The data file named by record 3 is checked only now that record 5 has
  // said whether it still needs checking.
  check_data_file_kind();

  // Record 6: scratch path, colours, output and launch settings.
  if (read_conf_record()) return read_failed();
  {
    const field_place& path = place(conf_field::scratch_path);
    const char* text = config_line + path.column - 1;
    if (text[0] == ' ' || !take_checked_path(text, path.width, s.scratch_path, path.width)) {
      std::memset(s.scratch_path, ' ', static_cast<size_t>(path.width));
      s.scratch_mode = 1;
    }
  }
  {
    int16_t column = static_cast<int16_t>(place(conf_field::colour_slots).column);
    get_numbers(conf_field::colour_slots, column);
    get_numbers(conf_field::output_words, column);
    get_numbers(conf_field::launch_words, column);
  }

  // Record 7: the output file or printer, reopened at its position.
  bool go_on = true;
  if (s.output_destination >= 2) {
    output_settings.output_unit = static_cast<int16_t>(output_unit_for(clamp16(s.output_destination, 2, 3)));
    if (reopen_units) {
      int r = reopen_unit(output_settings.output_unit, handed_over);
      if (r == 2) return read_failed();
      if (r == 1 && s.output_destination == 2) {
        s.output_destination = 1;
        go_on = false;
      }
    } else if (read_conf_record()) {
      return read_failed();
    }
    if (go_on) {
      // The whole setting from column 1, two columns past the name.
      get_text(conf_field::unit_name, output_file_name, sizeof output_file_name);
      select_line_chars();
    }
  }

  // Record 8: a playing or recording macro, reopened at its position.
  if (go_on && reopen_units) {
    macro_state.playing = 0;
    if (s.macro_mode != 0) {
      int r = reopen_unit(kMacroUnit, handed_over);
      if (r == 2) return read_failed();
      if (r == 1) {
        s.macro_mode = static_cast<int16_t>(s.macro_mode & ~3);
      } else {
        get_text(conf_field::unit_name, macro_state.file_name, sizeof macro_state.file_name);
        macro_state.playing = (s.macro_mode & 1) ? 1 : 0;
        macro_state.recording = (s.macro_mode & 2) ? 1 : 0;
        if (module_side()) read_task_header_record();
      }
    }
  }

  check_and_derive();
  unit_close(kConfUnit);
  return 0;
}

void write_conf() {
  shared_state_record& s = shared_state;
  if (macro_state.recording)
    s.macro_mode = 2;
  else if (macro_state.playing)
    s.macro_mode = 1;
  else
    s.macro_mode = static_cast<int16_t>(s.macro_mode & ~3);
  // Disk output is written only with the file it goes to, open as the next
  // reading reopens it (a regular file): a dialogue that ended before a file
  // was made, or a device typed as the file's name, would read back as no
  // output, so no output is what is written.
  if (s.output_destination == 2 && !disk_output_reopens()) s.output_destination = 1;

  // The records go to a new file, which replaces the old one only once all
  // of them are written: a write that fails (a full disk, a size limit)
  // leaves the old settings as they were, and two programs ending at once
  // leave the whole file of one of them.
  last_dos_error = 0;
  blank_record();
  std::memcpy(config_line, kConfFileName, sizeof kConfFileName - 1);
  unit_replace(kConfUnit, config_line, false);
  if (unit_table.handle[kConfUnit] == -1) {
    last_dos_error = 0;
    return;
  }

  bool vfq = module_code_is_vfq();
  // Closing the unit unfinished drops the new file.
  auto fail = [] {
    last_dos_error = 0;
    unit_close(kConfUnit);
  };

  // Record 1.
  blank_record();
  put_text(conf_field::job_header, s.job_header);
  if (write_conf_record()) return fail();

  // Record 2: under VFQ the 40 columns of data_file_name, the 41st blank.
  const int name_width = place(conf_field::data_file).width;
  blank_record();
  if (vfq)
    put_text(conf_field::other_data_file, s.data_file_name, name_width);
  else
    put_text(conf_field::other_data_file, path_settings.vfq_data_file_name);
  if (write_conf_record()) return fail();

  // Record 3.
  blank_record();
  put_text(conf_field::data_file, vfq ? path_settings.vfq_data_file_name : s.data_file_name);
  put_text(conf_field::data_path, path_settings.data_path);
  if (write_conf_record()) return fail();

  // Record 4.
  blank_record();
  put_text(conf_field::selection_file, s.selection_file_name);
  put_numbers(conf_field::menu_count);
  put_numbers(conf_field::menu_entries, program_table.user_menu_count < kUserMenuMax ? program_table.user_menu_count
                                                                                    : kUserMenuMax);
  if (write_conf_record()) return fail();

  // Record 5.
  s.weight_variable = weight_setting.weight_on ? weight_setting.weight_variable : int16_t{0};
  // A page header just written must not make the next program skip its
  // first page break.
  if (output_settings.page_line == 4) output_settings.page_line = 5;
  blank_record();
  put_numbers(conf_field::record5_words);
  if (write_conf_record()) return fail();

  // Record 6.
  blank_record();
  put_text(conf_field::scratch_path, s.scratch_path);
  put_numbers(conf_field::colour_slots);
  put_numbers(conf_field::output_words);
  put_numbers(conf_field::launch_words);
  if (write_conf_record()) return fail();

  // Record 7: the output file; the position is unit 6's for either device.
  if (s.output_destination > 1 && write_unit_record(kDiskOutputUnit, output_file_name)) return fail();

  // Record 8: the macro; its position survives the close of unit 9.
  if (s.macro_mode != 0) {
    unit_close(kMacroUnit);
    if (write_unit_record(kMacroUnit, macro_state.file_name)) return fail();
  }
  unit_commit(kConfUnit, kSyncConf);
  last_dos_error = 0;
}

}  // namespace qor
