// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/question.h"

#include <QList>

// One run through a question list. The window moves `current` and resets
// `score`; the quiz itself only raises `score`.
class Quiz {
public:
    explicit Quiz(QList<Question> questions) : questions(std::move(questions)) {}

    // Null when `current` lies outside the list, on either side.
    const Question *current_question() const;
    bool check_answer(int selected_index);

    QList<Question> questions;
    int current = 0;
    int score = 0;
};

// A fresh list of the three built-in questions on every call.
QList<Question> default_questions();
