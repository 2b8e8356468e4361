// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

// An empty 720 x 420 window, the yardstick for Velnor's start. With the
// argument "label" it shows one line of text, which is what it takes for Qt to
// set up its fonts.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <cstring>

int main(int argc, char *argv[])
{
    const bool with_label = argc > 1 && std::strcmp(argv[1], "label") == 0;
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Velnor"));
    window.resize(720, 420);
    if (with_label)
        (new QVBoxLayout(&window))->addWidget(new QLabel(QStringLiteral("Velnor")));
    window.show();
    return app.exec();
}
