// SPDX-License-Identifier: GPL-3.0-or-later
// Launching a program by name and handing addresses to the desktop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tk/application.h"
#include "tk/shell.h"

namespace {

// Records how it was started, one line in launched.txt of its working directory.
constexpr char kProbe[] =
    "#!/bin/sh\n"
    "printf '%s|%s|%s|%s\\n' \"$0\" \"$#\" \"$(pwd -P)\" \"${TARVISTO_LAUNCHER_PID:-}\" "
    ">> launched.txt\n";

// Writes the probe script to `path` and makes it executable for its owner. A failed assertion here
// ends only this helper, so the calling test carries on and fails at its own checks.
void WriteProbe(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kProbe);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// One line of launched.txt, split at its bars and kept as text. The first field is the script's
// $0, which tells the copies in different folders apart; the last is empty if the variable was not
// set.
struct Launch {
    std::string program;
    std::string argumentCount;
    std::string workingDirectory;
    std::string launcherPid;
};

class LaunchProgram : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Static because a Qt application object refers to argc and argv for its whole life.
        static int argc = 1;
        static char name[] = "menus_shell";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(tk::Init(argc, argv));
    }

    void SetUp() override {
        ASSERT_TRUE(work.isValid() && onPath.isValid());
        // The probe writes launched.txt to the directory it inherits, so the tests have to run
        // inside `work`.
        std::filesystem::current_path(work.path().toStdString());
        // The tests replace PATH for the whole process, so the old value is kept for TearDown.
        savedPath = qgetenv("PATH");
        // The test's name is part of the file name, so tests do not find each other's probes.
        name = "menus-probe-" +
               QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name());
        beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    }

    void TearDown() override {
        qputenv("PATH", savedPath);
        // This copy lies in the test executable's own folder, outside the temporary ones, and
        // would otherwise be left behind.
        QFile::remove(beside);
    }

    // Waits for `count` launches to have been recorded and returns them.
    std::vector<Launch> Launches(std::size_t count) {
        QFile file(work.filePath("launched.txt"));
        std::vector<Launch> launches;
        // At most 500 rounds of 10 ms, about five seconds. The file is read afresh each time, and
        // a timeout returns what was found.
        for (int i = 0; i < 500 && launches.size() < count; ++i) {
            QTest::qWait(10);
            launches.clear();
            // Until the first probe has run there is no file to open.
            if (!file.open(QIODevice::ReadOnly)) continue;
            for (const QByteArray& line : file.readAll().split('\n')) {
                const QList<QByteArray> f = line.split('|');
                // The piece after the final newline is empty and has a single field, so it is
                // passed over.
                if (f.size() == 4)
                    launches.push_back({f[0].toStdString(), f[1].toStdString(), f[2].toStdString(),
                                        f[3].toStdString()});
            }
            file.close();
        }
        return launches;
    }

    // The probe prints its directory with pwd -P, which resolves symbolic links, so the expected
    // path must be resolved too.
    std::string Canonical(const QString& path) {
        return std::filesystem::canonical(path.toStdString()).string();
    }

    QTemporaryDir work, onPath;
    QByteArray savedPath;
    QString name, beside;
};

TEST_F(LaunchProgram, TheOneBesideTheExecutableComesFirst) {
    WriteProbe(beside);
    WriteProbe(onPath.filePath(name));
    WriteProbe(work.filePath(name));
    // "." stands first in PATH and means `work`, which also holds a probe, so both other places
    // compete with the copy beside the executable.
    qputenv("PATH", ".:" + onPath.path().toUtf8());
    tk::LaunchProgram(name.toStdString());
    const std::vector<Launch> launches = Launches(1);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, beside.toStdString());
    EXPECT_EQ(launches[0].argumentCount, "0");
    EXPECT_EQ(launches[0].workingDirectory, Canonical(work.path()));
    // The launched program is told the process id of this test, as the one that launched it.
    EXPECT_EQ(launches[0].launcherPid, std::to_string(QCoreApplication::applicationPid()));
}

