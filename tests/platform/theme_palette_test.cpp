// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <utility>

#include "core/theme_palette.h"

namespace {

using tk::look::ContrastRatio;
using tk::look::PaletteFromTheme;
using tk::look::ReadableOr;
using tk::look::Rgb;
using tk::look::Role;
using tk::look::ThemeColour;
using tk::look::ThemeColours;

}  // namespace

namespace tk::look {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of Rgb;
// in the unnamed namespace a failed comparison would not print through it.
void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "rgb(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

}  // namespace tk::look

namespace {

// Splits 0xRRGGBB into channels from 0 to 1, the form a theme colour has: the red of 0x3584e4 is
// 0x35 / 255 = 53 / 255, about 0.208. Without a second argument the colour is opaque.
ThemeColour Hex(unsigned rgb, double alpha = 1) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

// The same split as Hex, but into whole numbers from 0 to 255, so that expected values can be
// compared with the palette's Rgb.
Rgb Bytes(unsigned rgb) {
    return {static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
            static_cast<int>(rgb & 0xFF)};
}

// GTK 3.24's Adwaita as GTK hands it out, and its dark variant.
ThemeColours Adwaita() {
    // Other tests start from this theme and change a few fields. It must stay one that
    // PaletteFromTheme accepts, or the refused cases would pass for the wrong reason.
    ThemeColours t;
    t.window = Hex(0xf6f5f4);
    t.windowText = Hex(0x2e3436);
    t.base = Hex(0xffffff);
    t.text = Hex(0x000000);
    t.selection = Hex(0x3584e4);
    t.selectionText = Hex(0xffffff);
    t.disabledText = Hex(0x929595);
    t.disabledBase = Hex(0xffffff);
    t.disabledButton = Hex(0xfaf9f8);
    t.link = Hex(0x1b6acb);
    t.visitedLink = Hex(0x15539e);
    t.tooltip = Hex(0x000000, 0.8);
    t.tooltipText = Hex(0xffffff);
    return t;
}

ThemeColours AdwaitaDark() {
    ThemeColours t;
    t.window = Hex(0x353535);
    t.windowText = Hex(0xeeeeec);
    t.base = Hex(0x2d2d2d);
    t.text = Hex(0xffffff);
    t.selection = Hex(0x15539e);
    t.selectionText = Hex(0xffffff);
    t.disabledText = Hex(0x919190);
    t.disabledBase = Hex(0x2d2d2d);
    t.disabledButton = Hex(0x323232);
    t.link = Hex(0x3584e4);
    t.visitedLink = Hex(0x1b6acb);
    t.tooltip = Hex(0x000000, 0.8);
    t.tooltipText = Hex(0xffffff);
    return t;
}

TEST(ThemePalette, TakesEveryRoleFromTheTheme) {
    const auto p = PaletteFromTheme(Adwaita());
    // The result is empty for a refused theme, so this has to stop the test before p is
    // dereferenced.
    ASSERT_TRUE(p);
    struct Expected {
        Role role;
        unsigned enabled;
        unsigned disabled;
    };
    // Mixed values are rounded to the nearest byte. AlternateBase red: (255 + 246) / 2 = 250.5, so
    // 251 = 0xfb. Placeholder text is the text at half strength on the list: black on white gives
    // 127.5, so 0x80. The disabled highlight lies halfway to the window: (53 + 246) / 2 = 149.5,
    // so 0x96. The tooltip keeps 20 % of the window: 0.2 * 246 = 49.2, so 0x31.
    const Expected expected[] = {
        {Role::Window, 0xf6f5f4, 0xf6f5f4},
        {Role::WindowText, 0x2e3436, 0x929595},
        {Role::Button, 0xf6f5f4, 0xfaf9f8},
        {Role::ButtonText, 0x2e3436, 0x929595},
        {Role::Base, 0xffffff, 0xffffff},
        // Halfway between the list's background and the window's.
        {Role::AlternateBase, 0xfbfafa, 0xfbfafa},
        {Role::Text, 0x000000, 0x929595},
        {Role::PlaceholderText, 0x808080, 0xc9caca},
        {Role::Highlight, 0x3584e4, 0x96bdec},
        {Role::HighlightedText, 0xffffff, 0x929595},
        // 80 % black laid on the window face.
        {Role::ToolTipBase, 0x313131, 0x313131},
        {Role::ToolTipText, 0xffffff, 0xffffff},
        {Role::Link, 0x1b6acb, 0x1b6acb},
        {Role::LinkVisited, 0x15539e, 0x15539e},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(p->Enabled(e.role), Bytes(e.enabled)) << "role " << static_cast<int>(e.role);
        EXPECT_EQ(p->Disabled(e.role), Bytes(e.disabled)) << "role " << static_cast<int>(e.role);
    }
}

TEST(ThemePalette, TakesADarkThemeWhoseTextsStayReadable) {
    const auto p = PaletteFromTheme(AdwaitaDark());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Enabled(Role::Window), Bytes(0x353535));
    EXPECT_EQ(p->Enabled(Role::WindowText), Bytes(0xeeeeec));
    EXPECT_EQ(p->Enabled(Role::Base), Bytes(0x2d2d2d));
    EXPECT_EQ(p->Enabled(Role::Text), Bytes(0xffffff));
    EXPECT_EQ(p->Enabled(Role::Highlight), Bytes(0x15539e));
    // 80 % black leaves a fifth of the window's 53: 10.6, rounded to 11 = 0x0b.
    EXPECT_EQ(p->Enabled(Role::ToolTipBase), Bytes(0x0b0b0b));
    // Its visited links are too faint on the window: they look like the others.
    EXPECT_EQ(p->Enabled(Role::LinkVisited), Bytes(0x3584e4));
    // The list's type is deduced from its first element, which is why only that one names
    // std::pair. Each pair is a text and the background it is drawn on.
    for (auto [text, background] : {std::pair{Role::WindowText, Role::Window},
                                    {Role::Text, Role::Base},
                                    {Role::ButtonText, Role::Button},
                                    {Role::HighlightedText, Role::Highlight},
                                    {Role::ToolTipText, Role::ToolTipBase},
                                    {Role::Link, Role::Window}})
        EXPECT_GE(ContrastRatio(p->Enabled(text), p->Enabled(background)), 3.0)
            << "role " << static_cast<int>(text);
}

