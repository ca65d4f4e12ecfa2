#include "app/map_image.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/mstream.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "answering_dialogs.h"
#include "app/decoder_process.h"
#include "app/decoder_wait.h"
#include "app/canvas_handlers.h"
#include "app/image_file.h"
#include "app/image_size.h"
#include "canvas_fixture.h"
#include "decoder/image_type.h"
#include "decoder_children.h"
#include "generated_png.h"
#include "hostile_images.h"
#include "icon_dirs_fixture.h"
#include "pixels.h"
#include "temp_dir.h"
#include "tests/files/pipe_unblocker.h"
#include "visible_message.h"

namespace korvane {
namespace {

using namespace std::chrono_literals;
using testing::saveSolid;
using testing::solidImage;

constexpr int openImageId = 6000;
const wxColour olive(128, 128, 0);
// A program that may use 1 GiB, as in a memory cgroup of that size.
constexpr MemoryLimit gibibyte{1ull << 30, false};

TEST(ImageType, ChosenByTheLastDotOfThePathInAnyCase) {
  const struct {
    const char* path;
    wxBitmapType expected;
  } cases[] = {
      {"/maps/area.png", wxBITMAP_TYPE_PNG},    {"/maps/AREA.PNG", wxBITMAP_TYPE_PNG},
      {"/maps/area.PnG", wxBITMAP_TYPE_PNG},    {"area.jpeg", wxBITMAP_TYPE_JPEG},
      {"area.JPG", wxBITMAP_TYPE_JPEG},         {"area.bmp", wxBITMAP_TYPE_BMP},
      {"area.Gif", wxBITMAP_TYPE_GIF},          {"area.ico", wxBITMAP_TYPE_ICO},
      {"area.icon", wxBITMAP_TYPE_ICON},        {"area.pcx", wxBITMAP_TYPE_PCX},
      {"area.pict", wxBITMAP_TYPE_PICT},        {"area.pnm", wxBITMAP_TYPE_PNM},
      {"area.tif", wxBITMAP_TYPE_TIF},          {"area.tiff", wxBITMAP_TYPE_TIF},
      {"area.xbm", wxBITMAP_TYPE_XBM},          {"area.XPM", wxBITMAP_TYPE_XPM},
      {"area.webp", wxBITMAP_TYPE_ANY},         {"area", wxBITMAP_TYPE_ANY},
      {"/maps/v1.png/area", wxBITMAP_TYPE_ANY}, {"area.png.", wxBITMAP_TYPE_ANY},
  };
  for (const auto& c : cases) EXPECT_EQ(imageTypeForPath(c.path), c.expected) << c.path;
}

TEST(ImageDialog, OffersTheImageTypes) {
  EXPECT_EQ(imageWildcards(),
            "Image files|*.bmp;*.jpg;*.gif;*.png|Portable Network Graphics (*.png)|*.png|"
            "BMP files (*.bmp)|*.bmp|JPG files (*.jpg)|*.jpg|GIF files (*.gif)|*.gif");
}

PortalGraph twoPortals() { return insertPortals(emptyGraph(), {{"a", {10, 10}}, {"b", {20, 20}}}); }

class OpenImage : public ::testing::Test {
 protected:
  OpenImage() {
    bindCanvasHandlers(window.window);
    bindOpenImage(window.window, openImageId);
  }

  void chooseImageFile() {
    wxCommandEvent event(wxEVT_MENU, openImageId);
    window.window.frame->GetEventHandler()->ProcessEvent(event);
  }

  // "Open Image..." choosing path, in a program that may use `memory`.
  void openWithMemory(const wxString& path, MemoryLimit memory) {
    dialogs.fileAnswers.push_back(path);
    openImage(window.window.frame, window.window.canvas, window.state().imageVar,
              window.state().graphVar, window.window.status, memory);
  }

