// SPDX-License-Identifier: GPL-3.0-or-later
#include "suche/options.h"

namespace {

// Turns the argument list into a ParsedOptions in one pass over an index that an option's value
// can also move forward. Words are collected in order, long options are split at their first
// equals sign and matched by name, and short options are read letter by letter. The first mistake
// ends the pass: its message goes into error, and options keeps whatever was set before it, so a
// caller must look at error first. UseColour works separately and turns the parsed colour choice
// into a yes or no.
std::string Quoted(const std::string& text) {
    return "\xE2\x80\x9E" + text + "\xE2\x80\x9C";  // „…“
}

// Matches the exact small-letter words; on anything else choice keeps its old value and the caller
// reports the error.
bool ParseColour(const std::string& value, ColourChoice& choice) {
    if (value == "auto")
        choice = ColourChoice::Auto;
    else if (value == "immer")
        choice = ColourChoice::Always;
    else if (value == "nie")
        choice = ColourChoice::Never;
    else
        return false;
    return true;
}

}  // namespace

// Above the complexity limit until each option's case becomes a function of its own.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
ParsedOptions ParseOptions(const std::vector<std::string>& arguments) {
    ParsedOptions parsed;
    Options& options = parsed.options;
    // Returns a copy of parsed, so "return fail(...)" both stores the message and ends the parse.
    auto fail = [&parsed](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The length test comes before argument[0], so an empty argument and a lone "-" count as
        // words. After "--" even "-g" is a word.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            options.words.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument.starts_with("--")) {
            // "--farbe=nie" gives the name "--farbe" and the value "nie"; later equals signs stay
            // in the value. Without one, substr(0, npos) is the whole argument.
            const std::size_t equals = argument.find('=');
            const std::string name = argument.substr(0, equals);
            const bool hasValue = equals != std::string::npos;
            const std::string value = hasValue ? argument.substr(equals + 1) : "";
            // A value after the equals sign wins, even an empty one. Otherwise the next argument
            // is consumed, whatever it starts with, and ++i keeps the main loop from reading it
            // again as a word.
            auto takeValue = [&](std::string& into) {
                if (hasValue) {
                    into = value;
                    return true;
                }
                if (i + 1 >= arguments.size()) return false;
                into = arguments[++i];
                return true;
            };
            if (name == "--katalog") {
                if (!takeValue(options.catalogue) || options.catalogue.empty())
                    return fail("Option " + Quoted(name) + " braucht einen Dateinamen.");
            } else if (name == "--farbe") {
                std::string when;
                if (!takeValue(when))
                    return fail("Option " + Quoted(name) + " braucht auto, immer oder nie.");
                if (!ParseColour(when, options.colour))
                    return fail("Ung\xC3\xBCltiger Wert " + Quoted(when) + " f\xC3\xBCr " +
                                Quoted(name) + ": auto, immer oder nie.");
            } else if (hasValue && (name == "--genau" || name == "--beschreibung" ||
                                    name == "--hilfe" || name == "--help" || name == "--version")) {
                // Has to stand before the plain flag branches, or "--genau=1" would silently set
                // exact.
                return fail("Option " + Quoted(name) + " nimmt keinen Wert.");
            } else if (name == "--genau") {
                options.exact = true;
            } else if (name == "--beschreibung") {
                options.descriptions = true;
            } else if (name == "--hilfe" || name == "--help") {
                options.help = true;
            } else if (name == "--version") {
                options.version = true;
            } else {
                return fail("Unbekannte Option " + Quoted(name) + ".");
            }
            continue;
        }
        for (std::size_t at = 1; at < argument.size(); ++at) {
            const char letter = argument[at];
            if (letter == 'g') {
                options.exact = true;
            } else if (letter == 'b') {
                options.descriptions = true;
            } else if (letter == 'h') {
                options.help = true;
            } else if (letter == 'k') {
                // What follows k is the file name: "-gkliste.ini" sets exact and then the
                // catalogue liste.ini, while "-kg" names a file g.
                if (at + 1 < argument.size())
                    options.catalogue = argument.substr(at + 1);
                else if (i + 1 < arguments.size())
                    options.catalogue = arguments[++i];
                if (options.catalogue.empty())
                    return fail("Option " + Quoted("-k") + " braucht einen Dateinamen.");
                // Without this break the letters of a joined file name would be read as further
                // options.
                break;
            } else {
                // A letter outside ASCII is part of a longer character: name the whole word.
                const bool ascii = static_cast<unsigned char>(letter) < 0x80;
                return fail("Unbekannte Option " +
                            Quoted(ascii ? std::string("-") + letter : argument) + ".");
            }
        }
    }
    return parsed;
}

// Always gives colour even when the output is no terminal. Under Auto an empty NO_COLOR counts as
// unset.
bool UseColour(ColourChoice choice, bool terminal, const char* noColour) {
    if (choice == ColourChoice::Always) return true;
    if (choice == ColourChoice::Never) return false;
    return terminal && (noColour == nullptr || noColour[0] == '\0');
}
