// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

// Points HOME at a fresh temporary folder for as long as it lives, and puts
// the old value back afterwards, so that no test touches the real home.
class ScratchHome {
public:
    ScratchHome() : was_set(qEnvironmentVariableIsSet("HOME")), saved(qgetenv("HOME"))
    {
        qputenv("HOME", QFile::encodeName(dir.path()));
    }
    ~ScratchHome()
    {
        if (was_set)
            qputenv("HOME", saved);
        else
            qunsetenv("HOME");
    }
    ScratchHome(const ScratchHome &) = delete;
    ScratchHome &operator=(const ScratchHome &) = delete;

    bool isValid() const { return dir.isValid(); }
    QString path() const { return dir.path(); }

private:
    QTemporaryDir dir;
    bool was_set;
    QByteArray saved;
};