  std::string writeFile(const char* name, const std::string& bytes) {
    const std::string path(dir.file(name).fn_str());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // A map already open, with portals on it.
  void openFirstMap() {
    const wxString first = dir.file("first.png");
    ASSERT_TRUE(solidImage(300, 200, *wxBLUE).SaveFile(first, wxBITMAP_TYPE_PNG));
    dialogs.fileAnswers.push_back(first);
    chooseImageFile();
    ASSERT_TRUE(window.state().imageVar.get()->IsOk());
    window.state().graphVar.set(twoPortals());
    dialogs.fileRequests.clear();
  }

  void expectFirstMapKept() {
    const MapImage& image = window.state().imageVar.get();
    ASSERT_TRUE(image && image->IsOk());
    EXPECT_EQ(image->GetSize(), wxSize(300, 200));
    EXPECT_EQ(window.window.status->GetStatusText(), dir.file("first.png"));
    EXPECT_EQ(window.window.canvas->GetVirtualSize(), wxSize(300, 200));
    EXPECT_TRUE(identicalGraphs(window.state().graphVar.get(), twoPortals()));
    // The window still draws, and draws that map.
    const wxImage shown = window.shownCanvas();
    ASSERT_TRUE(shown.IsOk());
    EXPECT_TRUE(testing::hasColour(shown, 100, 80, *wxBLUE));
  }

  testing::TempDir dir;
  testing::CanvasWindow window;
  testing::AnsweringDialogs dialogs;
};

TEST_F(OpenImage, OpensEachOfferedFormatAndStartsAnEmptyGraph) {
  const struct {
    const char* name;
    wxBitmapType saveAs;
  } files[] = {
      {"map.png", wxBITMAP_TYPE_PNG},   {"MAP.JPG", wxBITMAP_TYPE_JPEG},
      {"map.jpeg", wxBITMAP_TYPE_JPEG}, {"Map.Bmp", wxBITMAP_TYPE_BMP},
      {"map.GIF", wxBITMAP_TYPE_GIF},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const wxString path = dir.file(f.name);
    ASSERT_TRUE(saveSolid(path, f.saveAs, 640, 480, olive));
    window.state().graphVar.set(twoPortals());
    dialogs.fileAnswers.push_back(path);
    dialogs.fileRequests.clear();

    chooseImageFile();

    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].message, "Open image");
    EXPECT_EQ(dialogs.fileRequests[0].wildcard, imageWildcards());
    EXPECT_EQ(dialogs.fileRequests[0].style, wxFD_OPEN | wxFD_CHANGE_DIR);
    const MapImage& image = window.state().imageVar.get();
    ASSERT_TRUE(image && image->IsOk());
    EXPECT_EQ(image->GetSize(), wxSize(640, 480));
    EXPECT_EQ(window.window.canvas->GetVirtualSize(), wxSize(640, 480));
    EXPECT_EQ(window.window.status->GetStatusText(), path);
    EXPECT_TRUE(isEmptyGraph(window.state().graphVar.get()));
    EXPECT_TRUE(dialogs.messages.empty());

    // The map is what the canvas now shows (JPEG is lossy: near enough).
    const wxImage shown = window.shownCanvas();
    ASSERT_TRUE(shown.IsOk());
    EXPECT_NEAR(shown.GetRed(25, 25), 128, 8);
    EXPECT_NEAR(shown.GetGreen(25, 25), 128, 8);
    EXPECT_NEAR(shown.GetBlue(25, 25), 0, 8);
  }
}

TEST_F(OpenImage, LeavesTheOptimizeButtonAsItWas) {
  openFirstMap();
  for (const bool enabled : {false, true}) {
    window.optimize->Enable(enabled);
    dialogs.fileAnswers.push_back(dir.file("first.png"));
    chooseImageFile();
    EXPECT_EQ(window.optimize->IsEnabled(), enabled);
  }
}

TEST_F(OpenImage, CancellingChangesNothing) {
  openFirstMap();
  dialogs.fileAnswers.push_back(std::nullopt);
  chooseImageFile();
  EXPECT_EQ(dialogs.fileRequests.size(), 1u);
  EXPECT_TRUE(dialogs.messages.empty());
  expectFirstMapKept();
}

TEST_F(OpenImage, AFileThatCannotBeReadIsReportedAndChangesNothing) {
  openFirstMap();
  const wxString garbage = dir.file("garbage.png");
  wxFFile(garbage, "w").Write("not an image at all");
  // A PNG cut off after its first half.
  const wxString truncated = dir.file("truncated.png");
  ASSERT_TRUE(solidImage(64, 48, *wxRED).SaveFile(truncated, wxBITMAP_TYPE_PNG));
  const wxFileOffset size = wxFileName::GetSize(truncated).GetValue();
  ASSERT_EQ(truncate(truncated.fn_str(), size / 2), 0);
  const wxString empty = dir.file("empty.bmp");
  wxFFile(empty, "w").Close();
  // A header that claims more rows than the data holds.
  const wxString shortOfRows = dir.file("short-of-rows.png");
  ASSERT_TRUE(testing::writeGeneratedPng(shortOfRows, 64, 48, 10, olive));

  // The reason is gdk-pixbuf's or the system's; a PNG whose data ends early gets none.
  const struct {
    wxString path;
    std::string reason;
  } cases[] = {
      {garbage, ": Fatal error reading PNG image file: Not a PNG file."},
      {truncated, "."},
      {empty, ": Premature end-of-file encountered."},
      {shortOfRows, "."},
      {dir.file("missing.jpg"), ": cannot open the file: No such file or directory."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    dialogs.messages.clear();
    dialogs.fileAnswers.push_back(c.path);
    chooseImageFile();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].message.utf8_string(),
              "The image file \"" + c.path.utf8_string() + "\" cannot be read or decoded" +
                  c.reason);
    EXPECT_EQ(dialogs.messages[0].caption, "Open image");
    EXPECT_TRUE(dialogs.messages[0].style & wxICON_ERROR);
    expectFirstMapKept();
  }
}

