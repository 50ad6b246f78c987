// SPDX-License-Identifier: GPL-3.0-or-later
// Whether tray icons go to a StatusNotifierItem host on the session bus rather than to the
// XEmbed tray: the toolkit takes the bus when a watcher there has a host registered.
#pragma once

namespace tk::menus {

bool StatusNotifierHostPresent();

}  // namespace tk::menus
