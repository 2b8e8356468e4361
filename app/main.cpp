// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Velnor's entry: one window and the event loop. The program prints nothing
// but the one line QuietStart prints when it cannot go on.

#include "app/quiet_start.h"
#include "gui/main_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QuietStart quiet_start;
    // The program takes no arguments, so Qt sees none either.
    int qt_argc = argc > 0 ? 1 : 0;
    QApplication app(qt_argc, argv);
    quiet_start.qt_started();
    // Ties the window to its desktop entry, for launchers and docks.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELNOR_APP_ID));

    int status = 0;
    {
        Velnor window;
        window.show();
        quiet_start.window_shown();
        status = app.exec();
    }
    return quiet_start.finish(status);
}
