// The window frontend as a module opened at run time, so that runs without a window load
// neither SDL nor the libraries it brings.
#pragma once

#include <functional>

#include "frontend/sdl/sdl_frontend.h"
#include "machine/host/run.h"

namespace frontend {

// The module's entry points, looked up by these names.
using SdlAvailableEntry = bool();
using SdlRunEntry = int(const machine::Config&, const std::function<void()>&, const SdlOptions&);
constexpr const char* SdlAvailableName = "QdrSdlDisplayAvailable";
constexpr const char* SdlRunName = "QdrRunSdl";
constexpr const char* SdlModuleFile = "quandrelle-sdl.so";

}  // namespace frontend
