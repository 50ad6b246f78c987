// SPDX-License-Identifier: GPL-3.0-or-later
// tk/shell.h: the modal Yes/No box. It waits in the layer's own loop rather than in a nested
// exec(), one pump at a time under the program's guard: a fault inside a pump abandons only
// that pump and the box stays up.
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWindow>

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
    auto* box = new QMessageBox(ForegroundWindow());
    question.box = box;
    box->setWindowTitle(question.title);
    box->setTextFormat(Qt::PlainText);
    box->setText(question.text);
    box->setIcon(QMessageBox::NoIcon);
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::Yes);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

void PumpOnce(void*) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace

Answer AskYesNo(std::string_view title, std::string_view text) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return Answer::No;
    Question question{detail::FromUtf8(title), detail::FromUtf8(text), {}};
    // One CR separates the lines of a box text.
    question.text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const bool shown = RunUnderGuard(ShowBox, &question);
    if (shown)
        while (question.box && question.box->isVisible())
            RunUnderGuard(PumpOnce, nullptr);
    const bool yes = shown && question.box &&
                     question.box->clickedButton() == question.box->button(QMessageBox::Yes);
    WatchFocus();
    handedBackTo = question.box ? question.box->parentWidget() : nullptr;
    delete question.box.data();
    return yes ? Answer::Yes : Answer::No;
}

}  // namespace tk
