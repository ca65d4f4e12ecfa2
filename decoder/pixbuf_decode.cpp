#include "decoder/pixbuf_decode.h"

#include <gio/gio.h>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "decoder/image_budget.h"
#include "decoder/loader_scratch_files.h"
#include "decoder/pixbuf_format.h"

namespace korvane {
namespace {

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorFree>;

// What the size check in a loader's size-prepared signal found.
struct SizeCheck {
  std::uint64_t memoryBytes;
  std::optional<DecodeFailure> refusal;
};

void checkSize(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  auto* check = static_cast<SizeCheck*>(data);
  if (check->refusal || imageFit(width, height, check->memoryBytes) == ImageFit::fits) return;
  check->refusal = tooLarge(width, height);
  // A size of none stops the loader before it allocates the pixels.
  gdk_pixbuf_loader_set_size(loader, 0, 0);
}

// The rows that a loader has decoded so far.
struct DecodedRows {
  std::vector<bool> done;
  bool all() const { return std::find(done.begin(), done.end(), false) == done.end(); }
};

void noteRows(GdkPixbufLoader*, int, int y, int, int height, gpointer data) {
  auto& done = static_cast<DecodedRows*>(data)->done;
  const auto end = std::min<std::size_t>(done.size(), static_cast<std::size_t>(y + height));
  for (auto row = static_cast<std::size_t>(std::max(y, 0)); row < end; ++row) done[row] = true;
}

void allocateRows(GdkPixbufLoader* loader, gpointer data) {
  if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader))
    static_cast<DecodedRows*>(data)->done.assign(
        static_cast<std::size_t>(gdk_pixbuf_get_height(pixbuf)), false);
}

// gdk-pixbuf's PNG and PNM loaders report no error for data that ends
// before the last row, where its decoders of whole files do.
bool endsEarly(GdkPixbufLoader* loader, const DecodedRows& rows) {
  GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
  if (!format) return false;
  gchar* name = gdk_pixbuf_format_get_name(format);
  const bool laxLoader = g_strcmp0(name, "png") == 0 || g_strcmp0(name, "pnm") == 0;
  g_free(name);
  return laxLoader && !rows.all();
}

bool isError(const Error& error, GdkPixbufError code) {
  return error && error->domain == GDK_PIXBUF_ERROR && error->code == code;
}

PixbufDecode decodeWithLoader(Loader loader, std::string_view bytes, std::uint64_t memoryBytes) {
  SizeCheck check{memoryBytes, std::nullopt};
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(checkSize), &check);
  DecodedRows rows;
  g_signal_connect(loader.get(), "area-prepared", G_CALLBACK(allocateRows), &rows);
  g_signal_connect(loader.get(), "area-updated", G_CALLBACK(noteRows), &rows);
  GError* error = nullptr;
  bool done = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()),
                                      bytes.size(), &error);
  // A loader must be closed even after it failed.
  done = gdk_pixbuf_loader_close(loader.get(), done ? &error : nullptr) && done;
  const Error reason(error);
  if (check.refusal) return {*check.refusal};
  if (isError(reason, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY))
    return {outOfMemory()};
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!done || !pixbuf)
    return {unreadable(reason ? reason->message : ""),
            isError(reason, GDK_PIXBUF_ERROR_UNKNOWN_TYPE)};
  if (endsEarly(loader.get(), rows)) return {unreadable()};
  // The loader keeps its own reference.
  return {Pixbuf(static_cast<GdkPixbuf*>(g_object_ref(pixbuf)))};
}

// The loader that the file name suggests for bytes whose content alone names
// none (XBM, say), as gdk-pixbuf chooses when it opens a file itself.
Loader loaderByName(std::string_view bytes, const std::string& fileName) {
  gchar* type = g_content_type_guess(fileName.c_str(),
                                     reinterpret_cast<const guchar*>(bytes.data()), bytes.size(),
                                     nullptr);
  gchar* mimeType = g_content_type_get_mime_type(type);
  g_free(type);
  if (!mimeType) return nullptr;
  Loader loader(gdk_pixbuf_loader_new_with_mime_type(mimeType, nullptr));
  g_free(mimeType);
  return loader;
}

}  // namespace

PixbufDecoder::PixbufDecoder(std::string_view bytes, std::string fileName)
    : bytes_(bytes), fileName_(std::move(fileName)) {
  const std::set<int> before = openDescriptors();
  const std::string format = pixbufFormatOf(bytes);
  if (!format.empty()) loader_.reset(gdk_pixbuf_loader_new_with_type(format.c_str(), nullptr));
  if (!loader_) {
    // A loader that will find no format, as gdk-pixbuf tells it; then the
    // one the name suggests.
    loader_.reset(gdk_pixbuf_loader_new());
    byName_ = loaderByName(bytes, fileName_);
  }
  unlinkScratchFilesOpenedSince(before);
}

PixbufDecode PixbufDecoder::decode(std::uint64_t memoryBytes) {
  PixbufDecode decoded = decodeWithLoader(std::move(loader_), bytes_, memoryBytes);
  if (!decoded.unknownFormat) return decoded;
  // A loader of a known format rarely knows not the bytes: its loader by
  // name is loaded only then.
  if (!byName_) byName_ = loaderByName(bytes_, fileName_);
  if (byName_) return decodeWithLoader(std::move(byName_), bytes_, memoryBytes);
  return decoded;
}

PixbufDecode decodeWithPixbuf(std::string_view bytes, const std::string& fileName,
                              std::uint64_t memoryBytes) {
  return PixbufDecoder(bytes, fileName).decode(memoryBytes);
}

}  // namespace korvane