// The toolkit holds the bytes of a file name that are no valid UTF-8 as
// characters that show as nothing; the message shows them as "\xHH".
TEST_F(OpenImage, AFileNameThatIsNoValidTextShowsInTheMessage) {
  openFirstMap();
  const std::string file = std::string(dir.path().fn_str()) + "/bad\xA9.png";
  std::ofstream(file) << "not an image at all";
  dialogs.fileAnswers.push_back(testing::dialogPath(file));
  chooseImageFile();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(testing::showsEveryCharacter(dialogs.messages[0].message));
  EXPECT_EQ(dialogs.messages[0].message.utf8_string(),
            "The image file \"" + std::string(dir.path().fn_str()) +
                "/bad\\xA9.png\" cannot be read or decoded: Fatal error reading PNG image file: "
                "Not a PNG file.");
  expectFirstMapKept();
}

// What the user is told about an image with a side that cannot be drawn.
std::string tooLargeToDrawMessage(const wxString& path, wxSize size) {
  return "The image file \"" + std::string(path.fn_str()) + "\" is " + std::to_string(size.x) +
         " × " + std::to_string(size.y) +
         " pixels, more than the 32767 pixels a side that the window can draw.";
}

TEST_F(OpenImage, AnImageOfTheLargestSideThatCanBeDrawnOpensAndDraws) {
  const struct {
    const char* name;
    wxSize size;
    wxPoint onImage;  // in the canvas's window
    wxPoint offImage;
  } cases[] = {
      {"widest.png", {32767, 1}, {150, 0}, {150, 5}},
      {"highest.png", {1, 32767}, {0, 100}, {5, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const wxString path = dir.file(c.name);
    ASSERT_TRUE(testing::writeGeneratedPng(path, c.size.x, c.size.y, c.size.y, olive));
    window.state().graphVar.set(twoPortals());
    dialogs.fileAnswers.push_back(path);

    chooseImageFile();

    EXPECT_TRUE(dialogs.messages.empty());
    const MapImage& image = window.state().imageVar.get();
    ASSERT_TRUE(image && image->IsOk());
    EXPECT_EQ(image->GetSize(), c.size);
    EXPECT_EQ(window.window.status->GetStatusText(), path);
    EXPECT_TRUE(isEmptyGraph(window.state().graphVar.get()));
    const wxImage shown = window.shownCanvas();
    ASSERT_TRUE(shown.IsOk());
    EXPECT_TRUE(testing::hasColour(shown, c.onImage.x, c.onImage.y, olive));
    EXPECT_TRUE(testing::isWhite(shown, c.offImage.x, c.offImage.y));
  }
}

TEST_F(OpenImage, AnImageTooLargeToDrawIsRefusedBeforeItIsDecoded) {
  openFirstMap();
  window.optimize->Enable(true);
  const struct {
    const char* name;
    wxSize size;
    int rowsOfData;
  } cases[] = {
      {"too-wide.png", {32768, 100}, 100},
      {"too-high.png", {100, 32768}, 32768},
      // Its data stops after the first row: only the header may be read.
      {"huge.png", {40000, 40000}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const wxString path = dir.file(c.name);
    ASSERT_TRUE(testing::writeGeneratedPng(path, c.size.x, c.size.y, c.rowsOfData, olive));
    dialogs.messages.clear();
    dialogs.fileAnswers.push_back(path);

    chooseImageFile();

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].message.utf8_string(), tooLargeToDrawMessage(path, c.size));
    EXPECT_EQ(dialogs.messages[0].caption, "Open image");
    EXPECT_TRUE(dialogs.messages[0].style & wxICON_ERROR);
    expectFirstMapKept();
    EXPECT_TRUE(window.optimize->IsEnabled());
  }
}

// gdk-pixbuf knows no PCX; its size comes from its own header.
TEST_F(OpenImage, APcxTooLargeToDrawIsRefused) {
  openFirstMap();
  const wxString path = dir.file("too-wide.pcx");
  ASSERT_TRUE(saveSolid(path, wxBITMAP_TYPE_PCX, 32768, 1, olive));
  dialogs.fileAnswers.push_back(path);

  chooseImageFile();

  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].message.utf8_string(),
            tooLargeToDrawMessage(path, wxSize(32768, 1)));
  EXPECT_EQ(dialogs.messages[0].caption, "Open image");
  expectFirstMapKept();
}

// The bytes of a PNG of one colour.
std::string solidPng(int width, int height, const wxColour& colour) {
  wxMemoryOutputStream png;
  if (!solidImage(width, height, colour).SaveFile(png, wxBITMAP_TYPE_PNG)) return "";
  std::string bytes(png.GetLength(), '\0');
  png.CopyTo(bytes.data(), bytes.size());
  return bytes;
}

