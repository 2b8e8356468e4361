// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/check_window.h"

#include "core/platform.h"
#include "core/question_check.h"
#include "core/question_file.h"
#include "gui/check_run.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QLocale>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableView>
#include <QTime>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QLabel *plain_label(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A plain top-level widget is a "client" area to assistive tools; this is an
// application window.
QAccessibleInterface *accessible_for(const QString &class_name, QObject *object)
{
    if (class_name == QLatin1String("CheckWindow") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

QByteArray folder_of(const QByteArray &file)
{
    return platform::parent_folder(file);
}

// The working folder as the system names it: QDir would turn a name that is
// not UTF-8 into another.
QByteArray absolute(const QByteArray &file)
{
    if (platform::is_absolute(file))
        return file;
    const QByteArray here = platform::current_folder();
    if (here.isEmpty())
        return file;
    return here + platform::separator + file;
}

#ifndef Q_OS_WIN
// The desktop's own way to open a file: KDE's on Plasma; elsewhere GLib's,
// which takes the type from the name, as GNOME does, so that a question file
// goes to the program that has text/tab-separated-values, and which starts no
// terminal program where there is no terminal. xdg-open only where neither
// is: outside GNOME and KDE it takes a question file for plain text, and so
// for a terminal editor. Empty when the caller's PATH has none of them.
QStringList opener(const QProcessEnvironment &environment, const QString &url)
{
    const QStringList folders = environment.value(u"PATH"_s).split(u':', Qt::SkipEmptyParts);
    // An empty list would make Qt look along Velnor's own PATH.
    if (folders.isEmpty())
        return {};
    const auto find = [&](const QString &name) {
        return QStandardPaths::findExecutable(name, folders);
    };
    const bool kde = environment.value(u"XDG_CURRENT_DESKTOP"_s)
                         .split(u':')
                         .contains(u"KDE"_s, Qt::CaseInsensitive);
    if (kde) {
        for (const QString &name : {u"kde-open"_s, u"kde-open5"_s})
            if (const QString program = find(name); !program.isEmpty())
                return {program, url};
    }
    if (const QString gio = find(u"gio"_s); !gio.isEmpty())
        return {gio, u"open"_s, url};
    if (const QString xdg_open = find(u"xdg-open"_s); !xdg_open.isEmpty())
        return {xdg_open, url};
    return {};
}
#endif

// Nothing at all at the path, not even a link to nowhere, and a folder the
// nearest thing above it: only then may a file be made there. (Windows tells
// no ENOTDIR from ENOENT when a file stands where a folder would.)
bool nothing_at(const QByteArray &file)
{
    int error = 0;
    if (file.isEmpty() || platform::anything_at(file, &error) || error != ENOENT)
        return false;
    for (QByteArray above = platform::parent_folder(file);;) {
        if (platform::anything_at(above))
            return platform::stat_path(above).kind == platform::Kind::Folder;
        const QByteArray next = platform::parent_folder(above);
        if (next == above)
            return false;
        above = next;
    }
}

QString counted(const QString &label, qsizetype n)
{
    return label + u" ("_s + QLocale::c().toString(n) + u')';
}

} // namespace

CheckWindow::CheckWindow(const QByteArray &file, const QString &example)
    : velnor_file(file.isEmpty()),
      example(example),
      worker(new CheckRun)
{
    static const bool factory_installed = (QAccessible::installFactory(accessible_for), true);
    Q_UNUSED(factory_installed);
    setWindowTitle(u"Check the Question File"_s);
    setAcceptDrops(true);

    auto *layout = new QVBoxLayout(this);
    file_label = plain_label(this);
    file_label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Tab reaches the path and the verdict, so that they can be read and
    // copied from the keyboard.
    file_label->setFocusPolicy(Qt::StrongFocus);
    file_label->setWordWrap(true);
    layout->addWidget(file_label);

    verdict_label = plain_label(this);
    verdict_label->setWordWrap(true);
    verdict_label->setTextInteractionFlags(Qt::TextSelectableByMouse
                                           | Qt::TextSelectableByKeyboard);
    verdict_label->setFocusPolicy(Qt::StrongFocus);
    QFont bold = verdict_label->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    verdict_label->setFont(bold);
    layout->addWidget(verdict_label);

    progress = new QProgressBar(this);
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setAccessibleName(u"Checking the file"_s);
    progress->hide();
    layout->addWidget(progress);

    note = plain_label(this);
    note->setWordWrap(true);
    note->hide();
    layout->addWidget(note);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    auto *problems_box = new QWidget(splitter);
    auto *problems_layout = new QVBoxLayout(problems_box);
    problems_layout->setContentsMargins(0, 0, 0, 0);
    problems_label = new QLabel(problems_box);
    problems_layout->addWidget(problems_label);
    // Each kind once, with its count and its fix; Enter goes to its first
    // line in the list below.
    kind_view = new QListWidget(problems_box);
    kind_view->setAccessibleName(u"Kinds of problem"_s);
    kind_view->setTabKeyNavigation(false);
    kind_view->setMaximumHeight(kind_view->fontMetrics().height() * 5);
    kind_view->setMinimumHeight(kind_view->fontMetrics().height() * 2);
    problems_layout->addWidget(kind_view);
    connect(kind_view, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        const QModelIndex first = problems.index(item->data(Qt::UserRole).toInt());
        problem_view->setCurrentIndex(first);
        problem_view->scrollTo(first);
        problem_view->setFocus(Qt::OtherFocusReason);
    });
    problem_view = new QListView(problems_box);
    problem_view->setModel(&problems);
    // Every row one line high: the view then never measures a row it does
    // not show, however many there are.
    problem_view->setUniformItemSizes(true);
    problem_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    problem_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    problem_view->setAccessibleName(u"Problems"_s);
    // Tab moves on to the next control, not to the next item.
    problem_view->setTabKeyNavigation(false);
    problems_label->setBuddy(problem_view);
    problems_layout->addWidget(problem_view);
    auto *copy = new QAction(u"&Copy"_s, problem_view);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &CheckWindow::copy_problems);
    problem_view->addAction(copy);
    problem_view->setContextMenuPolicy(Qt::ActionsContextMenu);
    // A message is longer than the view is wide: the one picked is shown here
    // in full.
    detail = plain_label(problems_box);
    detail->setWordWrap(true);
    detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    problems_layout->addWidget(detail);
    connect(problem_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                detail->setText(current.isValid() ? problems.shown(current.row()) : QString());
            });

    auto *questions_box = new QWidget(splitter);
    auto *questions_layout = new QVBoxLayout(questions_box);
    questions_layout->setContentsMargins(0, 0, 0, 0);
    questions_label = new QLabel(questions_box);
    questions_layout->addWidget(questions_label);
    question_view = new QTableView(questions_box);
    question_view->setModel(&questions);
    question_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    question_view->setWordWrap(false);
    question_view->verticalHeader()->hide();
    question_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    question_view->verticalHeader()->setDefaultSectionSize(question_view->fontMetrics().height()
                                                           + 6);
    question_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    question_view->horizontalHeader()->setStretchLastSection(true);
    question_view->setColumnWidth(QuestionModel::LineColumn, 60);
    question_view->setColumnWidth(QuestionModel::QuestionColumn, 300);
    for (int column = QuestionModel::FirstOptionColumn; column < QuestionModel::ColumnCount;
         ++column)
        question_view->setColumnWidth(column, 120);
    question_view->setAccessibleName(u"Questions that will load"_s);
    // Tab leaves the table instead of going round its cells for ever.
    question_view->setTabKeyNavigation(false);
    questions_label->setBuddy(question_view);
    questions_layout->addWidget(question_view);
    splitter->addWidget(problems_box);
    splitter->addWidget(questions_box);
    layout->addWidget(splitter, 1);

    auto *buttons = new QHBoxLayout;
    btn_again = new QPushButton(u"Check &Again"_s, this);
    btn_open_file = new QPushButton(u"Open the &File"_s, this);
    btn_open_folder = new QPushButton(u"Open the F&older"_s, this);
    btn_create = new QPushButton(u"C&reate the File from the Example"_s, this);
    btn_create->hide();
    for (QPushButton *button : {btn_again, btn_open_file, btn_open_folder, btn_create})
        buttons->addWidget(button);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    auto *failure = new QHBoxLayout;
    open_failure = plain_label(this);
    open_failure->setWordWrap(true);
    open_failure->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    open_failure->hide();
    failure->addWidget(open_failure, 1);
    btn_copy_path = new QPushButton(u"&Copy the Path"_s, this);
    btn_copy_path->hide();
    failure->addWidget(btn_copy_path, 0, Qt::AlignTop);
    layout->addLayout(failure);
    reads_at_start = plain_label(this);
    reads_at_start->setWordWrap(true);
    reads_at_start->setText(u"Velnor reads the question file only when it starts: after a change, "
                            "close Velnor and start it again to see the change."_s);
    reads_at_start->setTextInteractionFlags(Qt::TextSelectableByMouse
                                            | Qt::TextSelectableByKeyboard);
    reads_at_start->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(reads_at_start);
    // Within the screen's free area at any scale, with room for the window
    // manager's frame, so that the buttons are in view.
    bound_to_screen();
    resize(QSize(900, 620).boundedTo(room_on_screen()).expandedTo(minimumSize()));

    auto *close_window = new QAction(this);
    QList<QKeySequence> closing = QKeySequence::keyBindings(QKeySequence::Close);
    for (const QKeySequence &key :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        if (!closing.contains(key))
            closing.prepend(key);
    close_window->setShortcuts(closing);
    close_window->setShortcutContext(Qt::WindowShortcut);
    connect(close_window, &QAction::triggered, this, &QWidget::close);
    addAction(close_window);

    connect(btn_again, &QPushButton::clicked, this, &CheckWindow::check_again);
    connect(btn_open_file, &QPushButton::clicked, this, &CheckWindow::open_file);
    connect(btn_open_folder, &QPushButton::clicked, this, &CheckWindow::open_folder);
    connect(btn_create, &QPushButton::clicked, this, &CheckWindow::create_from_example);
    connect(btn_copy_path, &QPushButton::clicked, this, &CheckWindow::copy_path);
    connect(&watch, &FileWatch::changed, this, [this] { start(false); });
    // A screen reader hears of a view taking the focus after the view has
    // made its first item current, and reads the view alone. The item is made
    // current again once the focus has settled, so that it is read too.
    focus_watch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        QAbstractItemView *view = now == problem_view
                                      ? static_cast<QAbstractItemView *>(problem_view)
                                  : now == question_view ? question_view
                                                         : nullptr;
        if (!view)
            return;
        QMetaObject::invokeMethod(
            view,
            [view] {
                const QModelIndex current = view->currentIndex();
                if (!current.isValid() || !view->hasFocus())
                    return;
                QItemSelectionModel *selection = view->selectionModel();
                QSignalBlocker blocker(selection);
                selection->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
                blocker.unblock();
                selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
            },
            Qt::QueuedConnection);
    });

    busy.setSingleShot(true);
    busy.setInterval(busy_after_ms);
    connect(&busy, &QTimer::timeout, this, &CheckWindow::on_busy);

    worker->moveToThread(&thread);
    connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &CheckRun::problems, this, &CheckWindow::on_problems);
    connect(worker, &CheckRun::verdict, this, &CheckWindow::on_verdict);
    connect(worker, &CheckRun::questions, this, &CheckWindow::on_questions);
    connect(worker, &CheckRun::finished, this, &CheckWindow::on_finished);
    thread.start();

    if (velnor_file) {
        const QByteArray folder = data_folder();
        path = folder.isEmpty() ? QByteArray() : folder + platform::separator + "questions.tsv";
    } else {
        path = absolute(file);
    }
    watch.follow(path);
    update_counts();
    start(true);
}

