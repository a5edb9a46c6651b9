// The frontends kept in modules beside the program (the window's, the terminal's): opened
// only when a run asks for them, so that other runs load none of their libraries.
#pragma once

#include <string>

namespace frontend {

// The module of that file name beside the executable (a build tree) or in the library
// folder of its prefix (an installation), opened once; nullptr (with `error`, when given,
// saying why of the `what` frontend, "window" say) when it cannot be opened.
void* OpenModule(const char* file, const char* what, std::string* error = nullptr);

// An entry point of an opened module; nullptr when there is none (or no module).
void* ModuleEntry(void* module, const char* name);

template <typename Entry>
Entry* LookupEntry(void* module, const char* name) {
  return reinterpret_cast<Entry*>(ModuleEntry(module, name));
}

}  // namespace frontend
