// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/window_frame.h"

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// After Qt: the X headers define Bool and Status as macros.
#include <xcb/xcb.h>

namespace tk::detail {

namespace {

// The Motif window manager hints, as openbox, xfwm4, KWin and Mutter read them.
constexpr uint32_t kHintsFunctions = 1;
constexpr uint32_t kHintsDecorations = 2;
constexpr uint32_t kFunctionMove = 4;
constexpr uint32_t kDecorationBorder = 2;
constexpr uint32_t kDecorationTitle = 8;

// Waits for the server's answer, so each call costs a round trip. The 0 lets the server create a
// name it does not know yet, which leaves XCB_ATOM_NONE for a request that failed. The reply is
// allocated by xcb and belongs to the caller; free accepts null.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

}  // namespace

void AskToMinimise(QWidget* window) {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The message names a native window, so a widget that has none yet is left alone.
    if (!x11 || !x11->connection() || !window->windowHandle()) return;
    xcb_connection_t* connection = x11->connection();
    const xcb_atom_t changeState = Atom(connection, "WM_CHANGE_STATE");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (changeState == XCB_ATOM_NONE || !screen) return;
    constexpr uint32_t kIconicState = 3;
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    // Tells the server that the data are 32-bit words, so that it can swap their bytes for a
    // client of the other byte order.
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = changeState;
    message.data.data32[0] = kIconicState;
    // Goes to the root window with the substructure masks, because that is where a window manager
    // listens; sent to the window itself, it would not reach the manager.
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // xcb buffers requests, so without the flush the message could wait until something else is
    // sent.
    xcb_flush(connection);
}

void AskForTitleAndBorderOnly(QWidget* window) {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* connection = x11->connection();
    const xcb_atom_t hints = Atom(connection, "_MOTIF_WM_HINTS");
    if (hints == XCB_ATOM_NONE) return;
    // flags, functions, decorations, input mode, status. Moving is the one function left: no
    // resizing, minimising, maximising or closing from the frame.
    const uint32_t value[5] = {kHintsFunctions | kHintsDecorations, kFunctionMove,
                               kDecorationBorder | kDecorationTitle, 0, 0};
    // The hints atom serves as both the property's name and its type. The five 32-bit words
    // replace an earlier value as a whole, and winId() creates the native window if there is none
    // yet.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window->winId()), hints, hints, 32, 5, value);
    xcb_flush(connection);
}

}  // namespace tk::detail