CheckWindow::~CheckWindow()
{
    // The focus moves while the widgets go, after this part is gone.
    disconnect(focus_watch);
    // An opener may wait for the program it started, which the teacher
    // keeps open after the window is gone.
    for (QProcess *process : findChildren<QProcess *>(Qt::FindDirectChildrenOnly)) {
        disconnect(process, nullptr, this, nullptr);
        process->setParent(nullptr);
        connect(process, &QProcess::finished, process, &QObject::deleteLater);
    }
    worker->wanted = -1;
    thread.quit();
    thread.wait();
}

void CheckWindow::check_again()
{
    again = true;
    start(true);
}

void CheckWindow::check_file(const QByteArray &file)
{
    velnor_file = false;
    path = absolute(file);
    open_failure->hide();
    btn_copy_path->hide();
    watch.follow(path);
    start(true);
}

void CheckWindow::start(bool asked_for)
{
    ++run;
    verdict_in = false;
    asked = asked || asked_for;
    worker->wanted = run;
    const int this_run = run;
    const QByteArray file = path;
    const bool velnor = velnor_file;
    QMetaObject::invokeMethod(
        worker, [w = worker, this_run, file, velnor] { w->check(this_run, file, velnor); },
        Qt::QueuedConnection);
    busy.start();
}

