#pragma once

// Small pieces of POSIX file I/O shared by reading a file and by both ways of
// saving one.

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

#include "files/io_failure.h"

namespace korvane {

// `what` went wrong, followed by the system's words for `error`.
IoFailure systemFailure(const std::string& what, int error = errno);

// Closes a descriptor when it goes out of scope, unless released.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor();
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Writes every byte, through short writes and interruptions; errno says why not.
bool writeAll(int fd, std::string_view bytes);

}  // namespace korvane
