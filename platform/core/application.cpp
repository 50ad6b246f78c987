// SPDX-License-Identifier: GPL-3.0-or-later
// tk/application.h: the Qt application, its German translations and the way out.
#include "tk/application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/accessibility.h"
#include "core/desktop_palette.h"
#include "core/detail.h"
#include "core/session_client.h"
#include "tk/windows.h"

namespace tk {

namespace {

bool DisplayNamed() {
#if defined(_WIN32) || defined(__APPLE__)
    return true;
#else
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
#endif
}

QtMessageHandler previousHandler = nullptr;

std::vector<void (*)()>& EndHooks() {
    static std::vector<void (*)()> hooks;
    return hooks;
}

// Qt aborts when the display named cannot be reached; the program ends quietly instead.
void EndOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (previousHandler) previousHandler(type, context, message);
        return;
    }
    std::_Exit(0);
}

// Libraries end the process with exit() where they cannot go on (Qt when the X connection breaks
// with its server, libICE by default): the process still ends with 0. Registered before the
// toolkit's own handlers, so it runs after them.
void EndWithZero() {
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace

bool Init(int& argc, char** argv) {
    if (QCoreApplication::instance()) return true;
    if (!DisplayNamed()) return false;
    std::atexit(EndWithZero);
    previousHandler = qInstallMessageHandler(EndOnFatal);
    // The layer takes the program's part in the session itself (core/session_client.h).
    const QByteArray sessionManager = session::TakeManagerAddress();
    const bool lookChosen = detail::LookChosenOnCommandLine(argc, argv);
    auto* app = new QApplication(argc, argv);
    qInstallMessageHandler(previousHandler);
    // Restarted by a session saved before the program stopped taking part in restores: it is
    // not restored, and ends at once.
    if (app->isSessionRestored()) return false;
    session::Join(sessionManager);
    QApplication::setQuitOnLastWindowClosed(false);
    detail::InstallCoreAccessibility();
    detail::TakeDesktopColours(lookChosen);

    // The whole program speaks German, whatever the desktop's language.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto* translator = new QTranslator(app);
    if (translator->load(QStringLiteral("qtbase_de"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    return true;
}

namespace detail {

void AddEndHook(void (*hook)()) {
    EndHooks().push_back(hook);
}

}  // namespace detail

void EndProcess(int code) {
    for (auto* hook : EndHooks())
        hook();
    CloseAllWindows();
    if (QCoreApplication::instance()) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Qt 6.4's Wayland teardown can wait forever for its event thread, which itself waits for
        // a read this thread had prepared; the compositor drops the connection at the exit.
        if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            delete QCoreApplication::instance();
    }
    std::fflush(nullptr);
    // Static objects of the layer may hold Qt resources that must not outlive the application.
    std::_Exit(code);
}

}  // namespace tk
