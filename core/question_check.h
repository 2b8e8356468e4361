// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What velnor-check says about a question file: the parser's report of every
// line turned into messages for the person who wrote the file, and the number
// of questions Velnor would load from it. Nothing here writes or creates
// anything.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

class CheckReport {
public:
    // One per line of output, "NAME:LINE: ..." where there is a line to name.
    QStringList messages;
    // "N questions will load." or "Velnor will show its three built-in
    // questions: ..." with the reason.
    QString summary;
    // What load_questions_from_file() returns for the file, or 0 when it
    // returns the built-in list.
    qsizetype questions = 0;
};

// The bytes of a question file, named `name` in the messages.
CheckReport check_question_bytes(const QString &name, QByteArrayView bytes);

// The file at `path`, read as the loader reads it.
CheckReport check_question_file(const QString &name, const QString &path);

// The file Velnor would read, found by the same rules, without creating the
// data folder.
CheckReport check_default_question_file();
