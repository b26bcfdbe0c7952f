// Tokenising a full program: 240 lines of statements, options, variable
// lists, texts, numbers and comments, read from the editor's store to the end
// of the text, as the verifier does once per verification.  Also the keyword
// lookup on its own, over every keyword and over names that are none.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "qpl/editor_text.h"
#include "qpl/keywords.h"
#include "qpl/tokens.h"

using namespace qor;

namespace {

const char* const program_lines[] = {
    "{ Descriptive statistics of the survey, by region }",
    "file = 'survey' output = long printer = off",
    "descriptives vars = age income weight1 savings, 3..7 /",
    "  select = \"age > 18 and income < 100000\" header = 'First pass'",
    "weight = 4 regression dependent = income independent = age educ1 tol = 0.0001;",
    "histogram vars = all intervals = 12 fitting = normal { fitted curve }",
    "corr vars = v1 v2 v3 v4 v5 v6 v7 v8 v9 v10 method = spearman stop",
    "scatterplot3d x = age y = income z = savings .5 1.25 2**3 end",
};

void load_program() {
  reset_editor_text();
  const int n = static_cast<int>(std::size(program_lines));
  for (int i = 0; i < kEditorLineLimit; ++i) {
    const char* text = program_lines[i % n];
    editor_line& l = program_text[i];
    l.length = static_cast<uint8_t>(std::strlen(text));
    std::memcpy(l.chars, text, l.length);
  }
  editor.line_count = kEditorLineLimit;
}

void BM_TokeniseProgram(benchmark::State& state) {
  load_program();
  int64_t count = 0;
  for (auto _ : state) {
    init_token_source();
    int r = next_char();
    if (r == 0) r = next_token();
    while (r == 0 && tokens.token_code != tok_end) {
      ++count;
      r = next_token();
    }
    if (r != 0) state.SkipWithError("tokeniser error");
    benchmark::DoNotOptimize(tokens.token_code);
  }
  state.SetItemsProcessed(count);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kEditorLineLimit *
                          kEditorLineChars);
}
BENCHMARK(BM_TokeniseProgram);

void BM_FindKeyword(benchmark::State& state) {
  std::vector<std::string> words;
  for (const keyword_entry& e : keyword_table) words.push_back(e.word);
  for (const char* w : {"AGE", "INCOME", "V10", "SAVINGS", "REGION", "ZZZ"}) words.push_back(w);
  for (auto _ : state)
    for (const std::string& w : words) benchmark::DoNotOptimize(find_keyword(w.c_str()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(words.size()));
}
BENCHMARK(BM_FindKeyword);

}  // namespace
