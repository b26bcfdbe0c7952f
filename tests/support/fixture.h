// Test fixtures: a fresh library on the headless platform, in a temporary
// directory of its own.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace qor_test {

// Thrown by the platform's exit and out-of-keys hooks instead of ending the
// test binary.
struct process_ended {
  int code;
};
struct keys_ran_out {};

// A temporary directory that the test works in; the old working directory
// comes back at the end.
class temp_dir {
 public:
  temp_dir();
  ~temp_dir();
  const std::string& path() const { return path_; }

 private:
  std::string path_, old_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
bool file_present(const std::string& path);
// Runs a command line through the shell; its exit status, -1 when it did
// not end normally.
int run_command(const std::string& command);
// True when a new file of a save of path ("name~" and more) is left beside it.
bool new_file_left(const std::string& path);

// Keys in the key-byte language of the keyboard macros.
void push_keys(const std::string& bytes);

// Keys handed out one at a time whenever a key is wanted and none waits, so
// that they survive the flush before every question.  With the script used
// up, a wanted key ends the test's program run (keys_ran_out).
void script_keys(const std::string& bytes);
// Keys still unused in the script.
size_t script_left();
// The screen's rows (1..50, as cell characters) each time the program waited
// for a scripted key, oldest first; script_keys starts a new list.
const std::vector<std::vector<std::string>>& screens_at_waits();

// The bytes handed out by n calls of the key reader.
std::string read_bytes(int n);
// A text of the given byte values.
std::string bytes(std::initializer_list<int> values);

// The text of screen row (1-based) as stored in the cells.
std::string screen_row(int row);
uint8_t cell_attr(int row, int column);

class library_test : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  temp_dir dir_;
};

// The screen as a program's start leaves it: the colour table's defaults for
// a colour display, rows rows, and the window save area recorded.
void screen_as_started(int rows = 25);

// A fresh library on a screen as a program's start leaves it.
class screen_test : public library_test {
 protected:
  void SetUp() override;
};

}  // namespace qor_test
