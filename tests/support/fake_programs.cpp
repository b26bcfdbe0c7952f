/*
 * Writes executable shell scripts that stand in for child programs; the logging kind is only a
 * generated body handed to write_program.
 */
#include "support/fake_programs.h"

#include <sys/stat.h>

#include "support/fixture.h"

namespace qor_test {

void write_program(const std::string& dir, const std::string& name, const std::string& body) {
  std::string path = dir + "/" + name;
  write_file(path, "#!/bin/sh\n" + body + "\n");
  // A newly created file has no execute permission, so it could not be started without this.
  chmod(path.c_str(), 0755);
}

void write_logging_program(const std::string& dir, const std::string& name, const std::string& log_path,
                           int status) {
  // Appending lets several scripts share one log, with their calls in the order made.
  write_program(dir, name,
                "echo \"$(basename \"$0\") $# $1\" >> '" + log_path + "'\nexit " + std::to_string(status));
}

}  // namespace qor_test
