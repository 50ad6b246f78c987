// SPDX-License-Identifier: GPL-3.0-or-later
// Where the catalogue comes from.
#include "catalogue/catalogue_place.h"

#include <sys/stat.h>

#include <cstdlib>

namespace {

// getenv gives null for an unset variable, from which no std::string may be built; unset and empty
// thus look alike to the callers.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool Absolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

// Anything at the path counts, a folder too; a symbolic link counts only when its target exists.
bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

}  // namespace

std::string SystemCataloguePath() {
    return std::string(TARVISTO_PROGRAM_FOLDER) + "/Einstellungen/Abkürzungen.ini";
}

// With `dataHome` "data" and `home` "/home/a" the base becomes "/home/a/.local/share", as a
// relative folder would depend on the working directory.
std::string UserCataloguePath(const CatalogueSources& sources) {
    std::string base = sources.dataHome;
    if (!Absolute(base)) {
        if (!Absolute(sources.home)) return "";
        base = sources.home + "/.local/share";
    }
    return base + "/tarvisto/Einstellungen/Abkürzungen.ini";
}

CataloguePlace ChooseCatalogue(const CatalogueSources& sources,
                               const std::function<bool(const std::string&)>& exists) {
    if (!sources.named.empty()) return {sources.named, CatalogueOrigin::Named};
    const std::string user = UserCataloguePath(sources);
    // The empty path is ruled out first, so `exists` is never asked about it.
    if (!user.empty() && exists(user)) return {user, CatalogueOrigin::User};
    // The system's path is returned unchecked, so the file may be absent when it is opened.
    return {sources.system, CatalogueOrigin::System};
}

CatalogueSources CatalogueSourcesFromEnvironment() {
    return {Environment("TARVISTO_KATALOG"), Environment("XDG_DATA_HOME"), Environment("HOME"),
            SystemCataloguePath()};
}

// The environment is read anew on each call.
CataloguePlace FindCatalogue() {
    return ChooseCatalogue(CatalogueSourcesFromEnvironment(), Exists);
}
