// SPDX-License-Identifier: GPL-3.0-or-later
// What the launcher decides before it touches the file system.
#pragma once
#include <string>

namespace launcher {

// `tarvisto WORT…` looks up in the terminal; `tarvisto` alone opens the window.
inline bool WantsLookUp(int argc) {
    return argc > 1;
}

// The folder part of an absolute path ("/" for a file at the top).
std::string FolderOf(const std::string& path);

// PATH made absolute against the folder WORKING; an absolute PATH is kept as it is.
std::string AbsoluteAgainst(const std::string& path, const std::string& working);

// The name of the working folder for one catalogue of one installation: the same inputs give
// the same name, so a user's starts share one folder instead of leaving one each.
std::string WorkFolderName(const std::string& catalogue, const std::string& programFolder);

}  // namespace launcher
