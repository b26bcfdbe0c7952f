// The data-file block of printed output: the current data file's name (and,
// in the full form, its case and variable counts) and the header text.
#pragma once

namespace qor {

// A new page, then the data file's line and the header text.
void print_data_file_line();

}  // namespace qor
