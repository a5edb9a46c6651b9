// The program's entry and its data-file check.
#pragma once

namespace shell {

// The DOS program: brings the services up, checks the data files, shows the opening
// scene and runs the main loop. Ends through machine::Halt.
void ProgramMain();

// The seven data files, in the order the start-up check tests them.
extern const char* const DataFileNames[7];

extern bool AllFilesPresent;

// Start-up's first three steps: the services, the random seed and the display state.
void StartServices();

}  // namespace shell
