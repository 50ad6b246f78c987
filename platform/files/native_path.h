// SPDX-License-Identifier: GPL-3.0-or-later
// The program writes paths with a backslash between folder and name; the platform may not.
#pragma once
#include <string>
#include <string_view>

namespace tk::files {

// Backslashes become the platform's separator; the bytes (UTF-8) are kept as they are.
std::string NativePath(std::string_view path);

}  // namespace tk::files
