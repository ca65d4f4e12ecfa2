#pragma once

#include <optional>
#include <string>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "app/memory_limit.h"

namespace korvane {

// Why an image of this size cannot be a map when the program may use this
// much memory, as a message naming the file at path; none when it can.
std::optional<std::string> imageTooLargeMessage(const wxString& path, wxSize size,
                                                MemoryLimit memory);

// Why an image file longer than half of the memory this program may use is
// not read, as the reason of unreadableImageMessage.
std::string imageFileTooLongReason(MemoryLimit memory);

// Why an image whose decoder ran out of the memory it was given is not
// shown, as the reason of unreadableImageMessage.
std::string decodingNeedsMoreMemoryReason(MemoryLimit memory);

// What the user is told about the file at path that cannot be read or
// decoded, with the reason when one is known.
std::string unreadableImageMessage(const wxString& path, const std::string& reason = "");

}  // namespace korvane
