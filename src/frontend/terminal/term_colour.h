// Terminal colours: 24-bit where the terminal has it, else the nearest of its 256.
#pragma once

#include <cstdint>
#include <string>

namespace frontend::terminal {

enum class ColourDepth { TrueColour, Palette256 };

// From the environment the way terminals announce it: COLORTERM=truecolor or 24bit, a TERM
// of a "-direct" terminfo entry, or a terminfo entry that says so (`terminfoDirect`); 256
// colours otherwise.
ColourDepth DetectColourDepth(const char* colorterm, const char* term, bool terminfoDirect = false);

// Whether the terminfo entry of `term` has 24-bit colour (the RGB flag, or 2^24 colours).
bool TerminfoDirectColour(const char* term);

// The nearest entry of the xterm 256-colour palette by a perceptual distance (OKLab), among
// its 6x6x6 cube and grey ramp (16..255); the first sixteen are the terminal user's own.
int Nearest256(uint32_t rgb);
// The colour of entry 16..255 of that palette (0 for others).
uint32_t Palette256Colour(int entry);

// The SGR parameters for a foreground or background colour ("38;2;R;G;B", "48;5;N").
void AppendColour(std::string& out, bool background, uint32_t rgb, ColourDepth depth);

}  // namespace frontend::terminal
