#include "decoder/toolkit_decode.h"

#include <cstring>
#include <utility>
#include <vector>

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "decoder/image_budget.h"
#include "decoder/image_header.h"
#include "decoder/image_type.h"

namespace korvane {
namespace {

using SizeReader = std::optional<ImageSides> (*)(std::string_view);
// Why the toolkit's decoder cannot take a header; none when it can.
using HeaderCheck = std::optional<std::string> (*)(std::string_view);

std::optional<std::string> anyHeader(std::string_view) { return std::nullopt; }

struct ToolkitFormat {
  wxBitmapType type;
  SizeReader sizeOf;
  HeaderCheck refusal;
};

// The toolkit's decoders with their header readers. Its decoders of the
// formats that gdk-pixbuf reads crash, loop or assert on damaged files, so
// no other file ever reaches them.
const std::vector<ToolkitFormat> toolkitFormats = {{wxBITMAP_TYPE_PCX, pcxSize, anyHeader},
                                                   {wxBITMAP_TYPE_IFF, iffSize, iffRefusal}};

// The toolkit's image as gdk-pixbuf's, so that the window gets one kind:
// a mask becomes transparency, as it was drawn.
std::optional<Pixbuf> toPixbuf(const wxImage& image) {
  const bool alpha = image.HasAlpha() || image.HasMask();
  Pixbuf pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, image.GetWidth(), image.GetHeight()));
  if (!pixbuf) return std::nullopt;
  guchar* rows = gdk_pixbuf_get_pixels(pixbuf.get());
  const int rowstride = gdk_pixbuf_get_rowstride(pixbuf.get());
  const unsigned char* rgb = image.GetData();
  for (int y = 0; y < image.GetHeight(); ++y) {
    guchar* out = rows + static_cast<std::ptrdiff_t>(y) * rowstride;
    for (int x = 0; x < image.GetWidth(); ++x, rgb += 3) {
      std::memcpy(out, rgb, 3);
      out += 3;
      if (!alpha) continue;
      *out++ = image.HasAlpha() ? image.GetAlpha(x, y) : image.IsTransparent(x, y) ? 0 : 255;
    }
  }
  return pixbuf;
}

// The image in bytes, by the toolkit's decoder of format after its header
// checks; none when that decoder does not know the bytes.
std::optional<DecodeResult> decodeAs(const ToolkitFormat& format, std::string_view bytes,
                                     std::uint64_t memoryBytes) {
  wxImageHandler* handler = wxImage::FindHandler(format.type);
  wxMemoryInputStream stream(bytes.data(), bytes.size());
  if (!handler || !handler->CanRead(stream)) return std::nullopt;
  const std::optional<ImageSides> size = format.sizeOf(bytes);
  if (!size) return unreadable();
  if (auto reason = format.refusal(bytes)) return unreadable(std::move(*reason));
  if (imageFit(size->width, size->height, memoryBytes) != ImageFit::fits)
    return tooLarge(size->width, size->height);
  wxImage image;
  // The window tells the user; the toolkit's own log would say it twice.
  const wxLogNull quiet;
  if (!image.LoadFile(stream, format.type)) return unreadable();
  if (auto pixbuf = toPixbuf(image)) return std::move(*pixbuf);
  return outOfMemory();
}

}  // namespace

void addToolkitDecoders() {
  wxImage::AddHandler(new wxPCXHandler);
  wxImage::AddHandler(new wxIFFHandler);
  wxImage::AddHandler(new wxICOHandler);
  // The icon decoder reads PNG entries with it.
  wxImage::AddHandler(new wxPNGHandler);
}

std::optional<DecodeResult> decodeWithToolkit(std::string_view bytes, const std::string& fileName,
                                              std::uint64_t memoryBytes) {
  const wxBitmapType wanted = imageTypeForPath(wxString(fileName.c_str(), *wxConvFileName));
  for (const ToolkitFormat& format : toolkitFormats) {
    if (wanted != wxBITMAP_TYPE_ANY && wanted != format.type) continue;
    if (auto decoded = decodeAs(format, bytes, memoryBytes)) return decoded;
  }
  return std::nullopt;
}

std::optional<DecodeResult> decodeIconWithToolkit(std::string_view bytes,
                                                  std::uint64_t memoryBytes) {
  return decodeAs({wxBITMAP_TYPE_ICO, icoSize, anyHeader}, bytes, memoryBytes);
}

}  // namespace korvane