void CheckWindow::show_run(int r)
{
    if (shown == r)
        return;
    shown = r;
    result = 0;
    notes = 0;
    kinds.clear();
    kind_view->clear();
    keep_place();
    problems.clear();
    questions.clear();
    detail->clear();
    if (velnor_file && !path.isEmpty())
        file_label->setText(u"File: "_s + display_path(path));
    else if (path.isEmpty())
        file_label->setText(u"File: none, since the home folder is unknown"_s);
    else
        file_label->setText(u"File: "_s + display_path(path));
    update_counts();
}

void CheckWindow::on_busy()
{
    if (verdict_in)
        return;
    show_run(run);
    verdict_label->setText(u"Checking the file\u2026"_s);
    progress->show();
}

void CheckWindow::on_problems(int r, const ProblemModel::Batch &batch)
{
    if (r != run)
        return;
    show_run(r);
    result = qHashMulti(result, batch.text);
    const int first = problems.rowCount();
    for (int i = 0; i < batch.entries.size(); ++i) {
        const ProblemModel::Batch::Entry &entry = batch.entries[i];
        notes += entry.note;
        auto &[row, lines] = kinds[entry.kind];
        if (lines++ == 0)
            row = first + i;
    }
    problems.append(batch);
    update_kinds();
    // The first problem is the one shown in full until another is picked. It
    // is not made the current one: the view does that as it takes the focus,
    // and only then tells a screen reader which item has it.
    if (!problem_view->currentIndex().isValid())
        detail->setText(problems.shown(0));
    return_to_place(false);
    update_counts();
}

