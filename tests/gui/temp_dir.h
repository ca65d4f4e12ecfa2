#pragma once

#include <wx/filefn.h>
#include <wx/filename.h>

namespace korvane::testing {

// A fresh directory, removed with its files at the end of the test.
class TempDir {
 public:
  TempDir() {
    path_ = wxFileName::CreateTempFileName("korvane-test");
    wxRemoveFile(path_);
    wxMkdir(path_);
  }
  ~TempDir() { wxFileName::Rmdir(path_, wxPATH_RMDIR_RECURSIVE); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  wxString file(const wxString& name) const { return path_ + wxFILE_SEP_PATH + name; }
  const wxString& path() const { return path_; }

 private:
  wxString path_;
};

}  // namespace korvane::testing
