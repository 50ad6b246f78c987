// SPDX-License-Identifier: GPL-3.0-or-later
// tk/accessibility.h and the accessible interfaces of the core's painted widgets.
#include "core/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>

#include "core/atspi_events.h"
#include "core/control_widgets.h"
#include "core/detail.h"
#include "core/status_bar_widget.h"
#include "core/top_window.h"
#include "tk/accessibility.h"

namespace tk::detail {

namespace {

const char* const kLabelFor = "tkLabelFor";
const char* const kLabelledBy = "tkLabelledBy";
const char* const kOwnDescription = "tkOwnDescription";

// The control that the id stored in `property` of `object` names, if it still exists.
QWidget* RelatedControl(const QObject* object, const char* property) {
    bool ok = false;
    const int id = object->property(property).toInt(&ok);
    return ok ? Control(id) : nullptr;
}

// A painted text: role static text, named by its current text.
class TextAccessible final : public QAccessibleWidget {
  public:
    explicit TextAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return widget()->property("text").toString();
        return QAccessibleWidget::text(t);
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        auto related = QAccessibleWidget::relations(match);
        QWidget* control = RelatedControl(widget(), kLabelFor);
        if ((match & QAccessible::Labelled) && control)
            if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control))
                related.append({iface, QAccessible::Labelled});
        return related;
    }
};

// The main window is a frame; the information window a dialog, modal for as long as it is up.
class WindowAccessible final : public QAccessibleWidget {
  public:
    WindowAccessible(QWidget* window, bool dialog)
        : QAccessibleWidget(window, dialog ? QAccessible::Dialog : QAccessible::Window) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (role() == QAccessible::Dialog) state.modal = true;
        return state;
    }
};

// Qt's own interface of the edit field, with the label that names it: Qt finds labels only
// among QLabels.
class LabelledAccessible final : public QAccessibleInterface {
  public:
    explicit LabelledAccessible(QAccessibleInterface* inner) : inner_(inner) {}

    bool isValid() const override { return inner_->isValid(); }
    QObject* object() const override { return inner_->object(); }
    QWindow* window() const override { return inner_->window(); }
    QAccessibleInterface* focusChild() const override { return inner_->focusChild(); }
    QAccessibleInterface* childAt(int x, int y) const override { return inner_->childAt(x, y); }
    QAccessibleInterface* parent() const override { return inner_->parent(); }
    QAccessibleInterface* child(int index) const override { return inner_->child(index); }
    int childCount() const override { return inner_->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return inner_->indexOfChild(child);
    }
    void setText(QAccessible::Text t, const QString& text) override { inner_->setText(t, text); }
    QRect rect() const override { return inner_->rect(); }
    QAccessible::Role role() const override { return inner_->role(); }
    QAccessible::State state() const override { return inner_->state(); }
    QColor foregroundColor() const override { return inner_->foregroundColor(); }
    QColor backgroundColor() const override { return inner_->backgroundColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return inner_->interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        QString text = inner_->text(t);
        if (t == QAccessible::Name && text.isEmpty())
            if (QWidget* label = Label()) text = label->property("text").toString();
        return text;
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        auto related = inner_->relations(match);
        QWidget* label = Label();
        if ((match & QAccessible::Label) && label)
            if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label))
                related.append({iface, QAccessible::Label});
        return related;
    }

  private:
    QWidget* Label() const {
        const QObject* field = object();
        return field ? RelatedControl(field, kLabelledBy) : nullptr;
    }

    // Owned by Qt's cache under an id of its own.
    QAccessibleInterface* inner_;
};

bool creatingInner = false;

QAccessibleInterface* WrapEditField(QObject* object) {
    if (creatingInner) return nullptr;
    // Asked again while the flag is up, this factory passes and Qt builds its line-edit
    // interface, which the wrapper then forwards to.
    creatingInner = true;
    QAccessibleInterface* inner = QAccessible::queryAccessibleInterface(object);
    creatingInner = false;
    return inner ? new LabelledAccessible(inner) : nullptr;
}

