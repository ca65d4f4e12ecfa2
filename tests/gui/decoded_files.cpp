#include "decoded_files.h"

#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace korvane::testing {
namespace {

// GTK may decode its own icons on other threads.
std::mutex decodedMutex;
std::vector<std::string> decodedPaths;

}  // namespace

int timesDecoded(const wxString& path) {
  const std::lock_guard lock(decodedMutex);
  return static_cast<int>(
      std::count(decodedPaths.begin(), decodedPaths.end(), std::string(path.fn_str())));
}

}  // namespace korvane::testing

// gdk-pixbuf's decoder of image files, as the toolkit calls it: notes the
// path, then decodes with the library's own. Defined in the program, it takes
// the library's place for every caller. The types are the library's
// (GdkPixbuf*, GError**), left opaque.
extern "C" void* gdk_pixbuf_new_from_file(const char* filename, void** error) {
  using Decoder = void* (*)(const char*, void**);
  static const auto decode =
      reinterpret_cast<Decoder>(dlsym(RTLD_NEXT, "gdk_pixbuf_new_from_file"));
  {
    const std::lock_guard lock(korvane::testing::decodedMutex);
    korvane::testing::decodedPaths.push_back(filename);
  }
  return decode(filename, error);
}
