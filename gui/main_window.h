// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/quiz.h"
#include "gui/announcer.h"

#include <QWidget>

#include <array>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class WrappedText;

// The program's one window: the question, its four options, the three buttons,
// the feedback and score line, and the status line at the bottom.
//
// load_question() and finish_quiz() paint whole screens; the three handlers
// change the quiz and then call one of them, except on_check(), which writes
// its own texts. Each of these three also has the announcer tell a screen
// reader what changed, and leaves the focus where the player goes on; the
// announcer's recap keeps the question, its options and where the quiz
// stands, for the player to hear again.
class Velnor : public QWidget {
    Q_OBJECT

public:
    Velnor();

    void load_question();
    void finish_quiz();

    void on_check();
    void on_next();
    void on_reset();

    Quiz quiz;
    WrappedText *lbl_question;
    // Ids 0 to 3 are the options; checkedId() is -1 while none is picked.
    QButtonGroup *var_choice;
    std::array<QRadioButton *, 4> rb_options;
    QPushButton *btn_check;
    QPushButton *btn_next;
    QPushButton *btn_reset;
    QLabel *lbl_feedback;
    QLabel *lbl_score;
    QLabel *status;
    Announcer announcer{this};

private:
    QString score_text(const char *label) const;
    QString progress_text() const;
    QString options_text() const;
    void clear_choice();
};
