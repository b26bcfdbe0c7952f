#include "library/startup.h"
#include "qpl/com_menus.h"
#include "qpl/com_start.h"

int main() { return qor::run_program(qor::qor_com_start, qor::main_menu_loop); }
