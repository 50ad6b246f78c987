// SPDX-License-Identifier: GPL-3.0-or-later
// For tests only: the Qt objects behind the program's ids.
#pragma once
#include <QWidget>

class QMenu;
class QMenuBar;
class QSystemTrayIcon;
class QTableView;

namespace tk::testing {

QWidget* Window(int id);
QWidget* Control(int id);
QWidget* StatusBar(int id);
QTableView* List(int id);
QMenuBar* MenuBar(int windowId);
QMenu* Menu(int menuId);
QSystemTrayIcon* TrayIcon(int id);

}  // namespace tk::testing
