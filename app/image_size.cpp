#include "app/image_size.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <unistd.h>

#include <limits>

#include <wx/filename.h>

namespace korvane {
namespace {

// About what a map costs: the decoded image and the copy that the window
// draws from, four bytes a pixel each.
constexpr std::uint64_t bytesPerPixel = 8;

std::string imageOfSize(const wxString& path, wxSize size) {
  return "The image file \"" + std::string(path.fn_str()) + "\" is " + std::to_string(size.x) +
         " × " + std::to_string(size.y) + " pixels";
}

std::string bytesText(std::uint64_t bytes) {
  return wxFileName::GetHumanReadableSize(wxULongLong(bytes), "", 1, wxSIZE_CONV_SI).utf8_string();
}

}  // namespace

std::optional<wxSize> imageSizeFromHeader(const wxString& path) {
  int width = 0, height = 0;
  // The sizes are written only when a format is returned.
  if (!gdk_pixbuf_get_file_info(path.fn_str(), &width, &height)) return std::nullopt;
  return wxSize(width, height);
}

std::uint64_t physicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  // A system that does not tell sets no limit but the sides'.
  if (pages <= 0 || pageSize <= 0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

std::optional<std::string> imageTooLargeMessage(const wxString& path, wxSize size,
                                                std::uint64_t memory) {
  if (size.x > longestImageSide || size.y > longestImageSide)
    return imageOfSize(path, size) + ", more than the " + std::to_string(longestImageSide) +
           " pixels a side that the window can draw.";
  // Both sides are within longestImageSide, so the product cannot overflow.
  const std::uint64_t bytes =
      bytesPerPixel * static_cast<std::uint64_t>(size.x) * static_cast<std::uint64_t>(size.y);
  if (2 * bytes > memory)
    return imageOfSize(path, size) + ", which would take " + bytesText(bytes) +
           " of memory to show, more than half of this computer's " + bytesText(memory) + ".";
  return std::nullopt;
}

}  // namespace korvane
