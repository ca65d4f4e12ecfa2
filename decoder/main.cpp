// korvane-decode: decodes one image for the window, in a process of its own,
// so that a decoder that crashes, loops or over-allocates costs one message.
// The image file is its standard input; the reply (decode_wire.h) goes to
// its standard output and descriptor 3. It holds gdk-pixbuf's loaders only:
// a file that may need the GUI toolkit's decoders goes to
// korvane-decode-toolkit before anything is loaded.
#include <cstdlib>

#include "decoder/decoded_size_check.h"
#include "decoder/decoder_request.h"
#include "decoder/parent_death.h"
#include "decoder/pixbuf_decode.h"
#include "decoder/toolkit_handover.h"

int main(int argc, char** argv) {
  using namespace korvane;
  dieWithWindow();
  const auto request = readDecoderRequest(argc, argv);
  if (!request) return EXIT_FAILURE;
  if (request->bytes && needsToolkit(*request->bytes))
    return replyToWindow(unreadable(handOverToToolkit(argv)));
  return decodeConfined(*request, [&request](PixbufDecoder& decoder) {
    return checkDecodedSize(decoder.decode(request->memoryBytes).result, request->memoryBytes);
  });
}
