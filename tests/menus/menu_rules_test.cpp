// SPDX-License-Identifier: GPL-3.0-or-later
// The layer's text and key rules, and the companion's reading of the launcher's process id.
#include <gtest/gtest.h>

#include <string>

#include "companion/launcher_text.h"
#include "menus/key_code.h"
#include "menus/menu_text.h"

namespace {

// Feeds tables of inputs to the pure text, key and process id functions and compares the results,
// with no window or application object involved. The menu text cases cover doubling ampersands,
// splitting a label at its tab and cutting by characters instead of bytes. The key cases map
// integer codes to Qt key sequences, and the last table fixes which strings count as a process id.
TEST(MenuText, AmpersandsAreShownNotTakenAsAccessKeys) {
    EXPECT_EQ(tk::menus::EscapeAccessKeys("Beenden\tEsc"), "Beenden\tEsc");
    EXPECT_EQ(tk::menus::EscapeAccessKeys("&Datei && mehr&"), "&&Datei &&&& mehr&&");
    EXPECT_EQ(tk::menus::EscapeAccessKeys(""), "");
}

TEST(MenuText, ScreenReadersGetTheNameWithoutHintAndTheHintAsKeyBinding) {
    struct Case {
        const char* shown;
        const char* name;
        const char* hint;
    };
    // Only the first tab separates name from hint, so "a\tb\tc" gives "a" and "b\tc". In the name
    // a doubled ampersand becomes one and a single one vanishes, even at the end.
    const Case cases[] = {
        {"Beenden\tEsc", "Beenden", "Esc"},
        {"Informationen\tStrg+I", "Informationen", "Strg+I"},
        {"Neu starten", "Neu starten", ""},
        {"&&Datei &&&& mehr&&\tStrg+D", "&Datei && mehr&", "Strg+D"},
        {"&Datei", "Datei", ""},
        {"Ende&", "Ende", ""},
        {"a\tb\tc", "a", "b\tc"},
        {"\tEsc", "", "Esc"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tk::menus::MenuItemName(c.shown), c.name) << c.shown;
        EXPECT_EQ(tk::menus::MenuItemHint(c.shown), c.hint) << c.shown;
    }
}

TEST(MenuText, TooltipKeepsTheFirstCharactersWhole) {
    struct Case {
        std::string text;
        std::size_t count;
        std::string kept;
    };
    const std::string sixtyFour(64, 'x');
    // The count is in characters: 3 of "Grüße" keeps "Grü", which is four bytes. Lengths of 63 and
    // 64 test both sides of the limit.
    const Case cases[] = {
        {"Tarvisto 0.74752", 63, "Tarvisto 0.74752"},
        {sixtyFour, 63, sixtyFour.substr(0, 63)},
        {std::string(63, 'y'), 63, std::string(63, 'y')},
        {"Grüße", 3, "Grü"},  // a two-byte character counts once
        {"a€b", 2, "a€"},     // three bytes
        {"\x80\x80"
         "ab",
         1, "\x80\x80"},  // stray continuation bytes stay with the first
        {"abc", 0, ""},
        {"", 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(std::string(tk::menus::FirstCharacters(c.text, c.count)), c.kept);
    }
}

TEST(KeyCode, ProgramCodesBecomeKeySequences) {
    struct Case {
        int code;
        QList<QKeySequence> keys;
    };
    // The low bits carry the key and the higher bits the modifiers: 131141 is 0x20000 + 69, so
    // Ctrl with 'E'. Code 0x0D yields two sequences because Qt tells the main Return key from the
    // keypad's Enter. An unusable code yields an empty list.
    const Case cases[] = {
        {131141, {QKeySequence(Qt::CTRL | Qt::Key_E)}},
        {27, {QKeySequence(Qt::Key_Escape)}},
        {131145, {QKeySequence(Qt::CTRL | Qt::Key_I)}},
        {0x10000 + 'A', {QKeySequence(Qt::SHIFT | Qt::Key_A)}},
        {0x40000 + 0x20000 + '7', {QKeySequence(Qt::ALT | Qt::CTRL | Qt::Key_7)}},
        {0x70, {QKeySequence(Qt::Key_F1)}},
        {0x0D, {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}},
        {0x80000 + 27, {QKeySequence(Qt::Key_Escape)}},  // unknown bits are dropped
        {0x5B, {}},                                      // a key the layer does not know
        {'a', {}},                                       // letters are upper-case codes
        {0, {}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(tk::menus::KeySequencesFor(c.code), c.keys);
    }
}

// 131141 and 69 share the key 'E' and differ only in the Ctrl bit, so they must stay distinct,
// while the extra 0x80000 bit must not matter.
TEST(KeyCode, SameKeyAndModifiersMeansTheSameBinding) {
    EXPECT_EQ(tk::menus::NormalisedKeyCode(0x80000 + 131141), 131141);
    EXPECT_NE(tk::menus::NormalisedKeyCode(131141), tk::menus::NormalisedKeyCode(69));
}

TEST(LauncherText, OnlyAPlainPositiveNumberIsAProcessId) {
    struct Case {
        const char* text;
        std::optional<int32_t> pid;
    };
    // Nine digits are accepted and ten refused, although 1234567890 would still fit into an
    // int32_t. Signs, spaces, trailing letters and zero give no id.
    const Case cases[] = {
        {"4711", 4711},           {"1", 1},
        {"999999999", 999999999}, {"0", std::nullopt},
        {"", std::nullopt},       {"-5", std::nullopt},
        {"+5", std::nullopt},     {" 5", std::nullopt},
        {"5x", std::nullopt},     {"1234567890", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(companion::ParseProcessId(c.text), c.pid);
    }
}

}  // namespace
