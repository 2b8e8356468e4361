// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Velnor's entry: one window and the event loop.
//
// The program prints nothing. Qt's own messages are dropped, except the fatal
// one Qt gives when no window system can be reached: that becomes one line on
// stderr and exit status 1, instead of Qt's abort.

#include "gui/main_window.h"

#include <QApplication>

#include <cstring>
#include <unistd.h>

namespace {

bool window_system_up = false;

void message_handler(QtMsgType type, const QMessageLogContext &, const QString &)
{
    if (type != QtFatalMsg)
        return;
    const char *line = window_system_up
                           ? "velnor: stopped by a fatal error\n"
                           : "velnor: cannot open a window: no graphical display is available\n";
    // Returning from a fatal message makes Qt abort, so leave here.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, std::strlen(line));
    ::_exit(1);
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(message_handler);
    // The program takes no arguments, so Qt sees none either.
    int qt_argc = argc > 0 ? 1 : 0;
    QApplication app(qt_argc, argv);
    window_system_up = true;
    // Ties the window to its desktop entry, for launchers and docks.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELNOR_APP_ID));

    Velnor window;
    window.show();
    return app.exec();
}
