// SPDX-License-Identifier: GPL-3.0-or-later
// The program's object ids. The toolkit layer addresses every object by these numbers.
#pragma once

// Windows.
inline constexpr int kMainWindow = 0;
inline constexpr int kInfoWindow = 1;

// Controls of the main window.
inline constexpr int kSearchFrame = 1;
inline constexpr int kSearchPicture = 2;
inline constexpr int kSearchHint = 3;
inline constexpr int kSearchLabel = 4;
inline constexpr int kSearchField = 5;
inline constexpr int kSearchButton = 6;
inline constexpr int kListFrame = 7;
inline constexpr int kAbbreviationList = 8;
inline constexpr int kListHint = 9;
inline constexpr int kListPicture = 10;

// Controls of the information window.
inline constexpr int kInfoBanner = 11;
inline constexpr int kInfoHomepageLink = 21;
inline constexpr int kInfoMailLink = 22;
inline constexpr int kInfoCloseButton = 23;

// Menus and commands.
inline constexpr int kMenuBar = 0;
inline constexpr int kTrayMenu = 1;
inline constexpr int kCommandSettings = 1;
inline constexpr int kCommandQuit = 2;
inline constexpr int kCommandRestart = 3;
inline constexpr int kCommandRefresh = 4;
inline constexpr int kCommandInfo = 5;
inline constexpr int kCommandShow = 6;
inline constexpr int kCommandHide = 7;
inline constexpr int kCommandTrayQuit = 8;

// Status bar, tray icon, file.
inline constexpr int kStatusBar = 0;
inline constexpr int kTrayIcon = 1;
inline constexpr int kCatalogueFile = 1;

// The image table.
inline constexpr int kImageDone = 1;
inline constexpr int kImageLoading = 2;
inline constexpr int kImageSearch = 3;
inline constexpr int kImageShow = 4;
inline constexpr int kImageQuit = 5;
inline constexpr int kImageSettings = 6;
inline constexpr int kImageInfo = 7;
inline constexpr int kImageRestart = 8;
inline constexpr int kImageHide = 9;
inline constexpr int kImageAbbreviation = 10;
inline constexpr int kImageTray = 11;
inline constexpr int kImageBanner = 12;
inline constexpr int kImageCount = 12;
