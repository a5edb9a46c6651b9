// The scripted session of bench/session.sh with --snapshot as a process, next to libpng alone
// encoding the very files it wrote and to the session without snapshots, timed in turn in
// the same run. QDR_BASELINE_BUILD=DIR times another build's snapshot session beside them.
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "timing.h"

namespace {

namespace fs = std::filesystem;

// A PNG file's header, palette and rows as stored (packed indices), to be written again.
struct StoredPicture {
  // File name without its folder; the same name finds the picture's counterpart in each of the
  // session's folders.
  fs::path name;
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0;
  // Left empty when the file has no PLTE chunk, and Encode then writes none.
  std::vector<png_color> palette;
  // One entry per row, each as long as png_get_rowbytes says: at 4 bits a pixel, a row 640 pixels
  // wide takes 320 bytes.
  std::vector<std::vector<png_byte>> rows;
};

// False when the file cannot be opened or libpng reports an error. libpng's errors jump back to
// the setjmp below, which then returns nonzero, so the body is passed over and the clean-up still
// runs. The picture may be partly filled after a failure.
bool Load(const fs::path& path, StoredPicture& picture) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool loaded = false;
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    // The identity transform keeps samples packed as stored, so Encode can hand them back without
    // converting them.
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    picture.name = path.filename();
    picture.width = png_get_image_width(png, info);
    picture.height = png_get_image_height(png, info);
    picture.bitDepth = png_get_bit_depth(png, info);
    picture.colourType = png_get_color_type(png, info);
    png_colorp palette = nullptr;
    int entries = 0;
    if (png_get_PLTE(png, info, &palette, &entries) != 0)
      picture.palette.assign(palette, palette + entries);
    const size_t rowBytes = png_get_rowbytes(png, info);
    png_bytepp rows = png_get_rows(png, info);
    // The row pointers belong to the info struct and die with it below, hence the copies.
    for (png_uint_32 y = 0; y < picture.height; ++y)
      picture.rows.emplace_back(rows[y], rows[y] + rowBytes);
    loaded = true;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return loaded;
}

