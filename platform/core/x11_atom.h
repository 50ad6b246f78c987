// SPDX-License-Identifier: GPL-3.0-or-later
// An X11 atom by name, with a round trip; XCB_ATOM_NONE when the server does not answer.
#pragma once
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace tk::detail {

inline xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

}  // namespace tk::detail
