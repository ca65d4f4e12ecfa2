#pragma once

#include <string>

namespace korvane {

// Why a file could not be read or written, as the system reports it.
struct IoFailure {
  std::string reason;
};

}  // namespace korvane
