// The corpus the fonts are recovered from: scenes NAME.RIP with the period's 640x350
// screenshots NAME.png, each traced as qdr-rip --full draws it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/monitor.h"
#include "qdr-rip/trace.h"

namespace qdrfonts {

struct CorpusScene {
  std::string name;
  qdrrip::SceneTrace trace;
  frontend::Image shot;
};

// Every scene of the folder that has its screenshot, in name order; false with `error` when
// one cannot be read or drawn.
bool ReadCorpus(const std::filesystem::path& folder, std::vector<CorpusScene>& scenes,
                std::string& error);

// Writes `text` to `file`, or with `check` only compares; false (with a line on standard
// error) when the check finds the file differs or the file cannot be written.
bool WriteOrCheck(const std::filesystem::path& file, const std::string& text, bool check);

}  // namespace qdrfonts
