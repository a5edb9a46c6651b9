// The built-in 80x25 screen images, part of the program (embedded at build time).
#pragma once

#include <cstdint>

namespace textscreen {

using TextScreenImage = uint8_t[4000];

extern const uint8_t ChooserScreenData[4000];
extern const uint8_t ReaderFrameScreenData[4000];
extern const uint8_t HelpScreenData[4000];
extern const uint8_t MenuScreen1Data[4000];
extern const uint8_t MenuScreen2Data[4000];
extern const uint8_t MenuScreen3Data[4000];
extern const uint8_t ExitScreenData[4000];

inline const TextScreenImage& ChooserScreen = ChooserScreenData;
inline const TextScreenImage& ReaderFrameScreen = ReaderFrameScreenData;
inline const TextScreenImage& HelpScreen = HelpScreenData;
inline const TextScreenImage& MenuScreen1 = MenuScreen1Data;
inline const TextScreenImage& MenuScreen2 = MenuScreen2Data;
inline const TextScreenImage& MenuScreen3 = MenuScreen3Data;
inline const TextScreenImage& ExitScreen = ExitScreenData;

// Switches blinking off (bright backgrounds) and copies an image whole into the text
// screen buffer (one move of 4000 bytes).
void ShowScreenImage(const TextScreenImage& image);

}  // namespace textscreen
