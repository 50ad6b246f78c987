// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/work_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace launcher {

namespace {

// Builds a folder of symbolic links that mirrors a program folder, except that one file in its
// settings subfolder leads to a catalogue the caller picks. WorkFolderBase supplies the parent
// folder and MakeWorkFolder fills a named folder beneath it, first the top level, then the
// settings. The folders being filled are reached through open descriptors, so the folder that was
// checked is also the one that gets the links. The helpers leave the cause of a failure in errno,
// and their callers put it into words with Reason.
const char kSettings[] = "Einstellungen";
const char kCatalogue[] = "Abkürzungen.ini";

// Closes its descriptor at the end of the scope, which is why the functions below can return early
// anywhere. Copying is ruled out because two owners would close the same number twice, the second
// time perhaps hitting a file opened since.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

std::string Reason(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

// Asks about the open descriptor and not a path, so the answer holds for the very folder used
// afterwards. Mode 0700 passes; 0750 fails, as 0750 & 077 leaves 050.
bool Private(int fd) {
    struct stat info;
    return fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 077) == 0;
}

// The folder NAME in PARENT, made when missing; -1 with errno when it is not a private folder
// of this user (a link there counts as not).
int OpenPrivateFolder(int parent, const char* name) {
    // A folder that is already there is no failure: the checks below decide whether it will do,
    // whoever made it.
    if (mkdirat(parent, name, 0700) != 0 && errno != EEXIST) return -1;
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    if (!Private(fd)) {
        close(fd);
        // Set after close, which may change errno itself.
        errno = EPERM;
        return -1;
    }
    return fd;
}

// The link NAME in FOLDER leads to TARGET afterwards. A wrong one is replaced in one step, so
// a program starting in the folder meanwhile sees the old link or the new, never none.
bool PlaceLink(int folder, const std::string& name, const std::string& target) {
    // readlinkat cuts a long link without saying so. The spare bytes make a longer link differ in
    // length: for "/a/b" the buffer holds 6, so "/a/bcdef" reads as "/a/bcd" and does not pass as
    // equal.
    std::vector<char> buffer(target.size() + 2);
    const ssize_t length = readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
    if (length >= 0 && std::string(buffer.data(), std::size_t(length)) == target) return true;
    const std::string fresh = ".neu-" + std::to_string(getpid()) + "-" + name;
    // A leftover of an earlier process with the same id would make symlinkat fail with EEXIST.
    unlinkat(folder, fresh.c_str(), 0);
    if (symlinkat(target.c_str(), folder, fresh.c_str()) != 0) return false;
    if (renameat(folder, fresh.c_str(), folder, name.c_str()) != 0) {
        // The clean-up may overwrite errno, and the caller reports the cause of the failed rename.
        const int error = errno;
        unlinkat(folder, fresh.c_str(), 0);
        errno = error;
        return false;
    }
    return true;
}

// Links in FOLDER to every entry of SOURCE except SKIP.
std::string MirrorEntries(int folder, const std::string& source, const char* skip) {
    DIR* listing = opendir(source.c_str());
    if (!listing) return Reason("Ordner " + source, errno);
    std::vector<std::string> names;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || name == skip) continue;
        names.push_back(name);
    }
    closedir(listing);
    for (const std::string& name : names) {
        std::string target = source;
        target += '/';
        target += name;
        if (!PlaceLink(folder, name, target)) return Reason("Verweis " + name, errno);
    }
    return "";
}

}  // namespace

WorkFolder MakeWorkFolder(const std::string& base, const std::string& name,
                          const std::string& programFolder, const std::string& catalogue) {
    const Descriptor baseFd(open(base.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (baseFd.get() < 0) return {"", Reason("Ordner " + base, errno)};
    if (!Private(baseFd.get()))
        return {"", "Ordner " + base + ": gehört nicht allein diesem Benutzer"};
    const std::string path = base + "/" + name;
    const Descriptor folder(OpenPrivateFolder(baseFd.get(), name.c_str()));
    if (folder.get() < 0) return {"", Reason("Ordner " + path, errno)};
    // The settings folder is left out because it must be a real folder here; OpenPrivateFolder
    // would refuse a link in its place.
    std::string error = MirrorEntries(folder.get(), programFolder, kSettings);
    if (!error.empty()) return {"", error};
    const Descriptor settings(OpenPrivateFolder(folder.get(), kSettings));
    if (settings.get() < 0) return {"", Reason("Ordner " + path + "/" + kSettings, errno)};
    error = MirrorEntries(settings.get(), programFolder + "/" + kSettings, kCatalogue);
    if (!error.empty()) return {"", error};
    // The link stores this path as it stands, so a relative one would be resolved from the
    // settings folder.
    if (!PlaceLink(settings.get(), kCatalogue, catalogue))
        return {"", Reason(std::string("Verweis ") + kCatalogue, errno)};
    return {path, ""};
}

WorkFolder WorkFolderBase() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        const Descriptor fd(open(runtime, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.get() >= 0 && Private(fd.get())) {
            // Once the runtime folder has proved private, a failure in it is reported; the
            // temporary folder is not tried instead.
            const Descriptor own(OpenPrivateFolder(fd.get(), "tarvisto"));
            if (own.get() >= 0) return {std::string(runtime) + "/tarvisto", ""};
            return {"", Reason(std::string("Ordner ") + runtime + "/tarvisto", errno)};
        }
    }
    // The temporary folder is shared: only a folder this user made and alone can enter will do.
    const char* temporary = std::getenv("TMPDIR");
    const std::string top = temporary && temporary[0] == '/' ? temporary : "/tmp";
    // The user id keeps users apart in the shared folder: id 1000 gets tarvisto-1000.
    const std::string name = "tarvisto-" + std::to_string(geteuid());
    const Descriptor fd(open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) return {"", Reason("Ordner " + top, errno)};
    const Descriptor own(OpenPrivateFolder(fd.get(), name.c_str()));
    if (own.get() < 0) return {"", Reason("Ordner " + top + "/" + name, errno)};
    return {top + "/" + name, ""};
}

}  // namespace launcher