void CheckWindow::on_verdict(int r, const QString &summary, qsizetype)
{
    if (r != run)
        return;
    show_run(r);
    verdict_in = true;
    result = qHashMulti(result, summary);
    verdict_label->setText(summary);
    update_actions();
}

void CheckWindow::on_questions(int r, const QuestionModel::Batch &batch)
{
    if (r != run)
        return;
    result = qHashMulti(result, batch.text);
    for (const QuestionModel::Batch::Entry &entry : batch.entries)
        result = qHashMulti(result, entry.line, entry.answer);
    questions.append(batch);
    return_to_place(false);
    update_counts();
}

void CheckWindow::on_finished(int r)
{
    if (r != run)
        return;
    busy.stop();
    progress->hide();
    return_to_place(true);
    update_counts();
    const QString summary = verdict_label->text();
    announcer.recap({file_label->text(), summary});
    QStringList told{summary};
    // A note is shown and told with the verdict.
    const auto tell = [&](const QString &text) {
        note->setText(text);
        note->show();
        told << text;
    };
    if (btn_create->isVisibleTo(this)) {
        tell(u"To begin, press “Create the File from the Example” (Alt+R): it makes the file with "
             "example questions, for you to replace with your own."_s);
        again = false;
    } else if (std::exchange(created, false)) {
        tell(u"The file now holds example questions. Replace them with your own: keep the first "
             "line, and one question to a line."_s);
        again = false;
    } else if (std::exchange(again, false)) {
        const QString at = QTime::currentTime().toString(u"HH:mm:ss"_s);
        tell(result == last_result
                 ? u"Checked again at %1: nothing has changed since the last check."_s.arg(at)
                 : u"Checked again at %1: the file has changed since the last check."_s.arg(at));
    } else if (result != last_result) {
        // What the note was about is over once the file shows otherwise.
        note->hide();
    }
    last_result = result;
    if (asked || summary != announced) {
        tell_at(where_to_go_on(), told);
        announced = summary;
    }
    asked = false;
    Q_EMIT checked();
}

// A view tells which item it has once it has taken the focus (see the focus
// watch). Where the message is a notification, it comes after that, or the
// item's line would take its place on a braille display at once. In a window
// that is not active yet, the notification waits for that anyway.
void CheckWindow::tell_at(QWidget *where, const QStringList &texts)
{
    if (announcer.notice && isActiveWindow() && !where->hasFocus()
        && qobject_cast<QAbstractItemView *>(where)) {
        where->setFocus(Qt::TabFocusReason);
        // Unless the teacher has gone elsewhere meanwhile.
        QMetaObject::invokeMethod(
            this,
            [this, where, texts] {
                if (focusWidget() == where)
                    announcer.say(where, texts);
            },
            Qt::QueuedConnection);
        return;
    }
    announcer.say(where, texts);
}

