// The program's entry and its data-file check.
#pragma once

namespace shell {

// The DOS program: brings the services up, checks the data files, shows the opening
// scene and runs the main loop. Ends through machine::Halt.
void ProgramMain();

// The seven data files, in the order the start-up check tests them.
extern const char* const DataFileNames[7];

// Start-up's first three steps: the services, the random seed and the state a run starts
// from. Tests and benchmarks that run parts of the program start with this (or, for a scene
// alone, with its first part, rip::StartSceneServices).
void StartServices();

}  // namespace shell
