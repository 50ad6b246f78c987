// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/top_window.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QPainter>
#include <QResizeEvent>
#include <QWindow>

#include "core/detail.h"
#include "core/own_title_bar.h"
#include "core/paint_guard.h"
#include "core/window_frame.h"
#include "core/window_mapping.h"
#include "tk/events.h"

namespace tk::detail {

TopWindow::TopWindow(int id, bool sizable)
    : id_(id), sizable_(sizable), client_(new QWidget(this)) {
    client_->setObjectName(QStringLiteral("clientArea"));
    client_->setFont(DialogFont());
    if (sizable) {
        // No control of the main window has the focus until the user clicks or tabs: Qt would
        // otherwise focus the first one on activation, and the edit field's cursor would blink.
        client_->setFocus();
    } else {
        // A fixed window is a dialog: its first control takes the focus, as on every desktop.
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::MSWindowsFixedSizeDialogHint);
        if (FixedWindowsDrawOwnFrame()) {
            setWindowFlag(Qt::FramelessWindowHint, true);
            ownTitleBar_ = new OwnTitleBar(this);
        }
    }
}

QSize TopWindow::ownFrameSize() const {
    if (!ownTitleBar_) return {0, 0};
    return {2, OwnTitleBar::barHeight(font()) + 2};
}

void TopWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!ownTitleBar_) return;
    QPainter painter(this);
    PaintSafely(this, [&] {
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    });
}

void TopWindow::attachMenuBar(QMenuBar* bar) {
    if (menuBar_ && menuBar_ != bar) menuBar_->removeEventFilter(this);
    menuBar_ = bar;
    if (bar) {
        // The layout relies on the bar taking its height from the window's inner area.
        bar->setNativeMenuBar(false);
        bar->setParent(this);
        bar->installEventFilter(this);
        bar->show();
    }
    layOutChrome();
}

void TopWindow::setStatusBar(QWidget* bar) {
    statusBar_ = bar;
    if (bar) {
        bar->setParent(this);
        bar->setFont(DialogFont());
        bar->show();
    }
    layOutChrome();
}

void TopWindow::layOutChrome() {
    if (ownTitleBar_) {
        const int bar = OwnTitleBar::barHeight(font());
        ownTitleBar_->setGeometry(1, 1, qMax(0, width() - 2), bar);
        client_->setGeometry(1, 1 + bar, qMax(0, width() - 2), qMax(0, height() - bar - 2));
        return;
    }
    int top = 0;
    if (menuBar_ && !menuBar_->isHidden()) {
        const int wanted = menuBar_->heightForWidth(width());
        top = wanted > 0 ? wanted : menuBar_->sizeHint().height();
        menuBar_->setGeometry(0, 0, width(), top);
    }
    client_->setGeometry(0, top, width(), qMax(0, height() - top));
    if (statusBar_) {
        const int h = statusBar_->sizeHint().height();
        statusBar_->setGeometry(0, height() - h, width(), h);
        statusBar_->raise();
    }
}

void TopWindow::place(std::function<QPoint(const QMargins&)> rule) {
    placement_ = std::move(rule);
    placedWith_ = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    frameKnown_ = !placedWith_.isNull();
    move(placement_(placedWith_));
}

void TopWindow::hideKeepingPlace() {
    if (isVisible()) {
        hiddenFrom_ = pos();
        // xfwm4 and Mutter take _NET_WM_STATE off a window they no longer manage, and Qt then
        // reads the hidden window as neither minimised nor maximised.
        hiddenState_ = windowState() & ~Qt::WindowActive;
        if (maximiseWhenRestored_ && isMinimized()) *hiddenState_ |= Qt::WindowMaximized;
    }
    maximiseWhenRestored_ = false;
    hide();
}

Qt::WindowStates TopWindow::formerState() const {
    if (!isVisible() && hiddenState_) return *hiddenState_;
    return windowState() & ~Qt::WindowActive;
}

