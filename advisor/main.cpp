/*
 * Runs the advisor through qor_adv_main, whose return value becomes the exit status.
 */
namespace qor {
int qor_adv_main();
}
int main() { return qor::qor_adv_main(); }
