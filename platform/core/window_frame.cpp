// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/window_frame.h"

#include <QGuiApplication>
#include <algorithm>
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

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

}  // namespace

bool AskToMapIn(QWidget* window, bool minimised) {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !window->windowHandle()) return false;
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    // flags, input, initial state, icon pixmap, icon window, icon x, icon y, icon mask, group:
    // the fields Qt has set stay as they are.
    constexpr uint32_t kFields = 9;
    constexpr uint32_t kStateHint = 2;
    constexpr uint32_t kNormalState = 1;
    constexpr uint32_t kIconicState = 3;
    uint32_t hints[kFields] = {};
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, kFields);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
        if (reply->format == 32) {
            const auto length = static_cast<uint32_t>(xcb_get_property_value_length(reply)) / 4;
            std::memcpy(hints, xcb_get_property_value(reply), std::min(length, kFields) * 4);
        }
        std::free(reply);
    }
    hints[0] |= kStateHint;
    hints[2] = minimised ? kIconicState : kNormalState;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS,
                        32, kFields, hints);
    xcb_flush(connection);
    return true;
}

void SetUnmappedGeometry(QWidget* window, const QRect& geometry) {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !window->windowHandle()) return;
    const QRect native(geometry.topLeft() * window->devicePixelRatio(),
                       geometry.size() * window->devicePixelRatio());
    const uint32_t values[4] = {static_cast<uint32_t>(native.x()),
                                static_cast<uint32_t>(native.y()),
                                static_cast<uint32_t>(std::max(1, native.width())),
                                static_cast<uint32_t>(std::max(1, native.height()))};
    xcb_configure_window(x11->connection(), static_cast<xcb_window_t>(window->winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(x11->connection());
}

void AskToMinimise(QWidget* window) {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !window->windowHandle()) return;
    xcb_connection_t* connection = x11->connection();
    const xcb_atom_t changeState = Atom(connection, "WM_CHANGE_STATE");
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
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window->winId()), hints, hints, 32, 5, value);
    xcb_flush(connection);
}

}  // namespace tk::detail
