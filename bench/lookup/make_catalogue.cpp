// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a generated catalogue: make_catalogue FILE ENTRIES.
#include <cstdio>
#include <cstdlib>

#include "catalogue_generator.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_catalogue FILE ENTRIES\n");
        return 2;
    }
    const long entries = std::strtol(argv[2], nullptr, 10);
    // strtol gives 0 for text that is not a number, so that is refused here too. The upper limit
    // keeps the cast to int below exact.
    if (entries <= 0 || entries > 100000000) return 2;
    std::printf("%zu\n", WriteCatalogueFile(argv[1], static_cast<int>(entries)));
    return 0;
}
