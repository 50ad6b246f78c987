// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reads "Einstellungen\Abkürzungen.ini" into the list, one row per pair of lines.
void LoadCatalogue();
