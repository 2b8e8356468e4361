// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

// Tells when a file may have changed: saved in place, replaced by another
// file renamed over it (as most editors and spreadsheets save), removed, or
// made. The file is watched, and so is the nearest folder above it that
// exists, since a watch on a file ends with the file it was set on. A burst
// of changes, as one save makes, is told once, a moment after the first.
class FileWatch : public QObject {
    Q_OBJECT

public:
    explicit FileWatch(QObject *parent = nullptr);

    void follow(const QString &file);

    static constexpr int settle_ms = 150;

Q_SIGNALS:
    void changed();

private:
    void rewatch();
    void noticed();

    QFileSystemWatcher watcher;
    QTimer settle;
    QString file;
};
