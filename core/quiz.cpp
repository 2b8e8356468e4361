// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/quiz.h"

// Looks up the question at `current` and marks answers against it; a right answer raises `score`
// but leaves `current` where it is, so the caller must move on before the next answer.
const Question *Quiz::current_question() const
{
    // An empty list ends here too, since 0 >= 0.
    if (current < 0 || current >= questions.size())
        return nullptr;
    // Points into `questions`, so it holds only until that list changes.
    return &questions.at(current);
}

bool Quiz::check_answer(int selected_index)
{
    const Question *question = current_question();
    if (!question || selected_index != question->correct_index)
        return false;
    ++score;
    return true;
}

QList<Question> default_questions()
{
    // The last argument counts options from zero: 3 picks "4" in the first question.
    return {
        Question(
            QStringLiteral("What is 2 + 2?"),
            {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")},
            3),
        Question(QStringLiteral("Python is\u2026"),
                 {QStringLiteral("A snake"), QStringLiteral("A programming language"),
                  QStringLiteral("A dance"), QStringLiteral("A car")},
                 1),
        Question(QStringLiteral("Which is a loop keyword in Python?"),
                 {QStringLiteral("if"), QStringLiteral("for"), QStringLiteral("print"),
                  QStringLiteral("def")},
                 1),
    };
}
