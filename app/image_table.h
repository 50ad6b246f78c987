// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Loads the twelve pictures in id order; a picture that fails leaves its slot empty.
void LoadImageTable();
