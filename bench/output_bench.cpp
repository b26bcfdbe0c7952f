// A 10,000-line report written to a disk file through the output layer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "library/dos.h"
#include "library/output.h"
#include "library/startup.h"
#include "library/state.h"
#include "platform/platform.h"

namespace {

// Each iteration resets the library, loads its language data, creates report.txt anew in a
// temporary working directory, writes 10,000 lines and closes the unit. All of that is timed, so
// the rate per line includes the setup and the close. A line takes two calls, one to append its
// text and one to end it. The directory is removed after the loop.
void report_to_disk(benchmark::State& state) {
  char dir[] = "/tmp/qo.XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) {
    state.SkipWithError("no work directory");
    return;
  }
  plat::init_headless();
  setenv("QOR_NOW", "2024-03-05 07:08:09", 1);
  const std::string text = "  variable     12.345    67.890    1234    the line of a report";
  for (auto _ : state) {
    qor::reset_library();
    qor::load_command_language_data();
    qor::output_settings = qor::output_settings_record{132, 1, 1, 0x0C0D, 2, 60, 6};
    qor::shared_state.report_style = 4;
    qor::shared_state.output_destination = 2;
    char name[41];
    qor::set_field(name, 40, "report.txt");
    qor::unit_create(qor::kDiskOutputUnit, name);
    for (int i = 0; i < 10000; ++i) {
      qor::append_output_text(1, static_cast<int>(text.size()), text.c_str());
      qor::end_output_line();
    }
    qor::unit_close(qor::kDiskOutputUnit);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(report_to_disk)->Unit(benchmark::kMillisecond);
