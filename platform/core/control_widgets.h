// SPDX-License-Identifier: GPL-3.0-or-later
// The widgets behind static texts, edit fields and pictures.
#pragma once
#include <QLineEdit>
#include <QPixmap>
#include <QWidget>
#include <vector>

namespace tk::detail {

// One left-aligned line of plain text; a TAB advances to the next stop, one every eight
// average character widths of the font.
class StaticText : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)

  public:
    StaticText(const QString& text, QWidget* parent);
    QString text() const { return text_; }
    qreal tabStopDistance() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
};

// Reports text changes and the focus coming and going as control events.
class EditField : public QLineEdit {
    Q_OBJECT

  public:
    EditField(int id, QWidget* parent);

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    int id_;
};

// Draws its picture at the top-left corner and reports clicks.
class PictureControl : public QWidget {
    Q_OBJECT

  public:
    // Sized by the first image; drawn from the image that best fits the screen's pixel ratio.
    PictureControl(int id, std::vector<QPixmap> images, QWidget* parent);
    QPixmap pixmap() const { return images_.empty() ? QPixmap() : images_.front(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    int id_;
    std::vector<QPixmap> images_;
};

}  // namespace tk::detail
