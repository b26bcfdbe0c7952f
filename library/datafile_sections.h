// What both readers of a data file (".QOR") take from its layout: the matrix
// side's file layer (matrix/datafile.h) and qor_com's data dictionary.  The
// file types, the fixed sizes they read, and the sections by their number in
// the file's size table.
#pragma once

#include <cstdint>

namespace qor {

// ---------------------------------------------------------------- file types
inline constexpr char kDataFileMagic[] = "QOR ";  // the header's first four bytes
constexpr int32_t kRawDataFile = -9876;
constexpr int32_t kMatrixFile = -9875;
constexpr int32_t kSelectionFile = -9874;
constexpr int32_t kTransformFile = -9873;  // exists by name only

// ---------------------------------------------------------------- sizes
constexpr int kFileHeaderBytes = 24;
constexpr int kFileInfoBytes = 20;
constexpr int kVariableNameBytes = 8;
constexpr int kTextValueEntryBytes = 14;  // 4-byte real value, 8-character label, offset word

// ---------------------------------------------------------------- sections

// Every file has the first two; raw data and matrix files the next three,
// and then by type: raw data with value labels 6 and 7, with long value
// texts 8 as well; matrices 6.
constexpr int kFileInfoSection = 1;         // the file-info block, 20 bytes
constexpr int kHeaderTextSection = 2;       // the header line, 80 bytes
constexpr int kNamesSection = 3;            // 8 characters a variable
constexpr int kColumnSection = 4;           // 2 bytes a variable (matrices: width and decimals)
constexpr int kRawValuesSection = 5;        // raw data: one value a variable, read by no one
constexpr int kVariableNumbersSection = 5;  // matrices: each variable's number, 2 bytes
constexpr int kLabelCountsSection = 6;      // raw data: value labels a variable, 2 bytes
constexpr int kLabelOffsetsSection = 7;     // raw data: each first label's offset in area B, 4 bytes
constexpr int kLongTextsSection = 8;        // raw data: long texts' base in area C, 4 bytes a variable and 4
constexpr int kMeansSection = 6;            // matrices: one value a variable

}  // namespace qor
