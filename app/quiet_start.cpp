// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/quiet_start.h"

#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const char *program_name = "velnor";
bool window_up = false;
int user_stderr = STDERR_FILENO;
// Why no window could be made: the first reason Qt gave while it started.
QString start_up_failure;

[[noreturn]] void stop(const QString &why)
{
    const QByteArray line = program_name + QByteArray(": ") + why.toLocal8Bit() + '\n';
    [[maybe_unused]] const ssize_t written = ::write(user_stderr, line.constData(), line.size());
    ::_exit(1);
}

// What one of Qt's messages at start-up tells about the window system. Qt
// tries each platform plugin it is asked for in turn, and says why one fails
// before its fatal message, which names none of it.
void note_start_up_message(const char *category, const QString &line)
{
    // An X server that is there but turns Qt away, for want of the cookie
    // after su, say, is the reason that matters, whatever Qt tried first.
    if (line.startsWith(u"could not connect to display")) {
        if (x_server_listens(std::getenv("DISPLAY")))
            start_up_failure = QStringLiteral("the X display refused the connection");
        else if (start_up_failure.isEmpty())
            start_up_failure = QStringLiteral("no graphical display is available");
        return;
    }
    if (!start_up_failure.isEmpty())
        return;
    if (line.startsWith(u"Failed to create wl_display")) {
        if (!x_server_listens(std::getenv("DISPLAY")))
            start_up_failure = QStringLiteral("no graphical display is available");
        else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            start_up_failure = QStringLiteral("no Wayland display is available");
        else
            start_up_failure = QStringLiteral(
                "no Wayland display is available, and QT_QPA_PLATFORM asks for Wayland");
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

// A standard stream that the caller closed is opened on /dev/null before
// anything else is opened, since the next file opened would take its number:
// Qt's connection to the display would land on a closed fd 2, and muting and
// unmuting stderr would put /dev/null over it.
void open_closed_standard_streams()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // The lowest free number is the one just found closed.
        const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd)
            ::close(null);
    }
}

bool connects(int fd, const sockaddr *address, socklen_t size)
{
    if (fd < 0)
        return false;
    bool connected = ::connect(fd, address, size) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd wait{fd, POLLOUT, 0};
        int error = 0;
        socklen_t error_size = sizeof error;
        connected = ::poll(&wait, 1, 2000) == 1
                    && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &error_size) == 0
                    && error == 0;
    }
    ::close(fd);
    return connected;
}

bool unix_socket_listens(const QByteArray &path, bool abstract)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t start = abstract ? 1 : 0;
    if (start + size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path + start, path.constData(), size_t(path.size()));
    const auto size = socklen_t(offsetof(sockaddr_un, sun_path) + start + size_t(path.size())
                                + (abstract ? 0 : 1));
    return connects(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0),
                    reinterpret_cast<const sockaddr *>(&address), size);
}

} // namespace

bool x_server_listens(const char *display)
{
    if (!display)
        return false;
    // [protocol/][host]:number[.screen], as libxcb reads it.
    QByteArray name(display);
    QByteArray protocol;
    if (const qsizetype slash = name.indexOf('/'); slash > 0) {
        protocol = name.first(slash);
        name = name.sliced(slash + 1);
    }
    const qsizetype colon = name.lastIndexOf(':');
    if (colon < 0)
        return false;
    QByteArray host = name.first(colon);
    QByteArray number = name.sliced(colon + 1);
    if (const qsizetype dot = number.indexOf('.'); dot >= 0)
        number.truncate(dot);
    bool ok = false;
    const int n = number.toInt(&ok);
    if (!ok || n < 0 || n > 59535 || number.startsWith('+'))
        return false;
    if (protocol == "unix" || (protocol.isEmpty() && (host.isEmpty() || host == "unix"))) {
        const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(n);
        return unix_socket_listens(path, true) || unix_socket_listens(path, false);
    }
    if (!protocol.isEmpty() && protocol != "tcp" && protocol != "inet" && protocol != "inet6")
        return false;
    if (host.startsWith('[') && host.endsWith(']'))
        host = host.sliced(1).chopped(1);
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo *found = nullptr;
    if (host.isEmpty()
        || ::getaddrinfo(host.constData(), QByteArray::number(6000 + n).constData(), &hints, &found)
               != 0)
        return false;
    bool listens = false;
    for (const addrinfo *a = found; a && !listens; a = a->ai_next)
        listens = connects(
            ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol),
            a->ai_addr, a->ai_addrlen);
    ::freeaddrinfo(found);
    return listens;
}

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

QuietStart::QuietStart(const char *program)
{
    program_name = program;
    open_closed_standard_streams();
    // A display that goes away mid-write would otherwise end the program by
    // SIGPIPE, with no word; ignored, the write fails and Qt says the
    // connection was lost.
    std::signal(SIGPIPE, SIG_IGN);
    qInstallMessageHandler(message_handler);
    caller_bus = environment_variable("DBUS_SESSION_BUS_ADDRESS");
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

QProcessEnvironment QuietStart::caller_environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (caller_bus)
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QString::fromLocal8Bit(*caller_bus));
    else
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return environment;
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

int QuietStart::finish(int status)
{
    if (QGuiApplication::platformName().startsWith(u"wayland")) {
        std::fflush(nullptr);
        ::_exit(status);
    }
    return status;
}
