// qor_com's progress box, as the file services open, step and close it.
// The box lives in the library (library/progress.h); until it is part of
// this tree its calls are declared here with the same names and arguments.
#pragma once

#if __has_include("library/progress.h")
#include "library/progress.h"
#else
#include <cstdint>

namespace qor {

void progress_open(int32_t total, int16_t text_number);
void progress_step(int32_t count);
void progress_close();

}  // namespace qor
#endif
