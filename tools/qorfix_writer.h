// The fixture writer: a data file (".QOR") built from a readable text
// description, for tests and sample data.  Its line format is described at
// the top of tools/qorfix.cpp.
//
// This is written apart from the program's own data-file code on purpose:
// it lays the file out from what the format says (offsets counted from the
// bytes it actually writes), so a test that reads its files back checks the
// program's reader against an independent writer, not against itself.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace qorfix {

// The variable number counts from 1. parse checks only the lower end, since variables may still be
// declared on later lines; build checks the upper end.
struct value_label {
  int variable = 0;
  float value = 0;
  std::string label;
  // Kept apart from the text because an empty long text still gets its own record in area C.
  bool has_long = false;
  std::string long_text;
};

struct variable {
  std::string name;
  bool has_long = false;
  std::string long_label;
};

// One value: an ordinary real, or a special code 1..999.
struct cell {
  // Ignored when special is not 0. A default cell is an ordinary 0.0, which build uses to fill
  // rows that are too short.
  double value = 0;
  int special = 0;
};

// Each header field has a flag beside its value because every number, 0 and negatives included, is
// a legal replacement. parse only records these; build applies them.
struct damage {
  bool magic = false;
  std::string magic_text;
  bool type = false, cases = false, variables = false, bytes = false, sections = false;
  int64_t type_value = 0, cases_value = 0, variables_value = 0, bytes_value = 0, sections_value = 0;
  std::vector<std::pair<int, int64_t>> sizes;  // section, size word
  std::vector<std::pair<int, int64_t>> info;   // file-info word 1..4, value
  bool cut = false;
  int64_t cut_at = 0;
};

struct description {
  int32_t type = -9876;
  std::string header;
  int bytes = 4;
  int label_bytes = 0;
  int matrix_kind = 0;
  bool cases_given = false;
  int32_t cases = 0;
  std::vector<variable> variables;
  std::vector<value_label> labels;
  std::vector<std::pair<std::string, std::vector<cell>>> case_rows;  // case label, values
  std::vector<std::vector<cell>> matrix_rows;
  std::vector<cell> means;
  damage harm;
};

namespace detail {

// Going through unsigned makes a negative number come out in two's complement, so -1 becomes FF
// FF. Bits above the low 16 are dropped.
inline void le16(std::string& out, int64_t v) {
  auto u = static_cast<uint64_t>(v);
  out += static_cast<char>(u & 0xFF);
  out += static_cast<char>((u >> 8) & 0xFF);
}
inline void le32(std::string& out, int64_t v) {
  auto u = static_cast<uint64_t>(v);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}
inline void le64(std::string& out, uint64_t u) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}
// Overwrites bytes that are already there; the caller must make sure that at + 1 lies inside the
// string.
inline void poke16(std::string& out, size_t at, int64_t v) {
  auto u = static_cast<uint64_t>(v);
  out[at] = static_cast<char>(u & 0xFF);
  out[at + 1] = static_cast<char>((u >> 8) & 0xFF);
}
inline void poke32(std::string& out, size_t at, int64_t v) {
  auto u = static_cast<uint64_t>(v);
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}
// Gives exactly width bytes: longer text is cut, shorter text is filled with blanks on the right.
inline std::string padded(const std::string& s, size_t width) {
  std::string r = s.substr(0, width);
  r.resize(width, ' ');
  return r;
}
// A special code is stored as the negated integer in place of the real's bits: code 1 is FF FF FF
// FF in 4 bytes. For codes 1..999 these patterns are all NaNs, so no finite value can be mistaken
// for one.
inline void real(std::string& out, const cell& c, int bytes) {
  if (bytes == 8) {
    le64(out, c.special ? static_cast<uint64_t>(-static_cast<int64_t>(c.special)) : std::bit_cast<uint64_t>(c.value));
  } else {
    le32(out, c.special ? -static_cast<int64_t>(c.special)
                        : static_cast<int64_t>(std::bit_cast<uint32_t>(static_cast<float>(c.value))));
  }
}
// An exact multiple stays put: 512 gives 512, 513 gives 1024.
inline size_t round512(size_t end) { return (end + 511) / 512 * 512; }

