// The yardstick of the start-up benchmark: a bare C++ program that does
// with "conf_qor" what a program does on the measured path and nothing
// else.  Without an argument it reads the 486 bytes and ends as the
// programs end when no key is left (they only read the file then); with
// "exit" it also writes them to a new file that takes conf_qor's place, as
// the programs' normal exit does.
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  const bool normal_exit = argc > 1 && std::strcmp(argv[1], "exit") == 0;
  std::vector<unsigned char> record(486);
  std::FILE* f = std::fopen("conf_qor", "rb");
  if (!f) return 1;
  size_t got = std::fread(record.data(), 1, record.size(), f);
  std::fclose(f);
  if (!normal_exit) return 3;  // the status of a program that found no key
  f = std::fopen("conf_qor~new", "wbx");  // a file of its own, made new
  if (!f) return 1;
  bool written = std::fwrite(record.data(), 1, got, f) == got;
  if (std::fclose(f) != 0 || !written || std::rename("conf_qor~new", "conf_qor") != 0) return 1;
  return 211;  // the status of a program's normal exit
}
