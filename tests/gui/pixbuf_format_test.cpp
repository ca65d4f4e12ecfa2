// The format that the decoder loads before it confines itself must be the
// one a loader given the bytes would have chosen, or the same file would
// decode otherwise than it did.
#include "decoder/pixbuf_format.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <string>

#include "generated_png.h"
#include "hostile_images.h"
#include "pixels.h"
#include <wx/palette.h>

namespace korvane {
namespace {

// The bytes of a small image in the toolkit's encoding of type.
std::string encoded(wxBitmapType type) {
  wxImage image = testing::solidImage(8, 6, *wxRED);
  if (type == wxBITMAP_TYPE_XPM) image.SetMaskColour(0, 0, 0);
  if (type == wxBITMAP_TYPE_GIF) {
    unsigned char red = 255, green = 0, blue = 0;
    image.SetPalette(wxPalette(1, &red, &green, &blue));
  }
  wxMemoryOutputStream out;
  if (!image.SaveFile(out, type)) return {};
  std::string bytes(out.GetSize(), '\0');
  out.CopyTo(bytes.data(), bytes.size());
  return bytes;
}

// The format that gdk-pixbuf's own choice gives the bytes.
std::string formatChosenByALoader(const std::string& bytes) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(),
                          nullptr);
  gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
  gchar* name = format ? gdk_pixbuf_format_get_name(format) : nullptr;
  std::string chosen = name ? name : "";
  g_free(name);
  g_object_unref(loader);
  return chosen;
}

std::string svgAfter(std::size_t prologBytes) {
  return "<?xml version=\"1.0\"?>\n<!--" + std::string(prologBytes, ' ') + "-->\n" +
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>";
}

// An uncompressed 24-bit TGA of one pixel, whose first byte, the length of
// its ID, is that of a PCX file.
std::string tgaWithIdOf10() {
  return std::string("\x0a\x00\x02", 3) + std::string(9, '\0') +
         std::string("\x01\x00\x01\x00\x18\x00", 6) + std::string(10, 'i') +
         std::string("\x00\x00\xff", 3);
}

TEST(PixbufFormat, IsTheOneALoaderGivenTheBytesChooses) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"PNG", encoded(wxBITMAP_TYPE_PNG)},
      {"JPEG", encoded(wxBITMAP_TYPE_JPEG)},
      {"BMP", encoded(wxBITMAP_TYPE_BMP)},
      {"GIF", encoded(wxBITMAP_TYPE_GIF)},
      {"TIFF", encoded(wxBITMAP_TYPE_TIF)},
      {"PNM", encoded(wxBITMAP_TYPE_PNM)},
      {"XPM", encoded(wxBITMAP_TYPE_XPM)},
      {"ICO", encoded(wxBITMAP_TYPE_ICO)},
      {"CUR", encoded(wxBITMAP_TYPE_CUR)},
      {"PCX", encoded(wxBITMAP_TYPE_PCX)},
      {"ICO holding a PNG", testing::icoHoldingPng(encoded(wxBITMAP_TYPE_PNG), 8, 6)},
      {"TGA", tgaWithIdOf10()},
      {"SVG", svgAfter(0)},
      {"SVG after a prolog beyond 128 bytes", svgAfter(150)},
      {"SVG after a prolog beyond 256 bytes", svgAfter(600)},
      {"XBM", "#define m_width 1\n#define m_height 1\nstatic char m_bits[] = {0x01};\n"},
      {"ANI", testing::aniOfFrames(1)},
      {"IFF", testing::iffOfWidth0()},
      {"GIF of code size 12", testing::gifWithLzwCodeSize12()},
      {"PPM with a stray byte", testing::ppmWithStrayByte()},
      {"no image", "plain text"},
      {"nothing", ""},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.bytes.empty() && std::string(c.what) != "nothing") << c.what;
    EXPECT_EQ(pixbufFormatOf(c.bytes), formatChosenByALoader(c.bytes)) << c.what;
  }
}

}  // namespace
}  // namespace korvane
