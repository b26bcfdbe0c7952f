// Data files for tests, made by the fixture writer (tools/qorfix) from
// readable descriptions: the sources in tests/fixtures, or a text given by
// the test itself.
#pragma once

#include <string>

namespace qor_test {

// The text of tests/fixtures/NAME.txt.
std::string fixture_text(const std::string& name);

// The bytes of the data file a description gives; the test fails (and the
// result is empty) when the description cannot be read.
std::string data_file_bytes(const std::string& description);

// Writes the data file of a description (fixture text plus any extra lines)
// to path in the current directory.
void write_data_file(const std::string& path, const std::string& description);

// The built qorfix tool, run on a description file: its exit status, or -1
// when the tool has not been built.
int run_qorfix(const std::string& description_path, const std::string& out_path);

}  // namespace qor_test
