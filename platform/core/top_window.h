// SPDX-License-Identifier: GPL-3.0-or-later
// The widget behind a window id: a client area for the controls, an optional menu bar above it
// and an optional status bar over the bottom edge. Close requests and size changes become
// events in the layer's queue.
#pragma once
#include <QMargins>
#include <QMenuBar>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>

namespace tk::detail {

class TopWindow : public QWidget {
    Q_OBJECT

  public:
    TopWindow(int id, bool sizable);

    int id() const { return id_; }
    bool sizable() const { return sizable_; }
    QWidget* clientArea() const { return client_; }
    QMenuBar* menuBar() const { return menuBar_; }
    void attachMenuBar(QMenuBar* bar);
    // What the window adds around its inner area itself: its own title bar and border where
    // it draws its own frame, else nothing.
    QSize ownFrameSize() const;
    void setStatusBar(QWidget* bar);

    // Places the window by `rule` from its frame margins now, and once more when the desktop
    // reports the real margins, should they differ.
    void place(std::function<QPoint(const QMargins&)> rule);

    // Hides the window and keeps where its frame was and its state, so that it comes back there
    // and so.
    void hideKeepingPlace();
    // The state to show the window in: the one it was hidden in, else its current one (without
    // the active flag).
    Qt::WindowStates formerState() const;
    // Before showing it again: back to the place it was hidden from.
    void returnToPlace();
    // For a window shown minimised without its maximised state: once the user restores it, it
    // is maximised again.
    void maximiseWhenRestored() { maximiseWhenRestored_ = true; }

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void layOutChrome();
    void placeAgainWhenFrameKnown();
    void postSizeEvent();
    void noteGeometry();

    int id_;
    bool sizable_;
    QWidget* client_;
    QPointer<QMenuBar> menuBar_;
    QPointer<QWidget> statusBar_;
    QPointer<QWidget> ownTitleBar_;
    std::function<QPoint(const QMargins&)> placement_;
    QMargins placedWith_;
    bool frameKnown_ = false;
    QSize reportedSize_;
    std::optional<QPoint> hiddenFrom_;
    // The inner area's geometry while neither minimised nor maximised: the last, and the last
    // one of another size; and its size while maximised.
    QRect normalGeometry_;
    QRect priorNormalGeometry_;
    QSize maximisedSize_;
    std::optional<Qt::WindowStates> hiddenState_;
    bool maximiseWhenRestored_ = false;
    bool frameAsked_ = false;
};

void SetWindowStatusBar(int windowId, QWidget* bar);

}  // namespace tk::detail
