// The decoder's confinement, applied in a child of the test process: each
// call it must refuse is refused, by the filter rather than by the file
// system or the kernel's own checks, and what a decoder needs still works.
#include "decoder/confinement.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/io_uring.h>
#include <sys/ptrace.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Used only when the test runs as root: each row is then repeated after the child switches to this
// uid, which owns nothing in the scratch folder.
constexpr uid_t unprivilegedUser = 54321;

// A folder that any user may change, with a file that any user may write.
class Scratch {
 public:
  // mkdtemp fills in the X's in place in pattern's buffer and makes a fresh folder. fs::perms::all
  // (0777) lets the unprivileged uid change the folder and write the file, so any refusal seen as
  // that uid comes from the filter and not from permissions.
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "korvane-confine-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    fs::permissions(dir_, fs::perms::all);
    // The final test checks that the first byte is still the 'b' written here.
    std::ofstream(file()) << "bytes";
    fs::permissions(file(), fs::perms::all);
  }
  // Removes the folder together with anything a row managed to create in it.
  ~Scratch() { fs::remove_all(dir_); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  // path("") yields the folder itself with a trailing separator; rows use it where they need the
  // folder rather than a file.
  std::string path(const char* name) const { return (dir_ / name).string(); }
  std::string file() const { return path("file"); }

 private:
  fs::path dir_;
};

// A call made by the confined child, as the kernel answers it: -1 and errno
// when it fails.
using Call = std::function<long(const Scratch&)>;

// Returns the kernel's answer unchanged, so each row reads as one call whose -1 comes with errno.
long call(long result) { return result; }

long openFile(const Scratch& s, int flags) {
  // A raw openat, so the flags reach the filter exactly as written; the mode matters only to rows
  // that create a file.
  return call(syscall(SYS_openat, AT_FDCWD, s.file().c_str(), flags, 0666));
}

long startThread() {
  pthread_t thread;
  const int error = pthread_create(
      &thread, nullptr, [](void*) -> void* { return nullptr; }, nullptr);
  // pthread_create returns its error instead of setting errno, so the error is moved into errno
  // and -1 is returned, the form that the child's exit status reports.
  if (error != 0) return errno = error, -1;
  return pthread_join(thread, nullptr);
}

long writeToPipe() {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  // Returns 1 when the byte reaches the pipe, and -1 with errno when the pipe could not be made.
  return write(ends[1], "x", 1);
}

long readFile(const Scratch& s) {
  const int fd = static_cast<int>(openFile(s, O_RDONLY | O_CLOEXEC));
  char byte;
  // Returns 1 after reading the file's first byte, 'b'.
  return fd < 0 ? -1 : read(fd, &byte, 1);
}

