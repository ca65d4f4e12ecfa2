#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <wx/gdicmn.h>
#include <wx/string.h>

namespace korvane {

// The longest side of a surface that the drawing library can make: a map
// with a longer one leaves the whole window blank.
inline constexpr int longestImageSide = 32767;

// The width and height written in the header of the image file at path, read
// without decoding the image; none when the header reader does not know the
// format or cannot read the file.
std::optional<wxSize> imageSizeFromHeader(const wxString& path);

// The machine's physical memory in bytes.
std::uint64_t physicalMemory();

// Why an image of this size cannot be a map on a machine with this much
// memory, as a message naming the file at path; none when it can.
std::optional<std::string> imageTooLargeMessage(const wxString& path, wxSize size,
                                                std::uint64_t memory);

}  // namespace korvane
