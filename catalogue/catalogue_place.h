// SPDX-License-Identifier: GPL-3.0-or-later
// Where the catalogue comes from, the one rule for every way in (the window's launcher, the
// terminal look-up, the search service): the file named by TARVISTO_KATALOG, else the user's
// own, else the system's.
#pragma once
#include <functional>
#include <string>

struct CatalogueSources {
    std::string named;     // TARVISTO_KATALOG; empty when unset
    std::string dataHome;  // XDG_DATA_HOME; empty when unset
    std::string home;      // HOME; empty when unset
    std::string system;    // the installed catalogue
};

enum class CatalogueOrigin { Named, User, System };

struct CataloguePlace {
    std::string path;
    CatalogueOrigin origin = CatalogueOrigin::System;
};

// The installed catalogue: the program folder's Einstellungen/Abkürzungen.ini.
std::string SystemCataloguePath();

// $XDG_DATA_HOME/tarvisto/Einstellungen/Abkürzungen.ini; XDG_DATA_HOME falls back to
// ~/.local/share when unset or not absolute. Empty when neither gives an absolute folder.
std::string UserCataloguePath(const CatalogueSources& sources);

// A named file is taken as it is, present or not, so that its user hears what is wrong with it;
// the user's own counts only when `exists` says it is there.
CataloguePlace ChooseCatalogue(const CatalogueSources& sources,
                               const std::function<bool(const std::string&)>& exists);

// The sources as this process's environment gives them, with SystemCataloguePath().
CatalogueSources CatalogueSourcesFromEnvironment();

// ChooseCatalogue on this process's environment and file system.
CataloguePlace FindCatalogue();
