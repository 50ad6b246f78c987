// SPDX-License-Identifier: GPL-3.0-or-later
#include "suche/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

// A row holds the arguments, whether they are accepted, and then the expected options in the order
// of the fields. For a refused row the values after "ok" are placeholders that are not compared.
TEST(ParseOptions, TheOptionTable) {
    struct Case {
        Words arguments;
        bool ok;
        Words words;
        std::string catalogue;
        ColourChoice colour;
        bool exact, descriptions, help, version;
    };
    const auto A = ColourChoice::Auto;
    // Short flags may be joined, and -k takes the rest of its argument or else the next one:
    // "-gkf.ini" is -g with the catalogue "f.ini". After "--" even "-g" is a word, as are a lone
    // "-" and an empty argument. Long names must match whole, so "--genauer" is refused, and so
    // are a value for "--genau" and an empty one for "--katalog=".
    const Case cases[] = {
        {{"cpu"}, true, {"cpu"}, "", A, false, false, false, false},
        {{"cd", "r"}, true, {"cd", "r"}, "", A, false, false, false, false},
        {{"-g", "cpu"}, true, {"cpu"}, "", A, true, false, false, false},
        {{"--genau", "cpu"}, true, {"cpu"}, "", A, true, false, false, false},
        {{"cpu", "-b"}, true, {"cpu"}, "", A, false, true, false, false},
        {{"--beschreibung", "x"}, true, {"x"}, "", A, false, true, false, false},
        {{"-gb", "x"}, true, {"x"}, "", A, true, true, false, false},
        {{"-k", "f.ini", "x"}, true, {"x"}, "f.ini", A, false, false, false, false},
        {{"-kf.ini", "x"}, true, {"x"}, "f.ini", A, false, false, false, false},
        {{"-gkf.ini", "x"}, true, {"x"}, "f.ini", A, true, false, false, false},
        {{"--katalog", "f.ini", "x"}, true, {"x"}, "f.ini", A, false, false, false, false},
        {{"--katalog=f.ini", "x"}, true, {"x"}, "f.ini", A, false, false, false, false},
        {{"--farbe=immer", "x"}, true, {"x"}, "", ColourChoice::Always, false, false, false, false},
        {{"--farbe", "nie", "x"}, true, {"x"}, "", ColourChoice::Never, false, false, false, false},
        {{"--farbe=auto", "x"}, true, {"x"}, "", A, false, false, false, false},
        {{"-h"}, true, {}, "", A, false, false, true, false},
        {{"--hilfe"}, true, {}, "", A, false, false, true, false},
        {{"--help"}, true, {}, "", A, false, false, true, false},
        {{"--version"}, true, {}, "", A, false, false, false, true},
        {{"--", "-g"}, true, {"-g"}, "", A, false, false, false, false},
        {{"-"}, true, {"-"}, "", A, false, false, false, false},
        {{""}, true, {""}, "", A, false, false, false, false},
        {{"-x"}, false, {}, "", A, false, false, false, false},
        {{"--genauer"}, false, {}, "", A, false, false, false, false},
        {{"--genau=ja"}, false, {}, "", A, false, false, false, false},
        {{"-k"}, false, {}, "", A, false, false, false, false},
        {{"--katalog"}, false, {}, "", A, false, false, false, false},
        {{"--katalog="}, false, {}, "", A, false, false, false, false},
        {{"--farbe"}, false, {}, "", A, false, false, false, false},
        {{"--farbe=bunt"}, false, {}, "", A, false, false, false, false},
        {{"-\xC3\xA4"}, false, {}, "", A, false, false, false, false},
    };
    for (const Case& c : cases) {
        const ParsedOptions parsed = ParseOptions(c.arguments);
        // The first argument labels a failure, since the same checks run for each row; front()
        // needs a list that is not empty.
        const std::string what = c.arguments.empty() ? "" : c.arguments.front();
        // An empty error text is the sign of success, and the text itself is printed when a row is
        // refused against expectation.
        EXPECT_EQ(parsed.error.empty(), c.ok) << what << ": " << parsed.error;
        if (!c.ok) continue;
        EXPECT_EQ(parsed.options.words, c.words) << what;
        EXPECT_EQ(parsed.options.catalogue, c.catalogue) << what;
        EXPECT_EQ(parsed.options.colour, c.colour) << what;
        EXPECT_EQ(parsed.options.exact, c.exact) << what;
        EXPECT_EQ(parsed.options.descriptions, c.descriptions) << what;
        EXPECT_EQ(parsed.options.help, c.help) << what;
        EXPECT_EQ(parsed.options.version, c.version) << what;
    }
}

TEST(ParseOptions, MessagesNameTheOption) {
    EXPECT_EQ(ParseOptions({"-x"}).error, "Unbekannte Option \xE2\x80\x9E-x\xE2\x80\x9C.");
    // The letter ä is two bytes in UTF-8, and the message has to quote both: the first byte alone
    // would leave it with broken text.
    EXPECT_EQ(ParseOptions({"-\xC3\xA4"}).error,
              "Unbekannte Option \xE2\x80\x9E-\xC3\xA4\xE2\x80\x9C.");
    // Only the refused value has to appear here; the wording around it is free to change.
    EXPECT_NE(ParseOptions({"--farbe=bunt"}).error.find("bunt"), std::string::npos);
}

// The arguments are the choice, whether the output is a terminal, and the value of the no-colour
// setting, null when it is not set.
TEST(UseColour, ChoiceTerminalAndNoColour) {
    EXPECT_TRUE(UseColour(ColourChoice::Auto, true, nullptr));
    // An empty value counts as not set, so Auto still colours on a terminal; "1" in the next check
    // turns colour off.
    EXPECT_TRUE(UseColour(ColourChoice::Auto, true, ""));
    EXPECT_FALSE(UseColour(ColourChoice::Auto, true, "1"));
    EXPECT_FALSE(UseColour(ColourChoice::Auto, false, nullptr));
    // An explicit choice outranks the rest: Always colours with no terminal and with the setting
    // at "1", while Never stays plain on a terminal.
    EXPECT_TRUE(UseColour(ColourChoice::Always, false, "1"));
    EXPECT_FALSE(UseColour(ColourChoice::Never, true, nullptr));
}

}  // namespace
