#include "advisor/adv_screen.h"
#include "advisor/adv_start.h"
#include "library/startup.h"

int main() { return qor::run_program(qor::qor_adv_start, qor::advisor_loop); }
