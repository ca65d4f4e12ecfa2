#include "app/image_decoder.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "app/image_header.h"
#include "app/image_size.h"
#include "files/text_file.h"

namespace korvane {
namespace {

const std::vector<std::pair<const char*, wxBitmapType>> typesByExtension = {
    {"bmp", wxBITMAP_TYPE_BMP},   {"gif", wxBITMAP_TYPE_GIF},   {"ico", wxBITMAP_TYPE_ICO},
    {"icon", wxBITMAP_TYPE_ICON}, {"jpeg", wxBITMAP_TYPE_JPEG}, {"jpg", wxBITMAP_TYPE_JPEG},
    {"pcx", wxBITMAP_TYPE_PCX},   {"pict", wxBITMAP_TYPE_PICT}, {"png", wxBITMAP_TYPE_PNG},
    {"pnm", wxBITMAP_TYPE_PNM},   {"tif", wxBITMAP_TYPE_TIF},   {"tiff", wxBITMAP_TYPE_TIF},
    {"xbm", wxBITMAP_TYPE_XBM},   {"xpm", wxBITMAP_TYPE_XPM},
};

// The toolkit's decoders of formats that gdk-pixbuf has no loader for, with
// their header readers. The toolkit's decoders of the other formats crash,
// loop or assert on damaged files, so no file ever reaches them.
const std::vector<std::pair<wxBitmapType, std::optional<wxSize> (*)(std::string_view)>>
    toolkitOnlyFormats = {{wxBITMAP_TYPE_PCX, pcxSize}, {wxBITMAP_TYPE_IFF, iffSize}};

struct ObjectUnref {
  void operator()(GdkPixbufLoader* loader) const { g_object_unref(loader); }
};
using Loader = std::unique_ptr<GdkPixbufLoader, ObjectUnref>;

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorFree>;

// What the size check in a loader's size-prepared signal found.
struct SizeCheck {
  const wxString& path;
  MemoryLimit memory;
  std::optional<std::string> refusal;
};

void checkSize(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  auto* check = static_cast<SizeCheck*>(data);
  if (check->refusal) return;
  check->refusal = imageTooLargeMessage(check->path, wxSize(width, height), check->memory);
  // A size of none stops the loader before it allocates the pixels.
  if (check->refusal) gdk_pixbuf_loader_set_size(loader, 0, 0);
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

// A decode by gdk-pixbuf: the image, a refusal, or that no loader knows the
// bytes.
struct PixbufResult {
  std::variant<wxBitmap, std::string> image;
  bool unknownFormat = false;
};

PixbufResult decodeWithLoader(Loader loader, const std::string& bytes, const wxString& path,
                              MemoryLimit memory) {
  SizeCheck check{path, memory, std::nullopt};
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
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!done || !pixbuf) {
    const bool unknown = reason && reason->domain == GDK_PIXBUF_ERROR &&
                         reason->code == GDK_PIXBUF_ERROR_UNKNOWN_TYPE;
    return {unreadableImageMessage(path, reason ? reason->message : ""), unknown};
  }
  if (endsEarly(loader.get(), rows)) return {unreadableImageMessage(path)};
  // The bitmap takes over the reference it is given; the loader keeps its own.
  return {wxBitmap(static_cast<GdkPixbuf*>(g_object_ref(pixbuf)))};
}

// The loader that the file name suggests for bytes whose content alone names
// none (XBM, say), as gdk-pixbuf chooses when it opens a file itself.
Loader loaderByName(const std::string& bytes, const wxString& path) {
  gchar* type = g_content_type_guess(path.fn_str(), reinterpret_cast<const guchar*>(bytes.data()),
                                     bytes.size(), nullptr);
  gchar* mimeType = g_content_type_get_mime_type(type);
  g_free(type);
  if (!mimeType) return nullptr;
  Loader loader(gdk_pixbuf_loader_new_with_mime_type(mimeType, nullptr));
  g_free(mimeType);
  return loader;
}

PixbufResult decodeWithPixbuf(const std::string& bytes, const wxString& path, MemoryLimit memory) {
  PixbufResult result = decodeWithLoader(Loader(gdk_pixbuf_loader_new()), bytes, path, memory);
  if (!result.unknownFormat) return result;
  if (Loader byName = loaderByName(bytes, path))
    return decodeWithLoader(std::move(byName), bytes, path, memory);
  return result;
}

// The toolkit's decoder of a format that gdk-pixbuf lacks, chosen by the
// extension as the toolkit would; none when no such decoder reads the bytes.
std::optional<std::variant<wxBitmap, std::string>> decodeWithToolkit(const std::string& bytes,
                                                                     const wxString& path,
                                                                     MemoryLimit memory) {
  const wxBitmapType wanted = imageTypeForPath(path);
  for (const auto& [type, sizeOf] : toolkitOnlyFormats) {
    if (wanted != wxBITMAP_TYPE_ANY && wanted != type) continue;
    wxImageHandler* handler = wxImage::FindHandler(type);
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    if (!handler || !handler->CanRead(stream)) continue;
    const std::optional<wxSize> size = sizeOf(bytes);
    if (!size) return unreadableImageMessage(path);
    if (auto tooLarge = imageTooLargeMessage(path, *size, memory)) return *tooLarge;
    wxImage image;
    // The caller tells the user; the toolkit's own log window would say it twice.
    const wxLogNull quiet;
    if (!image.LoadFile(stream, type)) return unreadableImageMessage(path);
    return wxBitmap(image);
  }
  return std::nullopt;
}

}  // namespace

wxBitmapType imageTypeForPath(const wxString& path) {
  // The text after the last dot of the whole path, even one in a directory name.
  const wxString extension = path.AfterLast('.').Lower();
  for (const auto& [known, type] : typesByExtension)
    if (extension == known) return type;
  return wxBITMAP_TYPE_ANY;
}

std::variant<wxBitmap, std::string> decodeImage(const std::string& bytes, const wxString& path,
                                                MemoryLimit memory) {
  PixbufResult decoded = decodeWithPixbuf(bytes, path, memory);
  if (decoded.unknownFormat)
    if (auto byToolkit = decodeWithToolkit(bytes, path, memory))
      decoded.image = std::move(*byToolkit);
  const auto* bitmap = std::get_if<wxBitmap>(&decoded.image);
  if (!bitmap) return decoded.image;
  // Some loaders (XPM) tell the size only with the decoded image.
  if (auto tooLarge = imageTooLargeMessage(path, bitmap->GetSize(), memory)) return *tooLarge;
  return decoded.image;
}

std::variant<wxBitmap, std::string> loadImageFile(const wxString& path) {
  const MemoryLimit memory = memoryLimit();
  // The bytes are held while they are decoded, so they and the image (within
  // the other half) fit together; a huge file chosen by mistake is not read.
  const auto bytes = readWholeFile(std::string(path.fn_str()), memory.bytes / 2,
                                   IoFailure{imageFileTooLongReason(memory)});
  if (const auto* failure = std::get_if<IoFailure>(&bytes))
    return unreadableImageMessage(path, failure->reason);
  return decodeImage(std::get<std::string>(bytes), path, memory);
}

}  // namespace korvane
