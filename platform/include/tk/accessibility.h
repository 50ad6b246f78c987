// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader learns about controls beyond their kind and text. Texts are UTF-8.
#pragma once
#include <string_view>

#include "tk/list.h"

namespace tk {

// The static text `labelId` labels `controlId`: each names the other in its relations, and the
// control takes the label's text as its name unless it has one of its own.
void SetControlLabel(int labelId, int controlId);
void SetControlName(int id, std::string_view name);
void SetControlDescription(int id, std::string_view description);

// Cells shown in exactly these colours carry `description`; cells in view announce the change
// when their colours change.
void ListSetMarkDescription(int id, Colour text, Colour background, std::string_view description);

// Spoken once by a screen reader: the text becomes the description of the control that has the
// focus, with a change event even when the text is the same as last time. Nothing happens when
// no control of the program has the focus.
void Announce(std::string_view text);

}  // namespace tk
