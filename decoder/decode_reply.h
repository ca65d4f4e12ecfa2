#pragma once

#include "decoder/decode_result.h"

namespace korvane {

// Sends the result of a decode to the window on descriptor fd, as
// decode_wire.h lays it out. False when the window is no longer reading.
bool writeReply(int fd, const DecodeResult& result);

// From now on a failed allocation in GLib, which ends the process, first
// tells the window on descriptor fd that decoding ran out of memory.
void reportFailedAllocations(int fd);

}  // namespace korvane
