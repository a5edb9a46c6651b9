// A recorded session read back with giflib's own decoder: frame by frame it shows what the
// display showed at that moment of the machine's clock, and it lasts as long as the run.
#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontend/frame_observer.h"
#include "frontend/gif_recorder.h"
#include "frontend/headless/headless.h"
#include "frontend/key_names.h"
#include "frontend/monitor.h"
#include "frontend/png.h"
#include "frontend/presenter.h"
#include "frontend/run_recording.h"
#include "frontend/shown_state.h"
#include "harness/gif_frames.h"
#include "harness/session.h"
#include "machine/clock.h"
#include "machine/video.h"
#include "shell/startup.h"

namespace {

namespace fs = std::filesystem;
using machine::video::State;

constexpr int Width = 720, Height = 540;

// What the display showed, as the test saw it: each different state and when it came.
struct Seen {
  uint64_t micros;
  std::shared_ptr<State> state;
};

struct Recording {
  std::vector<Seen> seen;
  uint64_t endMicros = 0;
  int status = 0;
};

// The opening scene, the chooser (a step and a full-screen look), the zoom into a menu, a
// popup, the quit question and the exit screen.
constexpr const char* ChooserKeys = "Space,Down,V,Space,Enter,Enter,Esc,Esc,Y,Space";

Recording Record(const fs::path& issue, const fs::path& gif, const fs::path& snapshots) {
  Recording recording;
  frontend::GifRecorder recorder;
  std::string error;
  EXPECT_TRUE(recorder.Start(gif, {}, &error)) << error;
  frontend::SetFrameObserver([&](const State& state, uint64_t micros, bool) {
    recorder.Show(state, micros);
    if (!recording.seen.empty() && frontend::SameShown(state, *recording.seen.back().state)) return;
    auto copy = std::make_shared<State>(state);
    recording.seen.push_back({micros, copy});
  });
  machine::Config config;
  config.directory = issue;
  frontend::HeadlessOptions options;
  EXPECT_TRUE(frontend::ParseKeyList(ChooserKeys, options.keys, &error)) << error;
  options.snapshotDir = snapshots;
  options.keyWaitMicros = 1000000;
  recording.status = frontend::RunHeadless(config, options, shell::ProgramMain);
  frontend::SetFrameObserver({});
  recording.endMicros = machine::clock::NowMicros();
  EXPECT_TRUE(recorder.Finish(recording.endMicros, &error)) << error;
  return recording;
}

// The snapshot's picture (the monitor's 4:3) at the recording's frame size.
frontend::Image Expected(const State& state, uint64_t micros) {
  frontend::Image raster;
  frontend::RenderDisplay(state, micros / machine::clock::FrameMicros, raster);
  return harness::ScaleNearest(frontend::DisplayAspect(raster), Width, Height);
}

class Recorded : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const fs::path issue = harness::SampleIssueDir();
    if (issue.empty()) return;
    dir = new harness::TempDir;
    fs::create_directory(dir->path() / "snap");
    recording = new Recording(Record(issue, dir->path() / "run.gif", dir->path() / "snap"));
    std::string error;
    gif = new harness::GifFile;
    ASSERT_TRUE(harness::ReadGif(dir->path() / "run.gif", *gif, &error)) << error;
  }
  static void TearDownTestSuite() {
    delete gif;
    delete recording;
    delete dir;
  }
  void SetUp() override { ASSERT_NE(dir, nullptr) << "the sample issue is not built"; }
  static harness::TempDir* dir;
  static Recording* recording;
  static harness::GifFile* gif;
};

harness::TempDir* Recorded::dir = nullptr;
Recording* Recorded::recording = nullptr;
harness::GifFile* Recorded::gif = nullptr;

TEST_F(Recorded, LastsAsLongAsTheRunAndLoops) {
  EXPECT_EQ(recording->status, 0);
  EXPECT_EQ(gif->width, Width);
  EXPECT_EQ(gif->height, Height);
  EXPECT_TRUE(gif->loops);
  // Ten keys, each wait a second: the run lasts longer than that, and the file with it.
  EXPECT_GT(recording->endMicros, 10000000u);
  EXPECT_NEAR(gif->TotalCs() * 10000.0, static_cast<double>(recording->endMicros), 10000.0);
  for (size_t k = 0; k < gif->frames.size(); ++k) {
    EXPECT_GT(gif->frames[k].delayCs, 0) << "frame " << k;
    if (k > 0) {
      EXPECT_NE(gif->frames[k].picture.pixels, gif->frames[k - 1].picture.pixels)
          << "frame " << k << " changes nothing: it belongs to the one before";
    }
  }
}

