// The main menu of six category labels and the item popups of categories 1 to 5, drawn
// over the chosen interface on whichever screen it uses.
#pragma once

#include <cstdint>

#include "textscreen/textscreen.h"

namespace shell {

extern uint8_t CurrentCategory;      // 1..6, the highlighted label
extern textscreen::KeyCode LastKey;  // the key the menus, and at the end the exit screen, read last
extern bool QuitRequested;           // the quit question was answered yes

// Runs the menus over the chosen interface until F2 (returns on the text screen with the
// cursor hidden) or a yes to the quit question (QuitRequested true).
void RunMainMenu();

// Opens the popup of category c (1..5), runs it until Esc and closes it.
void RunItemMenu(uint8_t c);

// Graphics screen, over a scene drawn again: the six labels in the normal colour, the
// popup frame of category c and all its items in the normal item colour.
void RedrawMenuScreen(uint8_t c);

// Label of category n in the normal or highlighted colour of the current interface.
void DrawLabel(uint8_t n, bool highlighted);
void DrawAllLabels();

// A RIP interface's scene and the six labels again, where a covered part of it could not
// be saved.
void RedrawSceneAndLabels();

// The 100 Hz, 100 ms tone that says the heap had no room for a graphics save.
void BeepNoRoom();

// F1 in the menu or a popup: help on the text screen, then a RIP interface's scene again.
void RunHelpSequence();

}  // namespace shell
