// SPDX-License-Identifier: GPL-3.0-or-later
// The widget colours that follow from a desktop theme's colours, and the rule that a theme is
// taken only as a whole and only while its texts stay readable.
#pragma once
#include <array>
#include <cstddef>
#include <optional>

namespace tk::look {

// A colour as a desktop toolkit hands it out: channels from 0 to 1, alpha 1 for opaque.
struct ThemeColour {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
};

// The theme's colours, each for the place it is drawn in: window face and its text, the
// background of entry fields and lists and their text, the selection, the insensitive state,
// links and tooltips.
struct ThemeColours {
    ThemeColour window;
    ThemeColour windowText;
    ThemeColour base;
    ThemeColour text;
    ThemeColour selection;
    ThemeColour selectionText;
    ThemeColour disabledText;
    ThemeColour disabledBase;
    ThemeColour disabledButton;
    ThemeColour link;
    ThemeColour visitedLink;
    ThemeColour tooltip;
    ThemeColour tooltipText;
};

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

enum class Role : std::size_t {
    Window,
    WindowText,
    Base,
    AlternateBase,
    Text,
    Button,
    ButtonText,
    Highlight,
    HighlightedText,
    ToolTipBase,
    ToolTipText,
    PlaceholderText,
    Link,
    LinkVisited,
    Count
};
inline constexpr std::size_t kRoleCount = static_cast<std::size_t>(Role::Count);

// Opaque colours of every role, for enabled widgets and for disabled ones.
struct PaletteColours {
    std::array<Rgb, kRoleCount> enabled{};
    std::array<Rgb, kRoleCount> disabled{};
    Rgb& Enabled(Role role) { return enabled[static_cast<std::size_t>(role)]; }
    Rgb& Disabled(Role role) { return disabled[static_cast<std::size_t>(role)]; }
    Rgb Enabled(Role role) const { return enabled[static_cast<std::size_t>(role)]; }
    Rgb Disabled(Role role) const { return disabled[static_cast<std::size_t>(role)]; }
};

// Contrast ratio of two colours by the relative luminance of sRGB (1 to 21).
double ContrastRatio(Rgb a, Rgb b);

// `wanted` where it stands out from `background` by at least `least`, else `instead`.
Rgb ReadableOr(Rgb wanted, Rgb background, Rgb instead, double least);

// The palette drawn from the theme; translucent colours are laid over what they are drawn on.
// Nothing when a colour is not a number or when any text would be hard to read on its
// background: then the toolkit's own colours stay, all of them.
std::optional<PaletteColours> PaletteFromTheme(const ThemeColours& theme);

}  // namespace tk::look
