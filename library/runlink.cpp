#include "library/runlink.h"

namespace qor {

void read_task_header_record() {}
void report_module_error() {}

}  // namespace qor
