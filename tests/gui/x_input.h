#pragma once

// Input sent to the program's windows through the X server, as a user's
// keyboard and window manager send it, so that it takes GTK's own path.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/window.h>

namespace korvane::testing {

// The X window of a top-level window.
inline Window xWindowOf(wxWindow* topLevel) {
  return gdk_x11_window_get_xid(gtk_widget_get_window(topLevel->GetHandle()));
}

// A connection of the test's own, apart from the toolkit's.
class XConnection {
 public:
  XConnection() : display_(XOpenDisplay(nullptr)) {}
  ~XConnection() {
    if (display_) XCloseDisplay(display_);
  }
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  bool ok() const { return display_ != nullptr; }

  // Ctrl+Q typed on the keyboard while `topLevel` has the focus.
  void typeCtrlQ(wxWindow* topLevel) {
    XSetInputFocus(display_, xWindowOf(topLevel), RevertToParent, CurrentTime);
    const KeyCode control = XKeysymToKeycode(display_, XK_Control_L);
    const KeyCode q = XKeysymToKeycode(display_, XK_q);
    XTestFakeKeyEvent(display_, control, True, 0);
    XTestFakeKeyEvent(display_, q, True, 0);
    XTestFakeKeyEvent(display_, q, False, 0);
    XTestFakeKeyEvent(display_, control, False, 0);
    XSync(display_, False);
  }

  // What a window manager sends when the user clicks the window's close box.
  void clickCloseBox(wxWindow* topLevel) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xWindowOf(topLevel);
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, event.xclient.window, False, NoEventMask, &event);
    XSync(display_, False);
  }

 private:
  Display* display_;
};

}  // namespace korvane::testing
