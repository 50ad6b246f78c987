// SPDX-License-Identifier: GPL-3.0-or-later
// A working folder and a main window with the abbreviation list, for tests that run the
// catalogue through the real layer.
#pragma once
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>

#include "program/ids.h"
#include "tk/application.h"
#include "tk/list.h"
#include "tk/windows.h"

inline void StartToolkitIn(const QTemporaryDir& folder) {
    static int argc = 1;
    static char name[] = "catalogue_test";
    static char* argv[] = {name, nullptr};
    std::filesystem::current_path(folder.path().toStdString());
    tk::Init(argc, argv);
}

inline const std::filesystem::path kCataloguePath = "Einstellungen/Abkürzungen.ini";

inline void WriteCatalogue(const std::string& bytes) {
    std::filesystem::remove_all("Einstellungen");
    std::filesystem::create_directory("Einstellungen");
    std::ofstream(kCataloguePath, std::ios::binary) << bytes;
}

// Window 0 with an empty list 8 of the main window's size and columns.
inline void OpenListWindow() {
    tk::CloseWindow(kMainWindow);
    tk::OpenWindow(kMainWindow, tk::WindowStyle::Sizable, 500, 290, "Tarvisto");
    tk::AddList(kAbbreviationList, 60, 130, 420, 100, "Abkürzung", 100);
    tk::ListAddColumn(kAbbreviationList, "Beschreibung", 290);
}

// Starts the toolkit once for the suite, in a temporary working folder.
class CatalogueWindowTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder = new QTemporaryDir;
        StartToolkitIn(*folder);
    }
    static void TearDownTestSuite() {
        tk::CloseAllWindows();
        delete folder;
        folder = nullptr;
    }

    static inline QTemporaryDir* folder = nullptr;
};