// An uncompressed IFF of one colour in 24 bit planes, each row of each
// plane all ones or all zeros, with the colour map its decoder needs.
std::string solidIff24(int width, int height, const wxColour& colour) {
  const auto rowBytes = static_cast<std::size_t>((width + 15) / 16 * 2);
  const unsigned char channels[] = {colour.Red(), colour.Green(), colour.Blue()};
  std::string body;
  for (int y = 0; y < height; ++y)
    for (int plane = 0; plane < 24; ++plane)
      body += std::string(rowBytes, channels[plane / 8] >> (plane % 8) & 1 ? '\xff' : '\0');
  return testing::iffImage(width, height, 24, testing::iffColourMap(1), body);
}

TEST_F(OpenImage, FormatsBeyondTheOfferedOnesStillOpen) {
  // PCX goes to the toolkit's decoder, the others to gdk-pixbuf's; an icon
  // whose entry is a PNG image, as icon tools store large ones, goes to the
  // toolkit's icon decoder, as gdk-pixbuf's refuses it.
  const struct {
    const char* name;
    wxBitmapType saveAs;
    std::string bytes;  // written instead when not empty
  } files[] = {
      {"map.pcx", wxBITMAP_TYPE_PCX, ""},
      {"map.tif", wxBITMAP_TYPE_TIF, ""},
      {"map.pnm", wxBITMAP_TYPE_PNM, ""},
      {"map.xpm", wxBITMAP_TYPE_XPM, ""},
      {"map.ico", wxBITMAP_TYPE_ICO, testing::icoHoldingPng(solidPng(64, 48, olive), 64, 48)},
      {"map.iff", wxBITMAP_TYPE_IFF, solidIff24(64, 48, olive)},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const wxString path = dir.file(f.name);
    if (f.bytes.empty())
      ASSERT_TRUE(saveSolid(path, f.saveAs, 64, 48, olive));
    else
      writeFile(f.name, f.bytes);
    dialogs.fileAnswers.push_back(path);

    chooseImageFile();

    EXPECT_TRUE(dialogs.messages.empty());
    const MapImage& image = window.state().imageVar.get();
    ASSERT_TRUE(image && image->IsOk());
    EXPECT_EQ(image->GetSize(), wxSize(64, 48));
    const wxImage shown = window.shownCanvas();
    ASSERT_TRUE(shown.IsOk());
    EXPECT_TRUE(testing::hasColour(shown, 60, 45, olive));
    EXPECT_TRUE(testing::isWhite(shown, 70, 45));
  }
}

// Files on which the toolkit's own decoders or gdk-pixbuf's loaders crashed,
// asserted or took gigabytes, in a program that may use 1 GiB (256 MiB for
// the animation). They are decoded in the decoder's process, so that even a
// decoder that crashes could not end the window's.
TEST_F(OpenImage, ADamagedOrHostileFileGivesOneMessageAndChangesNothing) {
  const auto cannotBeDecoded = [&](const char* name, const std::string& reason) {
    return unreadableImageMessage(dir.file(name), reason);
  };
  constexpr MemoryLimit quarterGibibyte{256ull << 20, false};
  const struct {
    const char* name;
    std::string bytes;
    MemoryLimit memory;
    std::string message;
  } cases[] = {
      {"lzw-12.gif", testing::gifWithLzwCodeSize12(), gibibyte,
       cannotBeDecoded("lzw-12.gif", "GIF image is corrupt (incorrect LZW compression).")},
      {"stray-byte.ppm", testing::ppmWithStrayByte(), gibibyte,
       cannotBeDecoded("stray-byte.ppm", "PNM loader expected to find an integer, but didn’t.")},
      {"huge.bmp", testing::bmpHeader(30000, 30000), gibibyte,
       *imageTooLargeMessage(dir.file("huge.bmp"), {30000, 30000}, gibibyte)},
      {"huge.ppm", testing::ppmHeader(30000, 30000), gibibyte,
       *imageTooLargeMessage(dir.file("huge.ppm"), {30000, 30000}, gibibyte)},
      {"huge.pcx", testing::pcxHeader(65535, 10000), gibibyte,
       tooLargeToDrawMessage(dir.file("huge.pcx"), {65535, 10000})},
      {"width-0.iff", testing::iffOfWidth0(), gibibyte, cannotBeDecoded("width-0.iff", "")},
      // The toolkit's IFF decoder divides by the planes, reads a colour map
      // that is not there, or builds one of 2^planes colours.
      {"planes-0.iff", testing::iffOfPlanes(0, testing::iffColourMap(2)), gibibyte,
       cannotBeDecoded("planes-0.iff", "its IFF header gives 0 bit planes")},
      {"planes-24.iff", testing::iffOfPlanes(24, ""), gibibyte,
       cannotBeDecoded("planes-24.iff", "its IFF header gives 24 bit planes and no colour map")},
      {"planes-24-empty-map.iff", testing::iffOfPlanes(24, testing::iffColourMap(0)), gibibyte,
       cannotBeDecoded("planes-24-empty-map.iff",
                       "its IFF header gives 24 bit planes and no colour map")},
      {"planes-24-map-after.iff", testing::iffOfPlanes(24, "", testing::iffColourMap(4)),
       gibibyte, cannotBeDecoded("planes-24-map-after.iff",
                                 "its IFF header gives 24 bit planes and no colour map")},
      {"ham-8.iff", testing::iffOfPlanes(8, testing::iffHamMode()), gibibyte,
       cannotBeDecoded("ham-8.iff", "its IFF header gives 8 bit planes in HAM mode and no colour map")},
      {"planes-28.iff", testing::iffOfPlanes(28, testing::iffColourMap(4)), gibibyte,
       cannotBeDecoded("planes-28.iff", "its IFF header gives 28 bit planes")},
      {"planes-31.iff", testing::iffOfPlanes(31, ""), gibibyte,
       cannotBeDecoded("planes-31.iff", "its IFF header gives 31 bit planes")},
      {"planes-255.iff", testing::iffOfPlanes(255, ""), gibibyte,
       cannotBeDecoded("planes-255.iff", "its IFF header gives 255 bit planes")},
      {"huge.xbm", testing::xbmOfHugeHeight(), gibibyte,
       cannotBeDecoded("huge.xbm", decodingNeedsMoreMemoryReason(gibibyte))},
      {"huge.xpm", testing::xpmStart(16000), gibibyte,
       cannotBeDecoded("huge.xpm", decodingNeedsMoreMemoryReason(gibibyte))},
      {"many-frames.ani", testing::aniOfFrames(900), quarterGibibyte,
       cannotBeDecoded("many-frames.ani", decodingNeedsMoreMemoryReason(quarterGibibyte))},
  };
  openFirstMap();
  window.optimize->Enable(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.messages.clear();

    openWithMemory(writeFile(c.name, c.bytes), c.memory);

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].message.utf8_string(), c.message);
    EXPECT_EQ(dialogs.messages[0].caption, "Open image");
    EXPECT_TRUE(dialogs.messages[0].style & wxICON_ERROR);
    expectFirstMapKept();
    EXPECT_TRUE(window.optimize->IsEnabled());
  }
}

