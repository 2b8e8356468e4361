// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs the loader once, as the program does at start-up, and prints what it
// found: the home directory, the path of the question file, and the questions.
// The loader tests run it as another user.
#include "core/question_file.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QList<Question> questions = load_questions_from_file();
    std::printf("home=%s\nfile=%s\ncount=%lld\n", home_directory().constData(),
                questions_file().constData(), static_cast<long long>(questions.size()));
    for (const Question &q : questions)
        std::printf("question=%s\n", qPrintable(q.text));
    return 0;
}
