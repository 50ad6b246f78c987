// SPDX-License-Identifier: GPL-3.0-or-later
#include "links/link_label.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTextOption>
#include <cmath>

#include "core/detail.h"
#include "core/paint_guard.h"
#include "tk/events.h"

namespace tk::detail {

namespace {

// The advance of the text with its TABs expanded: how wide the underline is.
int TextWidth(const QFont& font, const QString& text) {
    const QFontMetricsF metrics(font);
    const qreal stop = qMax<qreal>(1, TabStopDistance(font));
    qreal width = 0;
    const QStringList parts = text.split(QLatin1Char('\t'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) width = (std::floor(width / stop) + 1) * stop;
        width += metrics.horizontalAdvance(parts[i]);
    }
    return qRound(width);
}

}  // namespace

LinkLabel::LinkLabel(int windowId, int controlId, const QString& text, bool underline,
                     QWidget* parent)
    : QWidget(parent),
      windowId_(windowId),
      controlId_(controlId),
      text_(text),
      underline_(underline) {
    setCursor(Qt::PointingHandCursor);
    // No fill: the window's background shows through.
    setAutoFillBackground(false);
}

void LinkLabel::paintEvent(QPaintEvent*) {
    const QFontMetrics metrics(font());
    const QColor colour = hovered_ ? QColor(LinkHoverColour) : QColor(Qt::black);
    const int textWidth = TextWidth(font(), text_);

    QPainter painter(this);
    PaintSafely(this, [&] {
        painter.setPen(colour);
        painter.setFont(font());
        QTextOption option(Qt::AlignLeft | Qt::AlignTop);
        option.setWrapMode(QTextOption::NoWrap);
        option.setTabStopDistance(TabStopDistance(font()));
        painter.drawText(QRectF(0, 0, qMax(width(), textWidth), metrics.height()), text_, option);

        if (underline_ && textWidth > 0) {
            // One pixel just below the baseline, crisp rather than antialiased.
            const int y = metrics.ascent() + qMax(1, metrics.underlinePos());
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.fillRect(0, y, textWidth, 1, colour);
        }
    });
}

void LinkLabel::enterEvent(QEnterEvent*) {
    hovered_ = true;
    update();
}

void LinkLabel::leaveEvent(QEvent*) {
    hovered_ = false;
    update();
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    // Keeps the press here so that the release comes back to this label.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    activate();
}

void LinkLabel::activate() {
    PostControlEvent(windowId_, controlId_, kControlClicked);
}

}  // namespace tk::detail
