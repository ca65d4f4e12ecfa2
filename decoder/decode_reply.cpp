#include "decoder/decode_reply.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "files/posix_io.h"

namespace korvane {
namespace {

// The bytes of a value as they lie in memory, as the window reads them.
template <typename T>
std::string_view bytesOf(const T& value) {
  return {reinterpret_cast<const char*>(&value), sizeof value};
}

std::string_view bytesAt(const guchar* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

bool writeFailure(int fd, const DecodeFailure& failure) {
  DecodeReply reply;
  reply.status = failure.status;
  reply.width = failure.width;
  reply.height = failure.height;
  reply.reasonLength = static_cast<std::uint32_t>(failure.reason.size());
  return writeAll(fd, bytesOf(reply)) &&
         writeAll(fd, failure.reason);
}

// The rows of the pixbuf, unpadded, to fd.
bool writeRows(int fd, GdkPixbuf* pixbuf) {
  const auto rowBytes = static_cast<std::size_t>(gdk_pixbuf_get_width(pixbuf)) *
                        static_cast<std::size_t>(gdk_pixbuf_get_n_channels(pixbuf));
  const auto rowstride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(pixbuf));
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
  const auto rows = static_cast<std::size_t>(gdk_pixbuf_get_height(pixbuf));
  // Rows without padding lie as the window wants them: one write.
  if (rowstride == rowBytes) return writeAll(fd, bytesAt(pixels, rowBytes * rows));
  for (std::size_t row = 0; row < rows; ++row)
    if (!writeAll(fd, bytesAt(pixels + row * rowstride, rowBytes))) return false;
  return true;
}

// The pixels to pixelsFd, then the header to fd; where the memory file
// takes no more (a file size limit), the header and then the pixels to fd.
bool writePixels(int fd, int pixelsFd, GdkPixbuf* pixbuf) {
  DecodeReply reply;
  reply.status = DecodeStatus::decoded;
  reply.width = gdk_pixbuf_get_width(pixbuf);
  reply.height = gdk_pixbuf_get_height(pixbuf);
  reply.channels = gdk_pixbuf_get_n_channels(pixbuf);
  if (writeRows(pixelsFd, pixbuf)) return writeAll(fd, bytesOf(reply));
  if (errno != EFBIG || ftruncate(pixelsFd, 0) != 0) return false;
  reply.pixelsFollow = 1;
  return writeAll(fd, bytesOf(reply)) && writeRows(fd, pixbuf);
}

int replyFd = -1;

GLogWriterOutput reportAllocationFailure(GLogLevelFlags level, const GLogField* fields,
                                         gsize count, gpointer data) {
  if (level & G_LOG_LEVEL_ERROR) {
    for (gsize field = 0; field < count; ++field) {
      if (std::strcmp(fields[field].key, "MESSAGE") != 0 || fields[field].length != -1) continue;
      if (!std::strstr(static_cast<const char*>(fields[field].value), "failed to allocate"))
        continue;
      // The process ends after this: nothing may be allocated here.
      static DecodeReply outOfMemory;
      outOfMemory.status = DecodeStatus::outOfMemory;
      writeAll(replyFd, bytesOf(outOfMemory));
    }
  }
  return g_log_writer_default(level, fields, count, data);
}

}  // namespace

bool writeReply(int fd, int pixelsFd, const DecodeResult& result) {
  if (const auto* failure = std::get_if<DecodeFailure>(&result)) return writeFailure(fd, *failure);
  return writePixels(fd, pixelsFd, std::get<Pixbuf>(result).get());
}

void reportFailedAllocations(int fd) {
  replyFd = fd;
  g_log_set_writer_func(reportAllocationFailure, nullptr, nullptr);
}

}  // namespace korvane
