// qdr-view as a program: a picture of the issue as a PNG, and one clear line for anything
// that is no such picture; an output name taken by a link is refused, not written through.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "frontend/png.h"
#include "harness/process.h"
#include "harness/session.h"
#include "launch/launch_fixture.h"

namespace {

namespace fs = std::filesystem;
using harness::RunProgram;

const fs::path Pictures = fs::path(QDR_SOURCE_DIR) / "issue" / "pictures";

TEST(QdrView, WritesThePictureAsPng) {
  harness::TempDir dir;
  for (const char* name : {"glass-comet.pcx", "harbor-dusk.pcx"}) {
    const auto run =
        RunProgram("qdr-view", {(Pictures / name).string(), "-o", "out.png"}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    frontend::Image image;
    ASSERT_TRUE(frontend::ReadPng(dir.path() / "out.png", image));
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 200);
    const launchtest::Picture picture = launchtest::DecodePcxFile(Pictures / name);
    for (int i = 0; i < 64000; i += 97) {
      const uint8_t* rgb = &picture.palette[picture.pixels[i] * 3];
      // Through the DAC's six bits and back to eight.
      auto widen = [](uint8_t c) { return static_cast<uint32_t>((c >> 2) << 2 | (c >> 2) >> 4); };
      const uint32_t expected =
          0xFF000000u | widen(rgb[0]) << 16 | widen(rgb[1]) << 8 | widen(rgb[2]);
      ASSERT_EQ(image.pixels[i], expected) << name << " pixel " << i;
    }
  }
}

// The picture is read on the host, so a name the machine's DOS would not take is no matter.
TEST(QdrView, TakesAnyNameTheHostHas) {
  harness::TempDir dir;
  fs::copy_file(Pictures / "glass-comet.pcx", dir.path() / "a+b comet.pcx");
  const auto run = RunProgram("qdr-view", {"a+b comet.pcx", "-o", "out.png"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::exists(dir.path() / "out.png"));
}

TEST(QdrView, OneLineForWhatIsNoPicture) {
  harness::TempDir dir;
  dir.Write("text.pcx", "hello");
  dir.Write("cut.pcx", std::string("\x0A\x05\x01\x08") + std::string(300, 0));
  fs::create_directory(dir.path() / "folder");
  ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
  struct Case {
    const char* input;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"text.pcx", 1, "qdr-view: Not a 320x200 256-colour PCX picture: text.pcx\n"},
      {"cut.pcx", 1, "qdr-view: Not a 320x200 256-colour PCX picture: cut.pcx\n"},
      {"folder", 2, "qdr-view: folder is a directory, not a file\n"},
      {"fifo", 2, "qdr-view: fifo is not a regular file\n"},
      {"missing", 2, "qdr-view: missing does not exist\n"},
  };
  for (const Case& c : cases) {
    const auto run = RunProgram("qdr-view", {c.input, "-o", "out.png"}, dir.path());
    EXPECT_EQ(run.status, c.status) << c.input;
    EXPECT_EQ(run.err, c.message);
    EXPECT_FALSE(fs::exists(dir.path() / "out.png"));
  }
  EXPECT_EQ(RunProgram("qdr-view", {}, dir.path()).status, 2);
}

TEST(QdrView, AnOutputLinkIsRefusedNotFollowed) {
  harness::TempDir dir;
  dir.Write("precious.txt", "keep");
  fs::create_symlink(dir.path() / "precious.txt", dir.path() / "out.png");
  const auto run = RunProgram(
      "qdr-view", {(Pictures / "glass-comet.pcx").string(), "-o", "out.png"}, dir.path());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "qdr-view: out.png: is a symbolic link; not writing through it\n");
  EXPECT_EQ(dir.Read("precious.txt"), "keep");
  EXPECT_TRUE(fs::is_symlink(dir.path() / "out.png"));
}

#ifdef QDR_HAVE_SDL
// The window is a module opened only for a window: a PNG is written without SDL.
TEST(QdrView, OnlyTheWindowLoadsSdl) {
  harness::TempDir dir;
  const std::string picture = (Pictures / "glass-comet.pcx").string();
  setenv("LD_DEBUG", "files", 1);  // the dynamic loader names every library it maps
  const auto png = RunProgram("qdr-view", {picture, "-o", "out.png"}, dir.path());
  const auto window = RunProgram("qdr-view", {picture}, dir.path());  // with no display
  unsetenv("LD_DEBUG");
  EXPECT_EQ(png.status, 0);
  EXPECT_NE(png.err.find("libpng"), std::string::npos) << "the loader's report is there";
  EXPECT_EQ(png.err.find("SDL"), std::string::npos) << png.err.substr(0, 2000);
  EXPECT_EQ(png.err.find("quandrelle-sdl"), std::string::npos);
  EXPECT_EQ(window.status, 2);
  EXPECT_NE(window.err.find("quandrelle-sdl"), std::string::npos);
  EXPECT_NE(window.err.find("qdr-view: no window can be opened here; use -o FILE.png"),
            std::string::npos);
}
#endif

}  // namespace
