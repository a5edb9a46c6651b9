// cmake --install puts the programs, the sample issue and the man pages in place, and the
// installed reader runs on the installed issue.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/session.h"

namespace {

namespace fs = std::filesystem;

TEST(Install, ProgramsIssueAndManPagesLandUnderThePrefix) {
  ASSERT_TRUE(fs::exists(fs::path(QDR_BINARY_DIR) / "qdr-issue")) << "qdr-issue was not built";
  harness::TempDir prefix;
  const std::string command = std::string("'") + QDR_CMAKE_COMMAND + "' --install '" +
                              QDR_BINARY_DIR + "' --prefix '" + prefix.path().string() +
                              "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const char* program : {"quandrelle", "qdr-issue", "qdr-rip", "qdr-screen"}) {
    EXPECT_TRUE(fs::exists(prefix.path() / "bin" / program)) << program;
    EXPECT_TRUE(fs::exists(prefix.path() / "share/man/man1" / (std::string(program) + ".1")))
        << program;
  }
  // The frontend modules.
  std::vector<std::string> modules = {"quandrelle-terminal.so"};
#ifdef QDR_HAVE_SDL
  modules.push_back("quandrelle-sdl.so");
#endif
  for (const std::string& module : modules) {
    bool found = false;
    for (const auto& entry : fs::recursive_directory_iterator(prefix.path() / "lib"))
      found |= entry.path().filename() == module;
    EXPECT_TRUE(found) << module;
  }
  for (int n = 1; n <= 7; ++n)
    EXPECT_TRUE(
        fs::exists(prefix.path() / "share/quandrelle/issue" / ("QDR" + std::to_string(n) + ".DAT")))
        << n;
  std::string check = "'";  // appended: GCC 12 warns falsely on string sums here
  check.append((prefix.path() / "bin/qdr-issue").string()).append("' check '");
  check.append((prefix.path() / "share/quandrelle/issue").string()).append("' > /dev/null");
  EXPECT_EQ(std::system(check.c_str()), 0);
}

}  // namespace
