// SPDX-License-Identifier: GPL-3.0-or-later
// Name and description changes as Linux screen readers need them. Qt 6.4's AT-SPI bridge sends
// a reference to the object in place of the new text, and Orca speaks nothing of that; these
// go out on the bridge's own connection with the text itself.
#pragma once
#include <QAccessible>
#include <QString>

namespace tk::detail {

// False when no AT-SPI bridge is connected; the caller then raises Qt's own event.
bool SendAtSpiTextChange(QAccessibleInterface* iface, QAccessible::Event type, const QString& text);

}  // namespace tk::detail
