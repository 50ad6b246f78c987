// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/native_path.h"

namespace tk::files {

// Works on a copy and, except on Windows, turns each backslash into a slash.
std::string NativePath(std::string_view path) {
    std::string native(path);
#ifndef _WIN32
    for (char& c : native)
        if (c == '\\') c = '/';
#endif
    return native;
}

}  // namespace tk::files
