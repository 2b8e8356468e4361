// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One whole session with the real window, for running under Valgrind: start,
// answer every question, restart, play to the end, close.
#include "gui/main_window.h"
#include "scratch_home.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The data folder goes into a scratch home, not the real one.
    const ScratchHome home;
    Velnor window;
    window.show();
    QTimer::singleShot(0, &window, [&window] {
        auto play_to_end = [&window] {
            while (window.btn_check->isEnabled()) {
                window.rb_options[1]->click();
                window.btn_check->click();
                window.btn_next->click();
            }
        };
        play_to_end();
        window.btn_reset->click();
        play_to_end();
        window.close();
    });
    const int status = app.exec();
    return status == 0 && window.status->text() == QLatin1String("Quiz completed.") ? 0 : 1;
}
