// SPDX-License-Identifier: GPL-3.0-or-later
// tk/windows.h and the window side of detail.h.
#include "tk/windows.h"

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>
#include <map>

#include "core/detail.h"
#include "core/picture_store.h"
#include "core/top_window.h"
#include "core/window_frame.h"
#include "core/window_mapping.h"
#include "core/window_placement.h"

namespace tk {

namespace {

std::map<int, QPointer<detail::TopWindow>>& Windows() {
    static std::map<int, QPointer<detail::TopWindow>> windows;
    return windows;
}

int currentWindowId = -1;

detail::TopWindow* Find(int id) {
    const auto it = Windows().find(id);
    return it == Windows().end() ? nullptr : it->second.data();
}

placement::Rect RectOf(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

QPoint ToPoint(placement::Point p) {
    return {p.x, p.y};
}

}  // namespace

bool OpenWindow(int id, WindowStyle style, int innerWidth, int innerHeight,
                std::string_view title) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    CloseWindow(id);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return false;

    const bool sizable = style == WindowStyle::Sizable;
    auto* window = new detail::TopWindow(id, sizable);
    window->setWindowTitle(detail::FromUtf8(title));
    const QSize inner(qMax(0, innerWidth), qMax(0, innerHeight));
    if (sizable)
        window->resize(inner);
    else
        window->setFixedSize(inner + window->ownFrameSize());

    if (sizable) {
        const placement::Rect screenRect = RectOf(screen->geometry());
        window->place([screenRect, inner](const QMargins& m) {
            return ToPoint(placement::CentreOnScreen(screenRect,
                                                     inner.width() + m.left() + m.right(),
                                                     inner.height() + m.top() + m.bottom()));
        });
    } else {
        std::optional<placement::Rect> active;
        if (const QWidget* w = QApplication::activeWindow()) active = RectOf(w->frameGeometry());
        // The outer size: the inner area, the frame the window draws itself, and the desktop's.
        const QSize drawn = inner + window->ownFrameSize();
        window->place([active, drawn](const QMargins& m) {
            return ToPoint(placement::CentreOverWindow(active, drawn.width() + m.left() + m.right(),
                                                       drawn.height() + m.top() + m.bottom()));
        });
    }

    Windows()[id] = window;
    currentWindowId = id;
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

bool WindowExists(int id) {
    return Find(id) != nullptr;
}

int WindowLayoutWidth(int id) {
    const auto* w = Find(id);
    return w ? w->width() : 0;
}

int WindowLayoutHeight(int id) {
    // The menu bar lives inside the widget, so its height already counts.
    const auto* w = Find(id);
    return w ? w->height() : 0;
}

namespace {

// A fixed window is the dialog of the program's other windows and has no minimise function;
// should a window manager minimise it all the same, it comes back with them, or a disabled
// main window would look like a frozen program.
void BringBackMinimisedDialogs(int shownId) {
    for (auto& [id, window] : Windows()) {
        if (id == shownId || !window || window->sizable() || !window->isMinimized()) continue;
        window->showNormal();
        window->raise();
        window->activateWindow();
    }
}

// A hidden window back as a minimised one, mapped so by the window manager and never
// activated: activating would restore it.
void ShowHiddenMinimised(detail::TopWindow* w, Qt::WindowStates former) {
    const QWindow* handle = w->windowHandle();
    // Qt maps a hidden window at once when its state leaves minimised.
    if (!handle || !(handle->windowStates() & Qt::WindowMinimized)) {
        // The desktop forgot the state (xfwm4, Mutter): Qt shows the window in the normal state
        // and learns the minimised one from the window manager. Mutter leaves out a maximised
        // state asked for beside it and, on restoring, makes the normal size three quarters of
        // the screen; the window is maximised when the user restores it instead.
        w->setWindowState(Qt::WindowNoState);
        if (detail::AskToMapIn(w, true)) {
            if (former & Qt::WindowMaximized) w->maximiseWhenRestored();
            w->setVisible(true);
            detail::AskToMinimise(w);
            return;
        }
    }
    // KWin brings back such a window in the normal state if it is mapped in its normal size.
    if (former & Qt::WindowMaximized) w->maximiseWhenRestored();
    w->setWindowState(former);
    detail::AskToMapIn(w, true);
    w->showMinimized();
    detail::AskToMinimise(w);
}

void ShowInFormerState(detail::TopWindow* w) {
    const Qt::WindowStates former = w->formerState();
    const bool wasHidden = !w->isVisible();
    w->returnToPlace();
    if (wasHidden && !(former & Qt::WindowMinimized)) detail::AskToMapIn(w, false);
    // Qt keeps the maximised flag on a window minimised from maximised; the desktop does not.
    if ((former & Qt::WindowMaximized) && !(former & Qt::WindowMinimized)) {
        w->showMaximized();
    } else if (former & Qt::WindowMinimized) {
        if (wasHidden)
            ShowHiddenMinimised(w, former);
        else
            w->showMinimized();
        return;
    } else {
        w->showNormal();
    }
    w->raise();
    w->activateWindow();
}

}  // namespace

void ShowWindowInFormerState(int id) {
    auto* w = Find(id);
    if (!w) return;
    ShowInFormerState(w);
    BringBackMinimisedDialogs(id);
}

void HideWindow(int id) {
    if (auto* w = Find(id)) w->hideKeepingPlace();
}

void EnableWindow(int id, bool enabled) {
    if (auto* w = Find(id)) w->setEnabled(enabled);
}

void SetForegroundWindow(int id) {
    auto* w = Find(id);
    if (!w || !w->isVisible()) return;
    w->raise();
    w->activateWindow();
}

void CloseWindow(int id) {
    const auto it = Windows().find(id);
    if (it == Windows().end()) return;
    // Deleted at once: the loop runs outside Qt's event delivery, so nothing of it is on the
    // stack, and deferred deletion would never run without QEventLoop::exec().
    delete it->second.data();
    Windows().erase(it);
    if (currentWindowId == id) currentWindowId = -1;
}

void CloseAllWindows() {
    while (!Windows().empty())
        CloseWindow(Windows().begin()->first);
}

void SetApplicationIcon(std::string_view path) {
    QIcon icon;
    if (detail::LoadPictureFile(path, &icon, nullptr)) QApplication::setWindowIcon(icon);
}

namespace detail {

QWidget* Window(int id) {
    return Find(id);
}

QWidget* ClientArea(int windowId) {
    const auto* w = Find(windowId);
    return w ? w->clientArea() : nullptr;
}

QWidget* CurrentClientArea() {
    return ClientArea(currentWindowId);
}

int CurrentWindowId() {
    return Find(currentWindowId) ? currentWindowId : -1;
}

void AttachMenuBar(int windowId, QMenuBar* bar) {
    if (auto* w = Find(windowId)) w->attachMenuBar(bar);
}

void SetWindowStatusBar(int windowId, QWidget* bar) {
    if (auto* w = Find(windowId)) w->setStatusBar(bar);
}

}  // namespace detail

}  // namespace tk
