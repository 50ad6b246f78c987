// SPDX-License-Identifier: GPL-3.0-or-later
#include "links/link_label.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTextOption>
#include <cmath>

#include "core/detail.h"
#include "core/paint_guard.h"
#include "core/theme_palette.h"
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

look::Rgb ToRgb(const QColor& c) {
    return {c.red(), c.green(), c.blue()};
}

// Black, and the hover blue, as long as they can be read on the window; on a dark desktop theme
// the theme's text and link colours take their place.
QColor LinkColour(bool hovered, const QPalette& palette, QPalette::ColorRole background) {
    const look::Rgb face = ToRgb(palette.color(background));
    const look::Rgb text = ToRgb(palette.color(QPalette::WindowText));
    look::Rgb colour;
    if (hovered) {
        const look::Rgb themeLink =
            look::ReadableOr(ToRgb(palette.color(QPalette::Link)), face, text, 3.0);
        colour = look::ReadableOr(ToRgb(QColor(LinkHoverColour)), face, themeLink, 3.0);
    } else {
        colour = look::ReadableOr({0, 0, 0}, face, text, 4.5);
    }
    return QColor(colour.red, colour.green, colour.blue);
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
    // Reached by Tab in the order the controls were made; a click does not move the focus.
    setFocusPolicy(Qt::TabFocus);
    // No fill: the window's background shows through.
    setAutoFillBackground(false);
}

void LinkLabel::paintEvent(QPaintEvent*) {
    const QFontMetrics metrics(font());
    const QColor colour = LinkColour(hovered_, palette(), backgroundRole());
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
        if (hasFocus()) {
            // The platform's focus frame around the text, as a focused button has; the text
            // itself keeps the colours of the pointer rule.
            QStyleOptionFocusRect frame;
            frame.initFrom(this);
            frame.rect =
                QRect(0, 0, qMin(width(), textWidth + 2), qMin(height(), metrics.height() + 2));
            frame.backgroundColor = palette().color(backgroundRole());
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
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

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Held down, the key opens the address once.
        if (!event->isAutoRepeat()) activate();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LinkLabel::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void LinkLabel::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void LinkLabel::activate() {
    PostControlEvent(windowId_, controlId_, kControlClicked);
}

}  // namespace tk::detail
