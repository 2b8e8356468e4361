// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/quiet_start.h"

#include <QString>
#include <QtGlobal>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool window_up = false;
int user_stderr = STDERR_FILENO;
// Why no window could be made: the first reason Qt gave while it started.
QString start_up_failure;

[[noreturn]] void stop(const QString &why)
{
    const QByteArray line = "velnor: " + why.toLocal8Bit() + '\n';
    [[maybe_unused]] const ssize_t written = ::write(user_stderr, line.constData(), line.size());
    ::_exit(1);
}

// What one of Qt's messages at start-up tells about the window system. Qt
// tries each platform plugin it is asked for in turn, and says why one fails
// before its fatal message, which names none of it.
void note_start_up_message(const char *category, const QString &line)
{
    if (!start_up_failure.isEmpty())
        return;
    if (line.startsWith(u"could not connect to display")
        || line.startsWith(u"Failed to create wl_display")) {
        start_up_failure = QStringLiteral("no graphical display is available");
        return;
    }
    if (qstrcmp(category, "qt.qpa.plugin") != 0)
        return;
    const QString plugin = line.section(u'"', 1, 1);
    if (line.startsWith(u"Could not find the Qt platform plugin"))
        start_up_failure =
            QStringLiteral("the Qt platform plugin \"%1\" was not found").arg(plugin);
    else if (line.startsWith(u"Could not load the Qt platform plugin"))
        start_up_failure =
            QStringLiteral("the Qt platform plugin \"%1\" could not be loaded").arg(plugin);
}

// Qt ends the program itself, with status 1 and a warning, when it loses the
// window system.
bool lost_the_display(const QString &line)
{
    return line.startsWith(u"The X11 connection broke")
           || line.startsWith(u"The Wayland connection broke")
           || line.startsWith(u"The Wayland connection experienced a fatal error");
}

void message_handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const QString line = text.section(u'\n', 0, 0).trimmed();
    if (!window_up) {
        note_start_up_message(context.category, line);
        if (type == QtFatalMsg)
            stop(QStringLiteral("cannot open a window: ")
                 + (start_up_failure.isEmpty() ? line : start_up_failure));
        return;
    }
    // Returning from a fatal message makes Qt abort.
    if (type == QtFatalMsg)
        stop(QStringLiteral("stopped by a fatal error"));
    if (lost_the_display(line))
        stop(QStringLiteral("stopped: the connection to the display was lost"));
}

std::optional<QByteArray> environment_variable(const char *name)
{
    if (const char *value = std::getenv(name))
        return QByteArray(value);
    return std::nullopt;
}

void set_environment_variable(const char *name, const std::optional<QByteArray> &value)
{
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

} // namespace

QByteArray session_bus_address(const char *address, const char *runtime_dir)
{
    if (address && *address)
        return {};
    if (runtime_dir) {
        // libdbus takes $XDG_RUNTIME_DIR/bus as the bus when lstat() finds a
        // socket there of the real user's: a link to one does not count.
        const QByteArray socket = QByteArray(runtime_dir) + "/bus";
        struct stat info;
        if (::lstat(socket.constData(), &info) == 0 && info.st_uid == ::getuid()
            && S_ISSOCK(info.st_mode))
            return "unix:path=" + socket.toPercentEncoding("/\\*", "~");
    }
    return "disabled:";
}

bool is_runtime_folder(const char *runtime_dir)
{
    struct stat info;
    return runtime_dir && runtime_dir[0] == '/' && ::lstat(runtime_dir, &info) == 0
           && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0700;
}

StartEnvironment::StartEnvironment()
{
    runtime_dir = environment_variable("XDG_RUNTIME_DIR");
    if (is_runtime_folder(runtime_dir ? runtime_dir->constData() : nullptr))
        return;
    changed = true;
    tmpdir = environment_variable("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", "/dev/null");
}

StartEnvironment::~StartEnvironment()
{
    if (!changed)
        return;
    set_environment_variable("XDG_RUNTIME_DIR", runtime_dir);
    set_environment_variable("TMPDIR", tmpdir);
}

QuietStart::QuietStart()
{
    qInstallMessageHandler(message_handler);
    const QByteArray bus = session_bus_address(std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                                               std::getenv("XDG_RUNTIME_DIR"));
    if (!bus.isNull())
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);

    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    saved_stderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (null >= 0 && saved_stderr >= 0 && ::dup2(null, STDERR_FILENO) >= 0) {
        user_stderr = saved_stderr;
    } else if (saved_stderr >= 0) {
        ::close(saved_stderr);
        saved_stderr = -1;
    }
    if (null >= 0)
        ::close(null);

    environment.emplace();
}

QuietStart::~QuietStart()
{
    qt_started();
    window_shown();
}

void QuietStart::qt_started()
{
    environment.reset();
}

void QuietStart::window_shown()
{
    window_up = true;
    if (saved_stderr < 0)
        return;
    ::dup2(saved_stderr, STDERR_FILENO);
    ::close(saved_stderr);
    saved_stderr = -1;
    user_stderr = STDERR_FILENO;
}
