// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The quiet start on Windows. What it guards against on Linux has no
// counterpart here: there are no X sockets, session bus or runtime folder to
// settle, no SIGPIPE to ignore, and a GUI program has no standard stream that
// a display connection could land on. What remains is the same promise: Qt's
// messages are dropped (left alone, they go to the debugger's output), and
// when no window can be made, one line says why on whatever stderr the
// program was given, and it ends with status 1.

#include "app/quiet_start.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

const char *program_name = "velnor";
bool window_up = false;
QString start_up_failure;

[[noreturn]] void stop(const QString &why)
{
    const QByteArray line = program_name + QByteArray(": ") + why.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

void note_start_up_message(const char *category, const QString &line)
{
    if (!start_up_failure.isEmpty() || qstrcmp(category, "qt.qpa.plugin") != 0)
        return;
    const QString plugin = line.section(u'"', 1, 1);
    if (line.startsWith(u"Could not find the Qt platform plugin"))
        start_up_failure =
            QStringLiteral("the Qt platform plugin \"%1\" was not found").arg(plugin);
    else if (line.startsWith(u"Could not load the Qt platform plugin"))
        start_up_failure =
            QStringLiteral("the Qt platform plugin \"%1\" could not be loaded").arg(plugin);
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
}

} // namespace

StartEnvironment::StartEnvironment() = default;

StartEnvironment::~StartEnvironment() = default;

QuietStart::QuietStart(const char *program)
{
    program_name = program;
    qInstallMessageHandler(message_handler);
}

QuietStart::~QuietStart()
{
    qt_started();
    window_shown();
}

// Windows has no environment to settle for Qt's start, so nothing is to be
// put back.
void QuietStart::qt_started() {}

void QuietStart::window_shown()
{
    window_up = true;
}

QProcessEnvironment QuietStart::caller_environment() const
{
    return QProcessEnvironment(QProcessEnvironment::InheritFromParent);
}

int QuietStart::finish(int status)
{
    return status;
}