// A decoder that ends by a signal, not one the window sent: the kernel ends
// one that runs out of memory with SIGKILL.
TEST_F(OpenImage, ADecoderEndedByASignalGivesOneMessageAndChangesNothing) {
  const wxString path = writeFile("endless.svg", testing::endlessSvg());
  const struct {
    int signal;
    std::string reason;
  } cases[] = {
      {SIGSEGV, "its decoder failed (Segmentation fault)"},
      {SIGABRT, "its decoder failed (Aborted)"},
      {SIGKILL, decodingNeedsMoreMemoryReason(gibibyte)},
  };
  openFirstMap();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    dialogs.messages.clear();
    dialogs.onPulse = [&c] {
      for (const pid_t decoder : testing::decoderChildren()) kill(decoder, c.signal);
      return true;
    };

    openWithMemory(path, gibibyte);

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].message.utf8_string(), unreadableImageMessage(path, c.reason));
    expectFirstMapKept();
    EXPECT_TRUE(testing::decoderChildren().empty());
  }
}

// The window serves its events while the decoder runs; a decode that goes on
// shows a progress dialog, whose Cancel ends the decoder and keeps the map.
TEST_F(OpenImage, CancelDuringASlowDecodeEndsTheDecoderAndKeepsTheMap) {
  openFirstMap();
  window.optimize->Enable(true);
  const wxString path = writeFile("endless.svg", testing::endlessSvg());
  int paints = 0;
  window.window.canvas->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
    ++paints;
    event.Skip();
  });
  int pulses = 0;
  dialogs.onPulse = [&] {
    // Commands cannot start meanwhile: the window takes no input.
    EXPECT_FALSE(window.window.frame->IsEnabled());
    if (pulses++ == 0) window.window.canvas->Refresh();
    return pulses < 20;
  };

  openWithMemory(path, gibibyte);

  ASSERT_EQ(dialogs.progressRequests.size(), 1u);
  EXPECT_EQ(dialogs.progressRequests[0].title, "Open image");
  EXPECT_EQ(dialogs.progressRequests[0].message, "Decoding endless.svg...");
  EXPECT_GT(paints, 0);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(testing::decoderChildren().empty());
  EXPECT_TRUE(window.window.frame->IsEnabled());
  expectFirstMapKept();
  EXPECT_TRUE(window.optimize->IsEnabled());
}

