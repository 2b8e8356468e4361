// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStandardPaths>
#include <QTest>

// Declares `path` as the full path of TOOL, a command on PATH that the build
// does not need, from the Debian package PACKAGE. As tests/lib/needs.sh does
// for the shell tests: where it is missing the test is skipped in one line
// that names both, and where VELNOR_ALL_TOOLS says every tool is installed
// (script/test), it fails instead, so that a missing package cannot pass for
// a skip.
#define VELNOR_NEEDS_TOOL(path, tool, package)                                                     \
    const QString path = QStandardPaths::findExecutable(QStringLiteral(tool));                     \
    if (path.isEmpty()) {                                                                          \
        if (!qEnvironmentVariableIsEmpty("VELNOR_ALL_TOOLS"))                                      \
            QFAIL("needs " tool " (" package "), and VELNOR_ALL_TOOLS says every tool is "         \
                  "installed");                                                                    \
        QSKIP("needs " tool " (" package ")");                                                     \
    }
