// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of tarvisto-suche.
#pragma once
#include <string>
#include <vector>

enum class ColourChoice { Auto, Always, Never };

struct Options {
    std::vector<std::string> words;  // as given, in the terminal's encoding
    std::string catalogue;           // -k; empty: the usual places
    ColourChoice colour = ColourChoice::Auto;
    bool exact = false;
    bool descriptions = false;
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    Options options;
    std::string error;  // a German message for standard error; empty when the line is fine
};

// Options and words may be mixed; "--" ends the options. Short options may be joined (-gb),
// -k takes its file name joined or as the next argument.
ParsedOptions ParseOptions(const std::vector<std::string>& arguments);

// Whether the output gets colour: an explicit choice wins, else a terminal without NO_COLOR.
bool UseColour(ColourChoice choice, bool terminal, const char* noColour);