TEST(ThemePalette, LaysTranslucentColoursOnWhatTheyAreDrawnOn) {
    // The colours below are chosen so that each text still reads on its blended background;
    // otherwise the theme would be refused and there would be no palette to look at.
    ThemeColours t = Adwaita();
    // Half of white over black for the window; half of black over that for the list.
    t.window = Hex(0xffffff, 0.5);
    t.base = Hex(0x000000, 0.5);
    t.windowText = Hex(0x000000);
    t.text = Hex(0xffffff);
    t.selection = Hex(0x000000);
    t.tooltip = Hex(0x000000, 0);
    t.tooltipText = Hex(0x000000);
    t.link = Hex(0x000000);
    t.visitedLink = Hex(0x000000);
    t.disabledText = Hex(0x000000, 0.5);
    t.disabledBase = Hex(0xffffff, 0);
    t.disabledButton = Hex(0xffffff, 0);
    const auto p = PaletteFromTheme(t);
    ASSERT_TRUE(p);
    // Blending goes from the back to the front: white at half strength over black is 127.5, so
    // 0x80; half black over that leaves 64 = 0x40 for the list. A tooltip with alpha 0 shows the
    // window's 0x80 unchanged.
    EXPECT_EQ(p->Enabled(Role::Window), Bytes(0x808080));
    EXPECT_EQ(p->Enabled(Role::Base), Bytes(0x404040));
    EXPECT_EQ(p->Enabled(Role::ToolTipBase), Bytes(0x808080));
    // Insensitive text is blended too: half black on the window's 128 gives 64.
    EXPECT_EQ(p->Disabled(Role::WindowText), Bytes(0x404040));
}

