// korvane-decode-toolkit: korvane-decode for the files that may need the GUI
// toolkit's decoders (PCX, IFF, icons with PNG entries), which
// korvane-decode hands over to it. It decodes as korvane-decode does, with
// gdk-pixbuf first, and the toolkit's decoders where gdk-pixbuf cannot.
#include <cstdlib>
#include <utility>

#include "decoder/decode_image.h"
#include "decoder/decoder_request.h"
#include "decoder/parent_death.h"
#include "decoder/toolkit_decode.h"

int main(int argc, char** argv) {
  using namespace korvane;
  dieWithWindow();
  const auto request = readDecoderRequest(argc, argv);
  if (!request) return EXIT_FAILURE;
  addToolkitDecoders();
  return decodeConfined(*request, [&request](PixbufDecoder& decoder) {
    return decodeImage(std::move(decoder), *request->bytes, request->fileName,
                       request->memoryBytes);
  });
}
