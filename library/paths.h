// Paths and file names: the package directory (QOR), the search for a help
// file or program, the canonical full form of a path, the check of a
// directory setting and the check and completion of a data-file name in its
// blank-padded 41-character field.
//
// On Linux "\" and "/" both separate directories and "/" is what the routines
// here write; there is one file tree and no drive letters, so a name that
// starts with a letter and ":" is not a valid path.  Names keep their case
// and their length (no 8.3 cut); a path that does not fit its buffer is
// refused, never cut.
//
// The path routines work on zero-terminated strings; every routine that
// writes a string takes the size of its buffer (the array forms below pass
// it for you).  The name-field routines work on fixed blank-padded fields.
#pragma once

#include <cstddef>

namespace qor {

// The package directory must fit this many characters; a longer QOR is
// treated as unset.
constexpr int kPackageDirMax = 30;
// A full path holds at most this many characters (and the zero).
constexpr int kFullPathMax = 75;
// A search candidate (directory, separator, name) holds at most this many.
constexpr int kSearchCandidateMax = 79;
// The directory setting field that check_path works on.
constexpr int kCheckPathWidth = 40;
// A data-file name field: 41 columns, the name in at most the first 40.
constexpr int kDataNameField = 41;
constexpr int kDataNameMax = 40;
// A name without extension ending before this column gets ".QOR".
constexpr int kDefaultExtensionBelow = 36;

// out := the file name inside the package directory when QOR is set,
// non-empty and fits kPackageDirMax (a "/" is put between them unless QOR
// already ends in a separator); otherwise out := the file name.  0 done;
// 1 the result does not fit out_size (out is then empty).
int home_dir_file(char* out, std::size_t out_size, const char* file_name);

// Copies QOR into out and returns its length; 0 when QOR is unset, empty or
// longer than kPackageDirMax (out is then empty).  out_size must be at least
// kPackageDirMax + 1 for any QOR to be copied.
int get_home_env(char* out, std::size_t out_size);

// Looks for name as named, then in the package directory (main-menu side
// only), then in each directory of PATH (entries separated by ":", empty
// entries skipped).  1 found: out holds the name as it can be opened; 0 not
// found (out empty).  Candidates longer than kSearchCandidateMax, or that do not
// fit out, are passed over.
int find_on_path(const char* name, char* out, std::size_t out_size);

// Appends "/" unless path is empty or already ends in "\" or "/".  Returns
// the old length, or -1 when the buffer has no room (path unchanged).
int add_backslash(char* path, std::size_t size);

// The canonical absolute form of name: the current directory in front of a
// relative name, "." and ".." resolved, "/" separators, no trailing
// separator (but the root).  0 valid; 1 not a valid path (empty, a drive
// letter, a name character outside the path set, an empty component,
// climbing above the root, or more than kFullPathMax characters): out then
// holds what was built so far.  directory_length := the length up to and
// including the last "/", at least 1.  Two names denote the same file when
// their full paths are equal.
int full_path(const char* name, char* out, std::size_t out_size, int& directory_length);

// One drive: drive C (2) stands for the whole file tree.
constexpr int kOnlyDrive = 2;  // 0 = A
// out := the current directory (an absolute path, so it begins with "/").
// Drive 0 is the default drive, 1 = A; only the default drive and C exist.
// Returns 0, the DOS error 15 (invalid drive) for another drive, or 3 (path
// not found) when the current directory cannot be read or does not fit.
int current_dir_of_drive(int drive, char* out, std::size_t out_size);
// The current drive, 0 = A: always kOnlyDrive.
int current_drive();

// Rewrites "\" as "/" and checks every component: not empty, every
// character a path character or "." (a trailing separator or a ":" is
// refused).  Case and length are kept.  0 or 1.
int normalise_path_parts(char* path);

// Drops "." components, lets ".." remove the component before it, turns
// separators into "/" and removes a trailing one (but the root).  1 when
// ".." climbs above the start of the path (the root when it is rooted).
int resolve_dots(char* path);

// A letter, a digit, a byte of 128 or more, or one of "$&#@!%`'()-_^~".
int is_path_char(char c);

// The 0-based position of c in text, or -1.
int char_index(char c, const char* text);

// Checks the directory setting in the first width columns of field (text up
// to the first blank or zero byte).  Accepted (0): an existing directory; the
// field then holds it with "/" separators and a trailing "/", zero bytes
// after it to column width.  Refused (1): a drive letter, a name that is not
// a directory, or a result longer than width; shows " Wrong name or path
// doesn't exist" and leaves the field alone.  width: kCheckPathWidth, or
// less when the caller keeps fewer columns.
int check_path(char* field, int width = kCheckPathWidth);

// Moves the name in the 41-column field to column 1 and examines it.
// extension_position := the column of the extension's "." in the last
// component (0: none); end_column := one past the last non-blank of columns
// 1..40 (1 when empty).  1 when the name is empty, holds "~", a blank, a zero
// byte or ":" anywhere but column 2, or has no character above "@".
int split_file_name(char* field, int& extension_position, int& end_column);

// split_file_name, then ".QOR" after a name without extension that ends
// before column kDefaultExtensionBelow, an extension cut to 3 characters,
// blanks to column 41.  0 or 1 (1: the name is refused, field as split).
int fix_data_file_name(char* field);

// Array forms: the buffer's size comes with it.
template <std::size_t N>
int home_dir_file(char (&out)[N], const char* file_name) {
  return home_dir_file(out, N, file_name);
}
template <std::size_t N>
int get_home_env(char (&out)[N]) {
  return get_home_env(out, N);
}
template <std::size_t N>
int find_on_path(const char* name, char (&out)[N]) {
  return find_on_path(name, out, N);
}
template <std::size_t N>
int add_backslash(char (&path)[N]) {
  return add_backslash(path, N);
}
template <std::size_t N>
int full_path(const char* name, char (&out)[N], int& directory_length) {
  return full_path(name, out, N, directory_length);
}
template <std::size_t N>
int current_dir_of_drive(int drive, char (&out)[N]) {
  return current_dir_of_drive(drive, out, N);
}

}  // namespace qor
