#pragma once

namespace qor {

void qor_adv_start();
int qor_adv_main();

}  // namespace qor
