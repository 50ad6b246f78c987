// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/session_client.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdlib>
#include <string>

#include "core/detail.h"
#include "tk/events.h"

// After Qt: the X headers define Bool and Status as macros.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <unistd.h>

namespace tk::session {

namespace {

constexpr const char* kAddressVariable = "SESSION_MANAGER";

SmcConn manager = nullptr;
QSocketNotifier* watch = nullptr;
bool told = false;

// Returning lets IceProcessMessages report the broken connection to its caller.
void OnIceIoError(IceConn) {}

// Only once the messages at hand are processed: libSM still uses the connection until then.
void Leave(bool broken) {
    // Not deleted: this runs inside its own signal. It goes with the application.
    if (watch) watch->setEnabled(false);
    watch = nullptr;
    if (!manager) return;
    // A broken connection has nobody left to say goodbye to.
    if (broken) IceSetShutdownNegotiation(SmcGetIceConnection(manager), False);
    SmcCloseConnection(manager, 0, nullptr);
    manager = nullptr;
}

// libICE writes with plain write(): a manager that has closed its end would otherwise end the
// process with SIGPIPE. A handler, unlike ignoring the signal, is not passed on to programs
// started from here.
void OnBrokenPipe(int) {}

void KeepAliveOnBrokenPipe() {
    struct sigaction previous = {};
    sigaction(SIGPIPE, nullptr, &previous);
    if (previous.sa_handler != SIG_DFL) return;
    struct sigaction action = {};
    action.sa_handler = OnBrokenPipe;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

void EndProgram() {
    detail::PostEvent({.code = kEventClose});
}

SmPropValue Value(std::string& text) {
    return {static_cast<int>(text.size()), text.data()};
}

// The properties every client must give; the restart hint says never to bring it back.
void DescribeClient(SmcConn connection) {
    std::string program = QCoreApplication::applicationFilePath().toStdString();
    std::string user = std::to_string(getuid());
    char never = SmRestartNever;
    SmPropValue programValue = Value(program);
    SmPropValue userValue = Value(user);
    SmPropValue hintValue = {1, &never};
    SmProp programProp = {const_cast<char*>(SmProgram), const_cast<char*>(SmARRAY8), 1,
                          &programValue};
    SmProp restartProp = {const_cast<char*>(SmRestartCommand), const_cast<char*>(SmLISTofARRAY8), 1,
                          &programValue};
    SmProp cloneProp = {const_cast<char*>(SmCloneCommand), const_cast<char*>(SmLISTofARRAY8), 1,
                        &programValue};
    SmProp userProp = {const_cast<char*>(SmUserID), const_cast<char*>(SmARRAY8), 1, &userValue};
    SmProp hintProp = {const_cast<char*>(SmRestartStyleHint), const_cast<char*>(SmCARD8), 1,
                       &hintValue};
    SmProp* props[] = {&programProp, &restartProp, &cloneProp, &userProp, &hintProp};
    SmcSetProperties(connection, static_cast<int>(std::size(props)), props);
}

void OnSaveYourself(SmcConn connection, SmPointer, int, Bool, int, Bool) {
    // Nothing to save: the program writes nothing and is never restored.
    DescribeClient(connection);
    SmcSaveYourselfDone(connection, True);
}

void OnDie(SmcConn, SmPointer) {
    told = true;
}

void OnSaveComplete(SmcConn, SmPointer) {}
void OnShutdownCancelled(SmcConn, SmPointer) {}

void ProcessMessages() {
    if (!manager) return;
    const IceProcessMessagesStatus status =
        IceProcessMessages(SmcGetIceConnection(manager), nullptr, nullptr);
    if (status == IceProcessMessagesIOError) {
        // The manager has gone: the session is ending.
        Leave(true);
        EndProgram();
    } else if (told) {
        Leave(false);
        EndProgram();
    }
}

}  // namespace

QByteArray TakeManagerAddress() {
    QByteArray address = qgetenv(kAddressVariable);
    unsetenv(kAddressVariable);
    return address;
}

void Join(const QByteArray& address) {
    if (address.isEmpty()) return;
    setenv(kAddressVariable, address.constData(), 1);
    if (manager || !QCoreApplication::instance()) return;
    IceSetIOErrorHandler(OnIceIoError);
    KeepAliveOnBrokenPipe();
    SmcCallbacks callbacks = {};
    callbacks.save_yourself.callback = OnSaveYourself;
    callbacks.die.callback = OnDie;
    callbacks.save_complete.callback = OnSaveComplete;
    callbacks.shutdown_cancelled.callback = OnShutdownCancelled;
    char* clientId = nullptr;
    char error[256] = {};
    std::string addressText = address.toStdString();
    manager = SmcOpenConnection(addressText.data(), nullptr, SmProtoMajor, SmProtoMinor,
                                SmcSaveYourselfProcMask | SmcDieProcMask | SmcSaveCompleteProcMask |
                                    SmcShutdownCancelledProcMask,
                                &callbacks, nullptr, &clientId, sizeof error, error);
    std::free(clientId);
    if (!manager) return;
    // The manager learns that the client has gone rather than seeing its connection break.
    detail::AddEndHook([] { Leave(false); });
    const int socket = IceConnectionNumber(SmcGetIceConnection(manager));
    watch = new QSocketNotifier(socket, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(watch, &QSocketNotifier::activated, [] { ProcessMessages(); });
}

}  // namespace tk::session
