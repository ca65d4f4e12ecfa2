#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "decoder/decode_wire.h"

namespace korvane {

// One run of the decoder program on one image file: started with the file as
// its standard input, a pipe as its standard output and a memory file for
// the pixels, then read from by advance() until it has ended, or ended by
// stop().
class DecoderProcess {
 public:
  // Starts the decoder program at `program` on the regular file open at
  // fileFd (named fileName), for a window that may use memoryBytes; or why
  // it cannot be started.
  static std::variant<std::unique_ptr<DecoderProcess>, std::string> start(
      const std::string& program, int fileFd, const std::string& fileName,
      std::uint64_t memoryBytes);

  ~DecoderProcess();
  DecoderProcess(const DecoderProcess&) = delete;
  DecoderProcess& operator=(const DecoderProcess&) = delete;

  // Takes in what the decoder has sent, waiting up to timeoutMs for it (-1:
  // as long as it runs); true once it has ended and been reaped.
  bool advance(int timeoutMs);
  // Ends the decoder and every process it started, at once, and reaps it.
  void stop();
  pid_t pid() const { return pid_; }

  // Once it has ended: the reply's header when it came whole, holds what the
  // window can take and nothing followed it, the reason text of a failure, and how the process
  // ended.
  const DecodeReply* reply() const { return headerValid_ && !mismatched_ ? &header_ : nullptr; }
  const std::string& reason() const { return reason_; }
  // The pixels of a decoded image, all of them or none, and how to free them.
  struct Pixels {
    guchar* bytes = nullptr;
    GdkPixbufDestroyNotify free = nullptr;
    gpointer freeData = nullptr;
  };
  Pixels takePixels();
  // The reply did not match what its header announced, or announced an
  // image the window cannot take.
  bool mismatched() const { return mismatched_; }
  // The window had no memory for the pixels.
  bool outOfMemoryHere() const { return outOfMemoryHere_; }
  int waitStatus() const { return waitStatus_; }
  bool stoppedHere() const { return stopped_; }

 private:
  DecoderProcess(pid_t pid, int replyFd, int pixelsFd, std::uint64_t memoryBytes);
  enum class ReadState { empty, more, closed };
  // Reads what the pipe holds now, up to a bound: whether it is now empty,
  // holds more, or is closed.
  ReadState readAvailable();
  void killGroup();
  // Where the next bytes of the reply go, and how many may come.
  std::pair<char*, std::size_t> nextSpace();
  void received(std::size_t count);
  void headerReceived();
  void closeReply();
  // Waits up to timeoutMs (-1: as long as it takes) for the decoder, whose
  // output is closed, to end, and reaps it once it has.
  void awaitEnd(int timeoutMs);
  void reap(int options);

  pid_t pid_;
  // Readable once the decoder has ended; -1 when the kernel gives none.
  int processFd_;
  int replyFd_;
  int pixelsFd_;
  std::uint64_t memoryBytes_;
  DecodeReply header_{};
  std::size_t headerGot_ = 0;
  bool headerValid_ = false;
  std::string reason_;
  std::size_t reasonGot_ = 0;
  std::size_t pixelBytes_ = 0;
  // Pixels that came on the pipe.
  std::unique_ptr<guchar, decltype(&g_free)> pipedPixels_{nullptr, g_free};
  std::size_t pipedGot_ = 0;
  bool mismatched_ = false;
  bool outOfMemoryHere_ = false;
  bool ended_ = false;
  bool stopped_ = false;
  int waitStatus_ = 0;
};

}  // namespace korvane
