// The tests of the matrix side's readers start from the library as a module
// of that side finds it: colours, a 25-line screen, the window save area,
// and the data-file layer and the case reader reset.
#pragma once

#include "library/state.h"
#include "library/windows.h"
#include "matrix/case_reader.h"
#include "matrix/datafile_open.h"
#include "support/fixture.h"

namespace qor_test {

class matrix_module_test : public screen_test {
 protected:
  void SetUp() override {
    screen_test::SetUp();
    qor::variant.build = qor::side::module;
    qor::program_code = 28;
    qor::reset_data_file_layer();
    qor::reset_case_reader();
  }
};

}  // namespace qor_test
