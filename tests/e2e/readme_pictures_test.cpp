// The README's pictures in docs/ are what scripts/make-readme-pictures makes from this build:
// the same pixels, frames and times (not the same bytes: a better PNG writer may pack them
// otherwise), the same set of files, and every one shown by the README.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "frontend/png.h"
#include "harness/gif_frames.h"
#include "harness/session.h"

namespace {

namespace fs = std::filesystem;

const fs::path Docs = QDR_SOURCE_DIR "/docs";
const char* const Remake =
    "\nThe committed README pictures are not what the reader shows now. Make them again with "
    "the one command\n  scripts/make-readme-pictures\nand commit docs/.";

const char* const WebPagePicture = "web-page.png";

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

TEST(ReadmePictures, AreWhatTheScriptMakes) {
  harness::TempDir dir;
  const std::string command = "QDR_BUILD_DIR='" QDR_BINARY_DIR "' '" QDR_SOURCE_DIR
                              "/scripts/make-readme-pictures' --out '" +
                              dir.path().string() + "' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::set<std::string> made = Names(dir.path());
  ASSERT_EQ(made.size(), 7u);
  ASSERT_TRUE(fs::is_directory(Docs)) << Remake;
  // Beside them, the web page as a browser shows it (scripts/make-web-picture, in real time).
  std::set<std::string> docs = Names(Docs);
  EXPECT_EQ(docs.erase(WebPagePicture), 1u) << "scripts/make-web-picture makes it";
  EXPECT_EQ(docs, made) << Remake;

  std::ifstream readme(QDR_SOURCE_DIR "/README.md");
  const std::string text((std::istreambuf_iterator<char>(readme)), {});
  EXPECT_NE(text.find("(docs/" + std::string(WebPagePicture) + ")"), std::string::npos);
  for (const std::string& name : made) {
    EXPECT_NE(text.find("(docs/" + name + ")"), std::string::npos)
        << "the README does not show docs/" << name;
    const fs::path fresh = dir.path() / name, committed = Docs / name;
    std::string error;
    if (fresh.extension() == ".png") {
      frontend::Image now, then;
      ASSERT_TRUE(frontend::ReadPng(fresh, now, &error)) << name << ": " << error;
      ASSERT_TRUE(frontend::ReadPng(committed, then, &error)) << name << ": " << error << Remake;
      EXPECT_TRUE(now.width == then.width && now.pixels == then.pixels) << name << Remake;
      continue;
    }
    harness::GifFile now, then;
    ASSERT_TRUE(harness::ReadGif(fresh, now, &error)) << name << ": " << error;
    ASSERT_TRUE(harness::ReadGif(committed, then, &error)) << name << ": " << error << Remake;
    bool same = now.width == then.width && now.frames.size() == then.frames.size();
    for (size_t k = 0; same && k < now.frames.size(); ++k)
      same = now.frames[k].delayCs == then.frames[k].delayCs &&
             now.frames[k].picture.pixels == then.frames[k].picture.pixels;
    EXPECT_TRUE(same) << name << Remake;
    // Small enough for a repository and a page.
    EXPECT_LT(fs::file_size(committed), 400u * 1024) << name;
  }
}

}  // namespace
