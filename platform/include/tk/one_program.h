// SPDX-License-Identifier: GPL-3.0-or-later
// One running program per user session, through the session bus (docs/session-bus.md).
#pragma once

namespace tk {

// Claims the program's name on the user's session bus. Returns false when another program of
// the same user holds it: that program has then been asked to show its main window, and this
// one should end. Without a session bus the claim always succeeds.
//
// Once claimed, each Show(text) call that reaches the program raises the menu event of
// `showCommandId` for window `windowId`; a text that is not empty then replaces the text of
// the edit field `fieldId` as if typed (its text-changed event follows). The text is outside
// input: at most 256 characters, without control characters, only what Windows-1252 holds.
bool ClaimOnlyProgram(int windowId, int showCommandId, int fieldId);

}  // namespace tk
