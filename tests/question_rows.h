// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the question-file tests compare: a question list as lines of text, and
// the header line their files start with.

#include "core/question.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// Each question as one line "text|option1|option2|option3|option4|index", so
// that a whole result compares in one QCOMPARE.
inline QStringList rows(const QList<Question> &questions)
{
    QStringList out;
    for (const Question &q : questions)
        out << QStringList{q.text,       q.options[0], q.options[1],
                           q.options[2], q.options[3], QString::number(q.correct_index)}
                   .join(u'|');
    return out;
}

inline const QByteArray header = "question\ta\tb\tc\td\tanswer\n";
