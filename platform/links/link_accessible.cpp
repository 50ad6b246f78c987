// SPDX-License-Identifier: GPL-3.0-or-later
#include "links/link_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "links/link_label.h"

namespace tk::detail {

namespace {

// Qt gets this adapter from LinkFactory when a LinkLabel's accessibility is queried. It keeps no
// copy of the label's data, so answers follow the widget's current state.
class LinkAccessible final : public QAccessibleWidget {
  public:
    explicit LinkAccessible(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override {
        // A name set on the widget wins; the label's text stands in only while that name is empty.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return Link()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override {
        // activate() posts its event without checking the enabled state, and this call bypasses
        // Qt's input handling, which keeps clicks and keys from disabled widgets.
        if (action == pressAction() && widget()->isEnabled()) Link()->activate();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    // The cast holds because the constructor accepts nothing but a LinkLabel.
    LinkLabel* Link() const { return static_cast<LinkLabel*>(widget()); }
};

QAccessibleInterface* LinkFactory(const QString& className, QObject* object) {
    // Null lets Qt go on to other factories.
    if (className != QLatin1String(LinkLabel::staticMetaObject.className())) return nullptr;
    auto* link = qobject_cast<LinkLabel*>(object);
    return link ? new LinkAccessible(link) : nullptr;
}

}  // namespace

void InstallLinkAccessibility() {
    // AddLink calls this for each link; the flag keeps the factory from being installed again.
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(LinkFactory);
}

}  // namespace tk::detail
