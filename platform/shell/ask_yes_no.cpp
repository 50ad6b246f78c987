// SPDX-License-Identifier: GPL-3.0-or-later
// tk/shell.h: the modal Yes/No box. It waits in the layer's own loop rather than in a nested
// exec(), one pump at a time under a guard: a fault inside a pump abandons only that pump and
// the box stays up.
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWindow>
#include <atomic>

#include "core/detail.h"
#include "tk/guard.h"
#include "tk/shell.h"

namespace tk {

namespace {

// When a box closes, the foreground goes back to its owner; the desktop tells Qt so only some
// time later. Until Qt reports any change of the focus window, the owner counts as the
// foreground window: so a second box right after the first gets the same owner.
QPointer<QWidget> handedBackTo;
bool watchingFocus = false;
std::atomic<uint64_t> foregroundHandle{0};
uint64_t onBehalfOf = 0;

QWidget* ForegroundWindow() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    if (handedBackTo && handedBackTo->isVisible()) return handedBackTo;
    return nullptr;
}

void WatchFocus() {
    if (watchingFocus) return;
    watchingFocus = true;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, [] { handedBackTo = nullptr; });
}

struct Question {
    QString title;
    QString text;
    QPointer<QMessageBox> box;
};

void ShowBox(void* context) {
    auto& question = *static_cast<Question*>(context);
    // The active window is the foreground window when it is one of the program's, and null
    // when the foreground belongs to another program: then the box has no owner.
    auto* box = new QMessageBox(onBehalfOf != 0 ? nullptr : ForegroundWindow());
    question.box = box;
    if (onBehalfOf != 0) {
        box->winId();
        static QWindow* owner = nullptr;
        if (owner == nullptr || owner->winId() != onBehalfOf)
            owner = QWindow::fromWinId(static_cast<WId>(onBehalfOf));
        box->windowHandle()->setTransientParent(owner);
    }
    box->setWindowTitle(question.title);
    box->setTextFormat(Qt::PlainText);
    box->setText(question.text);
    box->setIcon(QMessageBox::NoIcon);
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::Yes);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

}  // namespace

Answer AskYesNo(std::string_view title, std::string_view text) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return Answer::No;
    Question question{detail::FromUtf8(title), detail::FromUtf8(text), {}};
    // One CR separates the lines of a box text.
    question.text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const bool shown = Guarded([&question] { ShowBox(&question); });
    if (shown)
        while (question.box && question.box->isVisible())
            Guarded([] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); });
    const bool yes = shown && question.box &&
                     question.box->clickedButton() == question.box->button(QMessageBox::Yes);
    WatchFocus();
    handedBackTo = question.box ? question.box->parentWidget() : nullptr;
    delete question.box.data();
    return yes ? Answer::Yes : Answer::No;
}

void WatchForegroundWindow() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    const auto note = [] {
        QWindow* window = QGuiApplication::focusWindow();
        // A popup menu's window stands for the window it belongs to.
        while (window != nullptr && window->transientParent() != nullptr)
            window = window->transientParent();
        foregroundHandle = window != nullptr ? static_cast<uint64_t>(window->winId()) : 0;
    };
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, note);
    note();
}

uint64_t ForegroundWindowHandle() {
    return foregroundHandle.load(std::memory_order_relaxed);
}

void AskOnBehalfOf(uint64_t windowHandle) {
    onBehalfOf = windowHandle;
}

}  // namespace tk
