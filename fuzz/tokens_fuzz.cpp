// Arbitrary bytes as the editor's line records (any length byte, any
// characters, any line count), tokenised to the end of the text or the first
// error, with and without a variable expected: no read outside the records,
// every token within its bounds, and an end in a number of steps bounded by
// the characters of the text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "qpl/editor_text.h"
#include "qpl/keywords.h"
#include "qpl/tokens.h"

using namespace qor;

namespace {
// A dictionary that knows every name beginning with V.
int names_with_v(const char* name, int16_t& number) {
  if (name[0] != 'V') return 42;
  number = 1;
  return 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t mode = data[0];
  const int count = data[1];  // up to 255: beyond the store on purpose
  data += 2;
  size -= 2;
  // The store in a block of its own, so that a read past its last record is
  // caught; the records are the data, zero after it.
  constexpr size_t store_bytes = sizeof(editor_line) * kEditorLineLimit;
  std::unique_ptr<editor_line[]> lines(new editor_line[kEditorLineLimit]);
  std::memset(lines.get(), 0, store_bytes);
  std::memcpy(lines.get(), data, size < store_bytes ? size : store_bytes);

  reset_tokens();
  editor.text_store = lines.get();
  editor.line_count = static_cast<int16_t>(count);
  find_variable_hook = (mode & 2) ? names_with_v : no_variable_known;

  init_token_source();
  int r = next_char();
  const long limit = static_cast<long>(kEditorLineLimit) * (kEditorLineChars + 1) + 4;
  long steps = 0;
  while (r == 0) {
    tokens.expect_variable = static_cast<int16_t>(mode & 1);
    r = next_token();
    if (r != 0) break;
    const int code = tokens.token_code;
    if (code == tok_end) break;
    if (code == tok_name && std::strlen(tokens.token_text) > static_cast<size_t>(kNameMaxLength))
      __builtin_trap();
    if (code == tok_text && std::strlen(tokens.token_text) > static_cast<size_t>(kTextMaxLength))
      __builtin_trap();
    if (code >= 256 && !is_option_code(code) && !is_task_code(code)) __builtin_trap();
    if (tokens.column > kEditorLineChars || tokens.line > tokens.line_count) __builtin_trap();
    if (++steps > limit) __builtin_trap();  // every token uses at least one character
  }
  if (r != 0 && r != msg_unexpected_end_of_file && r != msg_invalid_number &&
      r != msg_identifier_too_long && r != msg_text_too_long && r != msg_comment_not_closed)
    __builtin_trap();
  reset_editor_text();
  find_variable_hook = no_variable_known;
  return 0;
}
