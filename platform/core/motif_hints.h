// SPDX-License-Identifier: GPL-3.0-or-later
// The Motif window manager hints of a fixed window, as openbox, xfwm4, KWin and Mutter read
// them: flags, functions, decorations, input mode, status. Moving is the one function left: no
// resizing, minimising, maximising or closing from the frame.
#pragma once
#include <array>
#include <cstdint>

namespace tk::detail::motif {

constexpr uint32_t kHintsFunctions = 1;
constexpr uint32_t kHintsDecorations = 2;
constexpr uint32_t kFunctionMove = 4;
constexpr uint32_t kDecorationBorder = 2;
constexpr uint32_t kDecorationTitle = 8;

using Hints = std::array<uint32_t, 5>;

// The window manager's title bar and border.
constexpr Hints kTitleAndBorder = {kHintsFunctions | kHintsDecorations, kFunctionMove,
                                   kDecorationBorder | kDecorationTitle, 0, 0};
// No frame from the window manager: the window draws its own.
constexpr Hints kNoDecorations = {kHintsFunctions | kHintsDecorations, kFunctionMove, 0, 0, 0};

}  // namespace tk::detail::motif
