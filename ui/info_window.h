// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

// Opens, serves and closes the window that blocks the main one.
void OpenInfoWindow();
void OnInfoControl(int32_t controlId);
void CloseInfoWindow();
