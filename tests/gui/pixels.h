#pragma once

#include <cmath>

#include <wx/image.h>
#include <wx/palette.h>

namespace korvane::testing {

// Colour classes with room for the antialiasing at shape edges.
inline bool isRed(const wxImage& image, int x, int y) {
  return image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 60 && image.GetBlue(x, y) < 60;
}
inline bool isWhite(const wxImage& image, int x, int y) {
  return image.GetRed(x, y) > 250 && image.GetGreen(x, y) > 250 && image.GetBlue(x, y) > 250;
}
inline bool isDark(const wxImage& image, int x, int y) {
  return image.GetRed(x, y) < 100 && image.GetGreen(x, y) < 100 && image.GetBlue(x, y) < 100;
}
inline bool hasColour(const wxImage& image, int x, int y, const wxColour& colour) {
  return image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
         image.GetBlue(x, y) == colour.Blue();
}

// The disc of radius 3 around centre is all red: the inside of a portal dot.
inline bool insideDot(const wxImage& image, wxPoint centre) {
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx)
      if (dx * dx + dy * dy <= 9 && !isRed(image, centre.x + dx, centre.y + dy)) return false;
  return true;
}

// A solid image of one colour, to open or to draw under the graph.
inline wxImage solidImage(int width, int height, const wxColour& colour) {
  wxImage image(width, height);
  image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
  return image;
}

// Saves a one-colour image; GIF needs the colour in a palette.
inline bool saveSolid(const wxString& path, wxBitmapType type, int width, int height,
                      const wxColour& colour) {
  wxImage image = solidImage(width, height, colour);
  if (type == wxBITMAP_TYPE_GIF) {
    unsigned char red = colour.Red(), green = colour.Green(), blue = colour.Blue();
    image.SetPalette(wxPalette(1, &red, &green, &blue));
  }
  return image.SaveFile(path, type);
}

}  // namespace korvane::testing
