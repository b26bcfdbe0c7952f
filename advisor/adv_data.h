// The advisor's question file "data.adv": the question tree, the texts of
// questions, answers and conclusion screens, and the index of terms with its
// page references in three categories.  Read once at start-up into tables of
// fixed capacity, which the question screen and the index use for the run.
//
// The file is little-endian blocks without gaps: the 24-byte header, the
// 88-byte index header, the index entries, the term text, the page
// references, the three range tables, the questions, the question text, the
// answer text, the conclusions and the conclusion line text.  Every text is
// zero-terminated inside its pool and named by its offset there.
#pragma once

#include <cstdint>

namespace qor {

// The advisor's capacities; a file beyond any of them is refused.
constexpr int kAdvMaxTerms = 4202;
constexpr uint32_t kAdvTermTextMax = 90000;
constexpr int kAdvMaxPageRefs = 13001;
constexpr int kAdvMaxRanges = 50;  // per category
constexpr int kAdvMaxQuestions = 200;
constexpr uint32_t kAdvQuestionTextMax = 5000;
constexpr uint32_t kAdvAnswerTextMax = 2500;
constexpr int kAdvMaxConclusions = 50;
constexpr uint32_t kAdvLineTextMax = 60000;

constexpr int kAdvMaxAnswers = 6;
constexpr int kAdvMaxLines = 23;
constexpr int kAdvCategories = 3;
constexpr int kAdvCategoryNameBytes = 21;
constexpr int kAdvTitleBytes = 52;

// Sizes of the records as stored.
constexpr int kAdvHeaderBytes = 24;
constexpr int kAdvIndexHeaderBytes = 88;
constexpr int kAdvEntryBytes = 8;
constexpr int kAdvRangeBytes = 4;
constexpr int kAdvQuestionBytes = 28;
constexpr int kAdvConclusionBytes = 108;
// The term text is read in pieces of at most this many bytes.
constexpr uint32_t kAdvHugePiece = 65534;

struct adv_file_header {
  uint16_t n_terms;
  uint32_t termtext_size;
  uint16_t n_pagerefs;
  uint16_t n_questions;
  uint32_t qtext_size;
  uint32_t atext_size;
  uint16_t n_conclusions;
  uint16_t lines_size;
};

struct adv_index_header {
  int16_t entry_count;  // terms the index shows and searches
  char category_name[kAdvCategories][kAdvCategoryNameBytes];
  int16_t range_count[kAdvCategories];
};

struct adv_index_entry {
  uint32_t term_offset;
  int16_t ref_count;  // 0: a title term
  int16_t first_ref;
};

struct adv_page_range {
  int16_t first, last;
};

struct adv_answer {
  uint16_t text_offset;
  // t >= 1: question t (1-based); t <= -1: conclusion -t - 1 (0-based).
  int16_t target;
};

struct adv_question_record {
  uint16_t text_offset;
  int16_t answer_count;
  adv_answer answer[kAdvMaxAnswers];
};

struct adv_conclusion_record {
  int16_t top_row, left_col, width, height;
  char title[kAdvTitleBytes];
  int16_t line_count;
  uint16_t line_offset[kAdvMaxLines];
};

// Everything the file fills; all zero until the load.  Each pool has one
// byte more than its capacity, always zero.
struct advisor_data_record {
  adv_file_header header;
  adv_index_header index;
  adv_index_entry entries[kAdvMaxTerms];
  char term_text[kAdvTermTextMax + 1];
  int16_t page_refs[kAdvMaxPageRefs];
  adv_page_range ranges[kAdvCategories][kAdvMaxRanges];
  adv_question_record questions[kAdvMaxQuestions];
  char question_text[kAdvQuestionTextMax + 1];
  char answer_text[kAdvAnswerTextMax + 1];
  adv_conclusion_record conclusions[kAdvMaxConclusions];
  char line_text[kAdvLineTextMax + 1];
};
extern advisor_data_record adv_data;

// Texts by offset (the loader checked every offset the screens use).
const char* adv_term_text(int term);
const char* adv_question_text(int question);
const char* adv_answer_text(int question, int answer);
const char* adv_line_text(int conclusion, int line);

// 0 found and loaded; 1 not found (nothing shown), or not opened or not
// read (message 2 or 3 shown, a key waited for).
int load_advisor_data();
// 0 and the open handle, or 1: "data.adv" as named, in the package
// directory, then along PATH.
int find_advisor_file(int16_t& handle);
int adv_open_file(const char* name, int16_t& handle);
// Reads every block and checks the counts, offsets and targets against the
// capacities and the file's size; closes the file in every case.  0, or 1
// with message 3 shown.
int load_advisor_blocks(int16_t handle);
// 0, or 3 when the count bytes at offset cannot all be read.
int adv_read_at(int16_t handle, void* buffer, uint32_t offset, uint32_t count);
// 0, or 1: the term text block in pieces of at most 65,534 bytes.
int read_huge_block(int16_t handle, uint32_t offset);

// The checks of a loaded image: 0 sound, else 1.  Runs before any table
// is used.
int check_advisor_data();

// Tables back to all zero (tests).
void reset_advisor_data();

}  // namespace qor
