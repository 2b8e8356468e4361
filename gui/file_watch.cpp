// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/file_watch.h"

#include <QFileInfo>

FileWatch::FileWatch(QObject *parent) : QObject(parent)
{
    settle.setSingleShot(true);
    settle.setInterval(settle_ms);
    connect(&watcher, &QFileSystemWatcher::fileChanged, this, &FileWatch::noticed);
    connect(&watcher, &QFileSystemWatcher::directoryChanged, this, &FileWatch::noticed);
    connect(&settle, &QTimer::timeout, this, [this] {
        rewatch();
        Q_EMIT changed();
    });
}

void FileWatch::follow(const QString &path)
{
    file = path;
    rewatch();
}

void FileWatch::noticed()
{
    // Not restarted by the changes that follow, so that a file written to
    // without a pause is still checked every moment.
    if (!settle.isActive())
        settle.start();
    rewatch();
}

void FileWatch::rewatch()
{
    if (const QStringList paths = watcher.files() + watcher.directories(); !paths.isEmpty())
        watcher.removePaths(paths);
    if (file.isEmpty())
        return;
    const QFileInfo info(file);
    // The file that is there now, which after a rename is another than the
    // one the old watch was on.
    if (info.exists())
        watcher.addPath(info.absoluteFilePath());
    QString folder = info.absolutePath();
    while (!QFileInfo(folder).isDir()) {
        const QString above = QFileInfo(folder).absolutePath();
        if (above == folder)
            break;
        folder = above;
    }
    watcher.addPath(folder);
}
