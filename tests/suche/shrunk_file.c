// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into tarvisto-suche: plain files seem a megabyte longer than they are, as a file
// cut short after its size was read does, so that the mapped scan meets pages without bytes.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sys/stat.h>

int fstat(int fd, struct stat* info) {
    static int (*real)(int, struct stat*);
    if (!real) real = (int (*)(int, struct stat*))dlsym(RTLD_NEXT, "fstat");
    const int result = real(fd, info);
    if (result == 0 && S_ISREG(info->st_mode)) info->st_size += 1 << 20;
    return result;
}

int fstat64(int fd, struct stat64* info) {
    static int (*real)(int, struct stat64*);
    if (!real) real = (int (*)(int, struct stat64*))dlsym(RTLD_NEXT, "fstat64");
    const int result = real(fd, info);
    if (result == 0 && S_ISREG(info->st_mode)) info->st_size += 1 << 20;
    return result;
}