// Splits a line into words; "..." keeps blanks and may be empty.
inline bool words_of(const std::string& line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    // The carriage return counts as a blank, so files with CR LF line ends read the same.
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    std::string w;
    bool quoted_prefix = false;
    // The @ stays in front of the word so that parse can tell a case label from a value: @"A 1"
    // becomes the single word @A 1.
    if (line[i] == '@') {  // a case label: @"text"
      quoted_prefix = true;
      w += '@';
      ++i;
    }
    if (i < line.size() && line[i] == '"') {
      size_t end = line.find('"', i + 1);
      if (end == std::string::npos) {
        error = "unterminated quote";
        return false;
      }
      // There is no escape for a quote inside quotes. The word ends at the closing quote even
      // without a blank after it, so "a""b" is two words.
      w += line.substr(i + 1, end - i - 1);
      i = end + 1;
      words.push_back(w);
      continue;
    }
    if (quoted_prefix) {
      error = "a case label is @\"text\"";
      return false;
    }
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w += line[i++];
    words.push_back(w);
  }
  return true;
}

// The whole word must be a number: 12x is refused. The empty word needs its own test, because
// strtoll stops at its terminating zero just as after a good number. out is left alone on failure.
inline bool number_of(const std::string& w, int64_t& out) {
  char* end = nullptr;
  long long v = std::strtoll(w.c_str(), &end, 10);
  if (w.empty() || *end) return false;
  out = v;
  return true;
}

inline bool cell_of(const std::string& w, cell& out) {
  out = cell{};
  if (w == ".") {
    out.special = 1;
    return true;
  }
  // *5 gives special code 5; *0, *1000 and a lone * are refused.
  if (!w.empty() && w[0] == '*') {
    int64_t code = 0;
    if (!number_of(w.substr(1), code) || code < 1 || code > 999) return false;
    out.special = static_cast<int>(code);
    return true;
  }
  char* end = nullptr;
  out.value = std::strtod(w.c_str(), &end);
  return !w.empty() && !*end;
}

}  // namespace detail

