// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/announcer.h"
#include "gui/file_watch.h"
#include "gui/problem_model.h"
#include "gui/question_model.h"

#include <QByteArray>
#include <QMap>
#include <QProcessEnvironment>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <functional>

class CheckRun;
class QLabel;
class QListView;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableView;

// The teacher's window onto velnor-check: which file, the verdict, each
// problem in the checker's words with its line, and the questions that will
// load with their right options marked. It checks again whenever the file
// changes, when asked, and when another file is dropped on it, which it then
// follows.
//
// check_again() starts a run of CheckRun on the window's own thread; what the
// run finds comes back in batches and fills the two models. What is on screen
// belongs to one run: the last one's stays until the new one has something to
// show, so that a save does not make the window flicker, and gives way to
// "Checking the file…" if that takes a while. Once a run is done the
// announcer tells a screen reader the verdict, when it is new or was asked
// for.
class CheckWindow : public QWidget {
    Q_OBJECT

public:
    // An empty `file` is the one Velnor reads. `example` is the file of
    // example questions that a missing question file can be made from.
    explicit CheckWindow(const QByteArray &file, const QString &example);
    ~CheckWindow() override;

    void check_again();
    // From now on the window checks this file.
    void check_file(const QByteArray &file);
    bool create_from_example();
    // Hands the file, or its folder, to the desktop's program for it: false
    // when there is none. Whether it opened comes later, with opened().
    bool open_file();
    bool open_folder();

    // Where a run is shown as under way.
    static constexpr int busy_after_ms = 250;

    QByteArray path;
    bool velnor_file;
    QString example;
    // The environment of the programs the window opens: the caller's.
    QProcessEnvironment caller_environment{QProcessEnvironment::InheritFromParent};
    // Runs between the test that nothing is at the path and the making of
    // the file, where another program could make one: a test seam.
    std::function<void()> before_making;

    QLabel *file_label;
    QLabel *verdict_label;
    QProgressBar *progress;
    QLabel *note;
    QLabel *problems_label;
    QListWidget *kind_view;
    QListView *problem_view;
    QLabel *detail;
    QLabel *questions_label;
    QTableView *question_view;
    QPushButton *btn_again;
    QPushButton *btn_open_file;
    QPushButton *btn_open_folder;
    QPushButton *btn_create;
    // Shown when the file or the folder could not be opened.
    QLabel *open_failure;
    QPushButton *btn_copy_path;
    QLabel *reads_at_start;
    ProblemModel problems;
    QuestionModel questions;
    FileWatch watch;
    Announcer announcer{this};
    CheckRun *worker;

Q_SIGNALS:
    // A run is over and all it found is on screen.
    void checked();
    // The desktop's program took the file or the folder, or nothing did.
    void opened(bool done);

protected:
    bool event(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QSize room_on_screen() const;
    void bound_to_screen();
    void start(bool asked);
    void show_run(int run);
    void on_problems(int run, const ProblemModel::Batch &batch);
    void on_verdict(int run, const QString &summary, qsizetype count);
    void on_questions(int run, const QuestionModel::Batch &batch);
    void on_finished(int run);
    void on_busy();
    void update_counts();
    void update_kinds();
    void update_actions();
    void copy_problems();
    bool open_in_desktop(const QByteArray &target, QPushButton *button);
    void not_opened(const QByteArray &target, QPushButton *button);
    void copy_path();
    void keep_place();
    void return_to_place(bool finished);
    void tell_at(QWidget *where, const QStringList &texts);
    QWidget *where_to_go_on() const;

    QMetaObject::Connection focus_watch;
    QThread thread;
    QTimer busy;
    int run = 0;
    int shown = 0;
    bool verdict_in = false;
    bool asked = true;
    // Check Again was pressed: the window then says whether anything changed.
    bool again = false;
    // The file was just made from the example.
    bool created = false;
    // What a run showed, the verdict, problems and questions, so that the
    // next can tell whether it shows the same.
    size_t result = 0;
    size_t last_result = 0;
    // How many of the messages shown are notes.
    qsizetype notes = 0;
    // Each kind of message shown: its first row and how many rows it has.
    QMap<int, std::pair<int, qsizetype>> kinds;
    QString announced;
    // Where the teacher was in each view before a check emptied it: the row
    // is current again once the new check has it.
    struct Place {
        int row = -1;
        int column = 0;
        bool selected = false;
    };
    Place problem_place;
    Place question_place;
    // What could not be opened, and the button that tried.
    QByteArray unopened;
    QPushButton *tried = nullptr;
};
