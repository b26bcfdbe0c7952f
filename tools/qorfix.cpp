// qorfix: writes a data file (".QOR") from a readable description.
//
//   qorfix DESCRIPTION.txt OUTPUT.QOR
//
// A description is a text of lines; blank lines and lines starting with "#"
// are skipped.  Words are separated by blanks; a word in double quotes keeps
// its blanks ("" is an empty word).  Numbers are decimal; a value is a
// number, "." (missing, special code 1) or "*K" (special code K, 1..999).
//
//   kind raw|matrix|select|trans   the file type (default raw); select and
//                                  trans get sections 1 and 2 only
//   header "text"                  the 79-character header line
//   bytes 4|8                      bytes per value (default 4)
//   labelbytes D                   raw: case-label bytes in front of each case
//   matrixkind K                   the word at offset 18 of section 1
//   cases N                        the header's case count (raw: default the
//                                  number of case lines; else default 0)
//   var NAME ["long label"]        one variable, its name blank-padded on the
//                                  right to 8 (quote it to pad on the left)
//   vars N PREFIX                  N variables PREFIX1 .. PREFIXN
//   label V VALUE "LABEL" ["long text"]
//                                  raw: a value label of variable V; labels
//                                  make sections 6 and 7 and area B, long
//                                  texts section 8 and area C
//   case [@"label"] v1 .. vn       raw: one case (missing values are 0.0)
//   row v1 .. vl                   matrix: row l, its l - 1 coefficients and
//                                  then the standard deviation
//   mean m1 .. mn                  matrix: the means
//
// Damage, applied to the laid-out bytes:
//   set magic "XXXX"               the first four bytes
//   set type|cases|variables|bytes|sections N
//                                  a header word (32 bits)
//   set size K N                   the size word of section K
//   set info K N                   file-info word K (1 A, 2 B, 3 C, 4 D)
//   cut N                          the file ends after N bytes; a negative N
//                                  drops that many bytes from the end
//
// Layout: sections back to back after the size table, then areas A, B, C
// (area C starts with four unused bytes, so no variable's base is 0), then
// zero bytes up to the next multiple of 512, then the cases or the matrix
// body (4-byte reals).  Exit status 0 written, 1 a description or file fault.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "tools/qorfix_writer.h"
#include "tools/source_text.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: qorfix DESCRIPTION.txt OUTPUT.QOR\n";
    return 1;
  }
  std::string text;
  if (!qor_tools::read_whole_file(argv[1], text)) {
    std::cerr << "qorfix: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::string bytes, error;
  if (!qorfix::make(text, bytes, error)) {
    std::cerr << "qorfix: " << argv[1] << ": " << error << "\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::cerr << "qorfix: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
