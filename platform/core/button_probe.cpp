// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/button_probe.h"

#include <poll.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "core/motif_hints.h"

// After Qt: the X headers define Bool and Status as macros.
#include <xcb/xcb.h>

#include "core/x11_atom.h"

namespace tk::detail {

namespace {

// A window manager answers a map within milliseconds; a busy one that misses this keeps the
// window manager's own title bar, as before.
constexpr auto kAnswerTime = std::chrono::milliseconds(700);

// Returns an empty list when the property is missing, has another type or format, or the request
// fails, so callers read all of these as "atom not listed". The length 1024 counts 32-bit units,
// which caps the result at 1024 atoms.
std::vector<xcb_atom_t> AtomList(xcb_connection_t* connection, xcb_window_t window,
                                 xcb_atom_t property) {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 1024);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::vector<xcb_atom_t> atoms;
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        // The value length is in bytes: 12 bytes give 3 atoms.
        atoms.assign(values, values + xcb_get_property_value_length(reply) / 4);
    }
    // The reply belongs to the caller and the atoms point into it, so it is freed only after they
    // are copied out.
    std::free(reply);
    return atoms;
}

bool HasWindowManager(xcb_connection_t* connection, xcb_window_t root) {
    const xcb_atom_t check = InternAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    // One 32-bit window id was asked for, so a set property yields exactly 4 bytes and an unset
    // one yields 0.
    const bool present = reply && xcb_get_property_value_length(reply) == 4;
    std::free(reply);
    return present;
}

// XCB_ATOM_NONE never counts as found, so a name without an atom cannot match a zero entry in the
// list.
bool Contains(const std::vector<xcb_atom_t>& atoms, xcb_atom_t atom) {
    return atom != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

// The probe: what the information window asks for, started minimised and kept out of the task
// lists and pagers, so that nothing of it is ever drawn.
xcb_window_t MapProbe(xcb_connection_t* connection, const xcb_screen_t* screen) {
    const xcb_window_t window = xcb_generate_id(connection);
    // Selected at creation, before the map, so that no property the window manager writes in
    // answer goes unnoticed.
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK,
                      &events);
    const auto set = [&](xcb_atom_t property, xcb_atom_t type, uint32_t count, const void* values) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, 32, count,
                            values);
    };
    const xcb_atom_t deleteWindow = InternAtom(connection, "WM_DELETE_WINDOW");
    set(InternAtom(connection, "WM_PROTOCOLS"), XCB_ATOM_ATOM, 1, &deleteWindow);
    // flags (input, state), input, initial state (iconic), then unused fields.
    const uint32_t wmHints[9] = {1 | 2, 1, 3, 0, 0, 0, 0, 0, 0};
    set(XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 9, wmHints);
    // flags (minimum and maximum size), then the fields in their ICCCM order.
    uint32_t sizeHints[18] = {};
    sizeHints[0] = 16 | 32;
    // Equal minimum and maximum, the same 100 by 100 the window was created with, make it a
    // fixed-size window.
    sizeHints[5] = sizeHints[7] = 100;
    sizeHints[6] = sizeHints[8] = 100;
    set(XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 18, sizeHints);
    const xcb_atom_t type = InternAtom(connection, "_NET_WM_WINDOW_TYPE_NORMAL");
    set(InternAtom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 1, &type);
    const xcb_atom_t states[2] = {InternAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                  InternAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    set(InternAtom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 2, states);
    const xcb_atom_t motif = InternAtom(connection, "_MOTIF_WM_HINTS");
    set(motif, motif, 5, motif::kTitleAndBorder.data());
    // Mapping comes after every property is set, because the window manager judges the window by
    // what it finds when the map request arrives.
    xcb_map_window(connection, window);
    // Neither xcb_poll_for_event nor poll sends buffered requests, so they have to go out here.
    xcb_flush(connection);
    return window;
}

// Waits until the window manager has taken the probe (WM_STATE) and said what it allows on it.
bool WaitForAnswer(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t allowed,
                   xcb_atom_t wmState) {
    // The two properties may arrive in either order, so each is remembered separately.
    bool seenAllowed = false;
    bool seenState = false;
    const auto deadline = std::chrono::steady_clock::now() + kAnswerTime;
    while (!(seenAllowed && seenState)) {
        // Empties xcb's own queue before sleeping: events already read from the socket would not
        // wake poll.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            // The top bit marks events sent by another client; masking it makes 156 (128 + 28)
            // compare as 28, XCB_PROPERTY_NOTIFY.
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event);
                if (change->window == window && change->atom == allowed) seenAllowed = true;
                if (change->window == window && change->atom == wmState) seenState = true;
            }
            std::free(event);
        }
        if (seenAllowed && seenState) break;
        // A broken connection delivers no more events, so waiting on would be pointless.
        if (xcb_connection_has_error(connection)) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Also keeps a negative timeout from poll, which would wait without limit. Under one
        // millisecond left truncates to 0 and ends the wait.
        if (left.count() <= 0) return false;
        pollfd descriptor = {xcb_get_file_descriptor(connection), POLLIN, 0};
        // The result is not needed: after data, a timeout or an interruption, the loop checks the
        // queue and the deadline again.
        poll(&descriptor, 1, static_cast<int>(left.count()));
    }
    return true;
}

bool Probe() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        // xcb_connect returns an object even on failure, and it still has to be released.
        xcb_disconnect(connection);
        return false;
    }
    bool keeps = false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t allowed = InternAtom(connection, "_NET_WM_ALLOWED_ACTIONS");
    // A window manager that does not list the allowed-actions property as supported is not probed,
    // which spares the full 700 ms wait.
    if (screen && HasWindowManager(connection, screen->root) &&
        Contains(AtomList(connection, screen->root, InternAtom(connection, "_NET_SUPPORTED")),
                 allowed)) {
        const xcb_window_t probe = MapProbe(connection, screen);
        if (WaitForAnswer(connection, probe, allowed, InternAtom(connection, "WM_STATE")))
            keeps = Contains(AtomList(connection, probe, allowed),
                             InternAtom(connection, "_NET_WM_ACTION_MINIMIZE"));
        // Reached with or without an answer, and only after the allowed actions have been read
        // from the window.
        xcb_destroy_window(connection, probe);
        xcb_flush(connection);
    }
    xcb_disconnect(connection);
    return keeps;
}

}  // namespace

bool WindowManagerKeepsButtons() {
    // The first call may block for the whole answer time; later calls return its stored result,
    // including a false that came from a timeout.
    static const bool keeps = Probe();
    return keeps;
}

}  // namespace tk::detail
