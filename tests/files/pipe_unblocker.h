#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace korvane::testing {

// Keeps a test from hanging on a reader that waits in open() for a writer of
// a named pipe: after `patience` it opens the pipe for writing, again and
// again, until it is destroyed. The reader then sees an empty pipe.
class PipeUnblocker {
 public:
  PipeUnblocker(std::string pipe, std::chrono::milliseconds patience)
      : thread_([pipe = std::move(pipe), patience, stopped = stop_.get_future()] {
          if (stopped.wait_for(patience) == std::future_status::ready) return;
          do {
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
          } while (stopped.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready);
        }) {}
  ~PipeUnblocker() {
    stop_.set_value();
    thread_.join();
  }
  PipeUnblocker(const PipeUnblocker&) = delete;
  PipeUnblocker& operator=(const PipeUnblocker&) = delete;

 private:
  std::promise<void> stop_;
  std::thread thread_;
};

}  // namespace korvane::testing
