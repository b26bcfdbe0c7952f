#include "support/isolation.h"

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qor_test {

int in_child(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // The body's result must be 0 to 255, as only the low eight bits come back: 256 would arrive
    // as 0.
    int result = body();
    ::_exit(result & 0xFF);
  }
  int status = 0;
  // A signal can interrupt the wait, which is then repeated; giving up would leave the child
  // unreaped.
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {
bool private_namespace(std::string& why) {
  if (::unshare(CLONE_NEWNS) != 0) {
    why = std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
    return false;
  }
  // A new namespace starts as a copy whose mounts may still be shared with the old one. Without
  // this recursive change, later mounts could spread back outside.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    why = std::string("making the mounts private: ") + std::strerror(errno);
    return false;
  }
  return true;
}
}  // namespace

bool make_read_only(const std::string& dir, std::string& why) {
  if (!private_namespace(why)) return false;
  // This takes two calls because Linux ignores the read-only flag while creating a bind mount. The
  // first makes dir a mount of its own, the second remounts just that one read-only.
  if (::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
      ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    why = std::string("read-only bind mount: ") + std::strerror(errno);
    return false;
  }
  return true;
}

bool mount_small_tmpfs(const std::string& dir, size_t bytes, std::string& why) {
  if (!private_namespace(why)) return false;
  // The kernel rounds the size up to whole pages, so a very small limit still leaves one page.
  std::string options = "size=" + std::to_string(bytes);
  if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    why = std::string("tmpfs mount: ") + std::strerror(errno);
    return false;
  }
  return true;
}

bool mount_namespaces_available(std::string& why) {
  // -1 means not yet tried, 0 refused and 1 allowed.
  static int known = -1;
  static std::string reason;
  if (known < 0) {
    char dir[] = "/tmp/qor-ns-XXXXXX";
    if (!::mkdtemp(dir)) {
      known = 0;
      reason = "no temporary directory";
    } else {
      known = in_child([&] {
        std::string ignored;
        return make_read_only(dir, ignored) ? 1 : 0;
      });
      if (known != 1) {
        // The child's reason does not come back; say what is needed.
        reason = "mount namespaces are not allowed here (needs root or CAP_SYS_ADMIN)";
        // in_child can also give -1, which would read as not yet tried and repeat the probe on the
        // next call.
        known = 0;
      }
      ::rmdir(dir);
    }
  }
  why = reason;
  return known == 1;
}

bool can_act_as_other_user() { return ::geteuid() == 0; }

bool become_user(unsigned uid) {
  return ::setgroups(0, nullptr) == 0 && ::setgid(uid) == 0 && ::setuid(uid) == 0;
}

bool become_other_user() { return become_user(kOtherUser); }

}  // namespace qor_test
