#pragma once

class wxWindow;

namespace korvane {

// Notes that the user asked to quit while every window is disabled, and GTK
// drops what a disabled window gets: Ctrl+Q wherever the focus is, and the
// main window's close box. The ask is taken, not passed on, while the object
// lives.
class QuitWatch {
 public:
  explicit QuitWatch(wxWindow* mainWindow);
  ~QuitWatch();
  QuitWatch(const QuitWatch&) = delete;
  QuitWatch& operator=(const QuitWatch&) = delete;

  bool asked() const { return asked_; }

 private:
  wxWindow* mainWindow_;
  unsigned long closeHandler_ = 0;
  unsigned keySnooper_ = 0;
  bool asked_ = false;
};

}  // namespace korvane
