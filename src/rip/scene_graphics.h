// Entering and leaving the graphics screen for a scene, and registering the linked-in
// driver and fonts.
#pragma once

namespace rip {

// The start-up's first services, all a scene needs: the graphics library with nothing
// registered, the text services (standard output on the screen), the linked driver and fonts.
void StartSceneServices();
// Registers the EGA/VGA driver and the four stroked fonts; a failure is only reported.
void RegisterLinkedGraphics();
// Mode 13h with its memory cleared, mode 3, then InitGraph(4, 1, ""); the GraphResult.
int EnterSceneGraphics();
// "Graphics error : ..." and "Display aborted...", then one key; the screen stays in text.
void ReportGraphicsError(int status);
// The picture stretches off the bottom of the screen, then CloseGraph.
void StretchAndCloseGraphics();

}  // namespace rip
