#include "app/quit_watch.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace korvane {
namespace {

// Ctrl+Q, the accelerator of File > Quit.
bool isQuitKey(const GdkEventKey& key) {
  return key.type == GDK_KEY_PRESS &&
         (key.state & gtk_accelerator_get_default_mod_mask()) == GDK_CONTROL_MASK &&
         gdk_keyval_to_lower(key.keyval) == GDK_KEY_q;
}

gboolean noteQuitKey(GtkWidget*, GdkEventKey* key, gpointer asked) {
  if (!isQuitKey(*key)) return FALSE;
  *static_cast<bool*>(asked) = true;
  return TRUE;
}

// The "event" signal comes before the toolkit's handler of the close box,
// which ignores it while the window is disabled.
gboolean noteCloseBox(GtkWidget*, GdkEvent* event, gpointer asked) {
  if (event->type != GDK_DELETE) return FALSE;
  *static_cast<bool*>(asked) = true;
  return TRUE;
}

}  // namespace

QuitWatch::QuitWatch(wxWindow* mainWindow) : mainWindow_(mainWindow) {
  closeHandler_ =
      g_signal_connect(mainWindow_->GetHandle(), "event", G_CALLBACK(noteCloseBox), &asked_);
  // A key snooper is the one hook that GTK calls before it drops the keys of
  // a disabled window; GTK 3 keeps it, deprecated.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  keySnooper_ = gtk_key_snooper_install(noteQuitKey, &asked_);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

QuitWatch::~QuitWatch() {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_key_snooper_remove(keySnooper_);
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_signal_handler_disconnect(mainWindow_->GetHandle(), closeHandler_);
}

}  // namespace korvane
