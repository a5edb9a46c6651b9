// Drive C on the host: the issue folder alone, or a writable folder laid over it. DOS finds
// its names here; the file services decide what to do with what it finds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace machine::dos {

// What a DOS name stands for on the drive.
struct Entry {
  uint16_t error = 0;          // a DOS error: the name cannot be used as it is
  std::filesystem::path path;  // the entry the name shows, or where a new one would go
  bool exists = false;
  bool link = false;   // the entry is a symbolic link
  bool lower = false;  // the entry shown is the issue folder's, under the writable folder
  // The issue folder's entry under the name, shown, covered or hidden (layered drive only).
  std::optional<std::filesystem::path> under;
  std::string key;                 // the name on the drive in capitals: what a marker hides
  std::filesystem::path relative;  // the name below the drive's root, as spelled on the host
};

// A drive on `issueFolder` alone (`writableFolder` empty or the same folder), or layered:
// reads see `writableFolder` over `issueFolder`, which is never written. Markers of hidden
// entries are the machine's own and last for the run.
void ResetDriveC(const std::filesystem::path& issueFolder,
                 const std::filesystem::path& writableFolder);
bool Layered();
const std::filesystem::path& WritableRoot();  // where every create, rename and delete lands

// Looks a DOS name (drive, path, file) up without regard to case. Nothing outside the
// drive's folders is reachable; on a layered drive no link is ever followed.
Entry FindEntry(std::string_view name);

// Makes the folders above the entry's place in the writable folder and points `entry.path`
// there, spelled as the name already is on the drive. The entry itself is not touched.
uint16_t PlaceInWritableFolder(Entry& entry);

// Copies the issue folder's file `from` to `to` in the writable folder (a new file, never
// through a link); nothing is left behind when the copy fails.
uint16_t CopyUp(const std::filesystem::path& from, const std::filesystem::path& to);

// The name no longer shows its entry (deleted, renamed away): the issue folder's entry
// under it, if any, stays hidden for the rest of the run.
void Vacate(const Entry& entry);
// A file of the writable folder comes back under the name of the hidden issue-folder file it
// was copied from: when its bytes are still that file's, the copy goes and the original shows
// again (true); otherwise nothing changes (false).
bool ReturnCopy(const std::filesystem::path& copy, const Entry& target);

}  // namespace machine::dos
