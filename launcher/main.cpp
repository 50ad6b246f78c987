// SPDX-License-Identifier: GPL-3.0-or-later
// /usr/bin/tarvisto: with words, the terminal look-up beside it; alone, the window program in a
// working folder that holds the catalogue the one rule chooses.
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "catalogue/catalogue_place.h"
#include "launcher/launch_rules.h"
#include "launcher/work_folder.h"

namespace {

std::string OwnFolder() {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return "";
    return launcher::FolderOf(std::string(buffer, std::size_t(length)));
}

std::string Resolved(const std::string& path) {
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? buffer : "";
}

std::string WorkingDirectory() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

int Fail(const std::string& message, int code) {
    std::fprintf(stderr, "tarvisto: %s\n", message.c_str());
    return code;
}

// A catalogue that is there must be a plain file: the program would wait forever on a FIFO and
// read nothing from a folder or a device. One that is not there is the program's to report.
bool PlainFileOrMissing(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR;
    return S_ISREG(info.st_mode);
}

int StartWindow(const std::string& folder, const std::string& program) {
    if (chdir(folder.c_str()) != 0)
        return Fail("kann nicht nach " + folder + " wechseln: " + std::strerror(errno), 1);
    setenv("PWD", folder.c_str(), 1);
    char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    execv(program.c_str(), arguments);
    return Fail("kann " + program + " nicht starten: " + std::strerror(errno), 1);
}

}  // namespace

int main(int argc, char** argv) {
    // The system's reasons in the user's language.
    std::setlocale(LC_ALL, "");
    const std::string own = OwnFolder();
    if (own.empty()) return Fail("der eigene Ordner ist unbekannt", 1);

    if (launcher::WantsLookUp(argc)) {
        // The words go on unchanged; the look-up's exit codes (0, 1, 2) become ours.
        const std::string lookUp = own + "/" + TARVISTO_LOOKUP_NAME;
        argv[0] = const_cast<char*>(lookUp.c_str());
        execv(lookUp.c_str(), argv);
        return Fail("kann " + lookUp + " nicht starten: " + std::strerror(errno), 2);
    }

    const std::string programFolder = Resolved(own + "/" + TARVISTO_LAUNCHER_TO_FOLDER);
    const std::string binaries = Resolved(own + "/" + TARVISTO_LAUNCHER_TO_BINARIES);
    if (programFolder.empty() || binaries.empty())
        return Fail("die installierten Programmdateien fehlen neben " + own, 1);
    const std::string program = binaries + "/" + TARVISTO_EXECUTABLE_NAME;

    const CataloguePlace place = FindCatalogue();
    if (place.origin == CatalogueOrigin::System) return StartWindow(programFolder, program);

    const std::string catalogue = launcher::AbsoluteAgainst(place.path, WorkingDirectory());
    if (!PlainFileOrMissing(catalogue))
        return Fail("der Katalog " + catalogue + " ist keine gewöhnliche Datei", 1);
    const launcher::WorkFolder base = launcher::WorkFolderBase();
    if (base.path.empty()) return Fail(base.error, 1);
    const launcher::WorkFolder folder = launcher::MakeWorkFolder(
        base.path, launcher::WorkFolderName(catalogue, programFolder), programFolder, catalogue);
    if (folder.path.empty()) return Fail(folder.error, 1);
    return StartWindow(folder.path, program);
}
