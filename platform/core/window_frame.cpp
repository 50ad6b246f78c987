// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/window_frame.h"

#include <QGuiApplication>
#include <cstdint>

#include "core/motif_hints.h"

// After Qt: the X headers define Bool and Status as macros.
#include <xcb/xcb.h>

#include "core/x11_atom.h"

namespace tk::detail {

void AskToMinimise(QWidget* window) {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !window->windowHandle()) return;
    xcb_connection_t* connection = x11->connection();
    const xcb_atom_t changeState = InternAtom(connection, "WM_CHANGE_STATE");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (changeState == XCB_ATOM_NONE || !screen) return;
    constexpr uint32_t kIconicState = 3;
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = changeState;
    message.data.data32[0] = kIconicState;
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

void AskForFixedFrame(QWidget* window, bool ownTitleBar) {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t hints = InternAtom(connection, "_MOTIF_WM_HINTS");
    if (hints == XCB_ATOM_NONE) return;
    const motif::Hints& value = ownTitleBar ? motif::kNoDecorations : motif::kTitleAndBorder;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, hints, hints, 32, 5, value.data());
    if (ownTitleBar) {
        // In place of Qt's list for a frameless window, whose KDE override type would take the
        // window out of KWin's normal stacking and task list.
        const xcb_atom_t type = InternAtom(connection, "_NET_WM_WINDOW_TYPE");
        const xcb_atom_t utility = InternAtom(connection, "_NET_WM_WINDOW_TYPE_UTILITY");
        if (type != XCB_ATOM_NONE && utility != XCB_ATOM_NONE)
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, type, XCB_ATOM_ATOM, 32, 1,
                                &utility);
    }
    xcb_flush(connection);
}

}  // namespace tk::detail
