// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/own_title_bar.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "core/button_probe.h"
#include "core/detail.h"
#include "core/paint_guard.h"

namespace tk::detail {

bool FixedWindowsDrawOwnFrame() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ||
           WindowManagerKeepsButtons();
}

OwnTitleBar::OwnTitleBar(QWidget* window) : QWidget(window) {
    QFont font = DialogFont();
    font.setBold(true);
    setFont(font);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int OwnTitleBar::barHeight(const QFont& font) {
    // Measured in bold because the constructor sets a bold font: a font 13 pixels high gives a bar
    // of 23.
    QFont bold = font;
    bold.setBold(true);
    return QFontMetrics(bold).height() + 10;
}

void OwnTitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintSafely(this, [&] {
        const QPalette& colours = palette();
        // WA_OpaquePaintEvent promises Qt that every pixel gets painted, so this fill has to cover
        // the whole bar.
        painter.fillRect(rect(), colours.color(QPalette::Button));
        painter.fillRect(0, height() - 1, width(), 1, colours.color(QPalette::Mid));
        painter.setPen(colours.color(QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(rect().adjusted(4, 0, -4, -1), Qt::AlignCenter | Qt::TextSingleLine,
                         window()->windowTitle());
    });
}

void OwnTitleBar::mousePressEvent(QMouseEvent* event) {
    dragging_ = event->button() == Qt::LeftButton;
    event->accept();
}

void OwnTitleBar::mouseMoveEvent(QMouseEvent* event) {
    // The compositor or window manager moves the window (a client cannot place itself on
    // Wayland; on X11 the window manager's move keeps its snapping and screen edges), once the
    // pointer moves with the button held: a plain click starts nothing.
    if (dragging_ && (event->buttons() & Qt::LeftButton) && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
    // Cleared at the first move, so one press asks for at most one system move.
    dragging_ = false;
    event->accept();
}

void OwnTitleBar::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    event->accept();
}

}  // namespace tk::detail
