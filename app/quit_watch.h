#pragma once

#include <wx/eventfilter.h>

class wxWindow;

namespace korvane {

// Notes that the user asked to quit while every window is disabled: Ctrl+Q in
// any window, and the main window's close box, which the toolkit ignores
// while that window is disabled. The ask is taken, not passed on, while the
// object lives.
class QuitWatch final : public wxEventFilter {
 public:
  explicit QuitWatch(wxWindow* mainWindow);
  ~QuitWatch() override;
  QuitWatch(const QuitWatch&) = delete;
  QuitWatch& operator=(const QuitWatch&) = delete;

  bool asked() const { return asked_; }

  int FilterEvent(wxEvent& event) override;

 private:
  // The main window's events as GTK delivers them, before the toolkit drops
  // those of a disabled window; true when one asked to quit.
  bool takeWindowEvent(const void* gdkEvent);

  wxWindow* mainWindow_;
  unsigned long handler_ = 0;
  bool asked_ = false;
};

}  // namespace korvane
