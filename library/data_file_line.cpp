#include "library/data_file_line.h"

#include "library/output.h"
#include "library/state.h"

namespace qor {

// The name and the header text only: the counts come with the data-file
// layer.
void print_data_file_line() {
  new_page();
  advance_lines(1);
  clear_output_lines();
  append_output_text(1, 11, "data file: ");
  append_output_text(12, 40, shared_state.data_file_name);
  end_output_line();
  append_output_text(1, 79, shared_state.header_text);
  end_output_line();
  advance_lines(1);
}

}  // namespace qor
