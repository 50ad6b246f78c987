// SPDX-License-Identifier: GPL-3.0-or-later
// Text rules of menus and tray tooltips, without any toolkit.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tk::menus {

// Every '&' doubled, so that the toolkit shows it and makes no access key of it.
std::string EscapeAccessKeys(std::string_view text);

// A shown item text as a screen reader gets it: the name is the text before the first TAB with
// access-key markers taken out ("&&" stands for one '&'); the hint is what follows that TAB.
std::string MenuItemName(std::string_view shown);
std::string MenuItemHint(std::string_view shown);

// The first `count` characters of a UTF-8 text (a character never split; a stray continuation
// byte counts with the character before it).
std::string_view FirstCharacters(std::string_view utf8, std::size_t count);

// What the tray shows of a tooltip.
inline constexpr std::size_t kTooltipCharacters = 63;

}  // namespace tk::menus
