// Opening the frontend modules with the dynamic loader, each at most once.
#include "frontend/choice/modules.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>

namespace frontend {
namespace {

struct Opened {
  void* module = nullptr;
  std::string failure;
};

}  // namespace

void* OpenModule(const char* file, const char* what, std::string* error) {
  static std::map<std::string, Opened> opened;
  // Only the first call for a file name searches. A failure is remembered like a success, so later
  // calls get the same null and the same message, worded with the first caller's `what`.
  const auto [at, first] = opened.try_emplace(file);
  Opened& o = at->second;
  if (first) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path dir = ec ? std::filesystem::path(".") : self.parent_path();
    for (const std::filesystem::path& path : {dir / file, dir / ".." / QDR_MODULE_DIR / file}) {
      // A missing file is passed over without a message, so `failure` stays empty unless a file
      // that exists would not load. The test after the loop relies on that to tell a frontend that
      // is not installed from a broken one.
      if (!std::filesystem::exists(path, ec)) continue;
      o.module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (o.module) break;
      const char* why = dlerror();
      o.failure =
          std::string("cannot load the ") + what + " frontend: " + (why ? why : path.string());
    }
    if (!o.module && o.failure.empty())
      o.failure = std::string("this installation has no ") + what + " frontend (" + file + ")";
  }
  if (error) *error = o.failure;
  return o.module;
}

void* ModuleEntry(void* module, const char* name) {
  return module ? dlsym(module, name) : nullptr;
}

}  // namespace frontend
