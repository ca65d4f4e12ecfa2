#include "app/image_size.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>

#include <optional>
#include <string>

#include "generated_png.h"
#include "pixels.h"
#include "temp_dir.h"
#include "visible_message.h"

namespace korvane {
namespace {

TEST(ImageSizeFromHeader, ReadsTheOfferedFormatsAndNothingElse) {
  const testing::TempDir dir;
  const wxColour olive(128, 128, 0);
  const struct {
    const char* name;
    wxBitmapType type;
  } formats[] = {
      {"map.png", wxBITMAP_TYPE_PNG},
      {"map.jpg", wxBITMAP_TYPE_JPEG},
      {"map.gif", wxBITMAP_TYPE_GIF},
      {"map.bmp", wxBITMAP_TYPE_BMP},
  };
  for (const auto& f : formats) {
    const wxString path = dir.file(f.name);
    ASSERT_TRUE(testing::saveSolid(path, f.type, 30, 20, olive));
    EXPECT_EQ(imageSizeFromHeader(path), wxSize(30, 20)) << f.name;
  }

  // The header alone: the data holds one row of the 40000.
  const wxString huge = dir.file("huge.png");
  ASSERT_TRUE(testing::writeGeneratedPng(huge, 40000, 40000, 1, olive));
  EXPECT_EQ(imageSizeFromHeader(huge), wxSize(40000, 40000));

  // A file name that is no valid text reaches the file as its bytes.
  const std::string badName = std::string(dir.path().fn_str()) + "/bad\xA9.png";
  ASSERT_TRUE(testing::saveSolid(testing::dialogPath(badName), wxBITMAP_TYPE_PNG, 7, 5, olive));
  EXPECT_EQ(imageSizeFromHeader(testing::dialogPath(badName)), wxSize(7, 5));

  const wxString pcx = dir.file("map.pcx");
  ASSERT_TRUE(testing::saveSolid(pcx, wxBITMAP_TYPE_PCX, 30, 20, olive));
  const wxString garbage = dir.file("garbage.png");
  wxFFile(garbage, "w").Write("not an image at all");
  for (const wxString& unknown : {pcx, garbage, dir.file("missing.png"), dir.path()})
    EXPECT_EQ(imageSizeFromHeader(unknown), std::nullopt) << unknown;
}

TEST(ImageTooLarge, ASideOverTheLargestSurfaceOrPixelsOverHalfOfTheMemory) {
  constexpr std::uint64_t gigabytes16 = 16ull << 30;
  const std::string prefix = "The image file \"/maps/area.png\" is ";
  const struct {
    wxSize size;
    std::uint64_t memory;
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
       1ull << 40,
       "40000 × 40000 pixels, more than the 32767 pixels a side that the window can draw."},
      {{20000, 20000}, 8'000'000'000, std::nullopt},
      {{30000, 30000},
       8'000'000'000,
       "30000 × 30000 pixels, which would take 7.2 GB of memory to show, more than half of "
       "this computer's 8.0 GB."},
      // Exactly half of the memory is allowed; one byte less memory is not.
      {{1000, 1000}, 16'000'000, std::nullopt},
      {{1000, 1000},
       15'999'999,
       "1000 × 1000 pixels, which would take 8.0 MB of memory to show, more than half of "
       "this computer's 16.0 MB."},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> expected =
        c.expected ? std::optional(prefix + *c.expected) : std::nullopt;
    EXPECT_EQ(imageTooLargeMessage("/maps/area.png", c.size, c.memory), expected)
        << c.size.x << " x " << c.size.y << ", " << c.memory << " bytes";
  }
}

}  // namespace
}  // namespace korvane
