#pragma once

#include <cstdint>

namespace korvane {

// The longest side of a surface that the drawing library can make: a map
// with a longer one leaves the whole window blank.
inline constexpr int longestImageSide = 32767;

// About what a map costs: the decoded image and the copy that the window
// draws from, four bytes a pixel each.
inline constexpr std::uint64_t bytesPerPixel = 8;

// The memory that showing an image of width × height pixels takes.
inline std::uint64_t bytesToShow(int width, int height) {
  return bytesPerPixel * static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
}

enum class ImageFit { fits, tooLargeToDraw, tooLargeForMemory };

// Whether an image of width × height pixels can be a map when the program
// may use memoryBytes: its sides drawable, its pixels within half of that.
inline ImageFit imageFit(int width, int height, std::uint64_t memoryBytes) {
  if (width > longestImageSide || height > longestImageSide) return ImageFit::tooLargeToDraw;
  // Both sides are within longestImageSide, so the product cannot overflow.
  if (2 * bytesToShow(width, height) > memoryBytes) return ImageFit::tooLargeForMemory;
  return ImageFit::fits;
}

}  // namespace korvane
