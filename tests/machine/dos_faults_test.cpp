// The create that never replaces, and the planted refusal of a create.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness/on_machine.h"
#include "harness/session.h"
#include "machine/dos.h"
#include "machine/host/faults.h"
#include "machine/host/run.h"

namespace {

namespace dos = machine::dos;

machine::Config In(const harness::TempDir& dir) {
  machine::Config config;
  config.directory = dir.path();
  return config;
}

// CreateNew has to refuse whatever already holds the name: a file, a link whose target is missing,
// or a folder, with case ignored throughout. Looking only at what a link points to would not be
// enough, because both links here lead to nothing.
TEST(DosCreateNew, AnyEntryUnderTheNameIsLeftAlone) {
  harness::TempDir dir, outside;
  dir.Write("HERE.TXT", "kept");
  // A check that followed this link would find no file, take the name as free and make gone.txt
  // through it. The host checks after the run look for exactly that.
  std::filesystem::create_symlink("gone.txt", dir.path() / "dangle.txt");
  std::filesystem::create_symlink(outside.path() / "out.txt", dir.path() / "OUT.TXT");
  std::filesystem::create_directory(dir.path() / "SUB");
  harness::OnMachine(
      [] {
        dos::Handle h = 0;
        for (const char* name : {"here.txt", "DANGLE.TXT", "out.txt", "sub"})
          EXPECT_EQ(dos::CreateNew(name, 0, &h), dos::FileExists) << name;
        ASSERT_EQ(dos::CreateNew("NEW.TXT", 0, &h), dos::Ok);
        uint32_t done = 0;
        EXPECT_EQ(dos::Write(h, "abc", 3, &done), dos::Ok);
        EXPECT_EQ(dos::Close(h), dos::Ok);
        EXPECT_EQ(dos::CreateNew("new.txt", 0, &h), dos::FileExists);
      },
      In(dir));
  EXPECT_EQ(dir.Read("HERE.TXT"), "kept");
  EXPECT_EQ(dir.Read("NEW.TXT"), "abc");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "gone.txt"));
  EXPECT_FALSE(std::filesystem::exists(outside.path() / "out.txt"));
}

TEST(DosFaults, ARefusedCreateIsAccessDeniedOnceAndLeavesNoFile) {
  harness::TempDir dir;
  dir.Write("OLD.TXT", "old");
  harness::OnMachine(
      [] {
        // One armed refusal covers the next three calls. OLD.TXT fails at the lookup and leaves
        // the refusal armed, N.TXT uses it up, and M.TXT is created normally.
        machine::faults::Arm(machine::faults::Fault::RefusedCreate);
        dos::Handle h = 0;
        EXPECT_EQ(dos::CreateNew("OLD.TXT", 0, &h), dos::FileExists);  // looked up first
        EXPECT_EQ(dos::CreateNew("N.TXT", 0, &h), dos::AccessDenied);
        ASSERT_EQ(dos::CreateNew("M.TXT", 0, &h), dos::Ok);  // it strikes once
        EXPECT_EQ(dos::Close(h), dos::Ok);
        // Armed again because N.TXT spent the first one. Create would normally replace OLD.TXT, so
        // the refusal must come before the old contents are touched.
        machine::faults::Arm(machine::faults::Fault::RefusedCreate);
        EXPECT_EQ(dos::Create("OLD.TXT", 0, &h), dos::AccessDenied);  // nothing replaced
      },
      In(dir));
  EXPECT_EQ(dir.Read("OLD.TXT"), "old");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "N.TXT"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "M.TXT"));
}

}  // namespace
