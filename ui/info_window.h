#pragma once
#include <cstdint>

void OpenInfoWindow();
void OnInfoControl(int32_t controlId);
void CloseInfoWindow();
