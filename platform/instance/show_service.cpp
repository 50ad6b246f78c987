// SPDX-License-Identifier: GPL-3.0-or-later
#include "instance/show_service.h"

#include <QDBusError>
#include <QLineEdit>

#include "core/detail.h"
#include "text/outside_text.h"
#include "tk/events.h"

namespace tk::instance {

namespace {

constexpr std::size_t kMaxTextCharacters = 256;

}  // namespace

ShowService::ShowService(int windowId, int showCommandId, int fieldId, QObject* parent)
    : QObject(parent), windowId_(windowId), showCommandId_(showCommandId), fieldId_(fieldId) {}

void ShowService::Show(const QString& text) {
    if (ending_) {
        // The caller then takes the name itself once this process has gone.
        sendErrorReply(QDBusError::Failed, QStringLiteral("the program is ending"));
        return;
    }
    // The same event as the tray menu's "Anzeigen".
    detail::PostEvent({.code = kEventMenu, .window = windowId_, .item = showCommandId_});
    if (text.isEmpty()) return;
    const std::string bytes = text::OutsideTextToWindows1252(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size()),
        kMaxTextCharacters);
    auto* field = qobject_cast<QLineEdit*>(detail::Control(fieldId_));
    if (bytes.empty() || !field) return;
    // The field reports the change as typing does, and the program's search follows.
    field->setText(detail::FromWindows1252(bytes));
}

}  // namespace tk::instance
