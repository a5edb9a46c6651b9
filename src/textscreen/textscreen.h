// The console layer for the 80x25 colour text mode: direct screen writes, rectangle
// save/restore, cursor, text attribute and console output, keyboard, delay and speaker.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace textscreen {

// A key as INT 16h function 00h returns it: scan code high, character low.
using KeyCode = uint16_t;

// Every key the program answers to.
constexpr KeyCode KeyEnter = 0x1C0D, KeyEsc = 0x011B, KeyUp = 0x4800, KeyLeft = 0x4B00,
                  KeyRight = 0x4D00, KeyDown = 0x5000, KeyHome = 0x4700, KeyEnd = 0x4F00,
                  KeyPgUp = 0x4900, KeyPgDn = 0x5100, KeyF1 = 0x3B00, KeyF2 = 0x3C00,
                  KeyF3 = 0x3D00;
// Letters carry their character: Y with Shift (or Caps Lock) and without are two codes.
constexpr KeyCode KeyUpperY = 0x1559, KeyLowerY = 0x1579, KeyUpperN = 0x314E, KeyLowerN = 0x316E,
                  KeyUpperV = 0x2F56, KeyLowerV = 0x2F76;

extern uint8_t ScreenColumns;
extern uint8_t ScreenRows;
extern uint8_t TextAttribute;
extern bool BreakPending;
extern uint16_t LoopsPerMs;

// Brings the layer up (run once before the shell's own start-up).
void InitTextScreen();

void ScreenWrite(std::string_view text, uint8_t row, uint8_t column, uint8_t attribute);
void ScreenWriteCentred(std::string_view text, uint8_t row, uint8_t attribute);
bool SaveScreenRect(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, bool allocate,
                    uint8_t*& buffer);
void RestoreScreenRect(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, bool release,
                       uint8_t*& buffer);
void HideCursor();
void NormalCursor();
void SetCursorShape(uint8_t start, uint8_t end);
void SetBlinking(bool blink);
bool KeyWaiting();
// KeyWaiting asked until it is true or the clock reaches `untilMicros` (see
// machine::keyboard::PollUntil); `idleMicros` gains the time of the polls that found none.
bool KeyWaitingUntil(uint64_t untilMicros, uint64_t* idleMicros = nullptr);
KeyCode ReadKeyCode();
void QueueKeyCode(KeyCode code);
void SetTextColour(uint8_t colour);
void SetTextBackground(uint8_t colour);
void MoveCursor(uint8_t column, uint8_t row);
void ClearScreen();
void ConsoleOutput(std::string_view characters);
void ConsoleLine(std::string_view characters = {});  // the characters, then CR LF
void DelayMs(uint16_t milliseconds);
void SpeakerTone(uint16_t frequency);
void SpeakerOff();

// The cursor as ConsoleOutput sees it (1-based).
uint8_t CursorColumn();
uint8_t CursorRow();

}  // namespace textscreen
