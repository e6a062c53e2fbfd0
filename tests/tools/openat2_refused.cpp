// Runs a program under a system call filter that answers openat2 with EPERM,
// as older container profiles and some service sandboxes answer a call they
// do not know: `pelorin-openat2-refused PROGRAM [ARGUMENT...]`.
#include <seccomp.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
  if (filter == nullptr || seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(openat2), 0) != 0 ||
      seccomp_load(filter) != 0) {
    std::fprintf(stderr, "%s: the system call filter could not be loaded\n", argv[0]);
    return 2;
  }
  seccomp_release(filter);
  execvp(argv[1], argv + 1);
  std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], std::strerror(errno));
  return 127;
}
