// The terminal frontend's entry point for the launcher that opens it at run time.
#include "frontend/terminal/terminal_module.h"

#include "frontend/terminal/terminal_frontend.h"

extern "C" {

__attribute__((visibility("default"))) int QdrRunTerminal(const machine::Config& config,
                                                          const std::function<void()>& program) {
  return frontend::RunTerminal(config, program, frontend::TerminalOptions{});
}
}
