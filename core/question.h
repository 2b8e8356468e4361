// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <array>

// One multiple-choice question. Built from its three values and stored as
// given; nothing is checked here.
class Question {
public:
    explicit Question(QString text, std::array<QString, 4> options, int correct_index)
        : text(std::move(text)),
          options(std::move(options)),
          correct_index(correct_index)
    {
    }

    QString text;
    std::array<QString, 4> options;
    int correct_index;
};

Q_DECLARE_TYPEINFO(Question, Q_RELOCATABLE_TYPE);
