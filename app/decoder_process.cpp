#include "app/decoder_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "decoder/image_budget.h"
#include "decoder/parent_death.h"

extern char** environ;

namespace korvane {
namespace {

// The longest reason the window takes from a decoder.
constexpr std::uint32_t longestReason = 4096;

std::string cannotStart(int error) {
  return std::string("its decoder cannot be started: ") + std::strerror(error);
}

// Read at most this much at a time, so that the window serves its events in
// between.
constexpr std::size_t readsBetweenEvents = 64u << 20;

// Only what decoding needs passes to the decoder, none of the window's ways
// to the display or the session (DISPLAY, DBUS_SESSION_BUS_ADDRESS...): the
// locale for the loaders' messages, where gdk-pixbuf's loaders, GIO's types
// of files and the shared libraries are, the folder where the XPM and XBM
// loaders keep their scratch file, and HOME, without which GLib asks the
// user database.
bool decoderNeeds(std::string_view name) {
  static constexpr std::string_view kept[] = {
      "LANG",          "LANGUAGE",      "GDK_PIXBUF_MODULE_FILE", "GDK_PIXBUF_MODULEDIR",
      "XDG_DATA_DIRS", "XDG_DATA_HOME", "HOME",                   "LD_LIBRARY_PATH",
      "TMPDIR",
  };
  return name.starts_with("LC_") ||
         std::find(std::begin(kept), std::end(kept), name) != std::end(kept);
}

// The decoder's environment: what it needs of the window's, the window's
// process id, and for its allocator large blocks (the pixels) backed with huge
// pages where the system allows: a page fault for each 4 KiB of a large image
// costs more than decoding it.
std::vector<std::string> decoderEnvironment() {
  std::vector<std::string> variables;
  std::string tunables = "GLIBC_TUNABLES=glibc.malloc.hugetlb=1";
  for (char** variable = environ; *variable; ++variable) {
    const std::string_view text(*variable);
    const std::string_view name = text.substr(0, text.find('='));
    if (name == "GLIBC_TUNABLES")
      tunables = std::string(text) + ":glibc.malloc.hugetlb=1";
    else if (decoderNeeds(name))
      variables.emplace_back(text);
  }
  variables.push_back(tunables);
  variables.push_back(std::string(windowPidVariable) + "=" + std::to_string(getpid()));
  return variables;
}

// A descriptor, closed on exec, that becomes readable once the process has
// ended; -1 on a kernel older than 5.3. Called directly: glibc's wrapper came
// only in 2.36, whose header lacks C++ linkage.
int openProcessFd(pid_t pid) {
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

// A descriptor at 3 or above, so that putting another on the child's
// standard input or output cannot overwrite it; closed on exec.
int aboveStandardStreams(int fd) {
  if (fd > 2) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return moved;
}

}  // namespace

std::variant<std::unique_ptr<DecoderProcess>, std::string> DecoderProcess::start(
    const std::string& program, int fileFd, const std::string& fileName,
    std::uint64_t memoryBytes) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return cannotStart(errno);
  const int readEnd = aboveStandardStreams(pipeFds[0]);
  const int writeEnd = aboveStandardStreams(pipeFds[1]);
  const int imageFd = aboveStandardStreams(fcntl(fileFd, F_DUPFD_CLOEXEC, 3));
  // Moved above the pixels' descriptor as well, which dup2 fills in the child.
  const int pixelsFd =
      aboveStandardStreams(memfd_create("korvane-pixels", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  const int movedPixelsFd = pixelsFd == decodedPixelsFd
                                ? fcntl(pixelsFd, F_DUPFD_CLOEXEC, decodedPixelsFd + 1)
                                : pixelsFd;
  if (movedPixelsFd != pixelsFd) close(pixelsFd);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, imageFd, 0);
  posix_spawn_file_actions_adddup2(&actions, writeEnd, 1);
  posix_spawn_file_actions_adddup2(&actions, movedPixelsFd, decodedPixelsFd);
  // Nothing else of the window's, not even a descriptor opened without
  // O_CLOEXEC by a library, reaches the decoder.
  posix_spawn_file_actions_addclosefrom_np(&actions, decodedPixelsFd + 1);
  const std::string memory = std::to_string(memoryBytes);
  std::vector<char*> argv = {const_cast<char*>(program.c_str()),
                             const_cast<char*>(memory.c_str()),
                             const_cast<char*>(fileName.c_str()), nullptr};
  std::vector<std::string> environment = decoderEnvironment();
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  // A group of its own, so that stop() ends whatever it started too. On the
  // window's terminal that is a background group: with SIGTTOU blocked, a
  // warning that it writes there cannot stop it ("stty tostop").
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t blocked;
  pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
  sigaddset(&blocked, SIGTTOU);
  posix_spawnattr_setsigmask(&attributes, &blocked);
  pid_t pid = 0;
  const int error = readEnd < 0 || writeEnd < 0 || imageFd < 0 || movedPixelsFd < 0
                        ? EMFILE
                        : posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(),
                                      envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  for (const int fd : {writeEnd, imageFd})
    if (fd >= 0) close(fd);
  if (error != 0) {
    for (const int fd : {readEnd, movedPixelsFd})
      if (fd >= 0) close(fd);
    return cannotStart(error);
  }
  fcntl(readEnd, F_SETFL, O_NONBLOCK);
  return std::unique_ptr<DecoderProcess>(
      new DecoderProcess(pid, readEnd, movedPixelsFd, memoryBytes));
}

DecoderProcess::DecoderProcess(pid_t pid, int replyFd, int pixelsFd, std::uint64_t memoryBytes)
    : pid_(pid),
      // Without it the decoder's end is seen when its pipe closes.
      processFd_(openProcessFd(pid)),
      replyFd_(replyFd),
      pixelsFd_(pixelsFd),
      memoryBytes_(memoryBytes) {}

DecoderProcess::~DecoderProcess() {
  stop();
  closeReply();
  close(pixelsFd_);
  if (processFd_ >= 0) close(processFd_);
}

bool DecoderProcess::advance(int timeoutMs) {
  if (ended_) return true;
  if (replyFd_ >= 0) {
    pollfd ready[2] = {{replyFd_, POLLIN, 0}, {processFd_, POLLIN, 0}};
    poll(ready, processFd_ >= 0 ? 2 : 1, timeoutMs);
    // Once it has ended, the pipe holds all it sent, even while a process it
    // left behind keeps the pipe open.
    const bool ended = ready[1].revents != 0;
    ReadState state;
    do {
      state = readAvailable();
    } while (ended && state == ReadState::more);
    if (ended || state == ReadState::closed) closeReply();
  }
  if (replyFd_ < 0) awaitEnd(timeoutMs);
  return ended_;
}

void DecoderProcess::awaitEnd(int timeoutMs) {
  // The decoder has closed its output: it is ending, or ends now.
  if (timeoutMs < 0) return reap(0);
  reap(WNOHANG);
  if (ended_) return;
  // Its output closes a moment before it can be reaped: its own descriptor
  // says when, where a guess would sleep for nothing.
  if (processFd_ >= 0) {
    pollfd end{processFd_, POLLIN, 0};
    poll(&end, 1, timeoutMs);
  } else {
    poll(nullptr, 0, std::min(timeoutMs, 10));
  }
  reap(WNOHANG);
}

void DecoderProcess::stop() {
  if (ended_) return;
  // Before the decoder is reaped its group's id cannot go to another group.
  killGroup();
  stopped_ = true;
  closeReply();
  reap(0);
}

DecoderProcess::Pixels DecoderProcess::takePixels() {
  if (!ended_ || !reply() || header_.status != DecodeStatus::decoded) return {};
  if (header_.pixelsFollow) {
    if (pipedGot_ != pixelBytes_) {
      mismatched_ = true;
      return {};
    }
    return {pipedPixels_.release(), [](guchar* bytes, gpointer) { g_free(bytes); }, nullptr};
  }
  // A process that the decoder left behind may still hold the file: sealed,
  // it can neither change the pixels nor cut the mapping short under the window.
  constexpr int sealed = F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;
  struct stat file;
  if (fcntl(pixelsFd_, F_ADD_SEALS, sealed) != 0 || fstat(pixelsFd_, &file) != 0 ||
      static_cast<std::size_t>(file.st_size) != pixelBytes_) {
    mismatched_ = true;
    return {};
  }
  // Private: what the window changes stays its own.
  void* bytes = mmap(nullptr, pixelBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE, pixelsFd_, 0);
  if (bytes == MAP_FAILED) {
    outOfMemoryHere_ = true;
    return {};
  }
  const auto unmap = [](guchar* mapped, gpointer size) { munmap(mapped, GPOINTER_TO_SIZE(size)); };
  return {static_cast<guchar*>(bytes), unmap, GSIZE_TO_POINTER(pixelBytes_)};
}

DecoderProcess::ReadState DecoderProcess::readAvailable() {
  std::size_t total = 0;
  for (;;) {
    const auto [at, room] = nextSpace();
    char extra;
    // Past the end of the reply a byte is one too many.
    const ssize_t got = room > 0 ? read(replyFd_, at, room) : read(replyFd_, &extra, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return ReadState::empty;
    if (got <= 0) return ReadState::closed;
    if (room == 0) mismatched_ = true;
    if (!mismatched_) received(static_cast<std::size_t>(got));
    if (mismatched_ || outOfMemoryHere_) {
      // The rest of the reply cannot be taken: the decoder need not go on.
      killGroup();
      return ReadState::closed;
    }
    total += static_cast<std::size_t>(got);
    if (total >= readsBetweenEvents) return ReadState::more;
  }
}

void DecoderProcess::killGroup() {
  kill(-pid_, SIGKILL);
}

std::pair<char*, std::size_t> DecoderProcess::nextSpace() {
  if (headerGot_ < sizeof header_)
    return {reinterpret_cast<char*>(&header_) + headerGot_, sizeof header_ - headerGot_};
  if (pipedPixels_)
    return {reinterpret_cast<char*>(pipedPixels_.get()) + pipedGot_, pixelBytes_ - pipedGot_};
  return {reason_.data() + reasonGot_, reason_.size() - reasonGot_};
}

void DecoderProcess::received(std::size_t count) {
  if (headerGot_ < sizeof header_) {
    headerGot_ += count;
    if (headerGot_ == sizeof header_) headerReceived();
  } else if (pipedPixels_) {
    pipedGot_ += count;
  } else {
    reasonGot_ += count;
  }
}

void DecoderProcess::headerReceived() {
  const DecodeReply& h = header_;
  bool valid = h.magic == DecodeReply::decodeReplyMagic;
  switch (h.status) {
    case DecodeStatus::decoded:
      valid = valid && h.width > 0 && h.height > 0 && (h.channels == 3 || h.channels == 4) &&
              h.pixelsFollow <= 1 && imageFit(h.width, h.height, memoryBytes_) == ImageFit::fits;
      break;
    case DecodeStatus::unreadable:
      valid = valid && h.reasonLength <= longestReason;
      break;
    case DecodeStatus::tooLarge:
      valid = valid && h.width > 0 && h.height > 0 &&
              imageFit(h.width, h.height, memoryBytes_) != ImageFit::fits;
      break;
    case DecodeStatus::outOfMemory:
      break;
    default:
      valid = false;
  }
  headerValid_ = valid;
  mismatched_ = !valid;
  if (!valid) return;
  if (h.status == DecodeStatus::unreadable) reason_.resize(h.reasonLength);
  if (h.status != DecodeStatus::decoded) return;
  pixelBytes_ = static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.height) *
                static_cast<std::size_t>(h.channels);
  if (!h.pixelsFollow) return;
  pipedPixels_.reset(static_cast<guchar*>(g_try_malloc(pixelBytes_)));
  outOfMemoryHere_ = !pipedPixels_;
}

void DecoderProcess::closeReply() {
  if (replyFd_ < 0) return;
  close(replyFd_);
  replyFd_ = -1;
}

void DecoderProcess::reap(int options) {
  int status = 0;
  pid_t reaped;
  do {
    reaped = waitpid(pid_, &status, options);
  } while (reaped < 0 && errno == EINTR);
  // ECHILD: someone else reaped it (SIGCHLD ignored); its reply tells the rest.
  if (reaped != pid_ && !(reaped < 0 && errno == ECHILD)) return;
  ended_ = true;
  waitStatus_ = status;
}

}  // namespace korvane