// In every hundredth of a second of the file, the frame showing is the display's picture in
// the middle of that hundredth (times add up rounded, so no change is shifted by more than
// half a hundredth). This checks the frames, their order, their count and their times.
TEST_F(Recorded, EachHundredthShowsWhatTheDisplayShowedThen) {
  size_t frame = 0, seen = 0;
  int frameEndCs = gif->frames.empty() ? 0 : gif->frames[0].delayCs;
  std::map<std::pair<size_t, uint64_t>, bool> checked;  // (state, blink phase) -> matched
  const int total = gif->TotalCs();
  int mismatches = 0;
  for (int cs = 0; cs < total && mismatches < 5; ++cs) {
    while (cs >= frameEndCs) frameEndCs += gif->frames[++frame].delayCs;
    const uint64_t middle = static_cast<uint64_t>(cs) * 10000 + 5000 - 1;
    while (seen + 1 < recording->seen.size() && recording->seen[seen + 1].micros <= middle) ++seen;
    const uint64_t phase = middle / machine::clock::FrameMicros / 8 % 4;
    if (checked.count({seen * 4 + phase, frame})) continue;
    const frontend::Image expected = Expected(*recording->seen[seen].state, middle);
    const bool same = expected.pixels == gif->frames[frame].picture.pixels;
    checked[{seen * 4 + phase, frame}] = same;
    if (!same) {
      ++mismatches;
      ADD_FAILURE() << "at " << cs * 10 << " ms frame " << frame << " is not the display's picture"
                    << " (seen " << seen << " from " << recording->seen[seen].micros << " us)";
    }
  }
  EXPECT_GT(checked.size(), 20u);
}

TEST_F(Recorded, EverySnapshotIsAFrame) {
  int snapshots = 0;
  for (const auto& entry : fs::directory_iterator(dir->path() / "snap")) {
    if (entry.path().extension() != ".png") continue;
    ++snapshots;
    frontend::Image shot;
    ASSERT_TRUE(frontend::ReadPng(entry.path(), shot));
    const frontend::Image scaled = harness::ScaleNearest(shot, Width, Height);
    bool found = false;
    for (const harness::GifFrame& frame : gif->frames)
      found |= frame.picture.pixels == scaled.pixels;
    EXPECT_TRUE(found) << entry.path().filename() << " is in no frame";
  }
  EXPECT_EQ(snapshots, 11);  // ten key waits and the end
}

TEST_F(Recorded, FadesAndTheCursorShow) {
  // The opening fade and the exit fade step through colours on pictures that keep their
  // pixels, and the quit question's cursor blinks while it waits.
  int recoloured = 0, small = 0;
  for (size_t k = 1; k < gif->frames.size(); ++k) {
    const harness::GifFrame& f = gif->frames[k];
    if (f.width == Width && f.height == Height) ++recoloured;
    if (f.width <= 9 && f.height <= 3) ++small;
  }
  EXPECT_GT(recoloured, 30);
  EXPECT_GT(small, 4);
}

TEST_F(Recorded, TheSameRunGivesTheSameFile) {
  const fs::path issue = harness::SampleIssueDir();
  fs::create_directory(dir->path() / "again");
  Record(issue, dir->path() / "again.gif", dir->path() / "again");
  EXPECT_EQ(dir->Read("run.gif"), dir->Read("again.gif"));
}

// However many threads make it, the file is the same.
TEST_F(Recorded, TheSameFileOnOneCpu) {
  cpu_set_t all, one;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &all)) continue;
    CPU_SET(cpu, &one);
    break;
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);  // this thread and those it starts
  fs::create_directory(dir->path() / "one");
  Record(harness::SampleIssueDir(), dir->path() / "one.gif", dir->path() / "one");
  sched_setaffinity(0, sizeof all, &all);
  EXPECT_EQ(dir->Read("run.gif"), dir->Read("one.gif"));
}

