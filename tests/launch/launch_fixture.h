// What the launch tests share: a copy of the sample issue to rename files in, and an
// independent PCX decoder.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harness/session.h"
#include "launch/swap_space.h"
#include "machine/graphics/graph.h"
#include "rip/scene_graphics.h"
#include "shell/startup.h"
#include "textscreen/textscreen.h"
#include "ui/state.h"

namespace launchtest {

// The seven data files in a directory of the test's own.
struct IssueCopy {
  harness::TempDir dir;
  bool ok = false;
  IssueCopy() {
    const auto issue = harness::SampleIssueDir();
    if (issue.empty()) return;
    for (int n = 1; n <= 7; ++n) {
      const std::string name = "QDR" + std::to_string(n) + ".DAT";
      std::filesystem::copy_file(issue / name, dir.path() / name);
    }
    ok = true;
  }
  bool Has(const std::string& name) const { return std::filesystem::exists(dir.path() / name); }
  std::filesystem::path operator/(const std::string& name) const { return dir.path() / name; }
};

#define QDR_NEED_ISSUE(copy) \
  if (!(copy).ok) FAIL() << "the sample issue was not built"

struct Picture {
  std::vector<uint8_t> pixels;         // 320x200
  std::array<uint8_t, 768> palette{};  // 8-bit components
};

// Straight from the file format: a 128-byte header, run-length lines, palette at the end.
inline Picture DecodePcxFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), {});
  Picture p;
  if (f.size() < 128 + 769) return p;
  const int bytesPerLine = f[66] | f[67] << 8;
  size_t at = 128;
  for (int y = 0; y < 200; ++y) {
    std::vector<uint8_t> line;
    while (static_cast<int>(line.size()) < bytesPerLine && at < f.size() - 769) {
      uint8_t b = f[at++];
      int n = 1;
      if (b >= 0xC0) {
        n = b - 0xC0;
        b = f[at++];
      }
      line.insert(line.end(), n, b);
    }
    line.resize(bytesPerLine);
    p.pixels.insert(p.pixels.end(), line.begin(), line.begin() + 320);
  }
  std::copy(f.end() - 768, f.end(), p.palette.begin());
  return p;
}

}  // namespace launchtest
