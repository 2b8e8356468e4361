// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Velnor's entry: one window and the event loop.
//
// The program prints nothing. Qt's own messages are dropped, except the fatal
// one Qt gives when no window system can be reached: that becomes one line on
// stderr and exit status 1, instead of Qt's abort. While Qt connects to the
// window system, stderr itself is muted, since the libraries under Qt write
// there directly (libwayland does when XDG_RUNTIME_DIR is unset).
//
// Qt's accessibility bridge asks for the session bus. Where none is given,
// libdbus would launch one (through dbus-launch, when installed) that outlives
// the program and leaves ~/.dbus behind; so Velnor then tells libdbus there is
// no bus, and runs without accessibility, as it would with no dbus-launch.

#include "gui/main_window.h"

#include <QApplication>

#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool window_system_up = false;
int user_stderr = STDERR_FILENO;

void message_handler(QtMsgType type, const QMessageLogContext &, const QString &)
{
    if (type != QtFatalMsg)
        return;
    const char *line = window_system_up
                           ? "velnor: stopped by a fatal error\n"
                           : "velnor: cannot open a window: no graphical display is available\n";
    // Returning from a fatal message makes Qt abort, so leave here.
    [[maybe_unused]] const ssize_t written = ::write(user_stderr, line, std::strlen(line));
    ::_exit(1);
}

// Points stderr at /dev/null for its lifetime; the message handler writes to
// the real one meanwhile.
class MutedStderr {
public:
    MutedStderr()
    {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (null >= 0 && saved >= 0 && ::dup2(null, STDERR_FILENO) >= 0) {
            user_stderr = saved;
        } else if (saved >= 0) {
            ::close(saved);
            saved = -1;
        }
        if (null >= 0)
            ::close(null);
    }
    ~MutedStderr()
    {
        if (saved < 0)
            return;
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        user_stderr = STDERR_FILENO;
    }
    MutedStderr(const MutedStderr &) = delete;
    MutedStderr &operator=(const MutedStderr &) = delete;

private:
    int saved = -1;
};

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
    auto muted = std::make_unique<MutedStderr>();
    QApplication app(qt_argc, argv);
    muted.reset();
    window_system_up = true;
    // Ties the window to its desktop entry, for launchers and docks.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELNOR_APP_ID));

    Velnor window;
    window.show();
    return app.exec();
}
