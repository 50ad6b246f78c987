// SPDX-License-Identifier: GPL-3.0-or-later
// The accessible interface of the hyperlink label: role link, named by its text, with a press
// action that raises the same control event as a click.
#pragma once

namespace tk::detail {

// Once, before the first link is created.
void InstallLinkAccessibility();

}  // namespace tk::detail
