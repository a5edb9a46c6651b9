// cmake --install puts the programs, the sample issue and the man pages in place, and the
// installed reader runs on the installed issue, as a user who cannot write there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/process.h"
#include "harness/session.h"
#include "harness/tree.h"

namespace {

namespace fs = std::filesystem;

void Install(const fs::path& prefix) {
  const std::string command = std::string("'") + QDR_CMAKE_COMMAND + "' --install '" +
                              QDR_BINARY_DIR + "' --prefix '" + prefix.string() + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

TEST(Install, ProgramsIssueAndManPagesLandUnderThePrefix) {
  ASSERT_TRUE(fs::exists(fs::path(QDR_BINARY_DIR) / "qdr-issue")) << "qdr-issue was not built";
  harness::TempDir prefix;
  Install(prefix.path());
  for (const char* program : {"quandrelle", "qdr-issue", "qdr-rip", "qdr-screen", "qdr-view"}) {
    EXPECT_TRUE(fs::exists(prefix.path() / "bin" / program)) << program;
    EXPECT_TRUE(fs::exists(prefix.path() / "share/man/man1" / (std::string(program) + ".1")))
        << program;
  }
  // The page names where this installation keeps the sample issue.
  const std::string page = prefix.Read("share/man/man1/quandrelle.1");
  EXPECT_NE(page.find((prefix.path() / "share/quandrelle/issue").string()), std::string::npos);
  EXPECT_EQ(page.find("@"), std::string::npos) << "a placeholder left in the page";
#ifdef QDR_HAVE_SDL
  bool found = false;  // the window module
  for (const auto& entry : fs::recursive_directory_iterator(prefix.path() / "lib"))
    found |= entry.path().filename() == "quandrelle-sdl.so";
  EXPECT_TRUE(found);
#endif
  for (int n = 1; n <= 7; ++n)
    EXPECT_TRUE(
        fs::exists(prefix.path() / "share/quandrelle/issue" / ("QDR" + std::to_string(n) + ".DAT")))
        << n;
  std::string check = "'";  // appended: GCC 12 warns falsely on string sums here
  check.append((prefix.path() / "bin/qdr-issue").string()).append("' check '");
  check.append((prefix.path() / "share/quandrelle/issue").string()).append("' > /dev/null");
  EXPECT_EQ(std::system(check.c_str()), 0);
}

// The keys of a session that opens every article of the sample issue from its menu item in
// interface 1, saves the first, shows both pictures and quits.
std::string EverythingOnce() {
  const int items[] = {0, 5, 13, 6, 2};  // item 5 of category 1 is the programmer's notes
  std::vector<std::string> keys = {"Space", "Enter"};
  for (int category = 1; category <= 4; ++category) {
    keys.push_back("Enter");
    for (int item = 1; item <= items[category]; ++item) {
      if (item > 1) keys.push_back("Down");
      if (category == 1 && item == 5) {
        keys.insert(keys.end(), {"Enter", "Space"});  // the rolling text ends on any key
      } else if (category == 1 && item == 1) {
        keys.insert(keys.end(), {"Enter", "Enter", "y", "Enter", "End", "Esc"});
      } else {
        keys.insert(keys.end(), {"Enter", "End", "Esc"});
      }
    }
    keys.insert(keys.end(), {"Esc", "Right"});
  }
  keys.insert(keys.end(), {"Enter", "Enter", "Space", "Down", "Enter", "Space", "Esc"});
  keys.insert(keys.end(), {"Esc", "Y", "Space"});
  std::string list;
  for (const std::string& key : keys) list += (list.empty() ? "" : ",") + key;
  return list;
}

// A user who cannot write in the installed issue (as root here: the user nobody; otherwise the
// issue is made read-only): every article, a save, both pictures. The issue folder stays as
// installed, the saved file lands under XDG_DATA_HOME, and the launcher says where.
TEST(Install, TheInstalledIssueReadsAndSavesForAUserWhoCannotWriteThere) {
  harness::TempDir prefix, home;
  Install(prefix.path());
  const fs::path issue = prefix.path() / "share/quandrelle/issue";
  // Both folders reachable by the other user, whatever the umask made them.
  for (const fs::path& folder : {prefix.path(), home.path()}) {
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  }
  const bool root = ::geteuid() == 0;
  std::string as;
  if (root) {
    ASSERT_EQ(::chown(home.path().c_str(), 65534, 65534), 0);
    as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  } else {
    fs::permissions(issue,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  const auto before = harness::Tree(issue);
  const fs::path data = home.path() / "data";
  const std::string run = as + "env -i PATH=/usr/bin:/bin HOME=/nonexistent XDG_DATA_HOME='" +
                          data.string() + "' '" + (prefix.path() / "bin/quandrelle").string() +
                          "' -C '" + issue.string() + "' --display=headless --snapshot '" +
                          (home.path() / "snap").string() + "' --keys " + EverythingOnce() +
                          " > '" + (prefix.path() / "out").string() + "' 2> '" +
                          (prefix.path() / "err").string() + "'";
  const int status = std::system(run.c_str());
  const std::string err = prefix.Read("err");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << " " << err;

  EXPECT_EQ(harness::Tree(issue), before) << "the installed issue was written";
  int pictures = 0;
  for (const auto& entry : fs::directory_iterator(home.path() / "snap")) {
    if (entry.path().extension() != ".txt") continue;
    pictures += home.Read("snap/" + entry.path().filename().string()) == "graphics 320x200\n";
  }
  EXPECT_EQ(pictures, 2) << "both pictures shown";
  std::vector<fs::path> folders;
  for (const auto& entry : fs::directory_iterator(data / "quandrelle")) folders.push_back(entry);
  ASSERT_EQ(folders.size(), 1u);
  const std::string name = folders[0].filename().string();
  struct stat st;
  ASSERT_EQ(::stat(folders[0].c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, root ? 65534u : ::geteuid()) << "made by the user who ran the reader";
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(name.starts_with("issue-") && name.size() == 14) << name;
  std::vector<std::string> saved;
  for (const auto& entry : fs::directory_iterator(folders[0]))
    saved.push_back(entry.path().filename().string());
  EXPECT_EQ(saved, std::vector<std::string>{"INTRO.TXT"}) << "the article and nothing else";
  // Saved as the same session saves it in a folder of its own.
  harness::TempDir writable;
  for (const auto& entry : fs::directory_iterator(issue)) fs::copy(entry, writable.path());
  const auto own = harness::RunProgram(
      "quandrelle",
      {"-C", writable.path().string(), "--display=headless", "--keys", EverythingOnce()});
  EXPECT_EQ(own.status, 0) << own.err;
  EXPECT_EQ(own.err, "");
  EXPECT_EQ(home.Read("data/quandrelle/" + name + "/INTRO.TXT"), writable.Read("INTRO.TXT"));
  EXPECT_EQ(err, "quandrelle: the issue folder " + issue.string() +
                     " is read-only: saved articles are in " + folders[0].string() + "\n");

  if (!root) fs::permissions(issue, fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace
