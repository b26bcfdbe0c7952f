// Tests that need the system to refuse something the suite (run as root)
// would otherwise be allowed: a file system mounted read-only, or a full
// one.  Each runs in a child process with a mount namespace of its own, so
// nothing outside the test sees the mounts.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace qor_test {

// Runs body in a forked child and gives its result (0..255); -1 when the
// child did not end normally.  The child ends with _exit, so nothing of the
// test binary's state leaks back.
int in_child(const std::function<int()>& body);

// In the calling process: a private mount namespace in which dir is
// mounted again read-only.  False (with why set) when the system refuses.
bool make_read_only(const std::string& dir, std::string& why);
// In the calling process: a private mount namespace with a new tmpfs of the
// given size at dir.  False (with why set) when the system refuses.
bool mount_small_tmpfs(const std::string& dir, size_t bytes, std::string& why);

// Whether this machine lets a test make mount namespaces (checked once in a
// child); the reason when it does not.
bool mount_namespaces_available(std::string& why);

// A second user of the machine (nobody), for tests of what one user may do
// to another's files; only root can act as it.
constexpr unsigned kOtherUser = 65534;
bool can_act_as_other_user();
// In a child: takes the second user's group and uid for good; false when
// it cannot.
bool become_other_user();
// The same for any uid (its group the same number): a test's own victim
// that is not root, as users are.
constexpr unsigned kPlainUser = 65533;
bool become_user(unsigned uid);

}  // namespace qor_test
