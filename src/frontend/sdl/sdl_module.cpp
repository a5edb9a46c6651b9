// The window frontend's entry points for the launcher that opens it at run time.
#include "frontend/sdl/sdl_module.h"

extern "C" {

__attribute__((visibility("default"))) bool QdrSdlDisplayAvailable() {
  return frontend::SdlDisplayAvailable();
}

__attribute__((visibility("default"))) int QdrRunSdl(const machine::Config& config,
                                                     const std::function<void()>& program,
                                                     const frontend::SdlOptions& options) {
  return frontend::RunSdl(config, program, options);
}
}
