// Runs a program of the build as a separate process and collects what it printed.
#pragma once

#include <string>
#include <vector>

namespace harness {

struct ProcessResult {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out, err;
};

// Runs QDR_BINARY_DIR/program with the arguments, in `workingDirectory`.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workingDirectory = ".");

// What a shell command line prints on standard output; empty when it fails.
std::string CommandOutput(const std::string& commandLine);

}  // namespace harness