TEST(ThemePalette, ClampsChannelsOutsideTheirRange) {
    ThemeColours t = Adwaita();
    // Finite values beyond the range are brought back to its ends, alpha included, so this is
    // opaque white. Values that are not finite are refused instead, as the cases further down
    // show.
    t.base = {1.5, 2.0, 1.0, 3.0};
    t.text = {-0.5, 0.0, -1.0, 1.0};
    const auto p = PaletteFromTheme(t);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Enabled(Role::Base), Bytes(0xffffff));
    EXPECT_EQ(p->Enabled(Role::Text), Bytes(0x000000));
}

// One way to spoil a good theme: change is applied to a fresh Adwaita, and what tells in the
// output which case failed.
struct RefusedCase {
    const char* what;
    std::function<void(ThemeColours&)> change;
};

// Prints the description where GoogleTest shows the parameter, since a std::function has no
// readable form.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.what;
}

class RefusedTheme : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedTheme, KeepsTheToolkitsOwnColours) {
    // Adwaita by itself yields a palette, so a refusal here comes from the one change.
    ThemeColours t = Adwaita();
    GetParam().change(t);
    EXPECT_FALSE(PaletteFromTheme(t)) << GetParam().what;
}

// NaN makes every ordered comparison false, so limiting a channel to its range by comparisons does
// not catch it. At namespace scope these constants can be used by lambdas without a capture.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The cases break one rule each. Faint ordinary links refuse the theme, whereas faint visited
// links are merely replaced, as in the dark theme above. Test names are built from the index
// because GoogleTest allows no spaces in them; a case put in the middle renumbers those behind it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedTheme,
    ::testing::Values(
        RefusedCase{"a channel that is not a number", [](auto& t) { t.window.red = kNaN; }},
        RefusedCase{"an alpha that is not a number", [](auto& t) { t.tooltip.alpha = kNaN; }},
        RefusedCase{"an endless channel", [](auto& t) { t.visitedLink.blue = kInf; }},
        RefusedCase{"window text as light as the window",
                    [](auto& t) { t.windowText = Hex(0xdddddd); }},
        RefusedCase{"list text on a list as dark as it", [](auto& t) { t.base = Hex(0x202020); }},
        RefusedCase{"selected text in the selection's colour",
                    [](auto& t) { t.selectionText = t.selection; }},
        RefusedCase{"tooltip text on a tooltip of its own colour",
                    [](auto& t) { t.tooltipText = Hex(0x000000); }},
        RefusedCase{"links in the window's colour", [](auto& t) { t.link = Hex(0xeeeeee); }},
        RefusedCase{"insensitive text that vanishes",
                    [](auto& t) { t.disabledText = Hex(0xf0f0f0); }},
        RefusedCase{"a transparent window text", [](auto& t) { t.windowText.alpha = 0; }}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ContrastRatio, RunsFromOneToTwentyOne) {
    // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance: 1.05 / 0.05 = 21.
    // Swapping the two colours must not change it.
    EXPECT_DOUBLE_EQ(ContrastRatio(Bytes(0x000000), Bytes(0xffffff)), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(Bytes(0xffffff), Bytes(0x000000)), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(Bytes(0x3584e4), Bytes(0x3584e4)), 1.0);
    // WCAG's example: mid grey on white just misses 4.5.
    EXPECT_NEAR(ContrastRatio(Bytes(0x777777), Bytes(0xffffff)), 4.48, 0.01);
}

TEST(ReadableOr, KeepsAColourThatReadsAndReplacesOneThatDoesNot) {
    const Rgb black = Bytes(0x000000), white = Bytes(0xffffff), blue = Bytes(0x0035d5);
    // The arguments are the wanted colour, its background, the replacement and the least contrast.
    // Black on 0x353535 reaches only about 1.7, so white takes its place; on the light window it
    // is kept.
    EXPECT_EQ(ReadableOr(black, Bytes(0xf6f5f4), white, 4.5), black);
    EXPECT_EQ(ReadableOr(black, Bytes(0x353535), white, 4.5), white);
    EXPECT_EQ(ReadableOr(blue, Bytes(0xefefef), white, 3.0), blue);
    EXPECT_EQ(ReadableOr(blue, Bytes(0x353535), white, 3.0), white);
}

}  // namespace
