// Opening a map image through the decoder process against decoding the same
// file in the window's own process, for a small and a large PNG and JPEG,
// and against a bare process that decodes it with gdk-pixbuf alone, started
// and waited for: what starting a decoder costs beyond the decode itself.
// The images are made here, once, in a scratch directory.
#include <benchmark/benchmark.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/decoder_process.h"
#include "app/image_file.h"
#include "app/memory_limit.h"
#include "decoder/decode_image.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

struct BenchImage {
  const char* type;  // gdk-pixbuf's name of the format
  int width;
  int height;
};

const BenchImage images[] = {
    {"png", 800, 600}, {"png", 8000, 8000}, {"jpeg", 800, 600}, {"jpeg", 8000, 8000}};

// A scratch directory that lives as long as the program.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "korvane-bench-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~ScratchDir() { fs::remove_all(path_); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

const fs::path& scratchDir() {
  static const ScratchDir dir;
  return dir.path();
}

// The image file of images[index], made on first use: a colour gradient, so
// that neither encoder has it easy.
std::string imageFile(std::size_t index) {
  const BenchImage& image = images[index];
  const fs::path path = scratchDir() / (std::to_string(image.width) + "." + image.type);
  if (fs::exists(path)) return path.string();
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, false, 8, image.width, image.height);
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  const int rowstride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      guchar* pixel = pixels + static_cast<std::ptrdiff_t>(y) * rowstride + 3 * x;
      pixel[0] = static_cast<guchar>(x * 255 / image.width);
      pixel[1] = static_cast<guchar>(y * 255 / image.height);
      pixel[2] = static_cast<guchar>((x ^ y) & 0xff);
    }
  gdk_pixbuf_save(pixbuf, path.c_str(), image.type, nullptr, nullptr);
  g_object_unref(pixbuf);
  return path.string();
}

void label(benchmark::State& state, std::size_t index) {
  const BenchImage& image = images[index];
  state.SetLabel(std::string(image.type) + " " + std::to_string(image.width) + "x" +
                 std::to_string(image.height));
}

void BM_DecodeInProcess(benchmark::State& state) {
  const auto index = static_cast<std::size_t>(state.range(0));
  const std::string path = imageFile(index);
  const MemoryLimit memory = memoryLimit();
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    DecodeResult decoded = decodeImage(bytes, path, memory.bytes);
    if (!std::holds_alternative<Pixbuf>(decoded)) state.SkipWithError("not decoded");
    benchmark::DoNotOptimize(decoded);
  }
  label(state, index);
}

void BM_DecodeThroughDecoderProcess(benchmark::State& state) {
  const auto index = static_cast<std::size_t>(state.range(0));
  const std::string path = imageFile(index);
  const MemoryLimit memory = memoryLimit();
  // The decoder of this build, not an installed one.
  setenv("korvane_libexecdir", KORVANE_DECODER_DIR, 1);
  const auto untilItEnds = [](DecoderProcess& decoder) {
    while (!decoder.advance(-1)) {
    }
    return true;
  };
  for (auto _ : state) {
    auto decoded = decodeImageFile(wxString(path.c_str(), *wxConvFileName), memory, untilItEnds);
    if (!std::holds_alternative<Pixbuf>(decoded)) state.SkipWithError("not decoded");
    benchmark::DoNotOptimize(decoded);
  }
  label(state, index);
}

void BM_DecodeInBareProcess(benchmark::State& state) {
  const auto index = static_cast<std::size_t>(state.range(0));
  std::string path = imageFile(index);
  std::string program = KORVANE_BARE_DECODE;
  char* argv[] = {program.data(), path.data(), nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      state.SkipWithError("not decoded");
  }
  label(state, index);
}

BENCHMARK(BM_DecodeInProcess)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeThroughDecoderProcess)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DecodeInBareProcess)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace korvane
