#pragma once
#include <cstdint>

// Menu bar, tray popup, item pictures, disabled items and shortcuts.
void BuildMenus();
void OnMenuCommand(int32_t commandId);
void ShowMainWindow();
void HideMainWindow();
