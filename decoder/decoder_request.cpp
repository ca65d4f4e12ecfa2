#include "decoder/decoder_request.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <new>

#include "decoder/confinement.h"
#include "decoder/decode_reply.h"
#include "decoder/self_limits.h"

namespace korvane {
namespace {

constexpr int imageFd = 0;
constexpr int replyFd = 1;

// The loaders' own code and tables, loaded once the image shows its format.
constexpr std::uint64_t loaderCodeBytes = 64ull << 20;

std::optional<std::string_view> mapImage(std::uint64_t size) {
  // Loaders take no null buffer, even of no bytes.
  if (size == 0) return std::string_view("", 0);
  void* bytes = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, imageFd, 0);
  if (bytes == MAP_FAILED) return std::nullopt;
  return std::string_view(static_cast<const char*>(bytes), size);
}

// Limits this process to what decoding the request may take, before any
// loader's code runs on its bytes. False when a limit cannot be set.
bool limitDecoder(const DecoderRequest& request) {
  // Threads' malloc arenas would each reserve 64 MiB of the address space.
  mallopt(M_ARENA_MAX, 1);
  // The image may take half of the memory; its file is mapped already.
  if (!limitSelf(request.memoryBytes / 2 + loaderCodeBytes)) return false;
  reportFailedAllocations(replyFd);
  // A file size limit fails the write of the pixels instead of ending us.
  std::signal(SIGXFSZ, SIG_IGN);
  return true;
}

}  // namespace

std::optional<DecoderRequest> readDecoderRequest(int argc, char** argv) {
  if (argc != 3) return std::nullopt;
  struct stat file;
  if (fstat(imageFd, &file) != 0 || !S_ISREG(file.st_mode)) return std::nullopt;
  return DecoderRequest{std::strtoull(argv[1], nullptr, 10), argv[2],
                        mapImage(static_cast<std::uint64_t>(file.st_size))};
}

int replyToWindow(const DecodeResult& result) {
  return writeReply(replyFd, decodedPixelsFd, result) ? EXIT_SUCCESS : EXIT_FAILURE;
}

int decodeConfined(const DecoderRequest& request,
                   const std::function<DecodeResult(PixbufDecoder&)>& decode) {
  if (!limitDecoder(request)) return EXIT_FAILURE;
  if (!request.bytes) return replyToWindow(unreadable("cannot read the file"));
  try {
    PixbufDecoder decoder(*request.bytes, request.fileName);
    // The loader's module is loaded; nothing has read the image yet.
    if (!confineSelf()) return replyToWindow(unreadable("its decoder cannot confine itself"));
    return replyToWindow(decode(decoder));
  } catch (const std::bad_alloc&) {
    return replyToWindow(outOfMemory());
  }
}

}  // namespace korvane
