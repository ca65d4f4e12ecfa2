#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/fuzz/graph_round_trip.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

const fs::path kFuzzDir = fs::path(KORVANE_TEST_DATA).parent_path() / "fuzz";

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every seed of the reader's fuzzer, and every input that once made it fail,
// reads or fails cleanly and survives a save and a load.
TEST(FuzzCorpus, EverySeedAndRegressionReplays) {
  int replayed = 0;
  for (const char* sub : {"corpus", "regressions"}) {
    if (!fs::exists(kFuzzDir / sub)) continue;
    for (const fs::directory_entry& entry : fs::directory_iterator(kFuzzDir / sub)) {
      if (!entry.is_regular_file()) continue;
      EXPECT_EQ(testing::roundTripFault(bytesOf(entry.path())), std::nullopt) << entry.path();
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0) << "no seed found in " << kFuzzDir;
}

}  // namespace
}  // namespace korvane
