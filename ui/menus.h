// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

// Menu bar, tray popup, item pictures, disabled items and shortcuts.
void BuildMenus();
void OnMenuCommand(int32_t commandId);
void ShowMainWindow();
void HideMainWindow();
