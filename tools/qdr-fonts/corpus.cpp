// qdr-fonts: reading and tracing the corpus, and writing or checking generated sources.
#include "corpus.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "frontend/png.h"
#include "machine/host/files.h"
#include "machine/host/printable.h"

namespace qdrfonts {

namespace fs = std::filesystem;

// Gathers the scene files that have a picture beside them, then reads each pair, traces the scene
// and appends the result to the list the caller goes on to vote or fit over. One bad scene ends
// the whole read, with the error naming its file. The finished source then goes through the second
// function, which either writes it or compares it byte for byte with the existing file.
bool ReadCorpus(const fs::path& folder, std::vector<CorpusScene>& scenes, std::string& error) {
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().extension() != ".RIP") continue;
    fs::path shot = entry.path();
    shot.replace_extension(".png");
    if (fs::is_regular_file(shot, ec)) files.push_back(entry.path());
  }
  if (ec) {
    error = folder.string() + ": " + ec.message();
    return false;
  }
  // Directory iteration has no defined order, so sorting makes every run trace the scenes, and
  // report the first failure, in the same order.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    CorpusScene scene;
    scene.name = file.stem().string();
    fs::path shot = file;
    shot.replace_extension(".png");
    std::string why;
    // The size is checked because ReadCell indexes the screenshot with TraceWidth as its row
    // stride. An empty `why` is taken to mean that the picture was read but has the wrong size.
    if (!frontend::ReadPng(shot, scene.shot, &why) || scene.shot.width != qdrrip::TraceWidth ||
        scene.shot.height != qdrrip::TraceHeight) {
      error = shot.string() + ": " + (why.empty() ? "not a 640x350 screenshot" : why);
      return false;
    }
    const machine::Loaded<std::string> text = machine::host::ReadInput(file);
    if (!text || !qdrrip::TraceScene(*text, scene.trace, why)) {
      error = file.string() + ": " + (text ? why : text.error);
      return false;
    }
    scenes.push_back(std::move(scene));
  }
  if (scenes.empty()) {
    error = folder.string() + ": no NAME.RIP with NAME.png";
    return false;
  }
  return true;
}

bool WriteOrCheck(const fs::path& file, const std::string& text, bool check) {
  if (check) {
    // Binary mode keeps line endings as they are on disk. A file that cannot be opened leaves `in`
    // failed, so it counts as different.
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    if (!in || content.str() != text) {
      std::fprintf(stderr, "qdr-fonts: %s is not what the corpus gives; run the tool again\n",
                   file.c_str());
      return false;
    }
    return true;
  }
  const std::string error = machine::host::WriteOutput(file, text);
  if (error.empty()) return true;
  std::fprintf(stderr, "qdr-fonts: %s\n", machine::host::Printable(error).c_str());
  return false;
}

}  // namespace qdrfonts
