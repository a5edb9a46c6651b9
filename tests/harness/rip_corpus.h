// The corpus of real RIP scenes with their period screenshots, where the build was told to
// find it (the CMake option QDR_RIP_CORPUS; by default ../shared/rip-corpus beside the source
// when it is there).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

namespace harness {

inline const std::filesystem::path RipCorpus = QDR_RIP_CORPUS_DIR;

// Whether the corpus holds any scene.
inline bool RipCorpusPresent() {
  std::error_code ec;
  if (RipCorpus.empty()) return false;
  for (const auto& entry : std::filesystem::directory_iterator(RipCorpus, ec))
    if (entry.path().extension() == ".RIP") return true;
  return false;
}

}  // namespace harness

// Skips a test without the corpus; a location given to the build that holds none fails it.
#define QDR_NEED_RIP_CORPUS()                                                               \
  if (!harness::RipCorpusPresent()) {                                                       \
    if (QDR_RIP_CORPUS_GIVEN)                                                               \
      FAIL() << "QDR_RIP_CORPUS is " << harness::RipCorpus << ", which holds no RIP scene"; \
    GTEST_SKIP() << "no RIP corpus (configure with -DQDR_RIP_CORPUS=DIR)";                  \
  }
