#pragma once

namespace qor {

// The matrix editor's save area must hold this much, or it refuses to run.
constexpr int kMatrixWorkBytes = 20800;
constexpr unsigned kMatrixWorkParagraphs = 1300;

// qor_mat's start routine: the function-key mask, the DOS work block as
// the window save area, the program code and the library start-up; below
// kMatrixWorkBytes the program ends here.  The loop is matrix_main.
void qor_mat_start();
// qor_mat's hooks into the library, installed by its start right after the
// library starts: the value review behind a number field's F1 and the
// variable list's Zoom.  (The termination hook is armed by matrix_main
// when it keeps the package's settings that the hook puts back.)
void install_qor_mat_hooks();

}  // namespace qor
