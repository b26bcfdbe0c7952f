// Small shell scripts that stand in for child programs in the launcher's
// tests: each records how it was called and ends with a chosen status.
#pragma once

#include <string>

namespace qor_test {

// Writes an executable script dir/name running body under /bin/sh.
void write_program(const std::string& dir, const std::string& name, const std::string& body);
// A program that appends "<its name> <argument count> <argument 1>" to
// log_path and exits with status.
void write_logging_program(const std::string& dir, const std::string& name, const std::string& log_path,
                           int status = 0);

}  // namespace qor_test
