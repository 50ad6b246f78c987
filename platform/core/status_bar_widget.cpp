// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/status_bar_widget.h"

#include <QPainter>
#include <QTextOption>

#include "core/accessibility.h"
#include "core/paint_guard.h"

namespace tk::detail {

namespace {
// Paints a status bar as a row of fixed-width fields, each with an optional icon followed by one
// line of text. The bar keeps a running right end: adding a field places it there and moves the
// end on by its width, so the order of the calls fixes both position and index. Setters only store
// a value and request a repaint, and the later paint event reads it.
constexpr int kPadding = 2;
}

StatusField::StatusField(QWidget* parent) : QWidget(parent) {}

void StatusField::setText(const QString& text) {
    const bool changed = text != text_;
    text_ = text;
    update();
    // Sent after text_ is stored, so a listener that asks for the text gets the new one; setting
    // an equal text sends nothing.
    if (changed) NotifyNameChanged(this);
}

void StatusField::setIcon(const QIcon& icon) {
    icon_ = icon;
    update();
}

void StatusField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintSafely(this, [&] {
        painter.setClipRect(rect());
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(width() - 1, 2, width() - 1, height() - 3);

        int left = kPadding;
        if (!icon_.isNull()) {
            icon_.paint(&painter, QRect(left, (height() - kIconSize) / 2, kIconSize, kIconSize));
            // With an icon the text starts at 2 + 16 + 2 = 20, without one at 2.
            left += kIconSize + kPadding;
        }
        painter.setPen(palette().color(QPalette::WindowText));
        QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
        option.setWrapMode(QTextOption::NoWrap);
        // Cut at the field's edge, without an ellipsis.
        painter.drawText(QRectF(left, 0, width() - 1 - left, height()), text_, option);
    });
}

StatusBarWidget::StatusBarWidget(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setObjectName(QStringLiteral("statusBar"));
}

void StatusBarWidget::addField(int width) {
    auto* field = new StatusField(this);
    // A negative width counts as 0, so the field still takes an index and the end never moves
    // back.
    const int w = qMax(0, width);
    field->setGeometry(fieldsEnd_, 0, w, sizeHint().height());
    fieldsEnd_ += w;
    fields_.push_back(field);
    field->show();
}

StatusField* StatusBarWidget::field(int index) const {
    return index >= 0 && index < int(fields_.size()) ? fields_[index] : nullptr;
}

QSize StatusBarWidget::sizeHint() const {
    return {fieldsEnd_, qMax(22, fontMetrics().height() + 6)};
}

}  // namespace tk::detail
