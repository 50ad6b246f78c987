// SPDX-License-Identifier: GPL-3.0-or-later
// tk/one_program.h: the name on the session bus is both the lock and the channel; it goes when
// the process goes, so nothing is written anywhere.
#include "tk/one_program.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include "core/detail.h"
#include "instance/show_service.h"

namespace tk {

namespace {

// How long a start tries to either own the name or reach its owner. Covers an owner that is
// still starting (its loop answers the call when it first waits) and one that is ending.
constexpr int kClaimMilliseconds = 10000;
constexpr int kRetryMilliseconds = 50;

QPointer<instance::ShowService> service;

void RefuseShowing() {
    if (!service) return;
    service->refuseFromNowOn();
    // Not waited for: the name goes with the process in any case.
    QDBusConnection::sessionBus().send(
        QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReleaseName"))
        << QString::fromLatin1(instance::kBusName));
}

enum class Claim { Owned, HeldByAnother, NoLock };

Claim RequestName(QDBusConnection& bus) {
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(QString::fromLatin1(instance::kBusName),
                                         QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) return Claim::NoLock;
    return reply.value() == QDBusConnectionInterface::ServiceRegistered ? Claim::Owned
                                                                        : Claim::HeldByAnother;
}

bool OwnerShowed(QDBusConnection& bus, int timeoutMs) {
    QDBusMessage show = QDBusMessage::createMethodCall(
        QString::fromLatin1(instance::kBusName), QString::fromLatin1(instance::kObjectPath),
        QString::fromLatin1(instance::kInterface), QStringLiteral("Show"));
    show << QString();
    return bus.call(show, QDBus::Block, qMax(1, timeoutMs)).type() == QDBusMessage::ReplyMessage;
}

// A session bus the desktop has set up. Without one, libdbus would start a bus of its own for
// the display (autolaunch), which nobody ends; the program then runs without the lock.
bool SessionBusThere() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(QString::fromLocal8Bit(runtime + "/bus")).exists();
}

}  // namespace

bool ClaimOnlyProgram(int windowId, int showCommandId, int fieldId) {
    if (!QCoreApplication::instance() || service || !SessionBusThere()) return true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus there is no lock, and the program runs as it always has.
    if (!bus.isConnected() || !bus.interface()) return true;
    // The object is there before the name, so a caller who sees the name finds it.
    auto* shown =
        new instance::ShowService(windowId, showCommandId, fieldId, QCoreApplication::instance());
    if (!bus.registerObject(QString::fromLatin1(instance::kObjectPath),
                            QString::fromLatin1(instance::kInterface), shown,
                            QDBusConnection::ExportScriptableSlots)) {
        delete shown;
        return true;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        switch (RequestName(bus)) {
            case Claim::Owned:
                service = shown;
                detail::AddEndHook(&RefuseShowing);
                return true;
            case Claim::NoLock:
                bus.unregisterObject(QString::fromLatin1(instance::kObjectPath));
                delete shown;
                return true;
            case Claim::HeldByAnother:
                break;
        }
        if (OwnerShowed(bus, int(kClaimMilliseconds - elapsed.elapsed())) ||
            elapsed.elapsed() >= kClaimMilliseconds) {
            // Shown, or an owner that answers nothing for this long: either way one program
            // of this user is there already.
            bus.unregisterObject(QString::fromLatin1(instance::kObjectPath));
            delete shown;
            return false;
        }
        // The owner has just gone, or is ending; its name is free in a moment.
        QThread::msleep(kRetryMilliseconds);
    }
}

}  // namespace tk
