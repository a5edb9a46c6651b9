// The PC speaker as a square wave through the desktop's sound output.
#pragma once

#include <cstdint>

namespace frontend {

// Sets the tone (0 = silent). The sound output opens with the first tone; when it cannot
// be opened the speaker stays silent and the reader runs on.
void SetSpeakerTone(uint32_t hz);
void CloseSpeaker();

// One block of the square wave: fills `count` signed 16-bit samples at `sampleRate`,
// continuing from `phase` (0 .. 1, updated).
void FillSquareWave(int16_t* samples, int count, uint32_t hz, int sampleRate, double& phase);

}  // namespace frontend
