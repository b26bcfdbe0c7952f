#include "library/startup.h"
#include "matrix/mat_main.h"
#include "matrix/mat_start.h"

int main() { return qor::run_program(qor::qor_mat_start, qor::matrix_main); }