// Parses the text; false with a message naming the line on a fault.
inline bool parse(const std::string& text, description& d, std::string& error) {
  using namespace detail;
  // Results are added to d as lines are read, so d should start out default-constructed, and it is
  // left partly filled when a line fails.
  std::istringstream in(text);
  std::string line;
  int line_number = 0;
  std::vector<std::string> w;
  auto fail = [&](const std::string& why) {
    // why may refer to error itself, as in the words_of call below. That works because the new
    // text is built completely before it is assigned.
    error = "line " + std::to_string(line_number) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++line_number;
    if (!words_of(line, w, error)) return fail(error);
    // A line starting with "" has an empty first word; indexing it at 0 yields the terminating
    // zero, so it is not skipped and ends in the final error branch.
    if (w.empty() || w[0][0] == '#') continue;
    const std::string& key = w[0];
    int64_t a = 0, b = 0;
    // Each branch tests the word count, and where needed the number and its range, in its
    // condition. A known key with bad arguments, such as bytes 5, therefore falls through to the
    // "cannot read" message at the end.
    if (key == "kind" && w.size() == 2) {
      if (w[1] == "raw") d.type = -9876;
      else if (w[1] == "matrix") d.type = -9875;
      else if (w[1] == "select") d.type = -9874;
      else if (w[1] == "trans") d.type = -9873;
      else return fail("unknown kind " + w[1]);
    } else if (key == "header" && w.size() == 2) {
      d.header = w[1];
    } else if (key == "bytes" && w.size() == 2 && number_of(w[1], a) && (a == 4 || a == 8)) {
      d.bytes = static_cast<int>(a);
    } else if (key == "labelbytes" && w.size() == 2 && number_of(w[1], a) && a >= 0 && a < 32768) {
      d.label_bytes = static_cast<int>(a);
    } else if (key == "matrixkind" && w.size() == 2 && number_of(w[1], a)) {
      d.matrix_kind = static_cast<int>(a);
    } else if (key == "cases" && w.size() == 2 && number_of(w[1], a)) {
      d.cases_given = true;
      d.cases = static_cast<int32_t>(a);
    } else if (key == "var" && (w.size() == 2 || w.size() == 3)) {
      variable v;
      v.name = w[1];
      if (w.size() == 3) {
        v.has_long = true;
        v.long_label = w[2];
      }
      d.variables.push_back(v);
    } else if (key == "vars" && w.size() == 3 && number_of(w[1], a) && a >= 0 && a < 40000) {
      // vars 3 Q adds Q1, Q2 and Q3 after the variables declared so far; vars 0 adds none.
      for (int64_t i = 1; i <= a; ++i) d.variables.push_back({w[2] + std::to_string(i), false, {}});
    } else if (key == "label" && (w.size() == 4 || w.size() == 5) && number_of(w[1], a) && a >= 1) {
      value_label l;
      l.variable = static_cast<int>(a);
      cell c;
      if (!cell_of(w[2], c) || c.special) return fail("a label's value is a number");
      l.value = static_cast<float>(c.value);
      l.label = w[3];
      if (w.size() == 5) {
        l.has_long = true;
        l.long_text = w[4];
      }
      d.labels.push_back(l);
    } else if (key == "case" || key == "row" || key == "mean") {
      std::vector<cell> cells;
      std::string label;
      for (size_t i = 1; i < w.size(); ++i) {
        // Only the first word after case can be a label; further on, a word starting with @ is
        // refused as a value.
        if (key == "case" && i == 1 && !w[i].empty() && w[i][0] == '@') {
          label = w[i].substr(1);
          continue;
        }
        cell c;
        if (!cell_of(w[i], c)) return fail("not a value: " + w[i]);
        cells.push_back(c);
      }
      // Cases and rows pile up in line order, while a later mean line replaces an earlier one.
      if (key == "case") d.case_rows.push_back({label, cells});
      else if (key == "row") d.matrix_rows.push_back(cells);
      else d.means = cells;
    } else if (key == "set" && w.size() == 3 && w[1] == "magic") {
      // Handled ahead of the numeric fields so that a magic text made of digits is still taken as
      // text.
      d.harm.magic = true;
      d.harm.magic_text = w[2];
    } else if (key == "set" && w.size() == 3 && number_of(w[2], a)) {
      if (w[1] == "type") d.harm.type = true, d.harm.type_value = a;
      else if (w[1] == "cases") d.harm.cases = true, d.harm.cases_value = a;
      else if (w[1] == "variables") d.harm.variables = true, d.harm.variables_value = a;
      else if (w[1] == "bytes") d.harm.bytes = true, d.harm.bytes_value = a;
      else if (w[1] == "sections") d.harm.sections = true, d.harm.sections_value = a;
      else return fail("unknown header field " + w[1]);
    } else if (key == "set" && w.size() == 4 && (w[1] == "size" || w[1] == "info") && number_of(w[2], a) &&
               number_of(w[3], b)) {
      // Repeated lines are all kept and applied in order, so the last one for a given number wins.
      // The section number is checked in build, where the section count is known.
      if (w[1] == "size") d.harm.sizes.push_back({static_cast<int>(a), b});
      else d.harm.info.push_back({static_cast<int>(a), b});
    } else if (key == "cut" && w.size() == 2 && number_of(w[1], a)) {
      d.harm.cut = true;
      d.harm.cut_at = a;
    } else {
      return fail("cannot read: " + line);
    }
  }
  return true;
}

