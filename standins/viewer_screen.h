// What the three viewer stand-ins share: reading the file they are given and
// showing lines of text on the platform's cells until Esc.
#pragma once

#include <string>
#include <vector>

namespace viewer {

// The file's bytes, at most limit of them (truncated := more were there).
// The name may be a DOS name ("\" separators, any case).  False when the
// file cannot be read.
bool read_file(const std::string& name, std::string& bytes, size_t limit, bool& truncated);

// The lines of a text: split at line ends (CR LF, LF or CR), tabs expanded
// to the next multiple of 8; other bytes stay, the screen shows them as
// glyphs.
std::vector<std::string> text_lines(const std::string& bytes);

// Shows the lines under a title row, scrolled with the arrows, PgUp, PgDn,
// Home and End, until Esc (or a break key); then ends the process with 0.
[[noreturn]] void show(const std::string& title, const std::vector<std::string>& lines);

// The usual start: one argument, the file; a wrong call or a file that
// cannot be read ends with 1 and a line on standard error, without touching
// the screen.
std::string file_argument(int argc, char** argv, const char* program);

}  // namespace viewer
