// What the fuzz targets share: a run of program code on a fresh machine in virtual time, fed
// keys by a hook, and the display as it stood at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "machine/host/keyboard.h"
#include "machine/host/run.h"
#include "machine/keyboard.h"
#include "machine/video.h"

namespace fuzz {

struct Ran {
  int exitCode = 0;
  std::string output;  // the program's standard output
  machine::video::State display;
};

// Runs `program`; `keyWait` is called whenever it waits for a key with the buffer empty
// (with how many waits there have been) and injects one, or the run is not a sound one.
// Polling without a key for `idleWaitMicros` is a wait: a target whose program waits on a
// still screen by polling (the article viewer) takes less than the second, which would cost
// most of each run; elsewhere the second stays, as a fade or a stretch polls for as long.
inline Ran RunProgram(const std::function<void()>& program,
                      const std::function<void(int waits)>& keyWait, machine::Config config = {},
                      uint64_t idleWaitMicros = 1000000) {
  Ran ran;
  int waits = 0;
  machine::Host host;
  host.keyWait = [&] { keyWait(++waits); };
  host.idleWaitMicros = idleWaitMicros;
  host.stdoutEcho = [&ran](std::string_view bytes) { ran.output.append(bytes); };
  ran.exitCode = machine::Run(config, host, [&] {
    program();
    ran.display = machine::video::Current();
  });
  return ran;
}

// Whether two runs left the same picture: the mode, every byte of display memory and every
// colour register.
inline bool SameDisplay(const machine::video::State& a, const machine::video::State& b) {
  return a.mode == b.mode && a.text == b.text && a.planes == b.planes && a.linear == b.linear &&
         a.attributePalette == b.attributePalette && a.dac == b.dac &&
         a.modeControl == b.modeControl;
}

// Whether a scene is drawn a second time on a fresh machine, to see it drawn the same: one
// input in four, chosen by its bytes, as the drawing is most of a run.
inline bool DrawAgain(const uint8_t* data, size_t size) {
  return (size + (size > 0 ? data[size / 2] : 0)) % 4 == 0;
}

// A property the target holds its reader to broke: a finding, with where it is.
[[noreturn]] inline void Broken(const char* property, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: does not hold: %s\n", file, line, property);
  std::abort();
}

}  // namespace fuzz

#define FUZZ_EXPECT(property) \
  ((property) ? static_cast<void>(0) : fuzz::Broken(#property, __FILE__, __LINE__))

namespace fuzz {}  // namespace fuzz
