#include "customise/cus_start.h"
#include "customise/settings.h"
#include "library/startup.h"

int main() { return qor::run_program(qor::qor_cus_start, qor::customiser_key_loop); }
