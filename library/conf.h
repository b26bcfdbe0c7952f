// The package configuration file "conf_qor": fixed text records of 81
// bytes, read once at start-up and written at every exit, carrying the
// settings records and the hand-over words from one program to the next.
#pragma once

#include <cstdint>

namespace qor {

constexpr int kConfRecordLength = 81;
extern const char kConfFileName[];

// Reads the next record of unit 8 into config_line: 0, or 1 on failure.
int read_conf_record();
// Ends config_line with CR LF, turns zero bytes into blanks and writes the
// 81 bytes at unit 8's position: 0, or 1 on failure.
int write_conf_record();
// A name and the unit's position as I10 in columns 41..50.
int write_unit_record(int unit, const char* name40);
// Reopens a unit from the name and position of the next record: 0, or 1
// when it failed.
int reopen_unit_from_conf(int unit);
// An empty or refused name of a kind above 1 makes the kind 1; a kind of 1
// or less makes the name the data path.
void check_file_name_setting(char* name40, int16_t& kind);

// Reading: 0 when the whole file was read, 1 when defaults were applied.
// With reopen_units false (the customiser's undo) records 7 and 8 do not
// reopen units 6, 7 and 9, which stay open with their positions.
int read_conf(bool reopen_units = true);
void apply_conf_defaults();
void write_conf();

}  // namespace qor
