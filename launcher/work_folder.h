// SPDX-License-Identifier: GPL-3.0-or-later
// A working folder for the window program with a catalogue of the user's choosing: the program
// finds everything relative to its working directory, so the folder holds links to the
// installed program folder's files (pictures, executables) and, in Einstellungen/, to the
// chosen catalogue.
#pragma once
#include <string>

namespace launcher {

struct WorkFolder {
    std::string path;   // the folder, when it could be made
    std::string error;  // else what went wrong, in German
};

// Makes BASE/NAME, or checks and repairs it when it is there. Every folder on the way from BASE
// must belong to this user and be closed to everyone else, and no link is followed there: no
// other user can place or swap anything in it. Safe against a second launcher doing the same
// at the same moment.
WorkFolder MakeWorkFolder(const std::string& base, const std::string& name,
                          const std::string& programFolder, const std::string& catalogue);

// Where the working folders live: $XDG_RUNTIME_DIR/tarvisto when that is this user's private
// folder, else tarvisto-UID in the temporary folder (checked the same way when it is made).
// Makes the folder; on failure the result's path is empty and its error says why.
WorkFolder WorkFolderBase();

}  // namespace launcher