// libpng on its own, with the settings of the reader's PNG files.
bool Encode(const StoredPicture& picture, const fs::path& path) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool written = false;
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!picture.palette.empty())
      png_set_PLTE(png, info, picture.palette.data(), static_cast<int>(picture.palette.size()));
    // Filter, compression level and header fields all shape the output, and the benchmark compares
    // files byte for byte: a change here must match the session's encoder.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 2);
    // Turns off libpng's check of the pixels for indices beyond the palette, which would add to
    // the time measured.
    png_set_check_for_invalid_index(png, 0);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (const auto& row : picture.rows) rows.push_back(const_cast<png_bytep>(row.data()));
    png_write_image(png, rows.data());
    png_write_end(png, info);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  // fclose comes first so that the file is closed even after a failed write; its own failure
  // counts too, as buffered bytes may only reach the disk here.
  return std::fclose(file) == 0 && written;
}

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Collects what the script prints, less its trailing newlines, to pass as one --keys argument.
// Empty when the pipe cannot be opened or nothing is printed.
std::string SessionKeys() {
  const std::string command = std::string(QDR_SOURCE_DIR) + "/bench/session.sh --keys";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string keys;
  char buffer[4096];
  size_t got = 0;
  while (pipe && (got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
    keys.append(buffer, got);
  while (!keys.empty() && keys.back() == '\n') keys.pop_back();
  return keys;
}

void BM_SnapshotSessionAgainstLibpng(benchmark::State& state) {
  const std::string issue = std::string(QDR_BINARY_DIR) + "/issue";
  const std::string keys = SessionKeys();
  if (!fs::exists(issue + "/QDR1.DAT") || keys.empty()) {
    state.SkipWithError("the sample issue is not built or bench/session.sh gave no keys");
    return;
  }
  std::string pattern = (fs::temp_directory_path() / "qdr-bench-XXXXXX").string();
  // mkdtemp replaces the X's in place, so from here on the pattern holds the real directory's
  // name.
  if (!::mkdtemp(pattern.data())) {
    state.SkipWithError("cannot make a temporary directory");
    return;
  }
  // Each timed run writes into an empty directory, as a first run does: files made afresh.
  const fs::path dir = pattern, first = dir / "first", shots = dir / "shots", again = dir / "again",
                 others = dir / "baseline";
  // Hands the folder back so that a call can stand as an argument. In the loop it is called
  // outside the timed bodies, keeping file removal out of the figures.
  const auto empty = [](const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
  };
  // An empty snapshot path leaves the option out, which gives the plain session.
  const auto session = [&](const std::string& build, const fs::path& snapshots) {
    std::vector<std::string> args = {"--display=headless", "-C", issue, "--keys", keys};
    if (!snapshots.empty()) args.insert(args.end(), {"--snapshot", snapshots.string()});
    return bench::RunQuietly(build + "/quandrelle", args);
  };
  const char* baseline = std::getenv("QDR_BASELINE_BUILD");

  // The pictures as the session writes them, loaded once for libpng.
  std::vector<StoredPicture> pictures;
  // An untimed run makes the reference files that libpng re-encodes and the later output is
  // compared with.
  if (session(QDR_BINARY_DIR, empty(first)) == 0) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(first))
      if (entry.path().extension() == ".png") files.push_back(entry.path());
    // Directory order is unspecified; sorting fixes the order of encoding.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      pictures.emplace_back();
      if (!Load(file, pictures.back())) pictures.clear();
    }
  }
  if (pictures.empty()) {
    state.SkipWithError("the snapshot session failed");
    fs::remove_all(dir);
    return;
  }
  bench::Fastest withSnapshots, without, libpng, other;
  bool same = true;
  for (auto _ : state) {
    int status = 0;
    empty(shots);
    withSnapshots.Time([&] { status = session(QDR_BINARY_DIR, shots); });
    // Or-ing keeps an earlier session's nonzero status from being lost.
    without.Time([&] { status |= session(QDR_BINARY_DIR, {}); });
    if (baseline) {
      empty(others);
      other.Time([&] { status |= session(baseline, others); });
    }
    if (status != 0) state.SkipWithError("a session did not end normally");
    empty(again);
    // Only encoding and file writing are timed, since the pictures are already in memory. The &=
    // does not short-circuit, so a failure does not spare the remaining pictures.
    libpng.Time([&] {
      for (const StoredPicture& picture : pictures) same &= Encode(picture, again / picture.name);
    });
  }
  // libpng wrote the same bytes: it did the very work the session's encoder did.
  for (const StoredPicture& picture : pictures) {
    // Both folders are emptied every round, so this checks the last round's files against the
    // reference.
    const std::string bytes = FileBytes(first / picture.name);
    same &= FileBytes(again / picture.name) == bytes && FileBytes(shots / picture.name) == bytes;
  }
  if (!same) state.SkipWithError("libpng alone wrote other bytes than the session");
  state.counters["pictures"] = static_cast<double>(pictures.size());
  state.counters["snapshots_ms"] = withSnapshots.Micros() / 1000;
  state.counters["session_ms"] = without.Micros() / 1000;
  state.counters["libpng_ms"] = libpng.Micros() / 1000;
  // A ratio of fastest times: 30 ms against 20 ms gives 1.5.
  state.counters["snapshots_per_libpng"] = withSnapshots.Micros() / libpng.Micros();
  // Without a baseline nothing was timed into its figure, which would still be infinity.
  if (baseline) {
    state.counters["baseline_ms"] = other.Micros() / 1000;
    state.counters["baseline_per_libpng"] = other.Micros() / libpng.Micros();
  }
  state.SetLabel("process wall time, fastest");
  fs::remove_all(dir);
}
// Real time, because the work happens in child processes whose CPU time is not the benchmark
// thread's.
BENCHMARK(BM_SnapshotSessionAgainstLibpng)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);  // the fastest of five: each takes a second

}  // namespace