QWidget *CheckWindow::where_to_go_on() const
{
    if (btn_create->isVisibleTo(this))
        return btn_create;
    if (problems.rowCount() > 0)
        return problem_view;
    // Not the table of questions: Orca 48 and 51 read a table's current cell
    // as it takes the focus, and leave out the description that carries the
    // verdict. The table is Alt+Q away.
    return btn_again;
}

void CheckWindow::update_kinds()
{
    // In the order they first come in the file.
    QList<std::pair<int, int>> order;
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
        order.append({it->first, it.key()});
    std::sort(order.begin(), order.end());
    for (int i = 0; i < order.size(); ++i) {
        const auto [row, kind] = order[i];
        QListWidgetItem *item = i < kind_view->count() ? kind_view->item(i) : nullptr;
        if (!item || item->data(Qt::UserRole + 1).toInt() != kind) {
            item = new QListWidgetItem;
            kind_view->insertItem(i, item);
        }
        const auto k = MessageKind(kind);
        item->setText(kind_heading(k, kinds[kind].second));
        item->setData(Qt::UserRole, row);
        item->setData(Qt::UserRole + 1, kind);
        item->setData(Qt::ToolTipRole, kind_fix(k));
        item->setData(Qt::AccessibleDescriptionRole, kind_fix(k));
    }
    kind_view->setVisible(kind_view->count() > 0);
}

void CheckWindow::update_counts()
{
    // A note is about a row that loads: it is no problem.
    QString label = counted(u"&Problems"_s, problems.rowCount() - notes);
    if (notes > 0)
        label += counted(u", notes"_s, notes);
    problems_label->setText(label);
    questions_label->setText(counted(u"&Questions that will load"_s, questions.rowCount()));
}

void CheckWindow::update_actions()
{
    using platform::Kind;
    btn_open_file->setEnabled(!path.isEmpty() && platform::stat_path(path).kind == Kind::Regular);
    btn_open_folder->setEnabled(!path.isEmpty()
                                && platform::stat_path(folder_of(path)).kind == Kind::Folder);
    btn_create->setVisible(nothing_at(path) && QFile::exists(example));
}

bool CheckWindow::create_from_example()
{
    const auto failed = [this](const QString &why) {
        note->setText(u"The file could not be created: "_s + why);
        note->show();
        announcer.say(btn_create, {note->text()});
        return false;
    };
    if (!nothing_at(path))
        return failed(u"there is a file there already."_s);
    QFile source(example);
    if (!source.open(QIODevice::ReadOnly))
        return failed(source.errorString());
    const QByteArray bytes = source.readAll();
    std::error_code error;
    if (!platform::make_folders(folder_of(path), &error))
        return failed(QString::fromLocal8Bit(error.message()));
    if (before_making)
        before_making();
    if (const int why = platform::create_new_file(path, bytes); why != 0)
        return failed(why == EEXIST ? u"there is a file there already."_s
                                    : QString::fromLocal8Bit(std::strerror(why)));
    created = true;
    start(true);
    return true;
}

bool CheckWindow::open_file()
{
    return open_in_desktop(path, btn_open_file);
}

bool CheckWindow::open_folder()
{
    return open_in_desktop(folder_of(path), btn_open_folder);
}

// In the caller's environment, with the URL made from the name's own bytes,
// and not through Qt's opener, whose test for a sandbox makes a runtime folder
// wherever there is none.
bool CheckWindow::open_in_desktop(const QByteArray &target, QPushButton *button)
{
    open_failure->hide();
    btn_copy_path->hide();
#ifdef Q_OS_WIN
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(platform::to_qstring(target)))) {
        not_opened(target, button);
        return false;
    }
    Q_EMIT opened(true);
    return true;
#else
    const QStringList command =
        opener(caller_environment, QString::fromLatin1("file://" + target.toPercentEncoding("/")));
    if (command.isEmpty()) {
        not_opened(target, button);
        return false;
    }
    auto *process = new QProcess(this);
    process->setProgram(command.front());
    process->setArguments(command.mid(1));
    process->setProcessEnvironment(caller_environment);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(process, &QProcess::finished, this,
            [this, process, target, button](int code, QProcess::ExitStatus status) {
                process->deleteLater();
                if (status == QProcess::NormalExit && code == 0)
                    Q_EMIT opened(true);
                else
                    not_opened(target, button);
            });
    connect(process, &QProcess::errorOccurred, this,
            [this, process, target, button](QProcess::ProcessError error) {
                if (error != QProcess::FailedToStart)
                    return;
                process->deleteLater();
                not_opened(target, button);
            });
    process->start();
    return true;