template <class Widget>
bool Is(const QString& className, QObject* object) {
    return className == QLatin1String(Widget::staticMetaObject.className()) &&
           qobject_cast<Widget*>(object) != nullptr;
}

QAccessibleInterface* CoreFactory(const QString& className, QObject* object) {
    if (Is<StaticText>(className, object) || Is<StatusField>(className, object))
        return new TextAccessible(static_cast<QWidget*>(object));
    if (Is<StatusBarWidget>(className, object))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StatusBar);
    if (Is<PictureControl>(className, object))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    if (Is<TopWindow>(className, object)) {
        auto* window = static_cast<QWidget*>(object);
        // Only the fixed style customises its frame; such a window is the modal dialog.
        const bool dialog = window->windowFlags().testFlag(Qt::CustomizeWindowHint);
        return new WindowAccessible(window, dialog);
    }
    if (Is<EditField>(className, object)) return WrapEditField(object);
    return nullptr;
}

// The widget whose description holds the last announcement, and its own description.
QPointer<QWidget>& AnnouncementHolder() {
    static QPointer<QWidget> holder;
    return holder;
}

void Swallow(QAccessibleEvent*) {}

// Qt's own event would go out without the text; the caller raises one that has it.
void SetDescriptionQuietly(QWidget* widget, const QString& description) {
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(&Swallow);
    widget->setAccessibleDescription(description);
    QAccessible::installUpdateHandler(previous);
}

void SendEvent(QObject* object, QAccessible::Event type) {
    if (!object || !QAccessible::isActive()) return;
    NotifyTextChanged(QAccessible::queryAccessibleInterface(object), type);
}

}  // namespace

void InstallCoreAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(CoreFactory);
}

void NotifyNameChanged(QObject* object) {
    SendEvent(object, QAccessible::NameChanged);
}

void NotifyDescriptionChanged(QObject* object) {
    SendEvent(object, QAccessible::DescriptionChanged);
}

void NotifyTextChanged(QAccessibleInterface* iface, QAccessible::Event type) {
    if (!iface || !QAccessible::isActive()) return;
    const QString text = iface->text(type == QAccessible::NameChanged ? QAccessible::Name
                                                                      : QAccessible::Description);
    if (SendAtSpiTextChange(iface, type, text)) return;
    QAccessibleEvent event(iface, type);
    QAccessible::updateAccessibility(&event);
}

}  // namespace tk::detail

namespace tk {

void SetControlLabel(int labelId, int controlId) {
    QWidget* label = detail::Control(labelId);
    QWidget* control = detail::Control(controlId);
    if (!label || !control) return;
    label->setProperty(detail::kLabelFor, controlId);
    control->setProperty(detail::kLabelledBy, labelId);
}

void SetControlName(int id, std::string_view name) {
    if (QWidget* control = detail::Control(id)) control->setAccessibleName(detail::FromUtf8(name));
}

void SetControlDescription(int id, std::string_view description) {
    if (QWidget* control = detail::Control(id))
        control->setAccessibleDescription(detail::FromUtf8(description));
}

void Announce(std::string_view text) {
    QWidget* target = QApplication::focusWidget();
    if (!target) return;
    QPointer<QWidget>& holder = detail::AnnouncementHolder();
    if (holder && holder != target) {
        detail::SetDescriptionQuietly(holder, holder->property(detail::kOwnDescription).toString());
        detail::NotifyDescriptionChanged(holder);
    }
    if (holder != target)
        target->setProperty(detail::kOwnDescription, target->accessibleDescription());
    holder = target;
    detail::SetDescriptionQuietly(target, detail::FromUtf8(text));
    // Also when the text is the same as last time: a search with the same count is news too.
    detail::NotifyDescriptionChanged(target);
}

}  // namespace tk
