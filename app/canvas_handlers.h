#pragma once

#include "app/main_window.h"

namespace korvane {

// Attaches the placement click handler, then the paint handler, to the
// window's canvas. The handlers share the window's state.
void bindCanvasHandlers(const MainWindow& window);

}  // namespace korvane
