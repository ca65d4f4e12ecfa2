#pragma once

#include "decoder/decode_result.h"

namespace korvane {

// Sends the result of a decode to the window on descriptor fd, and the
// pixels of an image to descriptor pixelsFd, as decode_wire.h lays them out.
// False when they cannot be written.
bool writeReply(int fd, int pixelsFd, const DecodeResult& result);

// From now on a failed allocation in GLib, which ends the process, first
// tells the window on descriptor fd that decoding ran out of memory.
void reportFailedAllocations(int fd);

}  // namespace korvane
