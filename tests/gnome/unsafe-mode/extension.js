// SPDX-License-Identifier: GPL-3.0-or-later
// Only for the test's own Shell: Eval answers once unsafe mode is on, and 43 has no switch.
function init() {
    return {
        enable() {
            global.context.unsafe_mode = true;
        },
        disable() {},
    };
}
