#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "decoder/decode_result.h"
#include "decoder/pixbuf_decode.h"

namespace korvane {

// What the window asks of a decoder program (decode_wire.h): the image
// file, its standard input, mapped read-only, so that nothing is copied and
// the mapping counts in the address space; the memory the window may use;
// the file's name.
struct DecoderRequest {
  std::uint64_t memoryBytes = 0;
  std::string fileName;
  // Empty, and not null, when the file is; none when it cannot be mapped.
  std::optional<std::string_view> bytes;
};

// The request in the program's arguments and standard input; none when
// they are not what the window gives.
std::optional<DecoderRequest> readDecoderRequest(int argc, char** argv);

// Sends the result to the window: the program's exit status.
int replyToWindow(const DecodeResult& result);

// Decodes the request in this process and sends the result to the window:
// limits the process, has gdk-pixbuf's loader for the bytes chosen and its
// module loaded, confines the process, and only then lets `decode` make the
// result of the bytes with that loader. The program's exit status.
int decodeConfined(const DecoderRequest& request,
                   const std::function<DecodeResult(PixbufDecoder&)>& decode);

}  // namespace korvane
