#include "decoded_files.h"

#include <dlfcn.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace korvane::testing {
namespace {

// GTK may decode its own icons on other threads.
std::mutex decodedMutex;
std::vector<wxSize> decodedSizes;

}  // namespace

int timesDecoded(wxSize size) {
  const std::lock_guard lock(decodedMutex);
  return static_cast<int>(std::count(decodedSizes.begin(), decodedSizes.end(), size));
}

}  // namespace korvane::testing

// gdk-pixbuf's end of a decode: closes the loader with the library's own,
// then notes the size of the pixels the loader allocated, if any. Defined in
// the program, it takes the library's place for every caller.
extern "C" gboolean gdk_pixbuf_loader_close(GdkPixbufLoader* loader, GError** error) {
  using Close = gboolean (*)(GdkPixbufLoader*, GError**);
  static const auto close = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "gdk_pixbuf_loader_close"));
  const gboolean closed = close(loader, error);
  if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) {
    const std::lock_guard lock(korvane::testing::decodedMutex);
    korvane::testing::decodedSizes.emplace_back(gdk_pixbuf_get_width(pixbuf),
                                                gdk_pixbuf_get_height(pixbuf));
  }
  return closed;
}
