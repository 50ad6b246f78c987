// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/image_table.h"

#include "program/ids.h"
#include "tk/guard.h"
#include "tk/pictures.h"

namespace {

constexpr const char* kImageFiles[kImageCount] = {
    "Symbole\\Fertig.ico",       "Symbole\\Laden.ico",       "Symbole\\Suchen.ico",
    "Bilder\\Anzeigen.bmp",      "Bilder\\Beenden.bmp",      "Bilder\\Einstellungen.bmp",
    "Bilder\\Informationen.bmp", "Bilder\\Neu starten.bmp",  "Bilder\\Verstecken.bmp",
    "Symbole\\Abkürzung.ico",    "Symbole\\Tarvisto-16.ico", "Bilder\\Banner.bmp",
};

}  // namespace

void LoadImageTable() {
    // One picture is one unit: a fault while loading it leaves only its slot empty.
    for (int id = 1; id <= kImageCount; ++id)
        tk::Guarded([id] { tk::LoadPicture(id, kImageFiles[id - 1]); });
}