void TopWindow::returnToPlace() {
    if (!isVisible()) {
        // Qt maps a window that it still has as minimised when its geometry changes.
        const bool minimisedInQt =
            windowHandle() && (windowHandle()->windowStates() & Qt::WindowMinimized);
        if (formerState() & Qt::WindowMaximized) {
            // Mapped in its normal size and place with the maximised state, the window goes back
            // there when it is restored; mapped in the maximised size, it would stay that big
            // (KWin: two thirds of the screen, Mutter: three quarters), and xfwm4 would maximise
            // it at every later map. xfwm4 reports the maximised size before the state.
            const QRect normal =
                normalGeometry_.size() == maximisedSize_ ? priorNormalGeometry_ : normalGeometry_;
            if (normal.isValid() && minimisedInQt) {
                SetUnmappedGeometry(this, normal);
            } else if (normal.isValid()) {
                // Given to the platform window at once: Qt drops the states of a window whose
                // geometry changes on its way to the screen.
                setGeometry(normal);
                if (QWindow* handle = windowHandle()) handle->setGeometry(normal);
            }
        } else if (hiddenFrom_ && !minimisedInQt) {
            // The frame's corner, not the client area's: a window manager that puts a re-mapped
            // window by its client position would otherwise move it by the title bar on every
            // round (Mutter).
            move(*hiddenFrom_);
        }
    }
    hiddenFrom_.reset();
    hiddenState_.reset();
}

void TopWindow::noteGeometry() {
    if (!isVisible() || isMinimized()) return;
    if (isMaximized()) {
        maximisedSize_ = size();
    } else if (!isFullScreen()) {
        if (size() != normalGeometry_.size()) priorNormalGeometry_ = normalGeometry_;
        normalGeometry_ = geometry();
    }
}

void TopWindow::placeAgainWhenFrameKnown() {
    if (frameKnown_ || !placement_ || !windowHandle()) return;
    const QMargins margins = windowHandle()->frameMargins();
    if (margins.isNull()) return;
    frameKnown_ = true;
    if (margins != placedWith_) {
        placedWith_ = margins;
        move(placement_(margins));
    }
}

void TopWindow::postSizeEvent() {
    if (isMinimized() || size() == reportedSize_) return;
    reportedSize_ = size();
    PostEvent({.code = kEventSize, .window = id_});
}

bool TopWindow::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) layOutChrome();
    if (event->type() == QEvent::WindowTitleChange && ownTitleBar_) ownTitleBar_->update();
    // The native window exists from here on and is not mapped yet: the window manager reads
    // the frame it asks for when it maps it.
    if (event->type() == QEvent::Show && !sizable_ && !frameAsked_) {
        frameAsked_ = true;
        AskForFixedFrame(this, ownTitleBar_ != nullptr);
    }
    return QWidget::event(event);
}

bool TopWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == menuBar_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
                                event->type() == QEvent::LayoutRequest))
        layOutChrome();
    return QWidget::eventFilter(watched, event);
}

void TopWindow::closeEvent(QCloseEvent* event) {
    // The program decides; the window stays as it is.
    event->ignore();
    PostEvent({.code = kEventClose, .window = id_});
}

void TopWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOutChrome();
    placeAgainWhenFrameKnown();
    noteGeometry();
    if (reportedSize_.isValid())
        postSizeEvent();
    else
        reportedSize_ = size();
}

void TopWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    placeAgainWhenFrameKnown();
    noteGeometry();
}

void TopWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && maximiseWhenRestored_ && isActiveWindow() &&
        !isMinimized()) {
        // Activation, not the state change: Mutter reports a window that it maps minimised as
        // restored for a moment. Queued, so as not to change the state inside Qt's delivery.
        maximiseWhenRestored_ = false;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isVisible() && !isMinimized() && !isMaximized()) showMaximized();
            },
            Qt::QueuedConnection);
    }
    if (event->type() != QEvent::WindowStateChange) return;
    if (isMaximized() && !isMinimized()) maximiseWhenRestored_ = false;
    noteGeometry();
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // Restoring from the taskbar keeps the size but the program lays out anew all the same.
    // Not while hidden: Qt reports a window that the desktop no longer manages as restored.
    if ((change->oldState() & Qt::WindowMinimized) && !isMinimized() && isVisible()) {
        reportedSize_ = QSize();
        postSizeEvent();
    }
}

}  // namespace tk::detail
