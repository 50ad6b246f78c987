// SPDX-License-Identifier: GPL-3.0-or-later
// The title bar a fixed window draws itself where the desktop draws no frames (native Wayland
// under Mutter, weston), or where the X11 window manager keeps its buttons on a title bar that
// should have none (openbox, KWin): the toolkit's frame on Wayland and those window managers'
// title bars have minimise and close buttons whatever the window asks for, so a fixed window
// goes frameless and gets this title bar and a one-pixel border: its title, moved by
// dragging, and no buttons.
#pragma once
#include <QWidget>

namespace tk::detail {

// Whether fixed windows draw their own frame on this platform.
bool FixedWindowsDrawOwnFrame();

class OwnTitleBar : public QWidget {
    Q_OBJECT

  public:
    explicit OwnTitleBar(QWidget* window);
    static int barHeight(const QFont& font);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool dragging_ = false;
};

}  // namespace tk::detail
