#include "app/quit_watch.h"

#include <gtk/gtk.h>
#include <wx/event.h>
#include <wx/window.h>

namespace korvane {
namespace {

// Ctrl+Q, the accelerator of File > Quit.
bool isQuitKey(const wxEvent& event) {
  if (event.GetEventType() != wxEVT_CHAR_HOOK && event.GetEventType() != wxEVT_KEY_DOWN)
    return false;
  const auto& key = static_cast<const wxKeyEvent&>(event);
  return key.GetModifiers() == wxMOD_CONTROL && key.GetKeyCode() == 'Q';
}

bool isQuitKey(const GdkEventKey& key) {
  return (key.state & gtk_accelerator_get_default_mod_mask()) == GDK_CONTROL_MASK &&
         gdk_keyval_to_lower(key.keyval) == GDK_KEY_q;
}

}  // namespace

QuitWatch::QuitWatch(wxWindow* mainWindow) : mainWindow_(mainWindow) {
  wxEvtHandler::AddFilter(this);
  // The "event" signal comes before the toolkit's own handlers of the
  // close box and the keys.
  const auto onEvent = +[](GtkWidget*, GdkEvent* event, gpointer watch) -> gboolean {
    return static_cast<QuitWatch*>(watch)->takeWindowEvent(event);
  };
  handler_ = g_signal_connect(mainWindow_->GetHandle(), "event", G_CALLBACK(onEvent), this);
}

QuitWatch::~QuitWatch() {
  g_signal_handler_disconnect(mainWindow_->GetHandle(), handler_);
  wxEvtHandler::RemoveFilter(this);
}

int QuitWatch::FilterEvent(wxEvent& event) {
  if (!isQuitKey(event)) return Event_Skip;
  asked_ = true;
  return Event_Processed;
}

bool QuitWatch::takeWindowEvent(const void* gdkEvent) {
  const auto* event = static_cast<const GdkEvent*>(gdkEvent);
  const bool quit =
      event->type == GDK_DELETE || (event->type == GDK_KEY_PRESS && isQuitKey(event->key));
  asked_ = asked_ || quit;
  return quit;
}

}  // namespace korvane
