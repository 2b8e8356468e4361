// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What Velnor does so that starting Qt leaves no trace on the system and,
// when no window can be made, prints one line that says why:
//
//     QuietStart quiet_start;
//     QApplication app(argc, argv);
//     quiet_start.qt_started();
//     ... the window is made and shown ...
//     quiet_start.window_shown();
//     ... app.exec(), and the window closed ...
//     return quiet_start.finish(status);
//
// From then on Qt's messages are still dropped, but for the two ways Qt ends
// a running program: a fatal error and a lost display, each said in one line.

#include <QByteArray>
#include <QProcessEnvironment>

#include <optional>

// The value DBUS_SESSION_BUS_ADDRESS is to be given, or a null array where
// the address given stands. Where none is given, libdbus looks for the user's
// bus socket in the runtime folder and, failing that, launches a bus of its
// own, which outlives the program and leaves ~/.dbus behind. So the bus is
// settled once, before Qt starts, as libdbus would find it: the socket, or no
// bus at all; it then stays the same while StartEnvironment hides the runtime
// folder. The arguments are as getenv() gives them, null where unset.
QByteArray session_bus_address(const char *address, const char *runtime_dir);

// Whether runtime_dir names a runtime folder as the user's session makes one:
// an absolute path to a folder, not a link, the user's own and for the user
// alone. Qt takes no other as it is: it makes one that is missing, and falls
// back on one of its own in TMPDIR.
bool is_runtime_folder(const char *runtime_dir);

// Whether an X server accepts connections where `display`, as DISPLAY gives
// it, points: on its local socket, or on its TCP port. When Qt cannot connect
// there, such a server is there and turned Qt away, as one does a client
// without its cookie.
bool x_server_listens(const char *display);

// For as long as it lives, the environment Qt is to start in. Without a
// runtime folder as is_runtime_folder() means it, XDG_RUNTIME_DIR is unset
// and TMPDIR points where no folder can be made, so that Qt finds no runtime
// folder and makes none. What Qt looks for there at start-up, the mark of a
// Flatpak sandbox, is never missing from a sandbox's own runtime folder.
class StartEnvironment {
public:
    explicit StartEnvironment();
    ~StartEnvironment();
    StartEnvironment(const StartEnvironment &) = delete;
    StartEnvironment &operator=(const StartEnvironment &) = delete;

private:
    bool changed = false;
    // The values as they were, none where unset.
    std::optional<QByteArray> runtime_dir;
    std::optional<QByteArray> tmpdir;
};

class QuietStart {
public:
    // Opens any standard stream the caller closed on /dev/null, installs the
    // message handler, settles the session bus, mutes stderr (the libraries
    // under Qt write there directly: libwayland does without a runtime
    // folder) and sets up the environment for Qt to start in.
    // `program` starts the line said when no window can be made.
    explicit QuietStart(const char *program = "velnor");
    ~QuietStart();
    QuietStart(const QuietStart &) = delete;
    QuietStart &operator=(const QuietStart &) = delete;

    // Once QApplication is made: XDG_RUNTIME_DIR and TMPDIR are the caller's
    // again.
    void qt_started();
    // Once the window is shown: stderr is the caller's again.
    void window_shown();

    // The environment for the programs the window opens, such as the one
    // that shows the question file: the program's own, but with the session
    // bus the caller gave, since the one settled here stays for Qt's whole
    // life. Once Qt has started, the rest is the caller's again.
    QProcessEnvironment caller_environment() const;

    // Once the event loop has returned and the window is gone: the status to
    // end with. On Wayland the program ends here, with that status: Qt's
    // Wayland plugin, as it takes down its connection to the compositor, can
    // wait for ever for a read that one of its threads prepared and left
    // when it quit. Nothing is left to do by then; the compositor and the
    // buses let go of a program that has ended as of one that quit.
    int finish(int status);

private:
    // DBUS_SESSION_BUS_ADDRESS as the caller gave it, none where unset.
    std::optional<QByteArray> caller_bus;
    // The caller's stderr while it is muted.
    int saved_stderr = -1;
    std::optional<StartEnvironment> environment;
};
