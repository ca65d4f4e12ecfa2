#pragma once

#include <optional>
#include <string>
#include <string_view>


namespace korvane {

// The sides of an image, in pixels.
struct ImageSides {
  int width = 0;
  int height = 0;
};

// The sides written in the 128-byte header of a PCX file; none when the
// bytes hold no such header or it gives a side of no pixels.
std::optional<ImageSides> pcxSize(std::string_view bytes);

// The sides written in the BMHD chunk of an IFF file; none when the bytes
// hold no such chunk or it gives a side of no pixels.
std::optional<ImageSides> iffSize(std::string_view bytes);

// Why the toolkit's IFF decoder cannot take the header of the IFF file in
// bytes, in words for the user; none when it can or the bytes hold none.
std::optional<std::string> iffRefusal(std::string_view bytes);

// The largest sides among the entries of an ICO file, a PNG entry's as its
// own header gives them; none when the bytes hold no icon directory or an
// entry gives a side of no pixels.
std::optional<ImageSides> icoSize(std::string_view bytes);

// Whether the bytes are an ICO file with an entry stored as a PNG image.
bool icoHasPngEntry(std::string_view bytes);

}  // namespace korvane