TEST_F(LaunchProgram, ThenTheAbsoluteFoldersOfPathButNeverTheWorkingDirectory) {
    WriteProbe(work.filePath(name));
    QDir(work.path()).mkpath("bin");
    // Together with the copy in `work` this gives each relative entry of PATH a probe to find, so
    // following one would show up in the recorded program path.
    WriteProbe(work.filePath("bin/" + name));
    WriteProbe(onPath.filePath(name));
    // Empty, "." and relative entries would all lead into the working directory.
    qputenv("PATH", "::.:bin:./bin:" + onPath.path().toUtf8() + ":");
    tk::LaunchProgram(name.toStdString());
    const std::vector<Launch> launches = Launches(1);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, onPath.filePath(name).toStdString());
}

TEST_F(LaunchProgram, NamesWithAFolderOrWithoutAProgramStartNothing) {
    WriteProbe(work.filePath(name));
    QDir(work.path()).mkpath("bin");
    WriteProbe(work.filePath("bin/" + name));
    // Holds the same script but gets no execute permission, so finding the name in PATH is not
    // enough to start it.
    QFile plain(onPath.filePath("not-a-program"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write(kProbe);
    plain.close();
    qputenv("PATH", onPath.path().toUtf8());
    // Real probes lie at "./", "bin/" and the absolute path, so a name wrongly accepted there
    // would leave a record. The remaining names are a backslash path, the file that cannot be run,
    // an empty name and the two directory names.
    for (const QString& bad :
         {"./" + name, "bin/" + name, work.filePath(name), QStringLiteral("bin\\") + name,
          QStringLiteral("not-a-program"), QString(), QStringLiteral("."), QStringLiteral("..")})
        tk::LaunchProgram(bad.toStdString());
    // Launched last, recorded first or alone.
    WriteProbe(onPath.filePath(name));
    tk::LaunchProgram(name.toStdString());
    const std::vector<Launch> launches = Launches(1);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, onPath.filePath(name).toStdString());
}

// Stands in for the desktop. QDesktopServices calls `take` by its name, so it has to be a slot of
// a Q_OBJECT class, which is also why the moc output is included at the end.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    std::vector<QByteArray> addresses;
  public slots:
    // Stores the encoded form, since a decoded one would hide changes to the percent signs.
    void take(const QUrl& url) { addresses.push_back(url.toEncoded()); }
};

TEST_F(LaunchProgram, AddressesReachTheDesktopByteForByte) {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("mailto", &catcher, "take");
    QDesktopServices::setUrlHandler("https", &catcher, "take");
    // A report address as the error report builds it: every byte other than the unreserved
    // ones percent-encoded with upper-case digits.
    std::string mail =
        "mailto:fehler@tarvisto.example?subject=Fehlermeldung%20des%20Programms%20Tarvisto"
        "&body=Vorname:%20%0D%0ANachname:%20%0D%0A%0D%0ABeschreibung:%20";
    // Goes through all byte values: 65 stays "A", 32 becomes "%20" and 255 becomes "%FF".
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        if (std::isalnum(b) || c == '-' || c == '.' || c == '_' || c == '~') {
            mail += c;
        } else {
            // Room for the percent sign, two digits and the terminating null.
            char encoded[4];
            std::snprintf(encoded, sizeof encoded, "%%%02X", b);
            mail += encoded;
        }
    }
    mail += "%0D%0A";
    const std::vector<std::string> addresses = {mail, "https://tarvisto.example/",
                                                "mailto:fehler@tarvisto.example"};
    for (const std::string& address : addresses)
        tk::OpenAddress(address);
    // The handlers point to the local `catcher`, so they must be removed before it goes out of
    // scope.
    QDesktopServices::unsetUrlHandler("mailto");
    QDesktopServices::unsetUrlHandler("https");
    // There is no wait here, so each address must have arrived by the time OpenAddress returned.
    // The assertion also keeps the indexing below in range.
    ASSERT_EQ(catcher.addresses.size(), addresses.size());
    for (std::size_t i = 0; i < addresses.size(); ++i)
        EXPECT_EQ(catcher.addresses[i].toStdString(), addresses[i]);
}

}  // namespace

#include "shell_test.moc"
