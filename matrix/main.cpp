/*
 * Runs qor_mat_main and hands its result back as the exit status.
 */
namespace qor {
int qor_mat_main();
}
int main() { return qor::qor_mat_main(); }
