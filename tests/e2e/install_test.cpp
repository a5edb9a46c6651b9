// cmake --install puts the programs, the sample issue and the man pages in place, and the
// installed reader runs on the installed issue, as a user who cannot write there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

constexpr const char* SaveOnce = "Space,Enter,Enter,Enter,Enter,y,Enter,Esc,Esc,Esc,Y,Space";

// The installed reader run by a user who cannot write in the installed issue: as root here,
// the user nobody; otherwise the issue is made read-only.
class OtherUser : public testing::Test {
 protected:
  void SetUp() override {
    Install(prefix.path());
    // Both folders reachable by the other user, whatever the umask made them.
    for (const fs::path& folder : {prefix.path(), home.path()}) {
      fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }
    if (root) {
      ASSERT_EQ(::chown(home.path().c_str(), 65534, 65534), 0);
    } else {
      fs::permissions(issue,
                      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
    }
  }
  void TearDown() override {
    if (!root) fs::permissions(issue, fs::perms::owner_write, fs::perm_options::add);
  }

  // The reader with only these variables set (and PATH); standard error in `err`.
  int Run(const std::string& environment, const std::string& arguments) {
    const std::string as = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const std::string command = as + "env -i PATH=/usr/bin:/bin " + environment + " '" +
                                (prefix.path() / "bin/quandrelle").string() + "' -C '" +
                                issue.string() + "' --display=headless " + arguments + " > '" +
                                (prefix.path() / "out").string() + "' 2> '" +
                                (prefix.path() / "err").string() + "'";
    const int status = std::system(command.c_str());
    err = prefix.Read("err");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  harness::TempDir prefix, home;
  const fs::path issue = prefix.path() / "share/quandrelle/issue";
  const bool root = ::geteuid() == 0;
  std::string err;
};

// Every article, a save, both pictures: the issue folder stays as installed, the saved file
// lands under XDG_DATA_HOME, and the launcher says where.
TEST_F(OtherUser, TheInstalledIssueReadsAndSaves) {
  const auto before = harness::Tree(issue);
  const fs::path data = home.path() / "data";
  const int status =
      Run("HOME=/nonexistent XDG_DATA_HOME='" + data.string() + "'",
          "--snapshot '" + (home.path() / "snap").string() + "' --keys " + EverythingOnce());
  EXPECT_EQ(status, 0) << err;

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
}

// Where the articles go when the issue folder cannot take them, or why nowhere.
TEST_F(OtherUser, TheSaveFolderIsChosenOrTheRunRefusedWithAHint) {
  home.Write("file", "not a folder");
  const std::string mine = (home.path() / "mine").string();
  const std::string noFolder = "quandrelle: the issue folder " + issue.string() +
                               " is read-only and /nonexistent/.local/share/quandrelle/issue-";
  const std::string hint = "; give --save-dir DIR\n";
  struct Case {
    const char* what;
    std::string environment, arguments;
    int status;
    std::string errStart, errEnd;  // standard error, one line or nothing
    bool saved;                    // in DIR of --save-dir
  };
  const Case cases[] = {
      {"no home folder", "HOME=/nonexistent", "", 2, noFolder, hint, false},
      {"a relative XDG_DATA_HOME is not used", "HOME=/nonexistent XDG_DATA_HOME=data", "", 2,
       noFolder, hint, false},
      {"--save-dir, named by the user: nothing more to say", "HOME=/nonexistent",
       "--save-dir '" + mine + "' --keys " + SaveOnce, 0, "", "", true},
      {"--save-dir on a file", "HOME=/nonexistent",
       "--save-dir '" + (home.path() / "file").string() + "'", 2,
       "quandrelle: cannot save in " + (home.path() / "file").string(), ": it is not a folder\n",
       false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.environment, c.arguments), c.status) << c.what << ": " << err;
    EXPECT_TRUE(err.starts_with(c.errStart) && err.ends_with(c.errEnd)) << c.what << ": " << err;
    EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
    EXPECT_EQ(fs::remove(home.path() / "mine/INTRO.TXT"), c.saved) << c.what;
  }
  EXPECT_FALSE(fs::exists(home.path() / "data")) << "nothing made where the reader could not go";
}

// On an issue folder the user can write in, --save-dir still takes the saved articles.
TEST(SaveDir, TakesTheArticlesOverAWritableIssueFolder) {
  const auto sample = harness::SampleIssueDir();
  ASSERT_FALSE(sample.empty()) << "the sample issue was not built";
  harness::TempDir issue, mine;
  for (const auto& entry : fs::directory_iterator(sample)) fs::copy(entry, issue.path());
  const auto before = harness::Tree(issue.path());
  const auto run = harness::RunProgram(
      "quandrelle", {"-C", issue.path().string(), "--save-dir", (mine.path() / "new").string(),
                     "--display=headless", "--keys", SaveOnce});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(harness::Tree(issue.path()), before);
  EXPECT_FALSE(mine.Read("new/INTRO.TXT").empty());
}

}  // namespace
