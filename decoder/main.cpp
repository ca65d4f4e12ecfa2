// korvane-decode: decodes one image for the window, in a process of its own,
// so that a decoder that crashes, loops or over-allocates costs one message.
// The image file is its standard input; the reply (decode_wire.h) goes to
// its standard output and descriptor 3.
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "decoder/decode_image.h"
#include "decoder/decode_reply.h"
#include "decoder/parent_death.h"
#include "decoder/self_limits.h"
#include "decoder/toolkit_decode.h"

namespace {

using namespace korvane;

constexpr int imageFd = 0;
constexpr int replyFd = 1;

// The loaders' own code and tables, loaded once the image shows its format.
constexpr std::uint64_t loaderCodeBytes = 64ull << 20;

// The bytes of the image file, mapped read-only: nothing is copied, and the
// mapping counts in the address space that was limited for it.
std::string_view mapImage(std::uint64_t size) {
  // Loaders take no null buffer, even of no bytes.
  if (size == 0) return {"", 0};
  void* bytes = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, imageFd, 0);
  if (bytes == MAP_FAILED) return {"", 0};
  return {static_cast<const char*>(bytes), size};
}

DecodeResult decode(std::uint64_t memoryBytes, std::uint64_t fileSize, const std::string& name) {
  const std::string_view bytes = mapImage(fileSize);
  if (bytes.size() != fileSize) return unreadable("cannot read the file");
  try {
    return decodeImage(bytes, name, memoryBytes);
  } catch (const std::bad_alloc&) {
    return outOfMemory();
  }
}

}  // namespace

int main(int argc, char** argv) {
  dieWithWindow();
  if (argc != 3) return EXIT_FAILURE;
  const std::uint64_t memoryBytes = std::strtoull(argv[1], nullptr, 10);
  struct stat file;
  if (fstat(imageFd, &file) != 0 || !S_ISREG(file.st_mode)) return EXIT_FAILURE;
  const auto fileSize = static_cast<std::uint64_t>(file.st_size);
  // Threads' malloc arenas would each reserve 64 MiB of the address space.
  mallopt(M_ARENA_MAX, 1);
  // The image may take half of the memory; its file is mapped beside it.
  if (!limitSelf(memoryBytes / 2 + fileSize + loaderCodeBytes)) return EXIT_FAILURE;
  reportFailedAllocations(replyFd);
  // A file size limit fails the write of the pixels instead of ending us.
  std::signal(SIGXFSZ, SIG_IGN);
  addToolkitDecoders();
  const DecodeResult result = decode(memoryBytes, fileSize, argv[2]);
  return writeReply(replyFd, decodedPixelsFd, result) ? EXIT_SUCCESS : EXIT_FAILURE;
}
