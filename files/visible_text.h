#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Bytes that should be UTF-8 as valid UTF-8 that shows every byte: a byte
// that is not part of a well-formed sequence becomes "\xHH" (upper-case hex);
// valid text passes unchanged. A toolkit shows invalid text as nothing at all.
std::string visibleUtf8(std::string_view bytes);

}  // namespace korvane