// The file's bytes.  false with a message when the description cannot be
// laid out (a value label of a variable that does not exist, say).
inline bool build(const description& d, std::string& out, std::string& error) {
  using namespace detail;
  const int n = static_cast<int>(d.variables.size());
  const int w = d.bytes;
  // Checked for every kind of file, although only raw files write labels. Past this point each
  // label belongs to an existing variable.
  for (const value_label& l : d.labels)
    if (l.variable > n) {
      error = "a value label of variable " + std::to_string(l.variable) + " of " + std::to_string(n);
      return false;
    }
  const bool raw = d.type == -9876, matrix = d.type == -9875;
  bool any_labels = raw && !d.labels.empty();
  bool any_long = false;
  for (const value_label& l : d.labels) any_long = any_long || l.has_long;
  any_long = any_long && any_labels;

  // Areas of raw data.
  std::string area_a, area_b, area_c;
  // Indexed by variable number from 1; slot 0 is unused.
  std::vector<int64_t> counts(n + 1, 0), offsets(n + 1, 0), bases(n + 1, 0);
  if (raw) {
    for (int v = 1; v <= n; ++v) {
      const variable& var = d.variables[v - 1];
      if (!var.has_long) continue;
      std::string text = var.long_label.substr(0, 40);
      // An area A record is the variable number, a length byte and the unpadded text of at most 40
      // characters: "Age in years" takes 2 + 1 + 12 = 15 bytes.
      le16(area_a, v);
      area_a += static_cast<char>(text.size());
      area_a += text;
    }
    // Area C starts with four unused bytes, so that no variable's base is 0
    // (a base of 0 means "no long texts").
    if (any_long) area_c.assign(4, '\0');
    for (int v = 1; v <= n; ++v) {
      // Labels are regrouped by variable here, whatever their order in the description. An area B
      // record is 4 + 8 + 2 = 14 bytes, so if variable 1 has two labels, variable 2 starts at
      // offset 28.
      offsets[v] = static_cast<int64_t>(area_b.size());
      bool first_long = true;
      for (const value_label& l : d.labels) {
        if (l.variable != v) continue;
        ++counts[v];
        // Stays -1, stored as FF FF, for a label without long text; 0 cannot serve, as it is the
        // offset of a variable's first long text.
        int64_t long_offset = -1;
        if (l.has_long) {
          // The base is where the variable's first long text starts, and offsets count from there.
          // Records are 4 + 1 + 40 = 45 bytes: with two long texts, variable 1 has base 4 and
          // offsets 0 and 45, and the next variable with long texts has base 94.
          if (first_long) bases[v] = static_cast<int64_t>(area_c.size());
          first_long = false;
          long_offset = static_cast<int64_t>(area_c.size()) - bases[v];
          std::string text = l.long_text.substr(0, 40);
          real(area_c, cell{l.value, 0}, 4);
          // The length is taken before padding, so the real end of the text is known although the
          // record has a fixed size.
          area_c += static_cast<char>(text.size());
          area_c += padded(text, 40);
        }
        real(area_b, cell{l.value, 0}, 4);
        area_b += padded(l.label, 8);
        le16(area_b, long_offset);
      }
    }
  }

  // Sections.
  std::vector<std::string> sec(1);
  std::string info;
  // Section 1 is four 32-bit words and two 16-bit words, 20 bytes in all, which puts the matrix
  // kind at offset 18. The area sizes are 0 unless the file is raw.
  le32(info, static_cast<int64_t>(area_a.size()));
  le32(info, static_cast<int64_t>(area_b.size()));
  le32(info, static_cast<int64_t>(area_c.size()));
  le32(info, raw ? d.label_bytes : 0);
  le16(info, 0);
  le16(info, d.matrix_kind);
  // Changed while section 1 is still a separate string, because its place in the file depends on
  // the length of the size table. The range test keeps the write inside the four words: word 3 is
  // at offset 8.
  for (auto [k, v] : d.harm.info)
    if (k >= 1 && k <= 4) poke32(info, static_cast<size_t>(4 * (k - 1)), v);
  // sec already holds an empty entry 0, so this becomes sec[1] and indexes equal section numbers.
  sec.push_back(info);
  sec.push_back(padded(d.header, 79) + ' ');
  if (raw || matrix) {
    std::string names, widths, fifth, sixth;
    for (const variable& v : d.variables) {
      names += padded(v.name, 8);
      widths += '\x06';
      widths += '\x03';
    }
    sec.push_back(names);
    sec.push_back(widths);
    if (raw) {
      fifth.assign(static_cast<size_t>(n * w), '\0');
      sec.push_back(fifth);
      if (any_labels) {
        std::string s6, s7;
        for (int v = 1; v <= n; ++v) le16(s6, counts[v]), le32(s7, offsets[v]);
        sec.push_back(s6);
        sec.push_back(s7);
        if (any_long) {
          std::string s8;
          // Variables without long texts keep base 0. One extra zero word follows, making n + 1
          // words.
          for (int v = 1; v <= n; ++v) le32(s8, bases[v]);
          le32(s8, 0);
          sec.push_back(s8);
        }
      }
    } else {
      // Matrix files use section 5 for the variable numbers 1..n and section 6 for the means;
      // means not given are 0.0.
      for (int v = 1; v <= n; ++v) le16(fifth, v);
      for (int v = 0; v < n; ++v) real(sixth, v < static_cast<int>(d.means.size()) ? d.means[v] : cell{}, w);
      sec.push_back(fifth);
      sec.push_back(sixth);
    }
  }
  // Leaves out the empty entry 0. The count is 2 for select and trans, 6 for matrix, and 5, 7 or 8
  // for raw.
  const int count = static_cast<int>(sec.size()) - 1;
  std::vector<int64_t> sizes(count + 1);
  for (int k = 1; k <= count; ++k) sizes[k] = static_cast<int64_t>(sec[k].size());

  int64_t cases = raw ? static_cast<int64_t>(d.case_rows.size()) : 0;
  // An explicit count changes only the header word; the case rows given are still all written.
  if (d.cases_given) cases = d.cases;

  out.clear();
  out += "QOR ";
  le32(out, d.type);
  le32(out, cases);
  le32(out, n);
  le32(out, w);
  le32(out, count);
  for (int k = 1; k <= count; ++k) le16(out, sizes[k]);
  for (int k = 1; k <= count; ++k) out += sec[k];
  if (raw) out += area_a + area_b + area_c;
  // Two raw variables of 4 bytes without labels end at 24 + 10 + 20 + 80 + 16 + 4 + 8 = 162, so
  // the cases start at 512.
  const size_t first_case = round512(out.size());

  if (raw) {
    out.resize(first_case, '\0');
    for (const auto& [label, cells] : d.case_rows) {
      // Every case takes label_bytes + n * w bytes: labels are cut or padded, missing values
      // become 0.0 and surplus values are dropped.
      out += padded(label, static_cast<size_t>(d.label_bytes));
      for (int v = 0; v < n; ++v) real(out, v < static_cast<int>(cells.size()) ? cells[v] : cell{}, w);
    }
  } else if (matrix) {
    out.resize(first_case, '\0');
    // Writes the lower triangle with its diagonal, row by row: three variables give 1 + 2 + 3 = 6
    // reals, 24 bytes. They take 4 bytes each even when the header says 8.
    for (int l = 1; l <= n; ++l) {
      const std::vector<cell>* row = l <= static_cast<int>(d.matrix_rows.size()) ? &d.matrix_rows[l - 1] : nullptr;
      for (int j = 0; j < l; ++j) real(out, row && j < static_cast<int>(row->size()) ? (*row)[j] : cell{}, 4);
    }
  }

  // Damage, last, over the laid-out bytes.
  if (d.harm.magic) out.replace(0, 4, padded(d.harm.magic_text, 4));
  // These overwrite header words without moving anything, so the layout still follows the
  // undamaged values. The header is 24 bytes long and nothing has been cut yet, so the offsets
  // exist.
  if (d.harm.type) poke32(out, 4, d.harm.type_value);
  if (d.harm.cases) poke32(out, 8, d.harm.cases_value);
  if (d.harm.variables) poke32(out, 12, d.harm.variables_value);
  if (d.harm.bytes) poke32(out, 16, d.harm.bytes_value);
  if (d.harm.sections) poke32(out, 20, d.harm.sections_value);
  for (auto [k, v] : d.harm.sizes) {
    if (k < 1 || k > count) {
      error = "no size word of section " + std::to_string(k);
      return false;
    }
    // The size table follows the 24-byte header with 2 bytes per section: section 3 is at offset
    // 28.
    poke16(out, static_cast<size_t>(24 + 2 * (k - 1)), v);
  }
  if (d.harm.cut) {
    // Comes last so that the writes above still find their bytes. With 1024 bytes, cut -10 keeps
    // 1014 and cut -2000 leaves an empty file; a length beyond the end changes nothing.
    int64_t keep = d.harm.cut_at >= 0 ? d.harm.cut_at : static_cast<int64_t>(out.size()) + d.harm.cut_at;
    if (keep < 0) keep = 0;
    if (keep < static_cast<int64_t>(out.size())) out.resize(static_cast<size_t>(keep));
  }
  return true;
}

// Description text to file bytes in one step.
inline bool make(const std::string& text, std::string& out, std::string& error) {
  description d;
  // build runs only when parsing succeeded, so a message with a line number is never overwritten;
  // messages from build carry no line number.
  return parse(text, d, error) && build(d, out, error);
}

}  // namespace qorfix
