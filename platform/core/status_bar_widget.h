// SPDX-License-Identifier: GPL-3.0-or-later
// The status bar: fields of fixed widths laid side by side from the left edge.
#pragma once
#include <QIcon>
#include <QString>
#include <QWidget>
#include <vector>

namespace tk::detail {

class StatusField : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)

  public:
    explicit StatusField(QWidget* parent);
    QString text() const { return text_; }
    void setText(const QString& text);
    bool hasIcon() const { return !icon_.isNull(); }
    void setIcon(const QIcon& icon);

    static constexpr int kIconSize = 16;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    QIcon icon_;
};

class StatusBarWidget : public QWidget {
    Q_OBJECT

  public:
    explicit StatusBarWidget(QWidget* parent);
    void addField(int width);
    StatusField* field(int index) const;
    QSize sizeHint() const override;

  private:
    std::vector<StatusField*> fields_;
    int fieldsEnd_ = 0;
};

QWidget* StatusBarById(int id);

}  // namespace tk::detail
