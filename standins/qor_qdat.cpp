// The data-file viewer stand-in: shows a data file's header, its variables
// and its first cases.  It reads only what it can check: every offset is
// tested against the file's size, and what lies outside it is left out.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "standins/viewer_screen.h"

namespace {

// The fixed header is the mark "QOR " and five little-endian 32-bit fields at bytes 4, 8, 12, 16
// and 20; the section table follows at once.
constexpr size_t kHeaderBytes = 24;
constexpr int kMaxSections = 64;
constexpr int kCasesShown = 20;
constexpr int kColumnsShown = 8;
constexpr int kNameBytes = 8;
constexpr int64_t kCaseAlignment = 512;
constexpr size_t kReadLimit = 4u << 20;

// Works on unsigned bytes, so neither the host's byte order nor a signed char matters: 6C D9 FF FF
// gives FFFFD96Ch, which is -9876. Nothing is checked here; the caller must know that four bytes
// from at exist.
int32_t le32(const std::string& b, size_t at) {
  auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])); };
  return static_cast<int32_t>(u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24);
}
int16_t le16(const std::string& b, size_t at) {
  return static_cast<int16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

struct file_type_name {
  int32_t type;
  const char* name;
};
constexpr file_type_name kTypes[] = {
    {-9876, "RAW data"}, {-9875, "M A T R I X"}, {-9874, "SELECT cond."}, {-9873, "TRANS/RECOD."}};

std::string type_name(int32_t type) {
  for (const file_type_name& t : kTypes)
    if (t.type == type) return t.name;
  return "unknown type " + std::to_string(type);
}

// A header or a name of the file without its padding (the viewers stand on the
// platform layer alone, so not on the library's trimmers).
std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == 0)) s.pop_back();
  size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first);
}

