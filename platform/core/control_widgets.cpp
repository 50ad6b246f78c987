// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/control_widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextOption>
#include <limits>

#include "core/detail.h"
#include "core/paint_guard.h"
#include "core/picture_choice.h"
#include "tk/events.h"

namespace tk::detail {

// Implements a painted text, an edit field and a picture, the latter two reporting to the program
// through PostEvent under the id they were built with. Focus and mouse handlers let Qt's own
// handling run first and post afterwards. The painted widgets take no focus and do their drawing
// inside PaintSafely.
StaticText::StaticText(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setFocusPolicy(Qt::NoFocus);
}

qreal StaticText::tabStopDistance() const {
    return TabStopDistance(font());
}

void StaticText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintSafely(this, [&] {
        painter.setPen(palette().color(QPalette::WindowText));
        QTextOption option(Qt::AlignLeft | Qt::AlignTop);
        option.setWrapMode(QTextOption::NoWrap);
        option.setTabStopDistance(tabStopDistance());
        painter.drawText(QRectF(rect()), text_, option);
    });
}

EditField::EditField(int id, QWidget* parent) : QLineEdit(parent), id_(id) {
    setFrame(true);
    // QLineEdit stops at 32767 characters unless told otherwise.
    setMaxLength(std::numeric_limits<int>::max());
    setFocusPolicy(Qt::StrongFocus);
    // textChanged fires for changes made by the program as well as for typing, so both are
    // reported.
    connect(this, &QLineEdit::textChanged, this, [this] {
        PostEvent({.code = kEventControl, .control = id_, .type = kControlTextChanged});
    });
}

void EditField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    PostEvent({.code = kEventControl, .control = id_, .type = kControlFocusIn});
}

void EditField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    PostEvent({.code = kEventControl, .control = id_, .type = kControlFocusOut});
}

PictureControl::PictureControl(int id, std::vector<QPixmap> images, QWidget* parent)
    : QWidget(parent), id_(id), images_(std::move(images)) {
    setFocusPolicy(Qt::NoFocus);
}

void PictureControl::paintEvent(QPaintEvent*) {
    if (images_.empty()) return;
    // The first image fixes the drawn size whichever image is chosen, in step with the size
    // AddPicture gives the control. At ratio 2 a 32 by 32 layout covers 64 by 64 device pixels,
    // where a larger image stays sharper.
    const QSize layout = images_.front().deviceIndependentSize().toSize();
    std::vector<pictures::ImageSize> sizes;
    for (const QPixmap& image : images_)
        sizes.push_back({image.width(), image.height()});
    const QPixmap& best = images_[pictures::BestImageFor(sizes, {layout.width(), layout.height()},
                                                         devicePixelRatioF())];
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    PaintSafely(this, [&] { painter.drawPixmap(QRect(QPoint(0, 0), layout), best); });
}

void PictureControl::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    // Qt keeps sending mouse events to the widget pressed on, so a release can arrive from outside
    // it; that one does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        PostEvent({.code = kEventControl, .control = id_, .type = kControlClicked});
}

}  // namespace tk::detail
