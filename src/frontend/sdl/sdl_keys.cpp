// Desktop scan codes as PC key positions.
#include "frontend/sdl/sdl_keys.h"

namespace frontend {
namespace {

// One row of the lookup for keys that SdlPcKey cannot reach by counting from the start of a run.
struct KeyPair {
  SDL_Scancode scancode;
  PcKey key;
};

// Holds the keys outside SdlPcKey's three runs. F11 and F12 are listed singly, so PcKey need not
// number them right after F10. Each scan code appears once, so the order of the rows does not
// matter.
constexpr KeyPair Keys[] = {
    {SDL_SCANCODE_ESCAPE, PcKey::Esc},
    {SDL_SCANCODE_BACKSPACE, PcKey::Backspace},
    {SDL_SCANCODE_TAB, PcKey::Tab},
    {SDL_SCANCODE_RETURN, PcKey::Enter},
    {SDL_SCANCODE_SPACE, PcKey::Space},
    {SDL_SCANCODE_F11, PcKey::F11},
    {SDL_SCANCODE_F12, PcKey::F12},
    {SDL_SCANCODE_HOME, PcKey::Home},
    {SDL_SCANCODE_UP, PcKey::Up},
    {SDL_SCANCODE_PAGEUP, PcKey::PageUp},
    {SDL_SCANCODE_LEFT, PcKey::Left},
    {SDL_SCANCODE_RIGHT, PcKey::Right},
    {SDL_SCANCODE_END, PcKey::End},
    {SDL_SCANCODE_DOWN, PcKey::Down},
    {SDL_SCANCODE_PAGEDOWN, PcKey::PageDown},
    {SDL_SCANCODE_INSERT, PcKey::Insert},
    {SDL_SCANCODE_DELETE, PcKey::Delete},
    {SDL_SCANCODE_KP_ENTER, PcKey::PadEnter},
    {SDL_SCANCODE_KP_DIVIDE, PcKey::PadDivide},
    {SDL_SCANCODE_KP_MULTIPLY, PcKey::PadMultiply},
    {SDL_SCANCODE_KP_MINUS, PcKey::PadMinus},
    {SDL_SCANCODE_KP_PLUS, PcKey::PadPlus},
    {SDL_SCANCODE_KP_PERIOD, PcKey::PadPeriod},
    {SDL_SCANCODE_KP_0, PcKey::Pad0},
    {SDL_SCANCODE_1, PcKey::Digit1},
    {SDL_SCANCODE_2, PcKey::Digit2},
    {SDL_SCANCODE_3, PcKey::Digit3},
    {SDL_SCANCODE_4, PcKey::Digit4},
    {SDL_SCANCODE_5, PcKey::Digit5},
    {SDL_SCANCODE_6, PcKey::Digit6},
    {SDL_SCANCODE_7, PcKey::Digit7},
    {SDL_SCANCODE_8, PcKey::Digit8},
    {SDL_SCANCODE_9, PcKey::Digit9},
    {SDL_SCANCODE_0, PcKey::Digit0},
    {SDL_SCANCODE_MINUS, PcKey::Minus},
    {SDL_SCANCODE_EQUALS, PcKey::Equals},
    {SDL_SCANCODE_LEFTBRACKET, PcKey::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, PcKey::RightBracket},
    {SDL_SCANCODE_SEMICOLON, PcKey::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, PcKey::Apostrophe},
    {SDL_SCANCODE_GRAVE, PcKey::Grave},
    {SDL_SCANCODE_BACKSLASH, PcKey::Backslash},
    {SDL_SCANCODE_COMMA, PcKey::Comma},
    {SDL_SCANCODE_PERIOD, PcKey::Period},
    {SDL_SCANCODE_SLASH, PcKey::Slash},
    {SDL_SCANCODE_NONUSBACKSLASH, PcKey::NonUsBackslash},
    {SDL_SCANCODE_PAUSE, PcKey::Pause},
    {SDL_SCANCODE_SCROLLLOCK, PcKey::ScrollLock},
};

}  // namespace

// Tries the three runs first and the table last.
PcKey SdlPcKey(SDL_Scancode scancode) {
  // The offset is carried over unchanged, so PcKey must number A to Z consecutively in
  // alphabetical order, as SDL does: SDL_SCANCODE_C is 2 past A and becomes PcKey::A + 2.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return static_cast<PcKey>(static_cast<int>(PcKey::A) + (scancode - SDL_SCANCODE_A));
  // PcKey must likewise keep F1 to F10 consecutive.
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10)
    return static_cast<PcKey>(static_cast<int>(PcKey::F1) + (scancode - SDL_SCANCODE_F1));
  // SDL numbers the keypad 1 to 9 and then 0, so 0 falls outside this run and comes from the
  // table.
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
    return static_cast<PcKey>(static_cast<int>(PcKey::Pad1) + (scancode - SDL_SCANCODE_KP_1));
  for (const KeyPair& pair : Keys) {
    if (pair.scancode == scancode) return pair.key;
  }
  // Shift, Ctrl and Alt themselves end here; their state reaches the translation through SdlShifts
  // instead.
  return PcKey::None;
}

Shifts SdlShifts(uint16_t modifiers) {
  // Each KMOD mask tested for Shift, Ctrl and Alt covers the left and right key, so either side
  // counts. The values are positional and must follow the order of the fields in Shifts.
  return Shifts{(modifiers & KMOD_SHIFT) != 0, (modifiers & KMOD_CTRL) != 0,
                (modifiers & KMOD_ALT) != 0, (modifiers & KMOD_NUM) != 0};
}

}  // namespace frontend
