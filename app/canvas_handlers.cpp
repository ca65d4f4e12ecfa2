/*
 * Routes the canvas's left clicks to portal placement and its paint events to the painter.
 */
#include "app/canvas_handlers.h"

#include <wx/scrolwin.h>

#include "app/canvas_paint.h"
#include "app/portal_placement.h"

namespace korvane {

void bindCanvasHandlers(const MainWindow& window) {
  wxScrolledWindow* const canvas = window.canvas;
  // Everything is captured by copy because the handlers run long after this call and its window
  // reference are gone.
  canvas->Bind(wxEVT_LEFT_DOWN, [frame = window.frame, canvas, state = window.state,
                                 dict = window.dict](wxMouseEvent& event) {
    onCanvasMouse(event, frame, canvas, state->graphVar, dict);
  });
  canvas->Bind(wxEVT_PAINT, [canvas, state = window.state](wxPaintEvent&) {
    onCanvasPaint(canvas, state->imageVar, state->graphVar);
  });
}

}  // namespace korvane
