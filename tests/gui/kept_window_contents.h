#pragma once

struct _XDisplay;

namespace korvane::testing {

// While it exists, the X server keeps the content of every top-level window
// off the screen as well (the Composite extension's automatic redirection),
// so that reading a window back gives what it painted even where another
// window, of this test or of another program, lies over it.
class KeptWindowContents {
 public:
  KeptWindowContents();
  ~KeptWindowContents();
  KeptWindowContents(const KeptWindowContents&) = delete;
  KeptWindowContents& operator=(const KeptWindowContents&) = delete;

 private:
  _XDisplay* display_;
};

}  // namespace korvane::testing
