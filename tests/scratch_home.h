// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

// Points HOME (on Windows USERPROFILE) at a fresh temporary folder for as
// long as it lives, and puts the old value back afterwards, so that no test
// touches the real home.
class ScratchHome {
public:
#ifdef _WIN32
    static constexpr const char *variable = "USERPROFILE";
#else
    static constexpr const char *variable = "HOME";
#endif
    ScratchHome() : was_set(qEnvironmentVariableIsSet(variable)), saved(qgetenv(variable))
    {
        qputenv(variable, QFile::encodeName(QDir::toNativeSeparators(dir.path())));
    }
    ~ScratchHome()
    {
        if (was_set)
            qputenv(variable, saved);
        else
            qunsetenv(variable);
    }
    ScratchHome(const ScratchHome &) = delete;
    ScratchHome &operator=(const ScratchHome &) = delete;

    bool isValid() const
    {
        return dir.isValid();
    }
    QString path() const
    {
        return dir.path();
    }

private:
    QTemporaryDir dir;
    bool was_set;
    QByteArray saved;
};
