// libFuzzer target: any text given to the graph file reader either fails
// with a line of the file, or gives a graph whose saved file is valid UTF-8
// and reads back as the same graph.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tests/fuzz/graph_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto fault = korvane::testing::roundTripFault(text)) {
    std::fprintf(stderr, "round trip fault: %s\n", fault->c_str());
    std::abort();
  }
  return 0;
}
