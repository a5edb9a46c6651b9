// The program's entry, its data-file check and its main loop.
#pragma once

namespace shell {

// The DOS program: brings the services up, checks the data files, shows the opening
// scene and runs the main loop. Ends through machine::Halt.
void ProgramMain();

// The seven data files, in the order the start-up check tests them.
extern const char* const DataFileNames[7];

extern bool AllFilesPresent;

// The main loop: the interface chooser and the menus take turns until the user quits.
void RunMainLoop();

}  // namespace shell
