// The review of all values of a variable of the open data file: every
// distinct value over the cases, sorted, with its value label, in a list
// window from which Enter picks one.  It runs in a work area that the
// caller lends (the free part of the window save area) and never allocates.
#pragma once

#include <cstdint>

namespace qor {

// The result record of a choice, at the start of the output line.
struct value_choice_record {
  char label[8];
  uint32_t value_bits;
  uint8_t long_length;
  char long_text[40];
};
// The choice as the review left it in the output line.
value_choice_record value_choice();

// Result bytes besides a choice (1 + 2 labelled + 4 with a long text).
constexpr uint8_t kReviewNothing = 254;  // no values, or a read stopped or failed
constexpr uint8_t kReviewEscape = 255;

// One entry of the label table that follows the values in the work area:
// the 8-character label and the long text's offset word.
constexpr int kReviewLabelBytes = 10;
// Collecting goes on while compaction leaves more than this many bytes free.
constexpr int32_t kReviewSlackBytes = 100;

// The review.  area: the work area of area_size bytes; case_buffer: for
// read_case while a selection is active (kCaseBufferBytes).
void review_all_values(bool selectable, bool show_previous, int variable, const char* name8, uint8_t* case_buffer,
                       uint8_t* area, int32_t area_size, int list_row, int list_col, int max_height,
                       uint8_t& result);

// The steps, over the 4-byte reals of a work area; base lies 4 bytes before
// the first value, so value i is at base + 4i.
// Missing values (and any unordered real) sort after every ordered value,
// by their bit patterns, so that each appears once after the duplicates go.
bool value_before(uint32_t a, uint32_t b);
bool values_equal(uint32_t a, uint32_t b);
// Passes of the sort: the whole part of log2 count (0 for count below 2).
int sort_passes(int32_t count);
void sort_values(int32_t count, uint8_t* base);
// count in: values; out: the bytes kept (4 per value).
void drop_duplicate_values(int32_t& count, uint8_t* base);
// index: 1-based place of key among count sorted distinct values, 0 absent.
void find_value(const uint8_t* base, int32_t count, uint32_t key, int32_t& index);
void warn_short_work_space(const char* name8);

// The review in the forms of the library's two hooks that qor_mat fills:
// a number field's F1 (the value picked into value; the review's result
// byte) and the variable list's Zoom (a work area at a linear address).
int field_review(int variable, const char* name8, bool show_previous, uint8_t* work, int32_t work_size, int list_row,
                 int list_col, int max_height, float& value);
void list_review(int selectable, int show_previous, int variable, const char* name8, uint8_t* case_buffer,
                 uint32_t area_start, int32_t area_size, int list_row, int list_col, int max_height, uint8_t& result);

// Forgets the previous list and the warning (tests).
void reset_value_review();

}  // namespace qor
