/*
 * Hands control to qor_cus_main and returns its result as the exit status.
 */
namespace qor {
int qor_cus_main();
}
int main() { return qor::qor_cus_main(); }
