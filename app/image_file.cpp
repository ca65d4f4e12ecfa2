/*
 * Decodes an image file in a separate decoder process and turns its reply into a pixbuf or into a
 * message for the user. decodeImageFile opens the file under a size bound, finds the decoder
 * program, starts a DecoderProcess on it and hands it to the caller's wait. Only when that wait
 * reports that the decoder ended by itself does decoderResult read the reply. failureReason names
 * the failure when the reply gives no reason, and loadImageFile wraps the result as a bitmap.
 */
#include "app/image_file.h"

#include <sys/wait.h>

#include <cstring>
#include <memory>
#include <utility>

#include "app/data_dir.h"
#include "app/decoder_process.h"
#include "app/image_size.h"
#include "files/posix_io.h"
#include "files/text_file.h"

namespace korvane {
namespace {

// how starts with its own separator: " (exit status 2)" gives "its decoder failed (exit status
// 2)".
std::string decoderFailed(const std::string& how) { return "its decoder failed" + how; }

// What the decoder's failure says, as the reason of unreadableImageMessage,
// or none for a reply that does not say.
std::string failureReason(const DecoderProcess& decoder, MemoryLimit memory) {
  // The checks go from the most specific to the least: no memory in the window, then a reply that
  // broke its header, then the wait status.
  if (decoder.outOfMemoryHere()) return decodingNeedsMoreMemoryReason(memory);
  if (decoder.mismatched())
    return decoderFailed(": what it returned does not match the size it announced");
  const int status = decoder.waitStatus();
  // The kernel ends a process that runs out of memory with SIGKILL.
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
    return decodingNeedsMoreMemoryReason(memory);
  if (WIFSIGNALED(status))
    return decoderFailed(std::string(" (") + strsignal(WTERMSIG(status)) + ")");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return decoderFailed(" (exit status " + std::to_string(WEXITSTATUS(status)) + ")");
  // Reached when the process exited with 0 yet no image was taken from it.
  return decoderFailed(": it returned no image");
}

// The image that the ended decoder returned, or the message for the user.
std::variant<Pixbuf, std::string> decoderResult(DecoderProcess& decoder, const wxString& path,
                                                MemoryLimit memory) {
  // reply() is null unless the header came whole and matched, so a status declared by the decoder
  // is acted on only in that case.
  const DecodeReply* reply = decoder.reply();
  if (reply && reply->status == DecodeStatus::unreadable)
    return unreadableImageMessage(path, decoder.reason());
  // The optional is dereferenced directly, so a tooLarge reply relies on imageTooLargeMessage
  // giving a message for that size.
  if (reply && reply->status == DecodeStatus::tooLarge)
    return *imageTooLargeMessage(path, wxSize(reply->width, reply->height), memory);
  if (reply && reply->status == DecodeStatus::outOfMemory)
    return unreadableImageMessage(path, decodingNeedsMoreMemoryReason(memory));
  // The pixels are taken before the checks, so that when the image is refused they are freed here
  // through their own free function.
  const DecoderProcess::Pixels pixels = decoder.takePixels();
  const int status = decoder.waitStatus();
  // An image needs a reply, pixels and an exit with status 0, all three together.
  if (!reply || !pixels.bytes || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    if (pixels.bytes) pixels.free(pixels.bytes, pixels.freeData);
    return unreadableImageMessage(path, failureReason(decoder, memory));
  }
  // The pixbuf takes the pixels as they are, without a copy.
  const int rowstride = reply->width * reply->channels;
  // The pixels' free function and its data go with them, so the pixbuf releases them when it is
  // destroyed; four channels means an alpha channel.
  return Pixbuf(gdk_pixbuf_new_from_data(pixels.bytes, GDK_COLORSPACE_RGB, reply->channels == 4,
                                         8, reply->width, reply->height, rowstride, pixels.free,
                                         pixels.freeData));
}

}  // namespace

std::variant<Pixbuf, std::string, DecodeStopped> decodeImageFile(const wxString& path,
                                                                 MemoryLimit memory,
                                                                 const DecoderWait& wait) {
  // The path as file-system bytes, used both to open the file and to name it to the decoder.
  const std::string fileName(path.fn_str());
  // The image's pixels take the other half; a huge file chosen by mistake
  // is not decoded at all.
  const auto opened =
      openRegularFile(fileName, memory.bytes / 2, IoFailure{imageFileTooLongReason(memory)});
  if (const auto* failure = std::get_if<IoFailure>(&opened))
    return unreadableImageMessage(path, failure->reason);
  // Descriptor keeps the file open until this function returns, which covers the start of the
  // decoder and the whole wait.
  const Descriptor file(std::get<int>(opened));
  const auto program = findDecoderProgram();
  if (!program)
    return unreadableImageMessage(path, std::string("its decoder ") + decoderProgramName +
                                            " is not installed");
  // A program that was found but cannot be run carries its errno, which strerror turns into text.
  if (program->error != 0)
    return unreadableImageMessage(path, "its decoder " + program->path + " cannot be run: " +
                                            std::strerror(program->error));
  auto started = DecoderProcess::start(program->path, file.get(), fileName, memory.bytes);
  if (const auto* failure = std::get_if<std::string>(&started))
    return unreadableImageMessage(path, *failure);
  DecoderProcess& decoder = *std::get<std::unique_ptr<DecoderProcess>>(started);
  // A false wait means the wait ended the decoder itself, so its reply is not read, and the caller
  // learns that the decode was stopped rather than that it failed.
  if (!wait(decoder)) return DecodeStopped{};
  auto result = decoderResult(decoder, path, memory);
  // The message or the pixbuf is moved out of the two-way result into the three-way one.
  if (auto* message = std::get_if<std::string>(&result)) return std::move(*message);
  return std::move(std::get<Pixbuf>(result));
}

std::variant<wxBitmap, std::string, DecodeStopped> loadImageFile(const wxString& path,
                                                                 MemoryLimit memory,
                                                                 const DecoderWait& wait) {
  auto decoded = decodeImageFile(path, memory, wait);
  // The bitmap is built from the pointer that release() gives up.
  if (auto* pixbuf = std::get_if<Pixbuf>(&decoded)) return wxBitmap(pixbuf->release());
  if (auto* message = std::get_if<std::string>(&decoded)) return std::move(*message);
  return DecodeStopped{};
}

}  // namespace korvane
