// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Velnor's entry: one window and the event loop.
//
// The program prints nothing. Qt's own messages are dropped, except the fatal
// one Qt gives when no window system can be reached: that becomes one line on
// stderr and exit status 1, instead of Qt's abort.
//
// Qt's accessibility bridge asks for the session bus. Where none is given,
// libdbus would launch one (through dbus-launch, when installed) that outlives
// the program and leaves ~/.dbus behind; so Velnor then tells libdbus there is
// no bus, and runs without accessibility, as it would with no dbus-launch.

#include "gui/main_window.h"

#include <QApplication>

#include <cstring>
#include <sys/stat.h>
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

// The bus libdbus finds by itself when no address is given.
bool user_bus_socket()
{
    const QByteArray runtime_dir = qgetenv("XDG_RUNTIME_DIR");
    struct stat info;
    return !runtime_dir.isEmpty() && ::stat((runtime_dir + "/bus").constData(), &info) == 0
           && S_ISSOCK(info.st_mode) && info.st_uid == ::getuid();
}

void no_bus_of_its_own()
{
    if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") && !user_bus_socket())
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(message_handler);
    no_bus_of_its_own();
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
