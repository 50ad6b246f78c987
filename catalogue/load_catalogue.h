#pragma once

// Reads "Einstellungen\Abkürzungen.ini" into the list, one row per pair of lines.
void LoadCatalogue();