TEST_F(OpenImage, ANamedPipeIsRefusedWithoutWaitingForAWriter) {
  openFirstMap();
  const wxString pipe = dir.file("map.png");
  ASSERT_EQ(mkfifo(pipe.fn_str(), 0600), 0);
  // Only a reader that waits for a writer needs it.
  const testing::PipeUnblocker unblocker(std::string(pipe.fn_str()), std::chrono::seconds(5));
  dialogs.fileAnswers.push_back(pipe);

  chooseImageFile();

  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].message,
            "The image file \"" + pipe +
                "\" cannot be read or decoded: it is a named pipe, not a regular file.");
  expectFirstMapKept();
}

// A file chosen by mistake (a film, a disk image) would otherwise be read
// whole into memory before it could be refused.
TEST_F(OpenImage, AFileLongerThanHalfOfWhatTheProgramMayUseIsRefusedUnread) {
  openFirstMap();
  const MemoryLimit memory = memoryLimit();
  const wxString path = dir.file("huge.png");
  // Sparse, so that it takes no room on the disk.
  std::ofstream(std::string(path.fn_str())).close();
  std::filesystem::resize_file(std::string(path.fn_str()), memory.bytes / 2 + 1);
  dialogs.fileAnswers.push_back(path);

  chooseImageFile();

  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].message.utf8_string(),
            unreadableImageMessage(path, imageFileTooLongReason(memory)));
  EXPECT_TRUE(dialogs.messages[0].message.Contains("cannot be read or decoded: it is larger than "
                                                   "half of "));
  expectFirstMapKept();
}

// Decoded under the decoder's memory limit it would run out of memory: the
// size check refuses it first.
TEST(DecodeImageFile, AnImageOverHalfOfWhatTheProgramMayUseIsRefusedBeforeItIsDecoded) {
  const testing::TempDir dir;
  const wxString path = dir.file("map.png");
  ASSERT_TRUE(testing::writeGeneratedPng(path, 20000, 20000, 1, olive));
  const auto waitForIt = [](DecoderProcess& decoder) { return waitAtMost(decoder, 1min); };

  const auto decoded = decodeImageFile(path, MemoryLimit{1'100'000'000, false}, waitForIt);

  ASSERT_TRUE(std::holds_alternative<std::string>(decoded));
  EXPECT_EQ(std::get<std::string>(decoded),
            "The image file \"" + path.utf8_string() +
                "\" is 20000 × 20000 pixels, which would take 3.2 GB of memory to show, more "
                "than half of the 1.1 GB that this program may use.");
}

// Whether the image at path decodes to 200 × 100 olive pixels once this
// process may write no file beyond 32 KiB. The program ignores SIGXFSZ, as
// the decoder does, so that a write past the limit fails instead of ending it.
bool opensUnderAFileSizeLimit(const wxString& path) {
  const rlimit limit{32768, 32768};
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, SIG_IGN);
  const auto decoded = decodeImageFile(
      path, gibibyte, [](DecoderProcess& decoder) { return waitAtMost(decoder, 1min); });
  const auto* pixbuf = std::get_if<Pixbuf>(&decoded);
  if (!pixbuf) return false;
  const guchar* pixel = gdk_pixbuf_read_pixels(pixbuf->get());
  return gdk_pixbuf_get_width(pixbuf->get()) == 200 &&
         gdk_pixbuf_get_height(pixbuf->get()) == 100 && pixel[0] == 128 && pixel[1] == 128 &&
         pixel[2] == 0;
}

// The pixels cannot go to the memory file there and reach the window another
// way. Run in a child process, whose limit cannot be raised again.
TEST(DecodeImageFile, AnImageOpensUnderAFileSizeLimitBelowItsPixels) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const testing::TempDir dir;
  const wxString path = dir.file("map.png");
  // 60 000 bytes of pixels.
  ASSERT_TRUE(saveSolid(path, wxBITMAP_TYPE_PNG, 200, 100, olive));
  EXPECT_EXIT(std::_Exit(opensUnderAFileSizeLimit(path) ? 0 : 1), ::testing::ExitedWithCode(0),
              "");
}

// A decoder program that sends `reply` and ends with exitCode, made in dir.
void writeFakeDecoder(const wxString& dir, const std::string& reply, int exitCode) {
  const std::string folder(dir.fn_str());
  std::ofstream(folder + "/reply", std::ios::binary) << reply;
  const std::string program = folder + "/" + decoderProgramName;
  std::ofstream(program) << "#!/bin/sh\ncat '" << folder << "/reply'\nexit " << exitCode << "\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
}

std::string replyBytes(DecodeStatus status, int width, int height, int channels,
                       std::uint32_t magic = DecodeReply::decodeReplyMagic) {
  DecodeReply reply;
  reply.magic = magic;
  reply.status = status;
  reply.width = width;
  reply.height = height;
  reply.channels = channels;
  return std::string(reinterpret_cast<const char*>(&reply), sizeof reply);
}