// The exit status of a child that switches to uid (when it is not its
// own), confines itself and makes the call: the error number, 0 when the
// call succeeded, 255 when it could not confine itself.
int callInConfinedChild(const Call& call, const Scratch& scratch, uid_t uid) {
  const pid_t child = fork();
  if (child == 0) {
    // The group is switched first, because after the uid is dropped the process could no longer
    // change its group ids. Status 254 marks a failed switch, which differs from 255 and from any
    // errno a row expects.
    if (uid != geteuid() && (setresgid(uid, uid, uid) != 0 || setresuid(uid, uid, uid) != 0))
      _exit(254);
    if (!confineSelf()) _exit(255);
    // Cleared so that a stale errno left by the setup cannot be reported as the call's own.
    errno = 0;
    // _exit: the sanitizer runtime's exit hooks must not run under the filter.
    _exit(call(scratch) < 0 ? errno : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by a signal reports 1000 plus the signal number, for example 1009 for SIGKILL.
  // That is above every exit status from 0 to 255, so it can never match a row's expected value.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// One case: a label for failure messages, the call to make, and the status callInConfinedChild
// must return.
struct Row {
  const char* what;
  Call call;
  int expected;  // the error number, 0 for a call that must work
};

std::vector<Row> rows() {
  // Called inside the confined child, so getppid names the test process.
  const auto parent = [] { return static_cast<long>(getppid()); };
  // Many refused rows pass -1 descriptors or null pointers that the kernel would itself reject
  // with EBADF or EFAULT. Expecting EPERM shows that the filter answered before the kernel checked
  // those arguments.
  std::vector<Row> table = {
      // Opening for writing or creating.
      {"open for writing", [](auto& s) { return openFile(s, O_WRONLY); }, EPERM},
      {"open for reading and writing", [](auto& s) { return openFile(s, O_RDWR); }, EPERM},
      {"open creating", [](auto& s) {
         // O_CREAT on a name that does not exist yet; the final test checks that the folder still
         // holds only the file.
         return call(syscall(SYS_openat, AT_FDCWD, s.path("new").c_str(), O_RDONLY | O_CREAT, 0666));
       }, EPERM},
      {"open truncating", [](auto& s) { return openFile(s, O_RDONLY | O_TRUNC); }, EPERM},
      {"open appending", [](auto& s) { return openFile(s, O_RDONLY | O_APPEND); }, EPERM},
      {"open a nameless file", [](auto& s) {
         // O_TMPFILE on the folder itself asks for a file that has no name.
         return call(syscall(SYS_openat, AT_FDCWD, s.path("").c_str(), O_TMPFILE | O_RDWR, 0666));
       }, EPERM},
      {"openat2, for the C library to fall back", [](auto& s) {
         // Three 64-bit words laid out as the kernel's open_how. ENOSYS rather than EPERM lets a C
         // library that tries openat2 first fall back to openat.
         struct { std::uint64_t flags, mode, resolve; } how{O_RDONLY, 0, 0};
         return call(syscall(SYS_openat2, AT_FDCWD, s.file().c_str(), &how, sizeof how));
       }, ENOSYS},
      {"open_by_handle_at", [](auto&) { return call(syscall(SYS_open_by_handle_at, -1, nullptr, 0)); }, EPERM},
      // Changing a path.
      {"unlink", [](auto& s) { return call(syscall(SYS_unlinkat, AT_FDCWD, s.file().c_str(), 0)); }, EPERM},
      {"rename", [](auto& s) {
         return call(syscall(SYS_renameat2, AT_FDCWD, s.file().c_str(), AT_FDCWD, s.path("moved").c_str(), 0));
       }, EPERM},
      {"link", [](auto& s) {
         return call(syscall(SYS_linkat, AT_FDCWD, s.file().c_str(), AT_FDCWD, s.path("linked").c_str(), 0));
       }, EPERM},
      {"symlink", [](auto& s) {
         return call(syscall(SYS_symlinkat, "file", AT_FDCWD, s.path("symlinked").c_str()));
       }, EPERM},
      {"mkdir", [](auto& s) { return call(syscall(SYS_mkdirat, AT_FDCWD, s.path("dir").c_str(), 0777)); }, EPERM},
      {"mknod", [](auto& s) {
         return call(syscall(SYS_mknodat, AT_FDCWD, s.path("fifo").c_str(), S_IFIFO | 0666, 0));
       }, EPERM},
      {"chmod", [](auto& s) { return call(syscall(SYS_fchmodat, AT_FDCWD, s.file().c_str(), 0600)); }, EPERM},
      {"fchmodat2", [](auto& s) {
         return call(syscall(452, AT_FDCWD, s.file().c_str(), 0600, 0));
       }, EPERM},
      {"chown", [](auto& s) {
         // Owner and group -1 ask for no change, which the kernel alone would allow, so an EPERM
         // can only come from the filter.
         return call(syscall(SYS_fchownat, AT_FDCWD, s.file().c_str(), -1, -1, 0));
       }, EPERM},
      {"truncate", [](auto& s) { return call(syscall(SYS_truncate, s.file().c_str(), 0)); }, EPERM},
      {"utimensat", [](auto& s) {
         // A null times pointer sets both times to now.
         return call(syscall(SYS_utimensat, AT_FDCWD, s.file().c_str(), nullptr, 0));
       }, EPERM},
      {"setxattr", [](auto& s) {
         return call(syscall(SYS_setxattr, s.file().c_str(), "user.k", "v", 1, 0));
       }, EPERM},
      {"removexattr", [](auto& s) { return call(syscall(SYS_removexattr, s.file().c_str(), "user.k")); }, EPERM},
      // Arguments the kernel would refuse itself: a test must not mount.
      {"mount", [](auto&) { return call(syscall(SYS_mount, nullptr, nullptr, nullptr, 0, nullptr)); }, EPERM},
      {"chroot", [](auto& s) { return call(syscall(SYS_chroot, s.path("").c_str())); }, EPERM},
      // Running a program, starting a process.
      {"execve", [](auto&) {
         const char* argv[] = {"/bin/true", nullptr};
         // Had execve worked, /bin/true would have exited 0 in place of the row's status, and the
         // row would fail.
         return call(syscall(SYS_execve, "/bin/true", argv, environ));
       }, EPERM},
      {"execveat", [](auto&) {
         const char* argv[] = {"/bin/true", nullptr};
         return call(syscall(SYS_execveat, AT_FDCWD, "/bin/true", argv, environ, 0));
       }, EPERM},
      {"clone of a process", [](auto&) {
         // SIGCHLD alone as flags asks for a plain fork-like copy. If a copy were made it exits at
         // once, and the parent side's pid counts as success.
         const long pid = syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
         if (pid == 0) _exit(0);
         return call(pid);
       }, EPERM},
      {"clone3, for the C library to fall back", [](auto&) {
         // Null arguments. ENOSYS, as for openat2, sends the C library back to the older call.
         return call(syscall(SYS_clone3, nullptr, 0));
       }, ENOSYS},
      // Sockets and connections.
      {"socket", [](auto&) { return call(syscall(SYS_socket, AF_UNIX, SOCK_STREAM, 0)); }, EPERM},
      {"socketpair", [](auto&) {
         int ends[2];
         return call(syscall(SYS_socketpair, AF_UNIX, SOCK_STREAM, 0, ends));
       }, EPERM},
      {"connect", [](auto&) { return call(syscall(SYS_connect, -1, nullptr, 0)); }, EPERM},
      {"bind", [](auto&) { return call(syscall(SYS_bind, -1, nullptr, 0)); }, EPERM},
      {"listen", [](auto&) { return call(syscall(SYS_listen, -1, 1)); }, EPERM},
      {"accept4", [](auto&) { return call(syscall(SYS_accept4, -1, nullptr, nullptr, 0)); }, EPERM},
      {"sendto", [](auto&) { return call(syscall(SYS_sendto, -1, "x", 1, 0, nullptr, 0)); }, EPERM},
      {"sendmsg", [](auto&) { return call(syscall(SYS_sendmsg, -1, nullptr, 0)); }, EPERM},
      {"shared memory of another program", [](auto&) {
         // Flags 0 only look up an existing segment by its key and never create one.
         return call(syscall(SYS_shmget, 0x4b56, 4096, 0));
       }, EPERM},
      // Other processes.
      {"ptrace", [](auto&) { return call(syscall(SYS_ptrace, PTRACE_TRACEME, 0, 0, 0)); }, EPERM},
      {"process_vm_readv", [parent](auto&) {
         char byte;
         // Targets the parent's memory at the address of the child's own byte; after fork both
         // processes share the same layout.
         iovec local{&byte, 1}, remote{&byte, 1};
         return call(syscall(SYS_process_vm_readv, parent(), &local, 1, &remote, 1, 0));
       }, EPERM},
      {"pidfd_open", [parent](auto&) { return call(syscall(SYS_pidfd_open, parent(), 0)); }, EPERM},
      {"pidfd_getfd", [](auto&) { return call(syscall(SYS_pidfd_getfd, -1, 0, 0)); }, EPERM},
      {"kcmp", [parent](auto&) { return call(syscall(SYS_kcmp, parent(), getpid(), 0, 0, 0)); }, EPERM},
      {"perf_event_open", [](auto&) {
         return call(syscall(SYS_perf_event_open, nullptr, 0, -1, -1, 0));
       }, EPERM},
      // Signals to others.
      {"kill of the parent", [parent](auto&) { return call(syscall(SYS_kill, parent(), 0)); }, EPERM},
      {"kill of the process group", [](auto&) { return call(syscall(SYS_kill, 0, 0)); }, EPERM},
      {"kill of every process", [](auto&) { return call(syscall(SYS_kill, -1, 0)); }, EPERM},
      {"tgkill of the parent", [parent](auto&) {
         // Signal 0 only tests whether a signal could be delivered, so none of the kill rows
         // actually sends one.
         return call(syscall(SYS_tgkill, parent(), parent(), 0));
       }, EPERM},
      {"rt_sigqueueinfo to the parent", [parent](auto&) {
         siginfo_t info{};
         // SI_QUEUE is the code a user-space sender may queue with; the signal is 0 again.
         info.si_code = SI_QUEUE;
         return call(syscall(SYS_rt_sigqueueinfo, parent(), 0, &info));
       }, EPERM},
      {"tkill", [](auto&) { return call(syscall(SYS_tkill, gettid(), 0)); }, EPERM},
      {"pidfd_send_signal", [](auto&) {
         return call(syscall(SYS_pidfd_send_signal, -1, 0, nullptr, 0));
       }, EPERM},
      // Interfaces around the filter.
      {"io_uring_setup", [](auto&) {
         io_uring_params params{};
         // A ring of one entry with zeroed parameters.
         return call(syscall(SYS_io_uring_setup, 1, &params));
       }, EPERM},
      {"bpf", [](auto&) { return call(syscall(SYS_bpf, -1, nullptr, 0)); }, EPERM},
      {"userfaultfd", [](auto&) { return call(syscall(SYS_userfaultfd, 0)); }, EPERM},
      {"unshare", [](auto&) { return call(syscall(SYS_unshare, 0)); }, EPERM},
      {"setns", [](auto&) { return call(syscall(SYS_setns, -1, 0)); }, EPERM},
      {"keyctl", [](auto&) { return call(syscall(SYS_keyctl, -1, 0, 0, 0, 0)); }, EPERM},
      {"typing into a terminal", [](auto&) {
         const char byte = 'x';
         // TIOCSTI would push the byte into a terminal's input.
         return call(syscall(SYS_ioctl, -1, TIOCSTI, &byte));
       }, EPERM},
      // What a decoder needs.
      {"reading a file", [](auto& s) { return readFile(s); }, 0},
      {"starting a thread", [](auto&) { return startThread(); }, 0},
      {"writing to an open pipe", [](auto&) { return writeToPipe(); }, 0},
      {"signalling itself", [](auto&) { return call(syscall(SYS_kill, getpid(), 0)); }, 0},
      {"signalling its own thread", [](auto&) {
         // Unlike the tkill row above, tgkill aimed at the child's own pid and thread must get
         // through.
         return call(syscall(SYS_tgkill, getpid(), gettid(), 0));
       }, 0},
      {"raising a signal", [](auto&) {
         // The signal is ignored first, so raising it does not end the child and raise returns 0.
         signal(SIGUSR1, SIG_IGN);
         return call(raise(SIGUSR1));
       }, 0},
      {"a memory file", [](auto&) {
         const int fd = memfd_create("pixels", MFD_CLOEXEC);
         // Writes one byte, then truncates back to 0. Returns 0 when both steps worked, and -1
         // with errno when either failed.
         return fd < 0 ? -1 : call(write(fd, "x", 1) == 1 ? ftruncate(fd, 0) : -1);
       }, 0},
  };
  return table;
}

// Runs every row as the current user and, when that user is root, again as unprivileged user. Each
// row gets its own forked child, so one row's confinement never carries over to the next row.
TEST(Confinement, RefusesWhatADecoderMustNotDoAndAllowsWhatItNeeds) {
  const Scratch scratch;
  std::vector<uid_t> users = {geteuid()};
  if (geteuid() == 0) users.push_back(unprivilegedUser);
  for (const uid_t uid : users)
    for (const Row& row : rows())
      EXPECT_EQ(callInConfinedChild(row.call, scratch, uid), row.expected)
          << row.what << ", as uid " << uid;
  // If any writing row had got through, the first byte would no longer be 'b', or the file would
  // be empty.
  EXPECT_EQ(std::ifstream(scratch.file()).rdbuf()->sgetc(), 'b') << "the file was changed";
  // The only entry must be the file; each creating row would have added a name.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path("")), fs::directory_iterator()), 1)
      << "a path was made";
}

TEST(Confinement, CoversThreadsStartedBeforeIt) {
  const Scratch scratch;
  const pid_t child = fork();
  if (child == 0) {
    // The helper thread already exists when confineSelf runs, but it spins until stage becomes 1,
    // which happens only after confinement. This shows that the filter reaches threads started
    // before it.
    std::atomic<int> stage{0};
    long result = 0;
    int error = 0;
    std::thread earlier([&] {
      while (stage.load() == 0) std::this_thread::yield();
      result = openFile(scratch, O_WRONLY);
      // errno is per thread, so it is read in the thread right after the call.
      error = errno;
    });
    const bool confined = confineSelf();
    stage = 1;
    // The join makes result and error visible to this thread before they are used.
    earlier.join();
    // Exits 255 when confinement failed; otherwise exits with the thread's error, where EPERM is
    // expected.
    _exit(!confined ? 255 : result < 0 ? error : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), EPERM);
}

}  // namespace
}  // namespace korvane
