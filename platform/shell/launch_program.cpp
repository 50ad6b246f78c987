// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include "core/detail.h"
#include "shell/launcher_pid.h"
#include "tk/shell.h"

namespace tk {

namespace {

bool IsProgram(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// Beside the running executable first, then the absolute folders of PATH. Relative PATH
// entries ("", ".") would mean the working directory, where a file must never be taken for a
// program, so they are passed over.
QString FindProgram(const QString& name) {
    QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    if (IsProgram(beside)) return beside;
    const QString path = QString::fromLocal8Bit(qgetenv("PATH"));
    for (const QString& folder : path.split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
        if (!QDir::isAbsolutePath(folder)) continue;
        QString candidate = QDir(folder).filePath(name);
        if (IsProgram(candidate)) return candidate;
    }
    return {};
}

}  // namespace

void LaunchProgram(std::string_view name) {
    const QString program = detail::FromUtf8(name);
    // Only a bare name is looked up; anything with a folder in it would be found relative to
    // the working directory.
    if (program.isEmpty() || program == "." || program == ".." || program.contains('/') ||
        program.contains('\\'))
        return;
    const QString path = FindProgram(program);
    if (path.isEmpty()) return;
    QProcess process;
    process.setProgram(path);
    process.setArguments({});
    // A detached start leaves the program no parent to wait for, so it is told who launched it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kLauncherPidVariable),
                       QString::number(QCoreApplication::applicationPid()));
    process.setProcessEnvironment(environment);
    process.startDetached();
}

}  // namespace tk
