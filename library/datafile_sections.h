// The sections of a data file (".QOR") by their number in its size table:
// one list for the matrix side's file layer (matrix/datafile.h) and for
// qor_com's data dictionary, which both read them.
#pragma once

namespace qor {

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
