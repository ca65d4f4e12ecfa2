/*
 * Checks the sentences that the image-size helpers build for the user. imageTooLargeMessage gives
 * nullopt for an image it accepts. Otherwise it gives a sentence that names the file and the size,
 * then either the side limit or the memory the pixels need. Sides are checked before memory. The
 * expected figures show 8 bytes a pixel against half the limit. For example, 30000 × 30000 is 9e8
 * pixels, which take 7.2e9 bytes, more than 4e9, half of 8e9. Sizes print in decimal GB or MB with
 * one digit after the point.
 */
#include "app/image_size.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace korvane {
namespace {

TEST(ImageTooLarge, ASideOverTheLargestSurfaceOrPixelsOverHalfOfTheMemory) {
  // 16ull << 30 is 17179869184 bytes, large enough that only the side limit can refuse these
  // sizes.
  constexpr MemoryLimit gigabytes16{16ull << 30, true};
  const std::string prefix = "The image file \"/maps/area.png\" is ";
  const struct {
    wxSize size;
    MemoryLimit memory;
    // nullopt means the size is accepted.
    std::optional<std::string> expected;  // after prefix
  } cases[] = {
      {{32767, 32767}, gigabytes16, std::nullopt},
      {{32768, 1},
       gigabytes16,
       "32768 × 1 pixels, more than the 32767 pixels a side that the window can draw."},
      {{1, 32768},
       gigabytes16,
       "1 × 32768 pixels, more than the 32767 pixels a side that the window can draw."},
      // The sides come first, whatever the memory.
      {{40000, 40000},
       {1ull << 40, true},
       "40000 × 40000 pixels, more than the 32767 pixels a side that the window can draw."},
      {{20000, 20000}, {8'000'000'000, true}, std::nullopt},
      {{30000, 30000},
       {8'000'000'000, true},
       "30000 × 30000 pixels, which would take 7.2 GB of memory to show, more than half of "
       "this computer's 8.0 GB."},
      // Exactly half of the memory is allowed; one byte less memory is not.
      {{1000, 1000}, {16'000'000, true}, std::nullopt},
      {{1000, 1000},
       {15'999'999, true},
       "1000 × 1000 pixels, which would take 8.0 MB of memory to show, more than half of "
       "this computer's 16.0 MB."},
      // A limit below the physical memory is named as the program's.
      {{20000, 20000},
       {1'100'000'000, false},
       "20000 × 20000 pixels, which would take 3.2 GB of memory to show, more than half of "
       "the 1.1 GB that this program may use."},
      {{1000, 1000}, {16'000'000, false}, std::nullopt},
  };
  // The prefix is added only when a message is expected, so an accepted case still compares
  // against nullopt.
  for (const auto& c : cases) {
    const std::optional<std::string> expected =
        c.expected ? std::optional(prefix + *c.expected) : std::nullopt;
    // The loop has no trace, so the size and the byte count name the case that failed.
    EXPECT_EQ(imageTooLargeMessage("/maps/area.png", c.size, c.memory), expected)
        << c.size.x << " x " << c.size.y << ", " << c.memory.bytes << " bytes";
  }
}

// Without a reason the sentence just ends with a full stop. A reason is joined after a colon, and
// one that already ends in a full stop gets no second one.
TEST(UnreadableImage, TheReasonEndsInOneFullStop) {
  const std::string prefix = "The image file \"/maps/area.gif\" cannot be read or decoded";
  EXPECT_EQ(unreadableImageMessage("/maps/area.gif"), prefix + ".");
  EXPECT_EQ(unreadableImageMessage("/maps/area.gif", "it is a named pipe, not a regular file"),
            prefix + ": it is a named pipe, not a regular file.");
  EXPECT_EQ(unreadableImageMessage("/maps/area.gif", "Transformed GIF has zero width or height."),
            prefix + ": Transformed GIF has zero width or height.");
}

TEST(ImageFileTooLong, NamesTheMemoryThatWasMet) {
  EXPECT_EQ(imageFileTooLongReason({8'000'000'000, true}),
            "it is larger than half of this computer's 8.0 GB");
  // The flag picks between the computer's memory and the program's limit, as it does in the
  // too-large messages.
  EXPECT_EQ(imageFileTooLongReason({1'100'000'000, false}),
            "it is larger than half of the 1.1 GB that this program may use");
}

}  // namespace
}  // namespace korvane
