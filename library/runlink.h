// The module side of the QPL run link.
#pragma once

namespace qor {

// Module side, while a macro plays and a QPL run is under way: takes the
// task header record at the macro position.
void read_task_header_record();
// Module side: a failure during a QPL run is reported back to qor_com.
void report_module_error();

}  // namespace qor
