#include "decoder/pixbuf_format.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <algorithm>
#include <cstddef>

namespace korvane {
namespace {

// What a loader reads of the bytes before it chooses a format.
constexpr std::size_t sniffedBytes = 1024;

bool hasMimeType(GdkPixbufFormat* format, const char* mimeType) {
  gchar** types = gdk_pixbuf_format_get_mime_types(format);
  bool found = false;
  for (gchar** type = types; type && *type && !found; ++type)
    found = g_ascii_strcasecmp(*type, mimeType) == 0;
  g_strfreev(types);
  return found;
}

}  // namespace

std::string pixbufFormatOf(std::string_view bytes) {
  bytes = bytes.substr(0, sniffedBytes);
  // As gdk-pixbuf chooses for a loader given bytes without a file name: by
  // GIO's guess of their type from the content alone.
  gchar* mimeType = g_content_type_guess(nullptr, reinterpret_cast<const guchar*>(bytes.data()),
                                         bytes.size(), nullptr);
  // gdk-pixbuf lists its formats last loaded first, and tries them in the
  // order it loaded them.
  GSList* formats = g_slist_reverse(gdk_pixbuf_get_formats());
  std::string name;
  for (GSList* item = formats; item && name.empty(); item = item->next) {
    auto* format = static_cast<GdkPixbufFormat*>(item->data);
    if (gdk_pixbuf_format_is_disabled(format) || !hasMimeType(format, mimeType)) continue;
    gchar* formatName = gdk_pixbuf_format_get_name(format);
    name = formatName;
    g_free(formatName);
  }
  g_slist_free(formats);
  g_free(mimeType);
  return name;
}

}  // namespace korvane
