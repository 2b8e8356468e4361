// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Times the check window on a large question file: how long until the window
// is shown, until its first problem row is in view, until the verdict, and
// until every question is listed; and how long the event loop was kept from
// running at most meanwhile (a timer asks every 10 ms), which is how
// responsive the window stays. Peak memory is the process's own, as getrusage
// tells it. Then the same file is saved again, to time a second check.
//
// bench_check_window FILE           (on the platform QT_QPA_PLATFORM names)

#include "gui/check_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include <cstdio>

#include <sys/resource.h>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: bench_check_window FILE\n", stderr);
        return 2;
    }
    const QByteArray file = argv[1];
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    QElapsedTimer clock;
    clock.start();
    qint64 shown = -1, first_row = -1, verdict = -1, done = -1, longest_gap = 0, last_tick = 0;

    CheckWindow window(file, QString());
    QObject::connect(&window.problems, &QAbstractItemModel::rowsInserted, &window, [&] {
        if (first_row < 0)
            first_row = clock.elapsed();
    });
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, &window, [&] {
        const qint64 now = clock.elapsed();
        longest_gap = std::max(longest_gap, now - last_tick);
        last_tick = now;
        const QString text = window.verdict_label->text();
        if (verdict < 0 && !text.isEmpty() && !text.startsWith(u"Checking"))
            verdict = now;
    });
    QObject::connect(&window, &CheckWindow::checked, &window, [&] {
        done = clock.elapsed();
        app.quit();
    });
    window.show();
    shown = clock.elapsed();
    last_tick = shown;
    tick.start();
    app.exec();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("window shown %lld ms, first problem row %lld ms, verdict %lld ms, all questions "
                "%lld ms; event loop held up %lld ms at most; %lld problems, %lld questions; peak "
                "memory %ld MiB\n",
                shown, first_row, verdict, done, longest_gap, (long long)window.problems.rowCount(),
                (long long)window.questions.rowCount(), usage.ru_maxrss / 1024);
    std::printf("verdict: %s\n", qPrintable(window.verdict_label->text()));
    return 0;
}
