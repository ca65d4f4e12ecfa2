// Quitting while a map decodes: the windows are disabled then, and the
// toolkit would drop Ctrl+Q and the main window's close box. The input goes
// through the X server to the real windows.
#include <gtest/gtest.h>
#include <wx/weakref.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include "answering_dialogs.h"
#include "app/main_window.h"
#include "decoder_children.h"
#include "gui_fixture.h"
#include "hostile_images.h"
#include "temp_dir.h"
#include "x_input.h"

namespace korvane {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

class QuitDuringDecode : public ::testing::Test {
 protected:
  QuitDuringDecode() {
    endless = dir.file("endless.svg");
    std::ofstream(std::string(endless.fn_str())) << testing::endlessSvg();
    dialogs.realProgress = true;
  }

  // Opens the endless image in a new main window and, at the progress
  // dialog's first pulse, gives `input` the frame and the dialog.
  void openEndlessAnd(const std::function<void(wxWindow* frame, wxWindow* progress)>& input) {
    window = guiMain();
    frame = window.frame;
    testing::waitUntilShown(frame);
    exitCommands = 0;
    frame->Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& event) {
          ++exitCommands;
          event.Skip();
        },
        wxID_EXIT);
    bool sent = false;
    dialogs.onPulse = [&] {
      if (!sent) {
        // The dialog shows once the window manager has mapped it.
        testing::waitUntilShown(dialogs.progressWindow);
        input(frame, dialogs.progressWindow);
        sentAt = Clock::now();
        sent = true;
      }
      // Cancel, at last, where the input went unheard.
      return Clock::now() - sentAt < 5s;
    };
    dialogs.fileAnswers.push_back(endless);
    testing::chooseMenuItem(frame, menu_id::OpenImage);
    waited = Clock::now() - sentAt;
    testing::pumpEvents();
  }

  testing::TempDir dir;
  wxString endless;
  testing::AnsweringDialogs dialogs;
  testing::XConnection x;
  MainWindow window;
  wxWeakRef<wxFrame> frame;
  int exitCommands = 0;
  Clock::time_point sentAt;
  Clock::duration waited{};
};

TEST_F(QuitDuringDecode, CtrlQOrTheCloseBoxQuitsAtOnceAsFileQuitDoes) {
  ASSERT_TRUE(x.ok());
  const struct {
    const char* what;
    std::function<void(wxWindow* frame, wxWindow* progress)> input;
  } cases[] = {
      {"Ctrl+Q in the progress dialog",
       [this](wxWindow*, wxWindow* progress) { x.typeCtrlQ(progress); }},
      {"Ctrl+Q in the main window", [this](wxWindow* frame, wxWindow*) { x.typeCtrlQ(frame); }},
      {"the main window's close box",
       [this](wxWindow* frame, wxWindow*) { x.clickCloseBox(frame); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    openEndlessAnd(c.input);

    EXPECT_LT(waited, 1s);
    EXPECT_TRUE(testing::decoderChildren().empty());
    EXPECT_EQ(exitCommands, 1);
    // File > Quit closes the frame, which ends the program.
    EXPECT_FALSE(frame);
    EXPECT_TRUE(dialogs.messages.empty());
    if (frame) frame->Destroy();
    testing::pumpEvents();
  }
}

TEST_F(QuitDuringDecode, TheProgressDialogsCloseBoxCancelsTheDecodeOnly) {
  ASSERT_TRUE(x.ok());
  openEndlessAnd([this](wxWindow*, wxWindow* progress) { x.clickCloseBox(progress); });

  EXPECT_LT(waited, 1s);
  EXPECT_TRUE(testing::decoderChildren().empty());
  EXPECT_EQ(exitCommands, 0);
  ASSERT_TRUE(frame);
  EXPECT_TRUE(frame->IsEnabled());
  EXPECT_FALSE(window.state->imageVar.get().has_value());
  EXPECT_TRUE(dialogs.messages.empty());
  frame->Destroy();
  testing::pumpEvents();
}

}  // namespace
}  // namespace korvane
