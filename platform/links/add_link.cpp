// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/detail.h"
#include "links/link_accessible.h"
#include "links/link_label.h"
#include "tk/controls.h"

namespace tk {

void AddLink(int id, int x, int y, int width, int height, std::string_view text, bool underline) {
    QWidget* area = detail::CurrentClientArea();
    if (area == nullptr) return;
    detail::InstallLinkAccessibility();
    const QString shown = detail::FromUtf8(text);
    auto* link = new detail::LinkLabel(detail::CurrentWindowId(), id, shown, underline, area);
    // Where ControlTextWindows1252 looks for the text of controls it does not know.
    link->setProperty("tkText", shown);
    link->setGeometry(x, y, qMax(0, width), qMax(0, height));
    detail::RegisterControl(id, link);
}

}  // namespace tk