TEST(GifRecorder, NeverWritesThroughALink) {
  harness::TempDir dir;
  dir.Write("target", "mine");
  fs::create_symlink(dir.path() / "target", dir.path() / "out.gif");
  frontend::GifRecorder recorder;
  std::string error;
  EXPECT_FALSE(recorder.Start(dir.path() / "out.gif", {}, &error));
  EXPECT_NE(error.find("is a symbolic link"), std::string::npos) << error;
  EXPECT_EQ(dir.Read("target"), "mine");
}

// A minute of pictures that change every 14.268 ms frame (not a whole number of hundredths)
// lasts a minute; a picture held longer than a GIF delay can say goes on in a second frame.
TEST(GifRecorder, RoundingIsCarriedAndLongHoldsAreSplit) {
  harness::TempDir dir;
  struct Case {
    const char* name;
    uint64_t step, steps;
  };
  for (const Case c :
       {Case{"frames.gif", machine::clock::FrameMicros, 4205}, Case{"hold.gif", 700000000, 2}}) {
    frontend::GifRecorder recorder;
    std::string error;
    frontend::AnimationOptions small;
    small.width = 80;
    small.height = 60;
    ASSERT_TRUE(recorder.Start(dir.path() / c.name, small, &error)) << error;
    State state;
    state.dac = machine::video::DefaultDac(machine::video::ModeText);
    state.attributePalette = machine::video::DefaultEgaPalette;
    state.crtc[9] = 15;
    state.crtc[0x0A] = 0x20;
    for (uint64_t k = 0; k < c.steps; ++k) {
      state.text[0] = static_cast<uint8_t>(k % 2 ? 0xDB : ' ');
      state.text[1] = 0x07;
      recorder.Show(state, k * c.step);
    }
    ASSERT_TRUE(recorder.Finish(c.steps * c.step, &error)) << error;
    harness::GifFile gif;
    ASSERT_TRUE(harness::ReadGif(dir.path() / c.name, gif, &error)) << error;
    EXPECT_NEAR(gif.TotalCs() * 10000.0, static_cast<double>(c.steps * c.step), 5000.0) << c.name;
    if (c.step == machine::clock::FrameMicros) {
      EXPECT_EQ(gif.frames.size(), c.steps);
    } else {
      EXPECT_EQ(gif.frames.size(), 4u);  // two pictures of 7000 s, each 65535 + 4465 cs
      EXPECT_EQ(gif.frames[0].delayCs, 65535);
      EXPECT_EQ(gif.frames[1].picture.pixels, gif.frames[0].picture.pixels);
    }
  }
}

// The window closed while the reader is busy ends the process at once; the recording gets its
// last pictures and its end first, so that the file is whole.
TEST(RunRecording, AClosedDisplayWhileTheReaderIsBusyLeavesAWholeFile) {
  harness::TempDir dir;
  const fs::path gif = dir.path() / "busy.gif";
  GTEST_FLAG_SET(death_test_style, "fast");  // the child writes where this test reads
  EXPECT_EXIT(
      {
        frontend::RunRecording recording;
        std::string error;
        frontend::AnimationOptions small;
        small.width = 80;
        small.height = 60;
        if (!recording.Start(gif, small, 1, &error)) std::_Exit(3);
        std::atomic<bool> busy{false};
        frontend::Display display;
        display.draw = [](const frontend::Frame&) {};
        display.wake = [] {};
        display.pump = [&](int timeoutMs) {
          if (busy) return frontend::PumpResult::Close;
          std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
          return frontend::PumpResult::Continue;
        };
        frontend::Present(
            machine::Config{},
            [&] {
              // A picture a frame, as many as the queues hold, then work that never yields.
              for (int k = 0; k < 40; ++k) {
                machine::video::TextMemory()[0] = static_cast<uint8_t>('A' + k % 26);
                machine::video::TextMemory()[1] = 0x07;
                machine::video::WaitRetraceEnd();
              }
              busy = true;
              std::this_thread::sleep_for(std::chrono::minutes(1));
            },
            display);
        std::_Exit(4);  // the close ends the process before Present returns
      },
      ::testing::ExitedWithCode(frontend::ClosedStatus), "closed while the reader was busy");
  harness::GifFile file;
  std::string error;
  ASSERT_TRUE(harness::ReadGif(gif, file, &error)) << error;
  // The pictures the program drew (real time merges some), the last lasting until the
  // process ended, two seconds after the close.
  EXPECT_GE(file.frames.size(), 10u);
  EXPECT_GE(file.frames.back().delayCs, 150);
}

}  // namespace
