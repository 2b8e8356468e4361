// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/file_watch.h"

#ifdef Q_OS_LINUX
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace {

// Within this long of the clock a change may leave a file's times as they
// were: FAT keeps them to two seconds.
constexpr qint64 time_tick_ns = 2'000'000'000;

// The folder, or the nearest one above it that exists.
QByteArray nearest_folder(QByteArray folder)
{
    while (platform::stat_path(folder).kind != platform::Kind::Folder) {
        const QByteArray above = platform::parent_folder(folder);
        if (above == folder)
            break;
        folder = above;
    }
    return folder;
}

FileWatch::State state_of(const QByteArray &file)
{
    FileWatch::State state;
    state.file = platform::stamp_of(file);
    if (state.file.error == 0)
        return state;
    // Only who may read the folder counts, not its times, which every file
    // made beside the missing one changes.
    state.there = nearest_folder(platform::parent_folder(file));
    const platform::Stamp there = platform::stamp_of(state.there);
    state.there_permissions = there.permissions;
    state.there_owner = there.owner;
    state.there_group = there.group;
    return state;
}

bool changed_lately(const FileWatch::State &state)
{
    return state.file.error == 0 && state.file.modified > platform::clock_now() - time_tick_ns;
}

} // namespace

FileWatch::FileWatch(QObject *parent) : QObject(parent)
{
    settle.setSingleShot(true);
    settle.setInterval(settle_ms);
    connect(&settle, &QTimer::timeout, this, &FileWatch::settled);
#ifdef Q_OS_LINUX
    inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify < 0)
        return;
    notifier = new QSocketNotifier(inotify, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        // That something happened is all that counts: what it was, stat()
        // tells afterwards. A watch ended, as each new look ends the old
        // ones, is nothing that happened.
        alignas(inotify_event) char events[4096];
        bool happened = false;
        ssize_t size;
        while ((size = ::read(inotify, events, sizeof events)) > 0) {
            for (ssize_t at = 0; at < size;) {
                const auto *event = reinterpret_cast<const inotify_event *>(events + at);
                happened = happened || event->mask != IN_IGNORED;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        if (happened)
            noticed();
    });
#else
    connect(&watcher, &QFileSystemWatcher::fileChanged, this, &FileWatch::noticed);
    connect(&watcher, &QFileSystemWatcher::directoryChanged, this, &FileWatch::noticed);
#endif
}

FileWatch::~FileWatch()
{
#ifdef Q_OS_LINUX
    delete notifier;
    if (inotify >= 0)
        ::close(inotify);
#endif
}

void FileWatch::follow(const QByteArray &path)
{
    file = path;
    rewatch();
    state = state_of(file);
    recent = changed_lately(state);
}

void FileWatch::noticed()
{
    // Not restarted by the changes that follow, so that a file written to
    // without a pause is still checked every moment.
    if (!settle.isActive())
        settle.start();
}

void FileWatch::settled()
{
    // Watched first, then looked at: a change after the look is seen by the
    // watch.
    rewatch();
    const State now = state_of(file);
    const bool same = now == state && !recent;
    state = now;
    recent = changed_lately(state);
    if (!same)
        Q_EMIT changed();
}

void FileWatch::rewatch()
{
#ifdef Q_OS_LINUX
    for (const int wd : std::as_const(watches))
        ::inotify_rm_watch(inotify, wd);
    watches.clear();
#else
    if (const QStringList paths = watcher.files() + watcher.directories(); !paths.isEmpty())
        watcher.removePaths(paths);
#endif
    if (file.isEmpty())
        return;
    // The folder of each link on the way and of the file: a link may be made
    // before its target, and a target removed and made again. The file that
    // is there now, which after a rename is another than the one the old
    // watch was on.
    QByteArray path = file;
    for (int links = 0; links < 40; ++links) {
        watch(nearest_folder(platform::parent_folder(path)));
        if (!platform::anything_at(path))
            break;
        const QByteArray target = platform::link_target(path);
        if (target.isEmpty()) {
            watch(path);
            break;
        }
        path = platform::is_absolute(target)
                   ? target
                   : platform::parent_folder(path) + platform::separator + target;
    }
}

void FileWatch::watch(const QByteArray &path)
{
#ifdef Q_OS_LINUX
    const int wd =
        ::inotify_add_watch(inotify, path.constData(),
                            IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO
                                | IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF);
    if (wd >= 0)
        watches.append(wd);
#else
    watcher.addPath(platform::to_qstring(path));
#endif
}