// The window believes nothing that a decoder returns without checking it.
TEST(DecodeImageFile, AReplyThatDoesNotMatchWhatItAnnouncesGivesOneMessage) {
  const testing::TempDir dir;
  const wxString path = dir.file("map.png");
  ASSERT_TRUE(saveSolid(path, wxBITMAP_TYPE_PNG, 64, 48, olive));
  const std::string mismatch = "its decoder failed: what it returned does not match the size "
                               "it announced";
  const struct {
    const char* what;
    std::string reply;
    int exitCode;
    std::string reason;
  } cases[] = {
      {"pixels announced, none sent", replyBytes(DecodeStatus::decoded, 64, 48, 3), 0, mismatch},
      {"a side the window cannot draw", replyBytes(DecodeStatus::decoded, 40000, 1, 3), 0,
       mismatch},
      {"five channels", replyBytes(DecodeStatus::decoded, 64, 48, 5), 0, mismatch},
      {"another program's reply", replyBytes(DecodeStatus::decoded, 64, 48, 3, 0x12345678), 0,
       mismatch},
      {"a refusal of an image that fits", replyBytes(DecodeStatus::tooLarge, 64, 48, 0), 0,
       mismatch},
      {"a byte past the reply", replyBytes(DecodeStatus::outOfMemory, 0, 0, 0) + "x", 0, mismatch},
      {"no reply", "", 3, "its decoder failed (exit status 3)"},
      {"no reply, exit status 0", "", 0, "its decoder failed: it returned no image"},
  };
  const wxString fakeDir = dir.file("libexec");
  ASSERT_TRUE(std::filesystem::create_directory(std::string(fakeDir.fn_str())));
  const testing::ScopedEnv libexec("korvane_libexecdir", std::string(fakeDir.fn_str()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFakeDecoder(fakeDir, c.reply, c.exitCode);

    const auto decoded = decodeImageFile(
        path, gibibyte, [](DecoderProcess& decoder) { return waitAtMost(decoder, 1min); });

    ASSERT_TRUE(std::holds_alternative<std::string>(decoded));
    EXPECT_EQ(std::get<std::string>(decoded), unreadableImageMessage(path, c.reason));
  }
}

// When a cgroup's memory runs out, the kernel ends the decoder rather than
// the window: it reads the decoder's score while the endless image decodes.
TEST(DecodeImageFile, TheDecoderIsWhatTheKernelEndsFirstWhenMemoryRunsOut) {
  const testing::TempDir dir;
  const wxString path = dir.file("endless.svg");
  std::ofstream(std::string(path.fn_str())) << testing::endlessSvg();
  std::string score;
  decodeImageFile(path, gibibyte, [&score](DecoderProcess& decoder) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (score != "1000" && std::chrono::steady_clock::now() < deadline) {
      std::ifstream("/proc/" + std::to_string(decoder.pid()) + "/oom_score_adj") >> score;
      std::this_thread::sleep_for(10ms);
    }
    decoder.stop();
    return false;
  });
  EXPECT_EQ(score, "1000");
}

// What /proc tells of a decoder while it decodes the endless image: its
// status lines and the files it has mapped.
struct DecoderSeen {
  std::string noNewPrivs;
  std::string seccomp;
  std::string maps;
};

DecoderSeen decoderWhileItDecodes() {
  const testing::TempDir dir;
  const wxString path = dir.file("endless.svg");
  std::ofstream(std::string(path.fn_str())) << testing::endlessSvg();
  DecoderSeen seen;
  decodeImageFile(path, gibibyte, [&seen](DecoderProcess& decoder) {
    const std::string proc = "/proc/" + std::to_string(decoder.pid());
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (seen.seccomp != "2" && std::chrono::steady_clock::now() < deadline) {
      std::ifstream status(proc + "/status");
      for (std::string line; std::getline(status, line);) {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "NoNewPrivs:") fields >> seen.noNewPrivs;
        if (key == "Seccomp:") fields >> seen.seccomp;
      }
      std::this_thread::sleep_for(10ms);
    }
    std::ifstream maps(proc + "/maps");
    seen.maps.assign(std::istreambuf_iterator<char>(maps), {});
    decoder.stop();
    return false;
  });
  return seen;
}

// The decoder has given up the rights it never needs before it reads the
// image, and one of a format that gdk-pixbuf reads has not loaded the GUI
// toolkit.
TEST(DecodeImageFile, TheDecoderIsConfinedWhileItDecodesAndHoldsNoToolkit) {
  const DecoderSeen seen = decoderWhileItDecodes();
  EXPECT_EQ(seen.noNewPrivs, "1");
  EXPECT_EQ(seen.seccomp, "2");
  ASSERT_NE(seen.maps.find("librsvg"), std::string::npos) << "not decoding yet";
  EXPECT_EQ(seen.maps.find("libwx_"), std::string::npos);
  EXPECT_EQ(seen.maps.find("libgtk"), std::string::npos);
}

