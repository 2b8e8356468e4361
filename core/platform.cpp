// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The parts of the platform layer that are the same everywhere, so that
// Windows' rules are tested on Linux too.

#include "core/platform.h"

namespace platform {

QByteArray windows_home(const EnvironmentLookup &lookup)
{
    if (const QByteArray profile = lookup("USERPROFILE"); !profile.isEmpty())
        return profile;
    const QByteArray drive = lookup("HOMEDRIVE");
    const QByteArray path = lookup("HOMEPATH");
    if (drive.isEmpty() || path.isEmpty())
        return {};
    return drive + path;
}

QString windows_command_line(const QStringList &arguments)
{
    QString line;
    for (const QString &argument : arguments) {
        if (!line.isEmpty())
            line += u' ';
        if (!argument.isEmpty() && !argument.contains(u' ') && !argument.contains(u'\t')
            && !argument.contains(u'"')) {
            line += argument;
            continue;
        }
        // Backslashes are plain but before a quote, where each one is doubled
        // and the quote itself escaped; so too before the closing quote.
        line += u'"';
        qsizetype backslashes = 0;
        for (const QChar c : argument) {
            if (c == u'\\') {
                ++backslashes;
                continue;
            }
            if (c == u'"') {
                line += QString(backslashes * 2 + 1, u'\\');
            } else {
                line += QString(backslashes, u'\\');
            }
            backslashes = 0;
            line += c;
        }
        line += QString(backslashes * 2, u'\\');
        line += u'"';
    }
    return line;
}

} // namespace platform
