#include "files/locale_text.h"

#include <langinfo.h>

#include <optional>
#include <utility>
#include <wx/strconv.h>


namespace korvane {
namespace {

std::optional<std::wstring> toWide(const wxMBConv& conv, std::string_view bytes) {
  if (bytes.empty()) return std::wstring();
  const std::size_t length = conv.ToWChar(nullptr, 0, bytes.data(), bytes.size());
  if (length == wxCONV_FAILED) return std::nullopt;
  std::wstring wide(length, L'\0');
  if (conv.ToWChar(wide.data(), length, bytes.data(), bytes.size()) == wxCONV_FAILED)
    return std::nullopt;
  return wide;
}

std::optional<std::string> fromWide(const wxMBConv& conv, const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const std::size_t length = conv.FromWChar(nullptr, 0, wide.data(), wide.size());
  if (length == wxCONV_FAILED) return std::nullopt;
  std::string bytes(length, '\0');
  if (conv.FromWChar(bytes.data(), length, wide.data(), wide.size()) == wxCONV_FAILED)
    return std::nullopt;
  return bytes;
}

std::optional<std::string> convert(const wxMBConv& from, const wxMBConv& to, std::string_view bytes) {
  const std::optional<std::wstring> wide = toWide(from, bytes);
  if (!wide) return std::nullopt;
  return fromWide(to, *wide);
}

// Converts line by line; `invalid` names what is wrong with a failing line.
std::variant<std::string, LineError> convertLines(const wxMBConv& from, const wxMBConv& to,
                                                  std::string_view bytes, bool nulIsInvalid,
                                                  const std::string& invalid) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t line = 1;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = bytes.find('\n', start);
    const std::string_view piece =
        bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (nulIsInvalid && piece.find('\0') != std::string_view::npos)
      return LineError{line, "the line holds a NUL byte"};
    const std::optional<std::string> converted = convert(from, to, piece);
    if (!converted) return LineError{line, invalid};
    out += *converted;
    if (end == std::string_view::npos) return out;
    out += '\n';
    start = end + 1;
    ++line;
  }
}

}  // namespace

std::variant<std::string, LineError> localeToUtf8(std::string_view bytes) {
  return convertLines(wxConvLibc, wxConvUTF8, bytes, true,
                      "the text is not valid in the locale's character set (" +
                          localeCharsetName() + ")");
}

std::variant<std::string, LineError> utf8ToLocale(std::string_view text) {
  return convertLines(wxConvUTF8, wxConvLibc, text, false,
                      "the text cannot be written in the locale's character set (" +
                          localeCharsetName() + ")");
}

std::string localeCharsetName() {
  const std::string_view codeset = nl_langinfo(CODESET);
  // The C library's names that differ from the ones users know.
  static constexpr std::pair<std::string_view, std::string_view> kKnownAs[] = {
      {"ANSI_X3.4-1968", "ASCII"},
  };
  for (const auto& [name, knownAs] : kKnownAs)
    if (codeset == name) return std::string(knownAs);
  return std::string(codeset);
}

}  // namespace korvane