// korvane-decode hands only the files that may need the GUI toolkit to the
// program beside it: without that program those say so, and the others
// still decode.
TEST(DecodeImageFile, OnlyFilesForTheToolkitNeedTheToolkitDecoder) {
  const testing::TempDir dir;
  const std::string alone(dir.file("libexec").fn_str());
  std::filesystem::create_directory(alone);
  std::filesystem::copy_file(std::string(KORVANE_DECODER_DIR) + "/" + decoderProgramName,
                             alone + "/" + decoderProgramName);
  const testing::ScopedEnv libexec("korvane_libexecdir", alone);
  const wxString png = dir.file("map.png");
  const wxString pcx = dir.file("map.pcx");
  ASSERT_TRUE(saveSolid(png, wxBITMAP_TYPE_PNG, 8, 6, olive));
  ASSERT_TRUE(saveSolid(pcx, wxBITMAP_TYPE_PCX, 8, 6, olive));
  const auto decode = [](const wxString& path) {
    return decodeImageFile(path, gibibyte,
                           [](DecoderProcess& decoder) { return waitAtMost(decoder, 1min); });
  };
  EXPECT_TRUE(std::holds_alternative<Pixbuf>(decode(png)));
  const auto decoded = decode(pcx);
  ASSERT_TRUE(std::holds_alternative<std::string>(decoded));
  EXPECT_EQ(std::get<std::string>(decoded),
            unreadableImageMessage(pcx, "its decoder korvane-decode-toolkit is not installed"));
}

// gdk-pixbuf's XPM and XBM loaders copy the image to a scratch file, which
// they can no longer remove once the decoder is confined.
TEST(DecodeImageFile, LoadersThatWriteAScratchFileLeaveNone) {
  const testing::TempDir dir;
  const testing::TempDir scratch;
  const testing::ScopedEnv tmpdir("TMPDIR", std::string(scratch.path().fn_str()));
  const wxString xpm = dir.file("map.xpm");
  ASSERT_TRUE(saveSolid(xpm, wxBITMAP_TYPE_XPM, 8, 6, olive));
  const wxString xbm = dir.file("map.xbm");
  std::ofstream(std::string(xbm.fn_str()))
      << "#define m_width 8\n#define m_height 2\nstatic unsigned char m_bits[] = {\n  0x0f, 0xf0 };\n";
  for (const wxString& path : {xpm, xbm}) {
    const auto decoded = decodeImageFile(
        path, gibibyte, [](DecoderProcess& decoder) { return waitAtMost(decoder, 1min); });
    EXPECT_TRUE(std::holds_alternative<Pixbuf>(decoded)) << path;
    EXPECT_TRUE(std::filesystem::is_empty(std::string(scratch.path().fn_str()))) << path;
  }
}

// Whether the 64 × 48 pixels (all 0x50) of a decoder that leaves a process
// behind stay as it sent them after that process wrote over them and cut
// their file short, once the window held them.
bool pixelsOutliveWhatTheDecoderLeftBehind() {
  const testing::TempDir dir;
  const std::string folder(dir.path().fn_str());
  const wxString path = dir.file("map.png");
  if (!saveSolid(path, wxBITMAP_TYPE_PNG, 64, 48, olive)) return false;
  writeFakeDecoder(dir.path(), replyBytes(DecodeStatus::decoded, 64, 48, 3), 0);
  // The pixels go to descriptor 3, which the process left behind keeps open.
  std::ofstream(folder + "/" + decoderProgramName)
      << "#!/bin/sh\nhead -c " << 64 * 48 * 3 << " /dev/zero | tr '\\0' P >&3\n"
      << "cat '" << folder << "/reply'\n"
      << "(i=0; while [ ! -e '" << folder << "/go' ] && [ $i -lt 6000 ]; do\n"
      << "   sleep 0.01; i=$((i + 1)); done\n"
      << " printf ZZZZ 1<>/proc/self/fd/3; truncate -s 0 /proc/self/fd/3\n"
      << " touch '" << folder << "/done') </dev/null >/dev/null 2>&1 &\n";
  const testing::ScopedEnv libexec("korvane_libexecdir", folder);
  const auto decoded = decodeImageFile(
      path, gibibyte, [](DecoderProcess& decoder) { return waitAtMost(decoder, 1min); });
  const auto* pixbuf = std::get_if<Pixbuf>(&decoded);
  if (!pixbuf) return false;
  std::ofstream(folder + "/go");
  const auto deadline = std::chrono::steady_clock::now() + 1min;
  while (!std::filesystem::exists(folder + "/done") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  // Pixels cut off under their mapping would end the process here.
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf->get());
  return std::all_of(pixels, pixels + 64 * 48 * 3, [](guchar byte) { return byte == 0x50; });
}

// In a child process: on a fault the pixels end it with SIGBUS.
TEST(DecodeImageFile, PixelsTheWindowHoldsCannotBeChangedByWhatTheDecoderLeftBehind) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(pixelsOutliveWhatTheDecoderLeftBehind() ? 0 : 1),
              ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace korvane
