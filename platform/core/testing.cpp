// SPDX-License-Identifier: GPL-3.0-or-later
// The core's part of tk/testing.h.
#include "tk/testing.h"

#include "core/detail.h"
#include "core/status_bar_widget.h"

namespace tk::testing {

QWidget* Window(int id) {
    return detail::Window(id);
}
QWidget* Control(int id) {
    return detail::Control(id);
}
QWidget* StatusBar(int id) {
    return detail::StatusBarById(id);
}

}  // namespace tk::testing
