// SPDX-License-Identifier: GPL-3.0-or-later
// tk/application.h: the Qt application, its German translations and the way out.
#include "tk/application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>

#include "core/accessibility.h"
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

// Qt aborts when the display named cannot be reached; the program ends quietly instead.
void EndOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (previousHandler) previousHandler(type, context, message);
        return;
    }
    std::_Exit(0);
}

}  // namespace

bool Init(int& argc, char** argv) {
    if (QCoreApplication::instance()) return true;
    if (!DisplayNamed()) return false;
    previousHandler = qInstallMessageHandler(EndOnFatal);
    auto* app = new QApplication(argc, argv);
    qInstallMessageHandler(previousHandler);
    QApplication::setQuitOnLastWindowClosed(false);
    detail::InstallCoreAccessibility();

    // The whole program speaks German, whatever the desktop's language.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto* translator = new QTranslator(app);
    if (translator->load(QStringLiteral("qtbase_de"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    return true;
}

void EndProcess(int code) {
    CloseAllWindows();
    if (QCoreApplication::instance()) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        delete QCoreApplication::instance();
    }
    std::fflush(nullptr);
    // Static objects of the layer may hold Qt resources that must not outlive the application.
    std::_Exit(code);
}

}  // namespace tk
