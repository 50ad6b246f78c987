// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/theme_palette.h"

#include <algorithm>
#include <cmath>

namespace tk::look {

namespace {

// Body text and the selection as WCAG asks of text and of user-interface parts; insensitive
// text is meant to be faint, but must not vanish.
constexpr double kTextContrast = 4.5;
constexpr double kPartContrast = 3.0;
constexpr double kFaintContrast = 1.5;

struct Linear {
    double red;
    double green;
    double blue;
};

// Only NaN and infinities are refused here. A finite channel outside 0 to 1 passes and is pulled
// into range later by Clamp, which could not repair a NaN.
bool Valid(const ThemeColour& c) {
    return std::isfinite(c.red) && std::isfinite(c.green) && std::isfinite(c.blue) &&
           std::isfinite(c.alpha);
}

double Clamp(double v) {
    return std::clamp(v, 0.0, 1.0);
}

// Rounds to nearest with halves going up, so 0.5 gives 127.5 and then 128. The clamp keeps the
// result within 0 to 255.
int Byte(double v) {
    return static_cast<int>(std::lround(Clamp(v) * 255.0));
}

// `over` laid on the opaque `under` with its own alpha.
Rgb Over(const ThemeColour& over, Rgb under) {
    // White with alpha 0.25 on black gives 0.25 per channel, stored as 64. Alpha 1 ignores
    // `under`, alpha 0 returns it unchanged.
    const double a = Clamp(over.alpha);
    auto mix = [a](double top, int bottom) {
        return Byte(Clamp(top) * a + bottom / 255.0 * (1 - a));
    };
    return {mix(over.red, under.red), mix(over.green, under.green), mix(over.blue, under.blue)};
}

// `share` of `a` and the rest of `b`.
Rgb Mix(Rgb a, Rgb b, double share) {
    // Nothing is clamped here: the result stays a valid byte because `share` lies between 0 and 1.
    auto mix = [share](int x, int y) {
        return static_cast<int>(std::lround(x * share + y * (1 - share)));
    };
    return {mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue)};
}

// The sRGB curve is undone per channel before weighting, since the bytes are not proportional to
// light. The weights add up to 1, so black gives 0 and white 1.
double Luminance(Rgb c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red) + 0.7152 * channel(c.green) + 0.0722 * channel(c.blue);
}

}  // namespace

// The order of the arguments does not matter. Adding 0.05 keeps the divisor above zero: black and
// white give 1.05 / 0.05 = 21, equal colours give 1.
double ContrastRatio(Rgb a, Rgb b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `instead` is returned unmeasured, so the caller has to see to its contrast.
Rgb ReadableOr(Rgb wanted, Rgb background, Rgb instead, double least) {
    return ContrastRatio(wanted, background) >= least ? wanted : instead;
}

std::optional<PaletteColours> PaletteFromTheme(const ThemeColours& theme) {
    for (const ThemeColour* c :
         {&theme.window, &theme.windowText, &theme.base, &theme.text, &theme.selection,
          &theme.selectionText, &theme.disabledText, &theme.disabledBase, &theme.disabledButton,
          &theme.link, &theme.visitedLink, &theme.tooltip, &theme.tooltipText})
        if (!Valid(*c)) return std::nullopt;

    PaletteColours p;
    // A window shows nothing through it: a translucent face is taken as drawn on black.
    const Rgb window = Over(theme.window, {0, 0, 0});
    // Surfaces are flattened from the bottom up, because Over needs an opaque colour beneath: base
    // on window, then the selection on base. The texts follow once their surfaces are known.
    const Rgb base = Over(theme.base, window);
    const Rgb highlight = Over(theme.selection, base);
    const Rgb tooltip = Over(theme.tooltip, window);
    p.Enabled(Role::Window) = window;
    p.Enabled(Role::WindowText) = Over(theme.windowText, window);
    p.Enabled(Role::Button) = window;
    p.Enabled(Role::ButtonText) = p.Enabled(Role::WindowText);
    p.Enabled(Role::Base) = base;
    p.Enabled(Role::AlternateBase) = Mix(base, window, 0.5);
    p.Enabled(Role::Text) = Over(theme.text, base);
    p.Enabled(Role::PlaceholderText) = Mix(p.Enabled(Role::Text), base, 0.5);
    p.Enabled(Role::Highlight) = highlight;
    p.Enabled(Role::HighlightedText) = Over(theme.selectionText, highlight);
    p.Enabled(Role::ToolTipBase) = tooltip;
    p.Enabled(Role::ToolTipText) = Over(theme.tooltipText, tooltip);
    p.Enabled(Role::Link) = Over(theme.link, window);
    // Themes keep visited links faint (Adwaita's dark one below 2.5:1); the program shows none,
    // so such a colour is not worth losing the theme over.
    p.Enabled(Role::LinkVisited) =
        ReadableOr(Over(theme.visitedLink, window), window, p.Enabled(Role::Link), kPartContrast);

    // Copied only after every enabled role is set: roles not overwritten below, such as Window,
    // the tooltip pair and the links, keep their enabled colours.
    p.disabled = p.enabled;
    const Rgb disabledBase = Over(theme.disabledBase, window);
    const Rgb disabledButton = Over(theme.disabledButton, window);
    p.Disabled(Role::Base) = disabledBase;
    p.Disabled(Role::AlternateBase) = Mix(disabledBase, window, 0.5);
    p.Disabled(Role::Button) = disabledButton;
    p.Disabled(Role::WindowText) = Over(theme.disabledText, window);
    p.Disabled(Role::ButtonText) = Over(theme.disabledText, disabledButton);
    p.Disabled(Role::Text) = Over(theme.disabledText, disabledBase);
    p.Disabled(Role::PlaceholderText) = Mix(p.Disabled(Role::Text), disabledBase, 0.5);
    p.Disabled(Role::Highlight) = Mix(highlight, window, 0.5);
    p.Disabled(Role::HighlightedText) = p.Disabled(Role::WindowText);

    struct Pair {
        Role text;
        Role background;
        double least;
    };
    // LinkVisited needs no row: it either reached kPartContrast above or equals Link, which the
    // last row measures on the same window colour.
    const Pair pairs[] = {
        {Role::WindowText, Role::Window, kTextContrast},
        {Role::ButtonText, Role::Button, kTextContrast},
        {Role::Text, Role::Base, kTextContrast},
        {Role::HighlightedText, Role::Highlight, kPartContrast},
        {Role::ToolTipText, Role::ToolTipBase, kTextContrast},
        {Role::Link, Role::Window, kPartContrast},
    };
    // A ratio equal to the limit passes. Grey 128 on white comes to about 3.95: enough for a link,
    // too little for body text, and one failing pair rejects the whole theme.
    for (const Pair& pair : pairs)
        if (ContrastRatio(p.Enabled(pair.text), p.Enabled(pair.background)) < pair.least)
            return std::nullopt;
    for (Role text : {Role::WindowText, Role::ButtonText, Role::Text}) {
        // Each text is measured on its own surface, as the disabled base and button colours can
        // differ from the window.
        const Role background = text == Role::Text         ? Role::Base
                                : text == Role::WindowText ? Role::Window
                                                           : Role::Button;
        if (ContrastRatio(p.Disabled(text), p.Disabled(background)) < kFaintContrast)
            return std::nullopt;
    }
    return p;
}

}  // namespace tk::look
