// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/file_watch.h"

#include <cerrno>
#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

#ifdef Q_OS_LINUX
#include <QSocketNotifier>

#include <sys/inotify.h>
#else
#include <QFile>
#endif

namespace {

// Within this long of the clock a change may leave a file's times as they
// were: FAT keeps them to two seconds.
constexpr qint64 time_tick_ns = 2'000'000'000;

qint64 nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

QByteArray folder_of(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.first(slash);
}

// The folder, or the nearest one above it that exists.
QByteArray nearest_folder(QByteArray folder)
{
    struct stat info;
    while (::stat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        const QByteArray above = folder_of(folder);
        if (above == folder)
            break;
        folder = above;
    }
    return folder;
}

QByteArray link_target(const QByteArray &link)
{
    QByteArray target(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t size = ::readlink(link.constData(), target.data(), size_t(target.size()));
        if (size < 0)
            return {};
        if (size < target.size())
            return target.first(size);
        target.resize(target.size() * 2);
    }
}

FileWatch::State state_of(const QByteArray &file)
{
    FileWatch::State state;
    struct stat info;
    if (::stat(file.constData(), &info) == 0) {
        state.device = info.st_dev;
        state.inode = info.st_ino;
        state.size = info.st_size;
        state.modified = nanoseconds(info.st_mtim);
        state.changed = nanoseconds(info.st_ctim);
        state.mode = info.st_mode & S_IFMT;
        return state;
    }
    state.error = errno;
    state.there = nearest_folder(folder_of(file));
    if (::stat(state.there.constData(), &info) == 0) {
        state.there_mode = info.st_mode;
        state.there_owner = info.st_uid;
        state.there_group = info.st_gid;
    }
    return state;
}

bool changed_lately(const FileWatch::State &state)
{
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return state.error == 0 && state.modified > nanoseconds(now) - time_tick_ns;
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
        watch(nearest_folder(folder_of(path)));
        struct stat info;
        if (::lstat(path.constData(), &info) != 0)
            break;
        if (!S_ISLNK(info.st_mode)) {
            watch(path);
            break;
        }
        const QByteArray target = link_target(path);
        if (target.isEmpty())
            break;
        path = target.startsWith('/') ? target : folder_of(path) + '/' + target;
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
    watcher.addPath(QFile::decodeName(path));
#endif
}
