#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "decoder/decode_result.h"

namespace korvane {

// The toolkit's decoders that stand in where gdk-pixbuf cannot: formats it
// has no loader for (PCX, IFF) and icons whose entries are PNG images.
void addToolkitDecoders();

// The image in bytes, decoded by the toolkit's decoder of a format that
// gdk-pixbuf lacks,
// chosen by the extension of fileName as the toolkit would; refused before
// it is decoded when its header gives a size that does not fit in
// memoryBytes. None when no such decoder reads the bytes.
std::optional<DecodeResult> decodeWithToolkit(std::string_view bytes, const std::string& fileName,
                                              std::uint64_t memoryBytes);

// The icon in bytes, by the toolkit's icon decoder, which also reads
// entries stored as PNG images; refused before it is decoded as above. None
// when the bytes hold no icon.
std::optional<DecodeResult> decodeIconWithToolkit(std::string_view bytes,
                                                  std::uint64_t memoryBytes);

}  // namespace korvane
