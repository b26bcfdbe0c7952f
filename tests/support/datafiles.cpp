/*
 * Produces test data files from readable descriptions, either in this process through qorfix::make
 * or by running the built qorfix tool. Bytes made in process pass from data_file_bytes to
 * write_data_file, while run_qorfix lets the tool read and write the files itself.
 */
#include "support/datafiles.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "support/fixture.h"
#include "tools/qorfix_writer.h"

namespace qor_test {

std::string fixture_text(const std::string& name) {
  std::string path = std::string(QOR_SOURCE_DIR) + "/tests/fixtures/" + name + ".txt";
  EXPECT_TRUE(file_present(path)) << path;
  return read_file(path);
}

std::string data_file_bytes(const std::string& description) {
  std::string bytes, error;
  if (!qorfix::make(description, bytes, error)) {
    ADD_FAILURE() << "fixture description: " << error;
    return {};
  }
  // Reached only when make succeeded; a bad description has already failed the test and given
  // empty bytes, which write_data_file still writes out.
  return bytes;
}

void write_data_file(const std::string& path, const std::string& description) {
  write_file(path, data_file_bytes(description));
}

int run_qorfix(const std::string& description_path, const std::string& out_path) {
  std::string tool = std::string(QOR_BUILD_DIR) + "/tools/qorfix";
  if (!std::filesystem::exists(tool)) return -1;
  // The quotes keep a path with spaces as one argument, so neither path may contain a single
  // quote.
  std::string command = "'" + tool + "' '" + description_path + "' '" + out_path + "' 2>/dev/null";
  int status = std::system(command.c_str());
  // Anything but a normal exit becomes 1, which leaves -1 to mean that the tool is absent.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace qor_test