// A value as the tables show it: a missing or special value is ".".
std::string value_text(const std::string& b, size_t at, int width) {
  double v;
  if (width == 8) {
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    std::memcpy(&v, &bits, sizeof v);
  } else {
    uint32_t bits = static_cast<uint32_t>(le32(b, at));
    float f;
    std::memcpy(&f, &bits, sizeof f);
    v = f;
  }
  // Infinities and NaNs are what counts as missing or special; a finite value is shown as a
  // number.
  if (!std::isfinite(v)) return ".";
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

// Cutting first keeps width - out.size() from wrapping below zero, and the result is exactly width
// characters: "12" at width 4 gets two spaces in front.
std::string padded(const std::string& s, size_t width) {
  std::string out = s.size() > width ? s.substr(0, width) : s;
  out.insert(0, width - out.size(), ' ');
  return out;
}

// The lines shown for the file, or an empty list when it is not a data file.
std::vector<std::string> describe(const std::string& b, bool truncated) {
  std::vector<std::string> lines;
  // The size test must come first, as the le32 calls below read up to byte 23 unchecked. Past this
  // point the list is never empty, which main relies on to tell the two cases apart.
  if (b.size() < kHeaderBytes || b.compare(0, 4, "QOR ") != 0) return lines;
  const int32_t type = le32(b, 4);
  const int32_t cases = le32(b, 8);
  // Only the low 16 bits count, so n is 0 to 65535 and its casts to size_t cannot wrap.
  const int n = static_cast<uint16_t>(le32(b, 12));
  const int32_t stored_width = le32(b, 16);
  // A stored width other than 8 is read as 4-byte floats, though the line shown gives the stored
  // number.
  const int width = stored_width == 8 ? 8 : 4;
  const int32_t sections = le32(b, 20);

  lines.push_back("File type:        " + type_name(type));
  lines.push_back("Cases:            " + std::to_string(cases));
  lines.push_back("Variables:        " + std::to_string(n));
  lines.push_back("Bytes per value:  " + std::to_string(stored_width));
  lines.push_back("Sections:         " + std::to_string(sections));

  // Where each section starts, as far as the file holds it.
  std::vector<size_t> start(kMaxSections + 1, 0), size(kMaxSections + 1, 0);
  int s_count = sections < 0 ? 0 : sections > kMaxSections ? kMaxSections : static_cast<int>(sections);
  // The table holds one 16-bit size a section. With 3 sections it takes bytes 24 to 29, and
  // section 1 starts at 30.
  size_t at = kHeaderBytes + 2 * static_cast<size_t>(s_count);
  if (at > b.size()) {
    lines.push_back("(the section table is cut short)");
    return lines;
  }
  // Sections are numbered from 1, so slot 0 stays unused. A zero or negative size counts as empty,
  // and the next section starts at the same place.
  for (int k = 1; k <= s_count; ++k) {
    int16_t sz = le16(b, kHeaderBytes + 2 * static_cast<size_t>(k - 1));
    start[static_cast<size_t>(k)] = at;
    size[static_cast<size_t>(k)] = sz > 0 ? static_cast<size_t>(sz) : 0;
    at += size[static_cast<size_t>(k)];
  }
  const size_t end_of_sections = at;
  // The section reads below depend on this: the section must exist, be declared at least need
  // bytes long and have that many in the file. In a cut file a start can lie past the end.
  auto present = [&](int k, size_t need) {
    return k <= s_count && size[static_cast<size_t>(k)] >= need && start[static_cast<size_t>(k)] + need <= b.size();
  };

  if (present(2, 79)) lines.push_back("Header:           " + trimmed(b.substr(start[2], 79)));
  lines.emplace_back();

  std::vector<std::string> names;
  if (present(3, static_cast<size_t>(kNameBytes))) {
    // Counts whole names only, by the shorter of the declared size and what the file holds. The
    // present test keeps the subtraction from wrapping.
    size_t fit = std::min(size[3], b.size() - start[3]) / kNameBytes;
    size_t count = std::min(static_cast<size_t>(n), fit);
    for (size_t v = 0; v < count; ++v) names.push_back(trimmed(b.substr(start[3] + v * kNameBytes, kNameBytes)));
    lines.push_back("Variable names:");
    std::string row;
    for (size_t v = 0; v < names.size(); ++v) {
      row += padded(std::to_string(v + 1), 4) + " " + names[v] + std::string(kNameBytes + 1 - names[v].size(), ' ');
      if ((v + 1) % 5 == 0) {
        lines.push_back(row);
        row.clear();
      }
    }
    if (!row.empty()) lines.push_back(row);
    if (names.size() < static_cast<size_t>(n)) lines.push_back("(only " + std::to_string(names.size()) + " names are in the file)");
    lines.emplace_back();
  }

  if (type == -9876 && n > 0) {
    // Areas A, B and C of the labels, then the cases from the next 512.
    int64_t a = 0, bb = 0, c = 0, d = 0;
    if (present(1, 16)) {
      a = le32(b, start[1]);
      bb = le32(b, start[1] + 4);
      c = le32(b, start[1] + 8);
      d = le32(b, start[1] + 12);
    }
    int64_t labels_end = static_cast<int64_t>(end_of_sections) + std::max<int64_t>(0, a) + std::max<int64_t>(0, bb) +
                         std::max<int64_t>(0, c);
    // Rounds up to a multiple of 512: 1000 gives 1024, while 1024 stays.
    int64_t first = ((labels_end + kCaseAlignment - 1) / kCaseAlignment) * kCaseAlignment;
    int64_t label_bytes = std::max<int64_t>(0, d);
    // Each case has label_bytes in front of its values. With 8 of them, n = 10 and 4-byte values,
    // a record is 48 bytes, and the third case (k = 2) has its values at first + 104.
    int64_t record = label_bytes + static_cast<int64_t>(n) * width;
    int shown_cols = std::min(n, kColumnsShown);
    lines.push_back("First cases" + std::string(n > kColumnsShown ? " (first 8 variables):" : ":"));
    std::string head = "  case";
    for (int v = 0; v < shown_cols; ++v)
      head += " " + padded(static_cast<size_t>(v) < names.size() ? names[static_cast<size_t>(v)] : "v" + std::to_string(v + 1), 9);
    lines.push_back(head);
    int shown = 0;
    for (int64_t k = 0; k < cases && k < kCasesShown; ++k) {
      int64_t rec = first + k * record + label_bytes;
      // Only the columns shown must fit, so a last case cut off behind them is still listed.
      if (rec + static_cast<int64_t>(shown_cols) * width > static_cast<int64_t>(b.size())) break;
      std::string row = padded(std::to_string(k + 1), 6);
      for (int v = 0; v < shown_cols; ++v)
        row += " " + padded(value_text(b, static_cast<size_t>(rec + v * width), width), 9);
      lines.push_back(row);
      ++shown;
    }
    // Too few rows means the loop broke off at the end of the bytes read; truncated tells the read
    // limit from the file's own end.
    if (shown < cases && shown < kCasesShown)
      lines.push_back(truncated ? "(the rest is not read)" : "(the file ends before its last case)");
  }
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  std::string name = viewer::file_argument(argc, argv, "qor_qdat");
  std::string bytes;
  bool truncated = false;
  if (!viewer::read_file(name, bytes, kReadLimit, truncated)) {
    std::fprintf(stderr, "qor_qdat: cannot read %s\n", name.c_str());
    return 1;
  }
  std::vector<std::string> lines = describe(bytes, truncated);
  if (lines.empty()) {
    std::fprintf(stderr, "qor_qdat: %s is not a data file\n", name.c_str());
    return 1;
  }
  viewer::show("DATA FILE: " + name, lines);
}
