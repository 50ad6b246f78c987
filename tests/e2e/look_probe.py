# SPDX-License-Identifier: GPL-3.0-or-later
"""What the look tests compare the program with.

  look_probe.py gtk              GTK 3's theme name and the colour it paints a window with,
                                 asked on the display and with the environment it runs in:
                                 "theme NAME", "window R G B", and "tooltip R G B": a
                                 tooltip's background laid on the window colour
  look_probe.py contrast R G B   the strongest contrast ratio (WCAG) of any pixel of a binary
                                 PPM on standard input against the colour R G B
"""
import os
import sys
import warnings

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ppm import read_ppm  # noqa: E402


def gtk():
    import gi

    gi.require_version("Gtk", "3.0")
    from gi.repository import Gtk

    if not Gtk.init_check(None)[0]:
        sys.exit("GTK cannot open the display")
    settings = Gtk.Settings.get_default()
    window = Gtk.Window()
    # The property through GValue loses channels in PyGObject 3.42; the older call does not.
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DeprecationWarning)
        colour = window.get_style_context().get_background_color(Gtk.StateFlags.NORMAL)
    window_rgb = [c * 255 for c in (colour.red, colour.green, colour.blue)]
    path = Gtk.WidgetPath()
    path.append_type(Gtk.Window)
    path.iter_set_object_name(0, "tooltip")
    path.iter_add_class(0, "background")
    tip_context = Gtk.StyleContext()
    tip_context.set_path(path)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DeprecationWarning)
        tip = tip_context.get_background_color(Gtk.StateFlags.NORMAL)
    tip_rgb = [
        c * 255 * tip.alpha + w * (1 - tip.alpha)
        for c, w in zip((tip.red, tip.green, tip.blue), window_rgb)
    ]
    print("theme", settings.props.gtk_theme_name)
    print("window", *(round(c) for c in window_rgb))
    print("tooltip", *(round(c) for c in tip_rgb))


def luminance(rgb):
    def channel(v):
        s = v / 255
        return s / 12.92 if s <= 0.04045 else ((s + 0.055) / 1.055) ** 2.4

    r, g, b = (channel(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def read_pixels(data):
    _, _, pixels = read_ppm(data)
    return [tuple(pixels[i : i + 3]) for i in range(0, len(pixels) - 2, 3)]


def contrast(background):
    lb = luminance(background)
    best = 1.0
    for pixel in set(read_pixels(sys.stdin.buffer.read())):
        lp = luminance(pixel)
        best = max(best, (max(lp, lb) + 0.05) / (min(lp, lb) + 0.05))
    print(f"{best:.2f}")


if __name__ == "__main__":
    if sys.argv[1:2] == ["gtk"]:
        gtk()
    elif sys.argv[1:2] == ["contrast"] and len(sys.argv) == 5:
        contrast(tuple(int(v) for v in sys.argv[2:5]))
    else:
        sys.exit(__doc__)
