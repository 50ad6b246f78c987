// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of start-up and of a keystroke: a Qt Widgets window of the program's size with one
// line edit, centred, without initial focus, and nothing else.
#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Minimal");
    window.resize(500, 290);
    auto* field = new QLineEdit(&window);
    field->setGeometry(120, 50, 100, 20);
    // Like the program: the window holds the focus until the user tabs or clicks.
    window.setFocus();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window.move((screen.width() - 500) / 2, (screen.height() - 290) / 2);
    window.show();
    return app.exec();
}
