// SPDX-License-Identifier: GPL-3.0-or-later
// The object another start of the program (or the search service) calls on the session bus.
#pragma once
#include <QDBusContext>
#include <QObject>
#include <QString>

namespace tk::instance {

inline constexpr const char* kBusName = "example.tarvisto.Tarvisto";
inline constexpr const char* kObjectPath = "/example/tarvisto/Tarvisto";
inline constexpr const char* kInterface = "example.tarvisto.Tarvisto1";

class ShowService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "example.tarvisto.Tarvisto1")

  public:
    ShowService(int windowId, int showCommandId, int fieldId, QObject* parent);
    // The program is on its way out: a caller must not count on being shown.
    void refuseFromNowOn() { ending_ = true; }

  public Q_SLOTS:
    Q_SCRIPTABLE void Show(const QString& text);

  private:
    int windowId_;
    int showCommandId_;
    int fieldId_;
    bool ending_ = false;
};

}  // namespace tk::instance
