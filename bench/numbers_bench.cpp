// The number formatter's core and the field parser.
#include <benchmark/benchmark.h>

#include <cstring>

#include "library/numbers.h"

namespace {

// Eight values of different size and sign are formatted per iteration, so the item rate is per
// number. The position is put back to 1 before each, as the formatter is given its address and the
// shared text buffer.
void format_reals(benchmark::State& state) {
  const double values[] = {0.5, -1234.5, 123456789.0, 99.6, 3.14159265358979, 1e-7, 42.0, -0.000123};
  char text[32];
  int16_t position = 1;
  for (auto _ : state) {
    for (double v : values) {
      position = 1;
      qor::set_number_format(0, 12, 4, text, sizeof text, &position, 14);
      benchmark::DoNotOptimize(qor::real_to_text(v));
    }
  }
  state.SetItemsProcessed(state.iterations() * 8);
}

void parse_fields(benchmark::State& state) {
  const char text[] = "   12  -7.5 1.5E3  40000   .25";
  for (auto _ : state) {
    int16_t position = 1;
    // Six reads per iteration match the item count below; sizeof text - 1 leaves out the closing
    // zero byte.
    for (int i = 0; i < 6; ++i) {
      double out = 0;
      bool ok = false, range = false;
      qor::read_real_at(text, sizeof text - 1, position, position + 4, &out, true, ok, range);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * 6);
}

}  // namespace

BENCHMARK(format_reals);
BENCHMARK(parse_fields);
