// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

// velnor-check --window: the check in a window that follows the file.
// velnor-check starts it, as
//     velnor-check-window [-- FILE]
// so that velnor-check itself never loads the window's libraries; on Windows
// the Start menu's "Check the Question File" starts it too, with no FILE, so
// that no console window opens on the way. Like
// Velnor, it prints nothing but the one line QuietStart prints when it
// cannot go on.

#include "app/quiet_start.h"
#include "core/platform.h"
#include "gui/check_window.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QByteArray file;
    if (const QByteArrayList arguments = platform::arguments(argc, argv);
        arguments.size() == 2 && arguments[0] == "--")
        file = arguments[1];
    // The teacher started velnor-check, so that is who speaks.
    QuietStart quiet_start("velnor-check");
    // Qt sees no arguments: a file could be called -display.
    int qt_argc = argc > 0 ? 1 : 0;
    QApplication app(qt_argc, argv);
    quiet_start.qt_started();
    QGuiApplication::setDesktopFileName(QStringLiteral(VELNOR_APP_ID));

    // The example questions are installed beside the program's folder, the
    // same way in the build tree.
    const QString example =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(VELNOR_EXAMPLE));
    int status = 0;
    {
        CheckWindow window(file, QDir::cleanPath(example));
        window.caller_environment = quiet_start.caller_environment();
        window.show();
        quiet_start.window_shown();
        status = app.exec();
    }
    return quiet_start.finish(status);
}
