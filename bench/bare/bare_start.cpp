// The yardstick of the start-up benchmark: a bare C++ program that does the
// least any of the programs does before its first key wait, reading the
// 486-byte "conf_qor" and writing it back.
#include <cstdio>
#include <vector>

int main() {
  std::vector<unsigned char> record(486);
  std::FILE* f = std::fopen("conf_qor", "rb");
  if (!f) return 1;
  size_t got = std::fread(record.data(), 1, record.size(), f);
  std::fclose(f);
  f = std::fopen("conf_qor", "wb");
  if (!f) return 1;
  std::fwrite(record.data(), 1, got, f);
  std::fclose(f);
  return 3;  // as the programs end when no key is left
}
