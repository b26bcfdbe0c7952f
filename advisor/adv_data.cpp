/*
 * Reads the advisor's data into the global adv_data and hands out texts from it. load_advisor_data
 * finds and opens the file, then load_advisor_blocks reads the blocks in their stored order and
 * closes the handle. The header counts are checked against the fixed capacities before a table is
 * filled; offsets, reference spans and answer targets are checked once the pools are in. A load
 * refused after opening is wiped to zeros, so later code meets a checked image or empty tables.
 * The text accessors make no checks of their own and depend on this order.
 */
#include "advisor/adv_data.h"

#include <cstring>
#include <vector>

#include "advisor/adv_screen.h"
#include "library/bytes.h"
#include "library/dos.h"
#include "library/paths.h"
#include "platform/platform.h"

namespace qor {

advisor_data_record adv_data;

namespace {

constexpr const char kAdvisorFile[] = "data.adv";
constexpr int kNameBuffer = 42;
// Message numbers count from 1 into kAdvMessages, so 2 is " Cannot open file."
constexpr int kMessageCannotOpen = 2;
constexpr int kMessageCorrupted = 3;

// Each field is taken from its stored offset because the blocks have no padding: the 32-bit size
// at offset 2 directly follows a 16-bit count. The counts are cast to unsigned, so a stored FFFF
// becomes 65535 and fails the capacity check instead of turning negative.
void decode_header(const uint8_t* p, adv_file_header& h) {
  h.n_terms = static_cast<uint16_t>(get_le16(p + 0));
  h.termtext_size = get_le32u(p + 2);
  h.n_pagerefs = static_cast<uint16_t>(get_le16(p + 6));
  h.n_questions = static_cast<uint16_t>(get_le16(p + 8));
  h.qtext_size = get_le32u(p + 10);
  h.atext_size = get_le32u(p + 14);
  h.n_conclusions = static_cast<uint16_t>(get_le16(p + 18));
  h.lines_size = static_cast<uint16_t>(get_le16(p + 20));
}

// The reserved link places (bytes 2..5 and 76..87) and the padding byte are
// not read.
void decode_index_header(const uint8_t* p, adv_index_header& x) {
  x.entry_count = get_le16(p + 0);
  for (int c = 0; c < kAdvCategories; ++c) {
    // The names start at bytes 6, 27 and 48, byte 69 is the padding, and the counts follow at 70,
    // 72 and 74.
    std::memcpy(x.category_name[c], p + 6 + c * kAdvCategoryNameBytes, kAdvCategoryNameBytes);
    x.range_count[c] = get_le16(p + 70 + c * 2);
  }
}

// Runs before the blocks are read, when it keeps the reads inside the arrays, and again at the
// start of check_advisor_data, whose loops use the same counts as bounds.
bool within_capacities(const adv_file_header& h, const adv_index_header& x) {
  if (h.n_terms > kAdvMaxTerms || h.termtext_size > kAdvTermTextMax) return false;
  if (h.n_pagerefs > kAdvMaxPageRefs || h.n_questions > kAdvMaxQuestions) return false;
  if (h.qtext_size > kAdvQuestionTextMax || h.atext_size > kAdvAnswerTextMax) return false;
  if (h.n_conclusions > kAdvMaxConclusions || h.lines_size > kAdvLineTextMax) return false;
  // The index may show fewer terms than the file holds, but not more.
  if (x.entry_count < 0 || x.entry_count > h.n_terms) return false;
  for (int c = 0; c < kAdvCategories; ++c) {
    if (x.range_count[c] < 0 || x.range_count[c] > kAdvMaxRanges) return false;
    // term_box_lines uses the name as a C string, so a zero must lie within its 21 bytes.
    if (std::memchr(x.category_name[c], 0, kAdvCategoryNameBytes) == nullptr) return false;
  }
  return true;
}

// The bytes the blocks take; the capacities keep it far below 2^32.
uint64_t blocks_size(const adv_file_header& h, const adv_index_header& x) {
  // One term with 10 bytes of text and 3 page references, and nothing else, gives 112 + 8 + 10 + 6
  // = 136.
  uint64_t n = kAdvHeaderBytes + kAdvIndexHeaderBytes;
  n += uint64_t{h.n_terms} * kAdvEntryBytes + h.termtext_size + uint64_t{h.n_pagerefs} * 2;
  for (int c = 0; c < kAdvCategories; ++c) n += static_cast<uint64_t>(x.range_count[c]) * kAdvRangeBytes;
  n += uint64_t{h.n_questions} * kAdvQuestionBytes + h.qtext_size + h.atext_size;
  n += uint64_t{h.n_conclusions} * kAdvConclusionBytes + h.lines_size;
  return n;
}

// The position of the last zero byte among the first size bytes of a pool,
// or -1: a text at offset o ends inside the pool exactly when o <= it.
int64_t last_zero(const char* pool, uint32_t size) {
  // For the five bytes "ab\0cd" the result is 2: offset 2 is an empty text, offset 3 would run out
  // of the pool. An empty pool gives -1, which refuses every offset; the signed 64-bit type keeps
  // that comparison right against unsigned offsets.
  for (int64_t i = static_cast<int64_t>(size) - 1; i >= 0; --i)
    if (pool[i] == 0) return i;
  return -1;
}

// Reads count records of size bytes at P into a scratch buffer; P advances.
bool read_records(int16_t handle, uint32_t& position, uint32_t count, uint32_t size, std::vector<uint8_t>& raw) {
  // The 32-bit products cannot overflow once the capacities hold; the largest is 4202 * 8 = 33616.
  // A count of 0 reads nothing and leaves the position alone.
  raw.assign(static_cast<size_t>(count) * size, 0);
  if (adv_read_at(handle, raw.data(), position, count * size) != 0) return false;
  position += count * size;
  return true;
}

// Reads straight into the table, so size must already have passed within_capacities. That also
// leaves the spare byte after the pool at zero.
bool read_pool(int16_t handle, uint32_t& position, char* pool, uint32_t size) {
  if (adv_read_at(handle, pool, position, size) != 0) return false;
  position += size;
  return true;
}

bool read_all_blocks(int16_t handle) {
  advisor_data_record& d = adv_data;
  uint8_t head[kAdvHeaderBytes + kAdvIndexHeaderBytes];
  if (adv_read_at(handle, head, 0, sizeof head) != 0) return false;
  decode_header(head, d.header);
  decode_index_header(head + kAdvHeaderBytes, d.index);
  const adv_file_header& h = d.header;
  // Nothing is read into a table before its count is known to fit.
  if (!within_capacities(h, d.index)) return false;
  // A negative size skips this check, and a short file is then caught by the read that comes up
  // short. A file longer than its blocks is accepted.
  int64_t file_bytes = plat::file_size(handle);
  if (file_bytes >= 0 && blocks_size(h, d.index) > static_cast<uint64_t>(file_bytes)) return false;

  uint32_t p = kAdvHeaderBytes + kAdvIndexHeaderBytes;
  std::vector<uint8_t> raw;
  if (!read_records(handle, p, h.n_terms, kAdvEntryBytes, raw)) return false;
  for (int i = 0; i < h.n_terms; ++i) {
    const uint8_t* r = raw.data() + i * kAdvEntryBytes;
    d.entries[i] = {get_le32u(r), get_le16(r + 4), get_le16(r + 6)};
  }
  // The length comes from adv_data.header, so the header must be decoded by now. The call does not
  // move p, hence the separate addition.
  if (read_huge_block(handle, p) != 0) return false;
  p += h.termtext_size;
  if (!read_records(handle, p, h.n_pagerefs, 2, raw)) return false;
  for (int i = 0; i < h.n_pagerefs; ++i) d.page_refs[i] = get_le16(raw.data() + i * 2);
  for (int c = 0; c < kAdvCategories; ++c) {
    if (!read_records(handle, p, static_cast<uint32_t>(d.index.range_count[c]), kAdvRangeBytes, raw)) return false;
    for (int i = 0; i < d.index.range_count[c]; ++i)
      d.ranges[c][i] = {get_le16(raw.data() + i * 4), get_le16(raw.data() + i * 4 + 2)};
  }
  if (!read_records(handle, p, h.n_questions, kAdvQuestionBytes, raw)) return false;
  for (int i = 0; i < h.n_questions; ++i) {
    const uint8_t* r = raw.data() + i * kAdvQuestionBytes;
    adv_question_record& q = d.questions[i];
    q.text_offset = static_cast<uint16_t>(get_le16(r));
    q.answer_count = get_le16(r + 2);
    // All six answer slots are copied, used or not: 4 + 6 * 4 fills the 28-byte record.
    for (int a = 0; a < kAdvMaxAnswers; ++a)
      q.answer[a] = {static_cast<uint16_t>(get_le16(r + 4 + a * 4)), get_le16(r + 6 + a * 4)};
  }
  if (!read_pool(handle, p, d.question_text, h.qtext_size)) return false;
  if (!read_pool(handle, p, d.answer_text, h.atext_size)) return false;
  if (!read_records(handle, p, h.n_conclusions, kAdvConclusionBytes, raw)) return false;
  for (int i = 0; i < h.n_conclusions; ++i) {
    const uint8_t* r = raw.data() + i * kAdvConclusionBytes;
    adv_conclusion_record& c = d.conclusions[i];
    // The stored record is four 16-bit numbers, the title at 8, the line count at 60 and 23
    // offsets from 62, which ends at 108.
    c.top_row = get_le16(r);
    c.left_col = get_le16(r + 2);
    c.width = get_le16(r + 4);
    c.height = get_le16(r + 6);
    std::memcpy(c.title, r + 8, kAdvTitleBytes);
    c.line_count = get_le16(r + 60);
    for (int l = 0; l < kAdvMaxLines; ++l) c.line_offset[l] = static_cast<uint16_t>(get_le16(r + 62 + l * 2));
  }
  if (!read_pool(handle, p, d.line_text, h.lines_size)) return false;
  // Offsets can be judged only when the pools they point into are loaded, so this comes last.
  return check_advisor_data() == 0;
}

}  // namespace

// The index must be below n_terms. The pointer leads into adv_data and its text is lost on a reset
// or another load.
const char* adv_term_text(int term) { return adv_data.term_text + adv_data.entries[term].term_offset; }
const char* adv_question_text(int question) {
  return adv_data.question_text + adv_data.questions[question].text_offset;
}
// The answer must be below answer_count, since offsets in the unused slots are not checked.
const char* adv_answer_text(int question, int answer) {
  return adv_data.answer_text + adv_data.questions[question].answer[answer].text_offset;
}
// The line must be below the conclusion's line_count, for the same reason.
const char* adv_line_text(int conclusion, int line) {
  return adv_data.line_text + adv_data.conclusions[conclusion].line_offset[line];
}

int check_advisor_data() {
  const advisor_data_record& d = adv_data;
  const adv_file_header& h = d.header;
  if (!within_capacities(h, d.index)) return 1;
  const int64_t term_end = last_zero(d.term_text, h.termtext_size);
  for (int i = 0; i < h.n_terms; ++i) {
    const adv_index_entry& e = d.entries[i];
    if (static_cast<int64_t>(e.term_offset) > term_end || e.ref_count < 0) return 1;
    // A title term's first_ref names nothing and is not read.
    if (e.ref_count > 0 && (e.first_ref < 0 || e.first_ref + e.ref_count > h.n_pagerefs)) return 1;
  }
  const int64_t question_end = last_zero(d.question_text, h.qtext_size);
  const int64_t answer_end = last_zero(d.answer_text, h.atext_size);
  for (int i = 0; i < h.n_questions; ++i) {
    const adv_question_record& q = d.questions[i];
    if (q.text_offset > question_end) return 1;
    if (q.answer_count < 0 || q.answer_count > kAdvMaxAnswers) return 1;
    // Answers beyond answer_count are not read.
    for (int a = 0; a < q.answer_count; ++a) {
      const adv_answer& x = q.answer[a];
      if (x.text_offset > answer_end) return 1;
      // With 12 questions and 5 conclusions, targets 1 to 12 and -1 to -5 pass. -5 gives
      // conclusion 4, the last one; -6 gives 5 and is refused, as is 0.
      if (x.target == 0 || x.target > h.n_questions || -(x.target + 1) >= h.n_conclusions) return 1;
    }
  }
  const int64_t line_end = last_zero(d.line_text, h.lines_size);
  for (int i = 0; i < h.n_conclusions; ++i) {
    const adv_conclusion_record& c = d.conclusions[i];
    if (std::memchr(c.title, 0, kAdvTitleBytes) == nullptr) return 1;
    if (c.line_count < 0 || c.line_count > kAdvMaxLines) return 1;
    for (int l = 0; l < c.line_count; ++l)
      if (c.line_offset[l] > line_end) return 1;
  }
  return 0;
}

int adv_read_at(int16_t handle, void* buffer, uint32_t offset, uint32_t count) {
  if (count == 0) return 0;
  // Both values are cast to signed 32-bit numbers below and must fit.
  if (offset > 0x7FFFFFFFu || count > 0x7FFFFFFFu) return 3;
  // The error variable is shared, so it is cleared first to keep an old error from failing this
  // read, and cleared afterwards so that this one is not seen by later code.
  last_dos_error = 0;
  int n = file_read_at(handle, static_cast<int32_t>(offset), static_cast<uint8_t*>(buffer), static_cast<int>(count));
  bool failed = last_dos_error != 0 || n != static_cast<int>(count);
  last_dos_error = 0;
  return failed ? 3 : 0;
}

int read_huge_block(int16_t handle, uint32_t offset) {
  uint32_t remaining = adv_data.header.termtext_size;
  uint32_t at = 0;
  while (remaining > 0) {
    // A text of 90000 bytes is read as 65534 and then 24466.
    uint32_t piece = remaining < kAdvHugePiece ? remaining : kAdvHugePiece;
    if (adv_read_at(handle, adv_data.term_text + at, offset + at, piece) != 0) return 1;
    at += piece;
    remaining -= piece;
  }
  return 0;
}

// Takes over the handle: it is closed whether or not the blocks were good, and before the message
// waits for a key.
int load_advisor_blocks(int16_t handle) {
  bool ok = read_all_blocks(handle);
  file_close(handle);
  last_dos_error = 0;
  if (ok) return 0;
  // Nothing half-loaded stays behind a refused file.
  reset_advisor_data();
  adv_show_message(kMessageCorrupted);
  return 1;
}

int adv_open_file(const char* name, int16_t& handle) {
  last_dos_error = 0;
  handle = file_open_read(name);
  // A handle of 0 or less counts as a failure even without an error code. After a return of 1 the
  // handle must not be used.
  if (last_dos_error != 0 || handle <= 0) {
    last_dos_error = 0;
    adv_show_message(kMessageCannotOpen);
    return 1;
  }
  return 0;
}

int find_advisor_file(int16_t& handle) {
  char name[kNameBuffer] = {};
  if (!find_on_path(kAdvisorFile, name)) return 1;
  return adv_open_file(name, handle);
}

int load_advisor_data() {
  int16_t handle = -1;
  if (find_advisor_file(handle) != 0) return 1;
  return load_advisor_blocks(handle);
}

// With all counts at zero the loops over terms, questions and conclusions have nothing to visit.
void reset_advisor_data() { std::memset(&adv_data, 0, sizeof adv_data); }

}  // namespace qor
