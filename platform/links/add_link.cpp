#include "core/detail.h"
#include "links/link_label.h"
#include "tk/controls.h"

namespace tk {

void AddLink(int id, int x, int y, int width, int height, std::string_view text, bool underline) {
    QWidget* area = detail::CurrentClientArea();
    if (area == nullptr) return;
    auto* link = new detail::LinkLabel(detail::CurrentWindowId(), id, detail::FromUtf8(text),
                                       underline, area);
    link->setGeometry(x, y, width, height);
    link->show();
    detail::RegisterControl(id, link);
}

}  // namespace tk
