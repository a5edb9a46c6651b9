// The drifting colour of the article text: one DAC entry walked towards random targets.
#pragma once

#include <array>
#include <cstdint>

namespace reader {

using GlowRgb = std::array<uint8_t, 3>;  // red, green, blue, 0..63

extern bool GlowOn;  // the article viewer's colour drift, switched by F3
extern GlowRgb GlowColour;
extern GlowRgb GlowTarget;

constexpr uint8_t TextColourEntry = 2;  // the DAC entry behind text colour 2

// Waits for the end of a vertical retrace, then loads one DAC entry.
void SetDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
void SetDacEntry(uint8_t index, const GlowRgb& rgb);

// White, heading for new random targets.
void StartGlow();
// Each component one unit towards its target; one that has arrived draws a new target.
void GlowStep();

}  // namespace reader
