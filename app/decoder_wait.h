#pragma once

#include <chrono>

#include <wx/string.h>

class wxWindow;

namespace korvane {

class DecoderProcess;

// How a wait for the decoder ended: it ended by itself, or the wait ended it
// because the user cancelled or asked to quit.
enum class WaitEnd { ended, cancelled, quitAsked };

// Waits for the decoder while the window goes on painting but takes no
// command. After about a second a modal progress dialog with a Cancel button
// shows; Cancel ends the decoder. Ctrl+Q, or the close box of parent's main
// window, ends it too, leaving the quitting to the caller.
WaitEnd waitAnswering(DecoderProcess& decoder, wxWindow* parent, const wxString& title,
                      const wxString& message);

// Waits for the decoder at most `limit`, serving no events, then ends it.
// True when it ended by itself within the limit.
bool waitAtMost(DecoderProcess& decoder, std::chrono::milliseconds limit);

}  // namespace korvane
