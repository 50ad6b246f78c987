// SPDX-License-Identifier: GPL-3.0-or-later
// KDE's own runner library as KRunner uses it: the plugin files it finds, a query, the matches it
// shows, and running the first match of a runner. runner_probe QUERY [RUNNER]
#include <KRunner/QueryMatch>
#include <KRunner/RunnerManager>
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 2) return 2;
    Plasma::RunnerManager manager(QStringLiteral("krunnerrc"));
    for (const KPluginMetaData& runner : manager.runnerMetaDataList())
        std::printf("runner\t%s\t%s\n", qPrintable(runner.pluginId()),
                    qPrintable(runner.fileName()));
    bool finished = false;
    QObject::connect(&manager, &Plasma::RunnerManager::queryFinished, [&] {
        finished = true;
        application.quit();
    });
    QTimer::singleShot(15000, &application, &QCoreApplication::quit);
    manager.launchQuery(QString::fromUtf8(argv[1]));
    application.exec();
    if (!finished) std::printf("unfinished\n");
    const QList<Plasma::QueryMatch> matches = manager.matches();
    for (const Plasma::QueryMatch& match : matches)
        std::printf("match\t%s\t%s\t%d\t%.3f\t%s\t%s\n", qPrintable(match.runner()->id()),
                    qPrintable(match.text()), static_cast<int>(match.type()), match.relevance(),
                    qPrintable(match.iconName()), qPrintable(match.id()));
    for (const Plasma::QueryMatch& match : matches) {
        if (argc < 3 || match.runner()->id() != QString::fromUtf8(argv[2])) continue;
        manager.run(match);
        // The call goes out from the event loop.
        QTimer::singleShot(1000, &application, &QCoreApplication::quit);
        application.exec();
        std::printf("ran\t%s\n", qPrintable(match.text()));
        break;
    }
    std::fflush(stdout);
    return 0;
}
