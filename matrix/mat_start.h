#pragma once

namespace qor {

// The matrix editor's save area must hold this much, or it refuses to run.
constexpr int kMatrixWorkBytes = 20800;
constexpr unsigned kMatrixWorkParagraphs = 1300;

void qor_mat_start();
int qor_mat_main();

}  // namespace qor
