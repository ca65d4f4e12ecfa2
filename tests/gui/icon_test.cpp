// The icon step: the frame gets the icon file that the search finds, and
// nothing is reported when there is none or it is no image.
#include "app/icon.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/log.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "tests/gui/decoder_children.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/hostile_images.h"
#include "tests/gui/icon_dirs_fixture.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Records log messages and failed assertions instead of showing them.
class Reports {
 public:
  Reports()
      : oldLog_(wxLog::SetActiveTarget(&log_)), oldAssert_(wxSetAssertHandler(&Reports::onAssert)) {
    asserts().clear();
  }
  ~Reports() {
    wxSetAssertHandler(oldAssert_);
    wxLog::SetActiveTarget(oldLog_);
  }
  Reports(const Reports&) = delete;
  Reports& operator=(const Reports&) = delete;

  std::vector<wxString> logged() const { return log_.messages; }
  static std::vector<wxString>& asserts() {
    static std::vector<wxString> seen;
    return seen;
  }

 private:
  struct Log : wxLog {
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { messages.push_back(text); }
    std::vector<wxString> messages;
  };
  static void onAssert(const wxString&, int, const wxString&, const wxString& cond,
                       const wxString& msg) {
    asserts().push_back(cond + ": " + msg);
  }

  Log log_;
  wxLog* oldLog_;
  wxAssertHandler_t oldAssert_;
};

struct FrameDeleter {
  void operator()(wxFrame* frame) const { frame->Destroy(); }
};
using FramePtr = std::unique_ptr<wxFrame, FrameDeleter>;

class IconStep : public testing::IconDirsFixture {
 protected:
  // The frame's own icon, whatever its size: wxFrame::GetIcon() only answers
  // for the system icon size.
  static wxIcon iconOf(const wxFrame& frame) {
    const wxIconBundle& icons = frame.GetIcons();
    return icons.IsEmpty() ? wxIcon() : icons.GetIconByIndex(0);
  }
  static FramePtr newFrame() { return FramePtr(new wxFrame(nullptr, wxID_ANY, "icon test")); }
  static void putRealIcon(const fs::path& dir) {
    fs::copy_file(fs::path(KORVANE_SOURCE_DIR) / "data" / iconFileName, dir / iconFileName);
  }
};

TEST_F(IconStep, FoundIconBecomesTheFramesIcon) {
  putRealIcon(dataDir());
  const Reports reports;
  const auto frame = newFrame();
  applyIcon(frame.get());
  const wxIcon icon = iconOf(*frame);
  ASSERT_TRUE(icon.IsOk());
  EXPECT_EQ(icon.GetWidth(), 64);
  EXPECT_EQ(icon.GetHeight(), 64);
  EXPECT_TRUE(reports.logged().empty());
}

TEST_F(IconStep, IconFoundLaterInTheSearchIsUsedToo) {
  putRealIcon(workDir());
  const auto frame = newFrame();
  applyIcon(frame.get());
  EXPECT_TRUE(iconOf(*frame).IsOk());
}

// The toolkit's GIF decoder asserted on the damaged GIF and corrupted its
// heap: each row runs in a child process, so that a crash fails the row
// instead of ending the test program.
TEST_F(IconStep, NoIconOrNoImageLeavesTheDefaultSilently) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* what;
    std::optional<std::string> iconFile;
  } cases[] = {
      {"no icon anywhere", std::nullopt},
      {"icon file is no image", "not really an image"},
      {"icon file is a damaged GIF", testing::gifWithLzwCodeSize12()},
      {"icon file is an IFF that divided by zero", testing::iffOfWidth0()},
      // Its decoder is ended after the time limit.
      {"icon file never finishes decoding", testing::endlessSvg()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          if (c.iconFile) putFile(dataDir() / iconFileName, *c.iconFile);
          const Reports reports;
          const auto frame = newFrame();
          applyIcon(frame.get());
          EXPECT_TRUE(frame->GetIcons().IsEmpty());
          EXPECT_TRUE(reports.logged().empty());
          EXPECT_TRUE(Reports::asserts().empty());
          EXPECT_TRUE(testing::decoderChildren().empty());
          testing::endChild(root_);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

TEST_F(IconStep, MainWindowStartsWithTheInstalledIconOrWithNone) {
  const struct {
    const char* what;
    bool iconInDataDir;
  } cases[] = {{"no icon anywhere", false}, {"icon in the data directory", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.iconInDataDir) putRealIcon(dataDir());
    const Reports reports;
    const FramePtr frame(guiMain().frame);
    testing::pumpEvents();
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(iconOf(*frame).IsOk(), c.iconInDataDir);
    EXPECT_TRUE(reports.logged().empty());
  }
}

}  // namespace
}  // namespace korvane
