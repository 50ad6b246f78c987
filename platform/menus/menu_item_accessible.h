// SPDX-License-Identifier: GPL-3.0-or-later
// Menu items as a screen reader gets them: named by their text without the shortcut hint that
// follows a TAB, the hint exposed as the accelerator of their key binding. The shortcut itself
// stays with BindShortcut, so it acts once.
#pragma once

namespace tk::menus {

// Once, before the first menu item is created.
void InstallMenuItemAccessibility();

}  // namespace tk::menus
