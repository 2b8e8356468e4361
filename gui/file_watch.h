// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/platform.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>

#ifdef Q_OS_LINUX
class QSocketNotifier;
#else
#include <QFileSystemWatcher>
#endif

// Tells when a file has changed: saved in place, replaced by another file
// renamed over it (as most editors and spreadsheets save), removed, or made,
// also where it is reached by a link, whose target may come and go. The file
// is watched, and so is the nearest folder that exists above it and above
// each link on the way to it, since a watch on a file ends with the file it
// was set on. A burst of events, as one save makes, is looked into once, a
// moment after the first; only a change of the file itself is told, not one
// of the other files in its folder, such as the lock file an office suite
// makes beside the file it opens.
//
// The path is the bytes the system gives, so that a name that is not UTF-8
// is still watched. On Linux the watch is inotify's own for that reason:
// Qt's watcher takes names as text.
class FileWatch : public QObject {
    Q_OBJECT

public:
    explicit FileWatch(QObject *parent = nullptr);
    ~FileWatch() override;

    void follow(const QByteArray &file);

    static constexpr int settle_ms = 150;

    // What a check of the file depends on: the file's stamp, or why there is
    // none, and then the nearest folder above that is there, with who may
    // read it.
    class State {
    public:
        platform::Stamp file;
        QByteArray there;
        quint32 there_permissions = 0;
        quint32 there_owner = 0;
        quint32 there_group = 0;
        bool operator==(const State &) const = default;
    };

Q_SIGNALS:
    void changed();

private:
    void noticed();
    void settled();
    void rewatch();
    void watch(const QByteArray &path);

#ifdef Q_OS_LINUX
    int inotify = -1;
    QSocketNotifier *notifier = nullptr;
    QList<int> watches;
#else
    QFileSystemWatcher watcher;
#endif
    QTimer settle;
    QByteArray file;
    State state;
    // The file was changed so lately that another change within the same
    // tick of the file system's clock would leave its times as they are.
    bool recent = false;
};
