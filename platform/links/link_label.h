// SPDX-License-Identifier: GPL-3.0-or-later
// The hyperlink label behind tk::AddLink.
#pragma once
#include <QColor>
#include <QString>
#include <QWidget>

namespace tk::detail {

// Text and underline while the pointer is over the label.
inline constexpr QRgb LinkHoverColour = qRgb(0, 53, 213);

class LinkLabel : public QWidget {
    Q_OBJECT
  public:
    LinkLabel(int windowId, int controlId, const QString& text, bool underline, QWidget* parent);
    QString text() const { return text_; }
    // What a click does; a screen reader's press action does the same.
    void activate();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    int windowId_;
    int controlId_;
    QString text_;
    bool underline_;
    bool hovered_ = false;
};

}  // namespace tk::detail
