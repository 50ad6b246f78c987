// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/menu_item_accessible.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>

#include "menus/menu_text.h"

namespace tk::menus {

namespace {

// Gives each action shown in a menu or menu bar an object that answers accessibility queries. Once
// installed, the factory is called by Qt, finds the widget that owns the action and hands both to
// the adapter, which reads its answers from the live action and owner at each query. Both are held
// as weak pointers, since either may be destroyed while the adapter still exists; it then reports
// itself invalid.
QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The menu or menu bar that shows the item.
QWidget* OwnerOf(const QAction* action) {
    // The first menu or menu bar among the associated objects wins. An action in neither gives
    // null, and the factory then declines it.
    for (QObject* object : action->associatedObjects())
        if (qobject_cast<QMenu*>(object) || qobject_cast<QMenuBar*>(object))
            return static_cast<QWidget*>(object);
    return nullptr;
}

class MenuItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    MenuItemAccessible(QAction* action, QWidget* owner) : action_(action), owner_(owner) {}

    bool isValid() const override { return action_ && owner_; }
    QObject* object() const override { return action_; }
    QWindow* window() const override {
        QAccessibleInterface* up = parent();
        return up ? up->window() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return owner_ ? QAccessible::queryAccessibleInterface(owner_) : nullptr;
    }
    // An item has at most one child, the submenu it opens, at index 0; childCount and indexOfChild
    // must keep to the same rule.
    QAccessibleInterface* child(int index) const override {
        if (index != 0 || !action_ || !action_->menu()) return nullptr;
        return QAccessible::queryAccessibleInterface(action_->menu());
    }
    int childCount() const override { return action_ && action_->menu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child == this->child(0) ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!action_) return {};
        const std::string shown = action_->text().toStdString();
        // A text of "&Open", a TAB and "Ctrl+O" gives the name "Open" here and the accelerator
        // "Ctrl+O" below.
        if (t == QAccessible::Name) return Utf8(MenuItemName(shown));
        if (t == QAccessible::Accelerator) return Utf8(MenuItemHint(shown));
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        QRect area;
        if (auto* menu = qobject_cast<QMenu*>(owner_))
            area = menu->actionGeometry(action_);
        else if (auto* bar = qobject_cast<QMenuBar*>(owner_))
            area = bar->actionGeometry(action_);
        else
            return {};
        // actionGeometry is relative to the owner, while accessible rectangles are in screen
        // coordinates.
        return QRect(owner_->mapToGlobal(area.topLeft()), area.size());
    }

    QAccessible::Role role() const override {
        return action_ && action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        // With either pointer gone, only the invalid flag is reported, because the code below
        // dereferences both.
        if (!action_ || !owner_) {
            state.invalid = true;
            return state;
        }
        if (!owner_->isVisible() || !action_->isVisible()) state.invisible = true;
        const QAction* active = nullptr;
        // At most one of the two casts succeeds. With no highlighted item `active` stays null,
        // which cannot equal action_ as that was checked above.
        if (auto* menu = qobject_cast<QMenu*>(owner_)) active = menu->activeAction();
        if (auto* bar = qobject_cast<QMenuBar*>(owner_)) active = bar->activeAction();
        if (active == action_) state.focused = true;
        if (owner_->style()->styleHint(QStyle::SH_Menu_MouseTracking)) state.hotTracked = true;
        if (action_->isSeparator() || !action_->isEnabled()) state.disabled = true;
        state.checkable = action_->isCheckable();
        state.checked = action_->isChecked();
        state.hasPopup = action_->menu() != nullptr;
        return state;
    }

    // Qt reaches the action methods through this pointer. The cast to the second base is needed
    // because its address within the object differs from that of the first.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        if (!action_ || action_->isSeparator()) return {};
        return {action_->menu() ? showMenuAction() : pressAction()};
    }

    void doAction(const QString& name) override {
        if (!action_ || !action_->isEnabled()) return;
        if (name == pressAction()) {
            // Triggering emits the same signal as a click, so the handler connected in MenuAddItem
            // posts the menu event.
            action_->trigger();
            return;
        }
        if (name != showMenuAction() || !action_->menu()) return;
        // The show-menu action is a toggle: an open submenu is hidden, and a closed one is reached
        // by making its item the active one in its owner.
        if (action_->menu()->isVisible()) {
            action_->menu()->hide();
        } else if (auto* bar = qobject_cast<QMenuBar*>(owner_)) {
            bar->setActiveAction(action_);
        } else if (auto* menu = qobject_cast<QMenu*>(owner_)) {
            menu->setActiveAction(action_);
        }
    }

    QStringList keyBindingsForAction(const QString& name) const override {
        if (name != pressAction() || !action_) return {};
        // A text without a TAB has an empty hint and so reports no binding; "Ctrl+O" becomes
        // ";;Ctrl+O".
        const QString hint = Utf8(MenuItemHint(action_->text().toStdString()));
        // The AT-SPI form "mnemonic;full path;accelerator": the hint is the accelerator.
        return hint.isEmpty() ? QStringList() : QStringList{QStringLiteral(";;") + hint};
    }

  private:
    QPointer<QAction> action_;
    QPointer<QWidget> owner_;
};

// Null declines the object and lets Qt try other factories. A returned interface passes to Qt,
// which caches and deletes it.
QAccessibleInterface* MenuItemFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QAction")) return nullptr;
    auto* action = qobject_cast<QAction*>(object);
    QWidget* owner = action ? OwnerOf(action) : nullptr;
    return owner ? new MenuItemAccessible(action, owner) : nullptr;
}

}  // namespace

void InstallMenuItemAccessibility() {
    // Both menu creation functions call this each time, so the flag limits the installation to the
    // first call.
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(MenuItemFactory);
}

}  // namespace tk::menus
