#include "decoder/pixbuf_format.h"

// The formats' signatures are laid out for loader modules.
#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf.h>
#undef GDK_PIXBUF_ENABLE_BACKEND

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace korvane {
namespace {

// What a loader reads of the bytes before it chooses a format.
constexpr std::size_t sniffedBytes = 1024;

// Whether byte meets the pattern's rule for the byte expected.
bool meets(char rule, unsigned char byte, unsigned char expected) {
  switch (rule) {
    case ' ': return byte == expected;
    case '!': return byte != expected;
    case 'z': return byte == 0;
    case 'n': return byte != 0;
    default: return true;  // 'x': any byte
  }
}

// Whether prefix, under mask, lies in bytes at.
bool matchesAt(std::string_view bytes, std::size_t at, const char* prefix, const char* mask) {
  const std::size_t length = std::strlen(prefix);
  const std::size_t maskLength = mask ? std::strlen(mask) : 0;
  if (at + length > bytes.size()) return false;
  for (std::size_t j = 0; j < length; ++j) {
    const char rule = j < maskLength ? mask[j] : ' ';
    if (!meets(rule, static_cast<unsigned char>(bytes[at + j]),
               static_cast<unsigned char>(prefix[j])))
      return false;
  }
  return true;
}

// The relevance of the best of the format's signatures in bytes, 0 for
// none. A mask that starts with '*' lets its pattern lie anywhere.
int relevance(const GdkPixbufFormat& format, std::string_view bytes) {
  for (const GdkPixbufModulePattern* pattern = format.signature; pattern && pattern->prefix;
       ++pattern) {
    const char* prefix = pattern->prefix;
    const char* mask = pattern->mask && *pattern->mask ? pattern->mask : nullptr;
    const bool anywhere = mask && mask[0] == '*';
    if (anywhere) ++prefix, ++mask;
    const std::size_t last = anywhere ? bytes.size() : std::min<std::size_t>(bytes.size(), 1);
    for (std::size_t at = 0; at < last; ++at)
      if (matchesAt(bytes, at, prefix, mask)) return pattern->relevance;
  }
  return 0;
}

}  // namespace

std::string pixbufFormatOf(std::string_view bytes) {
  bytes = bytes.substr(0, sniffedBytes);
  // gdk-pixbuf lists its formats last loaded first; it tries them in the
  // order it loaded them, and the first of the most relevant wins.
  GSList* formats = g_slist_reverse(gdk_pixbuf_get_formats());
  const GdkPixbufFormat* best = nullptr;
  int bestRelevance = 0;
  for (GSList* item = formats; item; item = item->next) {
    const auto* format = static_cast<const GdkPixbufFormat*>(item->data);
    if (gdk_pixbuf_format_is_disabled(const_cast<GdkPixbufFormat*>(format))) continue;
    const int score = relevance(*format, bytes);
    if (score > bestRelevance) bestRelevance = score, best = format;
    if (score >= 100) break;
  }
  std::string name = best ? best->name : "";
  g_slist_free(formats);
  return name;
}

}  // namespace korvane
