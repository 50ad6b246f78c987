// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

// Tray icon 1 with image 11 and the tooltip "Tarvisto " + VersionText.
void AddTrayIcon();
void OnTrayEvent(int32_t type);
