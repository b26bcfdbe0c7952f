/*
 * Hands control to qor_com_main and returns its result as exit status.
 */
namespace qor {
int qor_com_main();
}
int main() { return qor::qor_com_main(); }
