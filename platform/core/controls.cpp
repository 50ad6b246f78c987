// SPDX-License-Identifier: GPL-3.0-or-later
// tk/controls.h (without links) and the control registry of detail.h.
#include "tk/controls.h"

#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <map>

#include "core/control_widgets.h"
#include "core/detail.h"
#include "core/top_window.h"
#include "text/windows1252.h"
#include "tk/events.h"

namespace tk {

namespace {

// Creates controls in the current window and keeps them findable by id. Each Add function does
// nothing without a current client area; otherwise it makes a child widget of that area and passes
// it to Place, which positions and registers it. The map does not own the widgets: Qt deletes them
// with their parent, the QPointer then turns null, and Control drops the entry at the next lookup.
std::map<int, QPointer<QWidget>>& Controls() {
    static std::map<int, QPointer<QWidget>> controls;
    return controls;
}

// Frames and buttons would take '&' as a mnemonic marker.
QString WithoutMnemonic(std::string_view text) {
    return detail::FromUtf8(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Holds the text before '&' is doubled, so that ControlTextWindows1252 returns "A & B" and not "A
// && B".
const char* const kTextProperty = "tkText";

void Place(int id, QWidget* widget, int x, int y, int width, int height) {
    // The geometry comes first because registering also shows the widget.
    widget->setGeometry(x, y, qMax(0, width), qMax(0, height));
    detail::RegisterControl(id, widget);
}

}  // namespace

namespace detail {

void RegisterControl(int id, QWidget* widget) {
    const auto it = Controls().find(id);
    // An id names one control at a time: a new widget deletes the one before it, while registering
    // the same widget again leaves it alone.
    if (it != Controls().end() && it->second && it->second != widget) delete it->second.data();
    Controls()[id] = widget;
    // Qt keeps a child hidden when it is added to a window already on screen, until it is shown
    // explicitly.
    if (widget) widget->show();
}

QWidget* Control(int id) {
    const auto it = Controls().find(id);
    if (it == Controls().end()) return nullptr;
    if (!it->second) {
        // Its window has closed; the id is free again.
        Controls().erase(it);
        return nullptr;
    }
    return it->second.data();
}

}  // namespace detail

void AddGroupFrame(int id, int x, int y, int width, int height, std::string_view text) {
    QWidget* parent = detail::CurrentClientArea();
    if (!parent) return;
    auto* frame = new QGroupBox(WithoutMnemonic(text), parent);
    frame->setProperty(kTextProperty, detail::FromUtf8(text));
    Place(id, frame, x, y, width, height);
}

void AddPicture(int id, int x, int y, int imageId) {
    QWidget* parent = detail::CurrentClientArea();
    if (!parent) return;
    const std::vector<QPixmap> images = detail::PictureImages(imageId);
    auto* picture = new detail::PictureControl(id, images, parent);
    // The size is in layout units: a 64 pixel wide image with ratio 2 gives 32. Without an image
    // the control is still registered, but empty.
    const QSize size = picture->pixmap().isNull()
                           ? QSize(0, 0)
                           : picture->pixmap().deviceIndependentSize().toSize();
    Place(id, picture, x, y, size.width(), size.height());
}

void AddStaticText(int id, int x, int y, int width, int height, std::string_view text) {
    QWidget* parent = detail::CurrentClientArea();
    if (!parent) return;
    Place(id, new detail::StaticText(detail::FromUtf8(text), parent), x, y, width, height);
}

void AddEditField(int id, int x, int y, int width, int height) {
    QWidget* parent = detail::CurrentClientArea();
    if (!parent) return;
    Place(id, new detail::EditField(id, parent), x, y, width, height);
}

void AddButton(int id, int x, int y, int width, int height, std::string_view text) {
    QWidget* parent = detail::CurrentClientArea();
    if (!parent) return;
    auto* button = new QPushButton(WithoutMnemonic(text), parent);
    button->setProperty(kTextProperty, detail::FromUtf8(text));
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, [id] {
        detail::PostEvent({.code = kEventControl, .control = id, .type = kControlClicked});
    });
    Place(id, button, x, y, width, height);
    // A dialog opens with the focus on its button, whatever comes before it in the Tab order.
    const auto* window = qobject_cast<const detail::TopWindow*>(parent->window());
    // Only the first button gets the focus this way; for later ones the client area already has a
    // focus widget.
    if (window && !window->sizable() && !parent->focusWidget()) button->setFocus();
}

void ResizeControl(int id, int x, int y, int width, int height) {
    QWidget* widget = detail::Control(id);
    if (!widget) return;
    // A side given as kKeep retains its old value. From 10, 20, 100 by 30, the call with kKeep,
    // 40, -5, kKeep gives 10, 40, 0 by 30.
    const QRect old = widget->geometry();
    // The program's formulas may go below zero on a tiny window; such a control shows as empty.
    widget->setGeometry(x == kKeep ? old.x() : x, y == kKeep ? old.y() : y,
                        width == kKeep ? old.width() : qMax(0, width),
                        height == kKeep ? old.height() : qMax(0, height));
}

// An unknown id counts as empty text and succeeds, so false comes only from the encoder. Controls
// without a stored text, such as pictures, also yield an empty string.
bool ControlTextWindows1252(int id, std::string& out) {
    out.clear();
    const QWidget* widget = detail::Control(id);
    if (!widget) return true;
    QString text;
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        text = edit->text();
    else if (const auto* label = qobject_cast<const detail::StaticText*>(widget))
        text = label->text();
    else
        text = widget->property(kTextProperty).toString();
    // The view borrows the buffer of the local string, which must therefore outlive the call.
    return text::EncodeWindows1252(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size()), out);
}

}  // namespace tk
