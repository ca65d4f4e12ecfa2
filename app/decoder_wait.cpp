#include "app/decoder_wait.h"

#include <memory>

#include <wx/app.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "app/decoder_process.h"
#include "app/dialogs.h"
#include "app/quit_watch.h"

namespace korvane {
namespace {

using Clock = std::chrono::steady_clock;

// A decode shorter than this shows no dialog.
constexpr std::chrono::milliseconds quietWait(1000);

// How long the window waits for the decoder between two rounds of events.
constexpr int pollMs = 10;

}  // namespace

WaitEnd waitAnswering(DecoderProcess& decoder, wxWindow* parent, const wxString& title,
                      const wxString& message) {
  const Clock::time_point start = Clock::now();
  // No command may start while the decoder runs: every window is disabled,
  // the progress dialog opened later excepted.
  const wxWindowDisabler noCommands;
  const QuitWatch quit(wxGetTopLevelParent(parent));
  std::unique_ptr<ProgressDialog> progress;
  while (!decoder.advance(pollMs) && !quit.asked()) {
    if (!progress && Clock::now() - start >= quietWait)
      progress = dialogs().showProgress(parent, title, message);
    if (progress && !progress->pulse()) {
      decoder.stop();
      return WaitEnd::cancelled;
    }
    wxTheApp->Yield(true);
  }
  // Asked during the last round of events, the quit still counts.
  if (quit.asked()) {
    decoder.stop();
    return WaitEnd::quitAsked;
  }
  return WaitEnd::ended;
}

bool waitAtMost(DecoderProcess& decoder, std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  while (!decoder.advance(pollMs)) {
    if (Clock::now() >= deadline) {
      decoder.stop();
      return false;
    }
  }
  return true;
}

}  // namespace korvane
