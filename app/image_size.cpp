/*
 * Words the messages the user sees when a map image is too large or cannot be read.
 * imageTooLargeMessage lets imageFit judge the size against the memory limit, then states the size
 * and, for memory, the bytes that showing the image would take. The two reason texts are handed to
 * unreadableImageMessage, which names the file. Amounts use SI units with one decimal place, and
 * they name either the computer's memory or the program's limit, following
 * MemoryLimit::isPhysical.
 */
#include "app/image_size.h"

#include <wx/filename.h>

#include "decoder/image_budget.h"

namespace korvane {
namespace {

std::string theImageFile(const wxString& path) {
  return "The image file \"" + std::string(path.fn_str()) + "\"";
}

std::string imageOfSize(const wxString& path, wxSize size) {
  return theImageFile(path) + " is " + std::to_string(size.x) + " × " + std::to_string(size.y) +
         " pixels";
}

std::string bytesText(std::uint64_t bytes) {
  // Precision 1 with SI conversion uses powers of 1000, so 1,500,000 bytes reads as 1.5 MB.
  return wxFileName::GetHumanReadableSize(wxULongLong(bytes), "", 1, wxSIZE_CONV_SI).utf8_string();
}

std::string memoryText(MemoryLimit memory) {
  if (memory.isPhysical) return "this computer's " + bytesText(memory.bytes);
  return "the " + bytesText(memory.bytes) + " that this program may use";
}

}  // namespace

std::optional<std::string> imageTooLargeMessage(const wxString& path, wxSize size,
                                                MemoryLimit memory) {
  // imageFit is given the limit itself, not half of it; the messages speak of half, so that rule
  // rests in imageFit.
  switch (imageFit(size.x, size.y, memory.bytes)) {
    case ImageFit::tooLargeToDraw:
      return imageOfSize(path, size) + ", more than the " + std::to_string(longestImageSide) +
             " pixels a side that the window can draw.";
    case ImageFit::tooLargeForMemory:
      return imageOfSize(path, size) + ", which would take " +
             bytesText(bytesToShow(size.x, size.y)) + " of memory to show, more than half of " +
             memoryText(memory) + ".";
    // A size that fits reaches the end and gives none, which tells the caller that the image may
    // be shown.
    case ImageFit::fits:
      break;
  }
  return std::nullopt;
}

std::string imageFileTooLongReason(MemoryLimit memory) {
  return "it is larger than half of " + memoryText(memory);
}

std::string decodingNeedsMoreMemoryReason(MemoryLimit memory) {
  return "decoding it needs more than half of " + memoryText(memory);
}

std::string unreadableImageMessage(const wxString& path, const std::string& reason) {
  const std::string text = theImageFile(path) + " cannot be read or decoded";
  // With no reason, the sentence ends at the file name. Otherwise the reason follows a colon and
  // ends with exactly one full stop, so "out of memory." stays as it is and "out of memory" gains
  // one.
  if (reason.empty()) return text + ".";
  // gdk-pixbuf ends some reasons with a full stop, others without.
  return text + ": " + (reason.ends_with('.') ? reason : reason + ".");
}

}  // namespace korvane
