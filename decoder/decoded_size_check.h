#pragma once

#include <cstdint>

#include "decoder/decode_result.h"

namespace korvane {

// The result of a decode, refused as too large when its image does not fit
// in memoryBytes: some loaders (XPM) tell the size only with the decoded image.
DecodeResult checkDecodedSize(DecodeResult decoded, std::uint64_t memoryBytes);

}  // namespace korvane
