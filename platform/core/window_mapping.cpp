// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/window_mapping.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// After Qt: the X headers define Bool and Status as macros.
#include <xcb/xcb.h>

namespace tk::detail {

// Reads the window's present hints, changes only the flag word and the initial state, and writes
// all nine fields back. True means the request was sent, not that the server accepted it.
bool AskToMapIn(QWidget* window, bool minimised) {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The handle is tested before winId(), which would otherwise create a native window as a side
    // effect.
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
            // The length comes in bytes: a full property of 36 gives 9 fields. A shorter one
            // leaves the remaining fields zero.
            const auto length = static_cast<uint32_t>(xcb_get_property_value_length(reply)) / 4;
            std::memcpy(hints, xcb_get_property_value(reply), std::min(length, kFields) * 4);
        }
        std::free(reply);
    }
    // Window managers heed the state field only when this flag is set; OR keeps the flags of the
    // other fields.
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
    // Qt's geometry is in device-independent units, X11's in pixels: at ratio 2, x 100 becomes
    // 200.
    const QRect native(geometry.topLeft() * window->devicePixelRatio(),
                       geometry.size() * window->devicePixelRatio());
    // Negative positions survive the cast, as the server reads them back as signed; a zero width
    // or height would be refused with an error, hence at least 1.
    const uint32_t values[4] = {static_cast<uint32_t>(native.x()),
                                static_cast<uint32_t>(native.y()),
                                static_cast<uint32_t>(std::max(1, native.width())),
                                static_cast<uint32_t>(std::max(1, native.height()))};
    // The values must stand in the order of the mask bits: x, y, width, height.
    xcb_configure_window(x11->connection(), static_cast<xcb_window_t>(window->winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(x11->connection());
}

}  // namespace tk::detail
