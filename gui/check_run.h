// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/problem_model.h"
#include "gui/question_model.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>

// Checks a question file on a thread of its own, so that the window stays
// responsive however long the file is. First velnor-check's checker runs,
// its messages handed over in batches as they come, then its verdict; then,
// when questions will load, the parser reads the file once more for them.
// A run gives way as soon as a newer one is asked for.
class CheckRun : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // In the run's thread. `path` is the file; `velnor_file` says it is the
    // one Velnor reads, which is then checked as velnor-check does with no
    // FILE, its folder included.
    void check(int run, const QByteArray &path, bool velnor_file);

    // The run the window waits for; any other stops at its next message.
    std::atomic<int> wanted{0};

    // A batch is handed over once it is this long or this old.
    static constexpr qsizetype batch_rows = 4096;
    static constexpr int batch_ms = 50;

Q_SIGNALS:
    void problems(int run, const ProblemModel::Batch &batch);
    void verdict(int run, const QString &summary, qsizetype questions);
    void questions(int run, const QuestionModel::Batch &batch);
    void finished(int run);
};
