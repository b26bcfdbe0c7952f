// What the program benchmarks share: building a long program's lines,
// putting them in the editor's store, and timing its verification and its
// keystroke stream written into memory.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "library/state.h"
#include "qpl/editor_text.h"
#include "qpl/executor.h"
#include "qpl/tasks.h"
#include "qpl/verifier.h"

namespace qor::bench {

// A list of singles and ranges from variable 4 on, `count` variables (a
// multiple of 3), over lines of at most 70 characters; `tail` ends the last
// line (a last line with nothing on it is left out).
inline void add_long_list(std::vector<std::string>& lines, int count, const std::string& tail) {
  std::string line;
  for (int v = 4; v < 4 + count; v += 3) {
    line += std::to_string(v) + " " + std::to_string(v + 1) + "-" + std::to_string(v + 2) + " ";
    if (line.size() > 60) {
      lines.push_back("   " + line);
      line.clear();
    }
  }
  if (!line.empty() || !tail.empty()) lines.push_back("   " + line + tail);
}

// The program cut to the editor's limit, ending on a whole statement.
inline void end_on_whole_statement(std::vector<std::string>& lines) {
  lines.resize(kEditorLineLimit);
  while (!lines.back().empty() && lines.back().back() != ';') lines.pop_back();
}

inline void load_program(const std::vector<std::string>& lines) {
  reset_editor_text();
  for (size_t i = 0; i < lines.size(); ++i) {
    editor_line& l = program_text[i];
    l.length = static_cast<uint8_t>(lines[i].size());
    std::memcpy(l.chars, lines[i].data(), lines[i].size());
  }
  editor.line_count = static_cast<int16_t>(lines.size());
}

// Times verify_text over `lines`, from the editor's store to the task table.
inline void measure_verify(benchmark::State& state, const std::vector<std::string>& lines) {
  load_program(lines);
  int tasks = 0;
  for (auto _ : state) {
    if (const int r = verify_text(); r != 0) {
      state.SkipWithError(("the program does not verify: " + std::string(verify_messages[r])).c_str());
      break;
    }
    tasks = task_table.task_count;
    benchmark::DoNotOptimize(task_table.tasks[0]);
  }
  state.counters["lines"] = static_cast<double>(lines.size());
  state.counters["tasks"] = tasks;
  reset_verifier();
}

inline int memory_sink(void* context, const uint8_t* bytes, int32_t, int32_t count) {
  static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
  return 0;
}

// Times write_stream of the task table as it stands, into memory, with the
// output going to `destination`.
inline void measure_stream(benchmark::State& state, int16_t destination) {
  shared_state.output_destination = destination;
  shared_state.selection_state = 1;
  shared_state.report_style = 1;
  std::string out;
  out.reserve(1 << 20);
  for (auto _ : state) {
    out.clear();
    if (write_stream(memory_sink, &out) != 0) state.SkipWithError("stream not written");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
  state.counters["stream_bytes"] = static_cast<double>(out.size());
}

// Verifies `lines` once, then times the stream of the tasks it filled.
inline void measure_program_stream(benchmark::State& state, const std::vector<std::string>& lines,
                                   int16_t destination) {
  load_program(lines);
  if (verify_text() != 0) {
    state.SkipWithError("the program does not verify");
    return;
  }
  measure_stream(state, destination);
  state.counters["tasks"] = task_table.task_count;
  reset_verifier();
}

}  // namespace qor::bench
