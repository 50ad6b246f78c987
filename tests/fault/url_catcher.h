// SPDX-License-Identifier: GPL-3.0-or-later
// Receives the addresses the desktop would open, in the test's own process.
#pragma once
#include <QObject>
#include <QUrl>
#include <string>
#include <vector>

class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    std::vector<std::string> opened;

  public slots:
    void open(const QUrl& url) { opened.push_back(url.toEncoded().toStdString()); }
};
