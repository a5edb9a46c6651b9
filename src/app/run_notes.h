// What the launcher adds on standard error once a run has ended: the data files a stopped
// run missed, and where saved articles went.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/save_folder.h"
#include "machine/host/run.h"

namespace app {

// The data files the reader finds missing on the machine's drive, QDR1.DAT first.
std::vector<std::string> MissingDataFiles(const machine::Config& config);

// The line for a run that stopped on missing data files, naming the folder and the files
// and pointing at -C; empty when none is missing.
std::string MissingFilesNote(const machine::Config& config);

// The line for a run that saved articles in a folder the user did not name (files that are
// in `folder` now and were not in `before`); empty otherwise.
std::string SavedElsewhereNote(const machine::Config& config, const SaveFolder& folder,
                               const std::set<std::string>& before);

}  // namespace app
