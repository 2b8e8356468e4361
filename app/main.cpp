// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Velnor's entry: one window and the event loop.
//
// The program prints nothing. Qt's own messages are dropped, except where Qt
// is about to end the program: then it prints one line on stderr and exits
// with status 1, instead of Qt's abort or silent exit. While Qt connects to
// the window system and the window is made, stderr itself is muted, since the
// libraries under Qt write there directly (libwayland does when
// XDG_RUNTIME_DIR is unset).
//
// Qt's accessibility bridge asks for the session bus. Where none is given,
// libdbus would launch one (through dbus-launch, when installed) that outlives
// the program and leaves ~/.dbus behind; so Velnor then tells libdbus there is
// no bus, and runs without accessibility, as it would with no dbus-launch.

#include "gui/main_window.h"

#include <QApplication>

#include <fcntl.h>
#include <memory>
#include <optional>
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

// Sets an environment variable of the program's own for its lifetime, and
// puts the old value back afterwards.
class TemporaryEnv {
public:
    explicit TemporaryEnv(const char *name, const QByteArray &value)
        : name(name),
          was_set(qEnvironmentVariableIsSet(name)),
          saved(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~TemporaryEnv()
    {
        if (was_set)
            qputenv(name, saved);
        else
            qunsetenv(name);
    }
    TemporaryEnv(const TemporaryEnv &) = delete;
    TemporaryEnv &operator=(const TemporaryEnv &) = delete;

private:
    const char *name;
    bool was_set;
    QByteArray saved;
};

// A runtime folder as the user's session makes one: the user's own, for the
// user alone.
bool runtime_folder()
{
    const QByteArray dir = qgetenv("XDG_RUNTIME_DIR");
    struct stat info;
    return dir.startsWith('/') && ::lstat(dir.constData(), &info) == 0 && S_ISDIR(info.st_mode)
           && info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0700;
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
    auto muted = std::make_unique<MutedStderr>();
    // As it starts, Qt looks in the runtime folder for the mark of a Flatpak
    // sandbox, and where there is no runtime folder, it makes one in TMPDIR and
    // leaves it behind. A sandbox always has its runtime folder, so without one
    // there is nothing to find: TMPDIR then points where no folder can be made,
    // for that moment only.
    std::optional<TemporaryEnv> no_runtime_fallback;
    if (!runtime_folder())
        no_runtime_fallback.emplace("TMPDIR", "/dev/null");
    QApplication app(qt_argc, argv);
    no_runtime_fallback.reset();
    // Ties the window to its desktop entry, for launchers and docks.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELNOR_APP_ID));

    Velnor window;
    window.show();
    muted.reset();
    window_up = true;
    return app.exec();
}
