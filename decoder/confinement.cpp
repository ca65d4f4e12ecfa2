#include "decoder/confinement.h"

#include <fcntl.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>

namespace korvane {
namespace {

struct FilterRelease {
  void operator()(void* filter) const { seccomp_release(filter); }
};
using Filter = std::unique_ptr<void, FilterRelease>;

// Calls refused whatever their arguments. A list of what is dangerous rather
// than of what this C library calls, so that a newer one still works and a
// newer kernel's calls are refused only where they can do harm. A name that
// libseccomp does not know on this architecture is skipped.
constexpr const char* refusedCalls[] = {
    // Creating or changing a path, or a file's owner, mode, times or attributes.
    "creat", "unlink", "unlinkat", "rename", "renameat", "renameat2", "link", "linkat", "symlink",
    "symlinkat", "mkdir", "mkdirat", "rmdir", "mknod", "mknodat", "chmod", "fchmod", "fchmodat",
    "fchmodat2", "chown", "fchown", "lchown", "fchownat", "chown32", "fchown32", "lchown32",
    "truncate", "truncate64", "utime", "utimes", "utimensat", "utimensat_time64", "futimesat",
    "setxattr", "lsetxattr", "fsetxattr", "removexattr", "lremovexattr", "fremovexattr",
    "name_to_handle_at", "open_by_handle_at",
    // Mounts and the root.
    "mount", "umount", "umount2", "pivot_root", "chroot", "fsopen", "fsconfig", "fsmount",
    "move_mount", "open_tree", "mount_setattr", "quotactl", "quotactl_fd", "swapon", "swapoff",
    // Running a program, or starting a process (clone is checked below).
    "execve", "execveat", "fork", "vfork",
    // Sockets and connections; socketcall is the one call for all of them on i386.
    "socket", "socketpair", "connect", "bind", "listen", "accept", "accept4", "sendto", "sendmsg",
    "sendmmsg", "socketcall",
    // System V and POSIX message queues and shared memory, where another
    // program's memory can be attached.
    "shmget", "shmat", "shmctl", "msgget", "msgsnd", "msgrcv", "msgctl", "semget",
    "semop", "semtimedop", "semctl", "ipc", "mq_open", "mq_unlink", "mq_timedsend",
    // Other processes: tracing, reading or moving their memory, their descriptors.
    "ptrace", "process_vm_readv", "process_vm_writev", "pidfd_open", "pidfd_getfd",
    "pidfd_send_signal", "tkill", "kcmp", "perf_event_open", "process_madvise", "migrate_pages",
    // Interfaces that pass around these checks or widen what the kernel exposes.
    "io_uring_setup", "io_uring_enter", "io_uring_register", "bpf", "userfaultfd", "unshare",
    "setns", "keyctl", "add_key", "request_key", "fanotify_init", "lookup_dcookie",
    "uselib",
    // The machine's state.
    "reboot", "kexec_load", "kexec_file_load", "init_module", "finit_module", "delete_module",
    "acct", "syslog", "sethostname", "setdomainname", "settimeofday", "clock_settime",
    "clock_settime64", "adjtimex", "clock_adjtime", "clock_adjtime64", "iopl", "ioperm",
};

// Calls whose refusal with ENOSYS makes the C library fall back to an older
// call that the filter can check: clone3 and openat2 keep their flags in
// memory, out of a filter's sight.
constexpr const char* absentCalls[] = {"clone3", "openat2"};

// Flags of open that write or create.
constexpr std::uint64_t writingOpenFlags[] = {O_WRONLY, O_RDWR,   O_CREAT,
                                              O_TRUNC,  O_APPEND, O_TMPFILE & ~O_DIRECTORY};

// fchmodat2 by its number, the same on every architecture that has it but
// MIPS, where libseccomp 2.5 does not know its name.
constexpr int fchmodat2Number = 452;

bool isMips(std::uint32_t arch) {
  switch (arch) {
    case SCMP_ARCH_MIPS: case SCMP_ARCH_MIPS64: case SCMP_ARCH_MIPS64N32:
    case SCMP_ARCH_MIPSEL: case SCMP_ARCH_MIPSEL64: case SCMP_ARCH_MIPSEL64N32:
      return true;
    default:
      return false;
  }
}

// Adds a rule refusing call with errorNumber when all comparisons hold; a
// call unknown here is skipped.
template <typename... Comparisons>
bool refuse(void* filter, const char* call, int errorNumber, Comparisons... comparisons) {
  const int number = seccomp_syscall_resolve_name(call);
  if (number == __NR_SCMP_ERROR) return true;
  return seccomp_rule_add(filter, SCMP_ACT_ERRNO(static_cast<std::uint32_t>(errorNumber)), number,
                          sizeof...(comparisons), comparisons...) == 0;
}

bool refuseWritingOpens(void* filter) {
  for (const std::uint64_t flag : writingOpenFlags) {
    if (!refuse(filter, "open", EPERM, SCMP_A1(SCMP_CMP_MASKED_EQ, flag, flag)) ||
        !refuse(filter, "openat", EPERM, SCMP_A2(SCMP_CMP_MASKED_EQ, flag, flag)))
      return false;
  }
  return true;
}

// Threads may be started; processes may not. clone takes its flags first
// but on s390.
bool refuseNewProcesses(void* filter) {
  const std::uint32_t arch = seccomp_arch_native();
  const bool flagsSecond = arch == SCMP_ARCH_S390 || arch == SCMP_ARCH_S390X;
  const scmp_arg_cmp notThread = {flagsSecond ? 1u : 0u, SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0};
  return refuse(filter, "clone", EPERM, notThread);
}

// Signals only to itself: the process id that a call names must be its own.
bool refuseSignalsToOthers(void* filter) {
  const auto self = static_cast<std::uint64_t>(getpid());
  for (const char* call : {"kill", "tgkill", "rt_sigqueueinfo", "rt_tgsigqueueinfo"})
    if (!refuse(filter, call, EPERM, SCMP_A0(SCMP_CMP_NE, self))) return false;
  return true;
}

// A terminal that the process shares would type what it pushes into its input.
bool refuseTerminalInput(void* filter) {
  return refuse(filter, "ioctl", EPERM, SCMP_A1(SCMP_CMP_MASKED_EQ, 0xffffffffu, TIOCSTI)) &&
         refuse(filter, "ioctl", EPERM, SCMP_A1(SCMP_CMP_MASKED_EQ, 0xffffffffu, TIOCLINUX));
}

bool addRules(void* filter) {
  for (const char* call : refusedCalls)
    if (!refuse(filter, call, EPERM)) return false;
  for (const char* call : absentCalls)
    if (!refuse(filter, call, ENOSYS)) return false;
  if (seccomp_syscall_resolve_name("fchmodat2") == __NR_SCMP_ERROR &&
      !isMips(seccomp_arch_native()) &&
      seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), fchmodat2Number, 0) != 0)
    return false;
  return refuseWritingOpens(filter) && refuseNewProcesses(filter) &&
         refuseSignalsToOthers(filter) && refuseTerminalInput(filter);
}

}  // namespace

bool confineSelf() {
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  // Calls of another architecture's numbering (int 0x80 on x86-64) end the
  // process: the rules above name this one's.
  const Filter filter(seccomp_init(SCMP_ACT_ALLOW));
  if (!filter || seccomp_attr_set(filter.get(), SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_KILL_PROCESS) != 0 ||
      seccomp_attr_set(filter.get(), SCMP_FLTATR_CTL_TSYNC, 1) != 0 || !addRules(filter.get()))
    return false;
  return seccomp_load(filter.get()) == 0;
}

}  // namespace korvane