#endif
}

void CheckWindow::not_opened(const QByteArray &target, QPushButton *button)
{
    unopened = target;
    tried = button;
    const QString where = display_path(target);
    open_failure->setText(
        button == btn_open_folder
            ? u"The folder could not be opened: no program on this computer would open it. "
              "Open it from your file manager. It is at: %1"_s.arg(where)
            : u"The file could not be opened: no program on this computer would open it. "
              "Open it from your spreadsheet program, such as LibreOffice Calc. It is at: %1"_s.arg(
                  where));
    open_failure->show();
    btn_copy_path->show();
    announcer.say(btn_copy_path, {open_failure->text()});
    Q_EMIT opened(false);
}

void CheckWindow::copy_path()
{
    QGuiApplication::clipboard()->setText(platform::to_qstring(unopened));
    const QString copied = u"The path is copied: paste it with Ctrl+V."_s;
    if (!open_failure->text().endsWith(copied))
        open_failure->setText(open_failure->text() + u' ' + copied);
    announcer.say(tried, {copied});
}

void CheckWindow::keep_place()
{
    for (auto [view, place] :
         {std::pair{static_cast<QAbstractItemView *>(problem_view), &problem_place},
          std::pair{static_cast<QAbstractItemView *>(question_view), &question_place}}) {
        const QModelIndex current = view->currentIndex();
        if (!current.isValid())
            continue;
        *place = {current.row(), current.column(), view->selectionModel()->isSelected(current)};
    }
}

// The row the teacher was on is current again once the new check has it, or
// the last row when the check is over with fewer.
void CheckWindow::return_to_place(bool finished)
{
    for (auto [view, place] :
         {std::pair{static_cast<QAbstractItemView *>(problem_view), &problem_place},
          std::pair{static_cast<QAbstractItemView *>(question_view), &question_place}}) {
        if (place->row < 0)
            continue;
        const int rows = view->model()->rowCount();
        if (place->row >= rows && !finished)
            continue;
        if (rows > 0) {
            const QModelIndex index =
                view->model()->index(std::min(place->row, rows - 1), place->column);
            const auto how = place->selected
                                 ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                 : QItemSelectionModel::NoUpdate;
            QItemSelectionModel *selection = view->selectionModel();
            if (view->hasFocus()) {
                selection->setCurrentIndex(index, how);
            } else {
                // A table tells a screen reader of its new current item even
                // without the focus, and Orca then reads the table as if it
                // had it, over what the run tells. Its item is told once the
                // table takes the focus.
                const QSignalBlocker blocker(selection);
                selection->setCurrentIndex(index, how);
                view->viewport()->update();
                if (view == problem_view)
                    detail->setText(problems.shown(index.row()));
            }
        }
        *place = {};
    }
}

void CheckWindow::copy_problems()
{
    QModelIndexList rows = problem_view->selectionModel()->selectedRows();
    if (rows.isEmpty() && problem_view->currentIndex().isValid())
        rows << problem_view->currentIndex();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList lines;
    for (const QModelIndex &index : rows)
        lines << problems.message(index.row());
    if (!lines.isEmpty())
        QGuiApplication::clipboard()->setText(lines.join(u'\n') + u'\n');
}

QSize CheckWindow::room_on_screen() const
{
    // The screen's free area, less room for the window manager's frame.
    return screen()->availableGeometry().size() - QSize(32, 64);
}

// The window never asks for more than its screen has, whatever the scale and
// the texts it shows: on a screen too small for all of it at its natural
// size, its parts take less, and the buttons stay in view.
void CheckWindow::bound_to_screen()
{
    setMinimumSize(layout()->totalMinimumSize().boundedTo(room_on_screen()));
}

bool CheckWindow::event(QEvent *event)
{
    const bool done = QWidget::event(event);
    // By now the layout has taken the request and knows what it needs.
    if (event->type() == QEvent::LayoutRequest)
        bound_to_screen();
    return done;
}

void CheckWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.front().isLocalFile())
        event->acceptProposedAction();
}

void CheckWindow::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return;
    event->acceptProposedAction();
    check_file(platform::local_file(urls.front()));
}
