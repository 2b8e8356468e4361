// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/platform.h"
#include "core/question_check.h"
#include "gui/check_run.h"
#include "gui/check_window.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMimeData>
#include <QProcessEnvironment>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSemaphore>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "scratch_home.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

const QByteArray header = "question\ta\tb\tc\td\tanswer\n";
// The start of the verdict when no question in the file can be used. Tests append the reason to
// it, so a change of this wording in the window has to be made here too.
const QString built_in = u"Velnor will show its three built-in questions: "_s;
// VELNOR_SOURCE_DIR has to be a string literal from the build, as it is joined to the rest at
// compile time. The example is thus read from the source tree, whatever folder the test runs in.
const QString example_path = QStringLiteral(VELNOR_SOURCE_DIR "/examples/questions.tsv");
// How long a change on disk may take to reach the screen, with room to spare
// on a loaded machine.
constexpr int in_time_ms = 5000;

// A path as the window shows it: as the system writes it.
QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A file of `n` good questions: "Q1?" with options a to d, the answer 2.
QByteArray good_rows(int n)
{
    QByteArray bytes = header;
    for (int i = 1; i <= n; ++i)
        bytes += "Q" + QByteArray::number(i) + "?\ta\tb\tc\td\t2\n";
    return bytes;
}

// Truncates and refills the file already at the path, so a link to it or a watch on it stays with
// the same file. Between the two steps the file is empty for a moment and a window may catch it
// so; tests therefore poll for the final verdict rather than look once. QFile closes the file as
// the function returns.
bool write_in_place(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(bytes) == bytes.size();
}

// As editors and spreadsheets save: a new file renamed over the old; on
// Windows by MoveFileEx, or by ReplaceFile, which keeps the old file's
// attributes (`replace`; a rename elsewhere).
bool write_by_rename(const QString &path, const QByteArray &bytes, bool replace = false)
{
    const QString temporary = path + u".new"_s;
    if (!write_in_place(temporary, bytes))
        return false;
#ifdef _WIN32
    const std::wstring from = QDir::toNativeSeparators(temporary).toStdWString();
    const std::wstring to = QDir::toNativeSeparators(path).toStdWString();
    // Windows renames over no file that is open, and the window may be
    // reading it: an editor then tries again, and so does this.
    return QTest::qWaitFor(
        [&] {
            if (replace && QFile::exists(path))
                return bool(::ReplaceFileW(to.c_str(), from.c_str(), nullptr, 0, nullptr, nullptr));
            return bool(::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING));
        },
        5000);
#else
    Q_UNUSED(replace);
    return std::rename(platform::from_qstring(temporary).constData(),
                       platform::from_qstring(path).constData())
           == 0;
#endif
}

// Asks the model with its default role, the display role, so the strings are those the list paints
// ("Row 2: ...") and not the checker's messages, which are kept under ProblemModel::MessageRole.
QStringList shown_problems(const CheckWindow &w)
{
    QStringList out;
    for (int row = 0; row < w.problems.rowCount(); ++row)
        out << w.problems.data(w.problems.index(row)).toString();
    return out;
}

// "LINE|QUESTION|OPTION 1|...|OPTION 4" as the table shows each row.
QStringList shown_questions(const CheckWindow &w)
{
    // The tick is part of the cell's text, so comparing these strings also checks which answer was
    // taken: Paris as option 2 gives "3|Capital of France?|Berlin|✓ Paris|Rome|Madrid".
    QStringList out;
    for (int row = 0; row < w.questions.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < w.questions.columnCount(); ++column)
            cells << w.questions.data(w.questions.index(row, column)).toString();
        out << cells.join(u'|');
    }
    return out;
}

// The messages velnor-check's checker gives for the file.
QStringList checker_messages(const QString &path)
{
    QStringList messages;
    const QByteArray bytes = platform::from_qstring(path);
    check_question_file(display_path(bytes), bytes,
                        [&](const QString &message) { messages << message; });
    return messages;
}

// What a screen reader was last told, on the releases that use a
// notification and on those that use the focused control's description.
QString told(const CheckWindow &w)
{
    if (w.announcer.notice)
        return w.announcer.notice->isVisible() ? w.announcer.notice_text->text() : QString();
    QWidget *focused = w.focusWidget();
    return focused ? focused->accessibleDescription() : QString();
}

#ifndef _WIN32
// Files named by their bytes, which need not be UTF-8.
bool write_at(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

bool write_by_rename_at(const QByteArray &path, const QByteArray &bytes)
{
    // The counterpart of write_by_rename for names given as bytes. The rename is tried only after
    // the new file was written whole, so a failed write leaves the old file in place.
    return write_at(path + ".new", bytes)
           && std::rename((path + ".new").constData(), path.constData()) == 0;
}

QByteArray read_at(const QByteArray &path)
{
    // AutoCloseHandle hands the descriptor to the QFile, which closes it on return. A file that
    // cannot be opened and an empty one both give an empty array, so tests that wait for a file
    // ask there() first.
    QFile file;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return {};
    return file.readAll();
}

bool there(const QByteArray &path)
{
    struct stat info;
    return ::lstat(path.constData(), &info) == 0;
}

#endif

bool set_modified(const QString &path, const QDateTime &when)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite)
           && file.setFileTime(when, QFileDevice::FileModificationTime)
           && file.setFileTime(when, QFileDevice::FileAccessTime);
}

// Puts an environment variable back as it was when the guard goes.
[[maybe_unused]] auto restore_environment_variable(const char *name)
{
    const bool was_set = qEnvironmentVariableIsSet(name);
    const QByteArray value = qgetenv(name);
    return qScopeGuard([=] {
        if (was_set)
            qputenv(name, value);
        else
            qunsetenv(name);
    });
}

// Adds "notice: TEXT" to a list each time the announcer's notification shows.
class NoticeLog : public QObject {
public:
    NoticeLog(QStringList &list, const Announcer &announcer) : list(list), announcer(announcer) {}

    QStringList &list;
    const Announcer &announcer;
    std::function<void()> then;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            list << u"notice: "_s + announcer.notice_text->text();
            if (then)
                then();
        }
        return false;
    }
};

} // namespace

class TestCheckWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // initTestCase runs once, before the first test; init and cleanup run around each test
    // function and, where there is a table, around each of its rows.
    void initTestCase();
    void init();
    void cleanup();

    void report_data();
    void report();
    void follows_the_file_data();
    void follows_the_file();
    void a_later_file_wins();
    void drop();
    void from_the_example_data();
    void from_the_example();
    void example_for_velnor_file();
    void copy();
    void spoken();

    // Names that are not UTF-8, links, the file's neighbours, what the window
    // opens, and closing it mid-check.
    void follows_a_name_not_utf8_data();
    void follows_a_name_not_utf8();
    void keeps_the_bytes_of_a_name();
    void follows_a_link_data();
    void follows_a_link();
    void keeps_its_place_data();
    void keeps_its_place();
    void looks_again_at_a_fresh_file();
    void opens_as_the_caller_data();
    void opens_as_the_caller();
    void opens_with_the_desktop_data();
    void opens_with_the_desktop();
    void says_why_not_opened_data();
    void says_why_not_opened();
    void opens_through_the_shell_data();
    void opens_through_the_shell();
    void closes_at_once();

    void long_report();
    void beyond_ascii();
    void question_headers();
    void written_without_a_pause();
    void folder_made_later();
    void fixed_file_clears_detail();
    void copy_picked_data();
    void copy_picked();
    void offer_data();
    void offer();
    void drop_on_velnor_file();
    void item_read_on_focus_data();
    void item_read_on_focus();
    void verdict_told_last_data();
    void verdict_told_last();
    void place_kept_quietly();

    // The keyboard: Tab out of the views and onto the path and the verdict,
    // Escape and Ctrl+W, and what Check Again says.
    void tab_moves_on_data();
    void tab_moves_on();
    void closes_data();
    void closes();
    void says_it_checked_again();

    // The first size, on any screen at any scale.
    void fits_its_screen_data();
    void fits_its_screen();

    // The first run: no file, the file made from the example.
    void first_run();

    // Problems by kind.
    void grouped_by_kind();

private:
    // Builds the name and creates nothing, so a test that writes no file here has the case of a
    // missing one. It needs `dir`, which is set between init() and cleanup().
    QString file() const { return dir->filePath(u"questions.tsv"_s); }
    // Opens a window on file() and waits for its first check.
    bool open(std::optional<CheckWindow> &w);

    // Fake openers, first on PATH, each of which writes the URL it was
    // handed, itself with its arguments and its environment to `opened`, and
    // ends with `status`.
    QByteArray fake_opener(QProcessEnvironment &environment, const QByteArray &opened,
                           const QStringList &names = {u"gio"_s, u"kde-open"_s, u"xdg-open"_s},
                           int status = 0);

    // Optional so that init() can put a new folder here for each run and cleanup() can let go of
    // it, while the test object itself lives through all of them.
    std::optional<QTemporaryDir> dir;
};

void TestCheckWindow::initTestCase()
{
    // A failure here stops the whole run. Otherwise the tests that make a file from the example
    // would fail one by one, with messages about the window and not about the missing example.
    QVERIFY(QFile::exists(example_path));
}

void TestCheckWindow::init()
{
    // The folder has a new random name each time, so no file or late event from an earlier row can
    // reach this one.
    dir.emplace();
    QVERIFY(dir->isValid());
}

void TestCheckWindow::cleanup()
{
    // QTemporaryDir cannot name what is not UTF-8.
    std::error_code error;
    std::filesystem::remove_all(platform::from_qstring(dir->path()).toStdString(), error);
    dir.reset();
}

bool TestCheckWindow::open(std::optional<CheckWindow> &w)
{
    w.emplace(platform::from_qstring(file()), example_path);
    QSignalSpy checked(&*w, &CheckWindow::checked);
    w->show();
    return checked.wait(in_time_ms);
}

void TestCheckWindow::report_data()
{
    // Null and empty differ here: QByteArray() leaves the path without a file, while
    // QByteArray("") makes a file of no bytes.
    QTest::addColumn<QByteArray>("bytes"); // null: no file
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QStringList>("problems");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<bool>("offered"); // making it from the example

    QTest::newRow("three kinds of fault")
        << header
               + "What is 2 + 2?\t3\t4\t5\t6\tB\n"
                 "Capital of France?\tBerlin\tParis\tRome\tMadrid\t2\n"
                 "Largest planet?,Mars,Venus,Jupiter,Mercury,3\n"
                 "How many sides has a hexagon?\t5\t6\t7\t8\t2.0\n"
                 "Boiling point of water?\t90\t100\t110\t120\t4\n"
        << u"2 of 5 questions will load: 3 lines are skipped."_s
        << QStringList{u"Row 2, column F (the answer): skipped “What is 2 + 2?→3→4→5→6→B”: the "
                       u"answer “B” is a letter: "
                       u"write "
                       "the number of the right option instead, 2 if “B” means the second option"_s,
                       u"Row 4: skipped “Largest planet?,Mars,Venus,Jupiter,Mercu…”: it has only "
                       u"1 "
                       "column, and a question needs 6: the question, four options and the number "
                       "of "
                       "the right one; the line holds 5 commas, but only a tab separates columns"_s,
                       u"Row 5, column F (the answer): skipped “How many sides has a "
                       u"hexagon?→5→6→7→8→2.…”: the answer "
                       u"“2.0” "
                       "is not a whole number: write 2 (a spreadsheet writes “2.0” for 2 when its "
                       "cells "
                       "have a number format with decimals)"_s}
        << QStringList{u"3|Capital of France?|Berlin|✓ Paris|Rome|Madrid"_s,
                       u"6|Boiling point of water?|90|100|110|✓ 120"_s}
        << false;
    QTest::newRow("a byte-order mark starting a question")
        << header + "\xEF\xBB\xBFQ?\ta\tb\tc\td\t1\n"
        << u"1 question will load."_s << QStringList() << QStringList{u"2|\uFEFFQ?|✓ a|b|c|d"_s}
        << false;
    // The row would be a good one but for the byte 0xE9. It makes the whole file unusable, so no
    // questions are expected although this is one fault on one line. The escape ends at the
    // question mark, which is no hexadecimal digit.
    QTest::newRow("not UTF-8, with the column")
        << header + "Caf\xE9?\ta\tb\tc\td\t1\n"
        << built_in + "the file is not UTF-8 text (line 2)."
        << QStringList{u"Row 2, column A (the question): byte 0xE9 is not valid UTF-8 (in "
                       u"Windows-1252 it is "
                       "“é”): this usually means the file was saved in a legacy code page such as "
                       "Windows-1252, and one such byte anywhere makes Velnor use none of the "
                       "file; save it as UTF-8 text"_s}
        << QStringList() << false;
    // Both rows load with their quotes kept. The fault is explained once, at the first row, and
    // then counted for the whole file; that second note names no row in front. Neither counts as a
    // problem, so the label must read "&Problems (0), notes (2)".
    QTest::newRow("a note about the whole file")
        << header + "\"A?\"\ta\tb\tc\td\t1\n\"B?\"\ta\tb\tc\td\t3\n"
        << u"2 questions will load."_s
        << QStringList{u"Row 2, column A (the question): note: Velnor shows “\"A?\"” as it stands, "
                       u"double quotes "
                       "included: it does not undo the quoting a spreadsheet adds to CSV fields"_s,
                       u"note: 2 rows that load have fields in double quotes, the first on line "
                       "2"_s}
        << QStringList{u"2|\"A?\"|✓ a|b|c|d"_s, u"3|\"B?\"|a|b|✓ c|d"_s} << false;
    // The length is given because the data takes in the literal's closing zero byte: 4 bytes of
    // signature, 15 of name and that zero make 20. No header is put in front, since the archive is
    // told by how the file begins.
    QTest::newRow("a spreadsheet")
        << QByteArray("PK\x03\x04xl/workbook.xml", 20)
        << built_in + "the file is a ZIP archive (such as .xlsx or .ods), not text."
        << QStringList{u"Row 1: this is a ZIP archive, as .xlsx, .ods and .docx files are, not a "
                       "text file: open it in its program and save it as text, with tabs between "
                       "the columns and the characters in UTF-8"_s}
        << QStringList() << false;
    // An empty file has no line to complain about, so the verdict alone carries the reason. It is
    // a file all the same: making one from the example is not offered.
    QTest::newRow("empty") << QByteArray("") << built_in + "the file is empty." << QStringList()
                           << QStringList() << false;
    // The one row in this table with the offer. The message names neither line nor column and is
    // shown without a "Row" in front.
    QTest::newRow("no file") << QByteArray() << built_in + "there is no such file."
                             << QStringList{u"no such file"_s} << QStringList() << true;
}

void TestCheckWindow::report()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, verdict);
    QFETCH(QStringList, problems);
    QFETCH(QStringList, questions);
    QFETCH(bool, offered);

    if (!bytes.isNull())
        QVERIFY(write_in_place(file(), bytes));
    std::optional<CheckWindow> w;
    QVERIFY(open(w));
    QCOMPARE(w->file_label->text(), u"File: "_s + shown(file()));
    QCOMPARE(w->verdict_label->text(), verdict);
    QCOMPARE(shown_problems(*w), problems);
    QCOMPARE(shown_questions(*w), questions);
    // Notes are counted apart from problems.
    const qsizetype notes = std::count_if(problems.begin(), problems.end(), [](const QString &p) {
        return p.contains(u": note: "_s) || p.startsWith(u"note: "_s);
    });
    QString counts = u"&Problems (%1)"_s.arg(problems.size() - notes);
    if (notes > 0)
        counts += u", notes (%1)"_s.arg(notes);
    QCOMPARE(w->problems_label->text(), counts);
    QCOMPARE(w->questions_label->text(), u"&Questions that will load (%1)"_s.arg(questions.size()));
    QVERIFY(!w->progress->isVisible());
    QCOMPARE(w->btn_create->isVisible(), offered);
    QCOMPARE(w->btn_open_file->isEnabled(), !bytes.isNull());
    QVERIFY(w->btn_open_folder->isEnabled());

    // Every problem in the checker's own words, as velnor-check prints it,
    // with the line and column it names.
    QStringList messages;
    for (int row = 0; row < w->problems.rowCount(); ++row) {
        const QModelIndex index = w->problems.index(row);
        const QString message = index.data(ProblemModel::MessageRole).toString();
        messages << message;
        const qsizetype line = index.data(ProblemModel::LineRole).toLongLong();
        const qsizetype column = index.data(ProblemModel::ColumnRole).toLongLong();
        QString place = shown(file()) + u':';
        if (line > 0)
            place += QString::number(line) + u':';
        if (column > 0)
            place += QString::number(column) + u':';
        QVERIFY2(message.startsWith(place + u' '), qPrintable(message));
    }
    QCOMPARE(messages, checker_messages(file()));
}

void TestCheckWindow::follows_the_file_data()
{
    // Changes made one after another, each "how:questions" (none for a
    // removal), and the verdict after each.
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QStringList>("verdicts");

    // In each row below, the verdict differs from the one before it, starting from the 1 question
    // the test writes first. New rows must keep to that: where two steps in turn have the same
    // verdict, the wait would succeed on the old text without any check having run.
    const QString none = built_in + "there is no such file.";
    QTest::newRow("saved in place")
        << QStringList{"place:3", "place:1"}
        << QStringList{"3 questions will load.", "1 question will load."};
    // The watch on the file ends with the file a rename replaces: a save in
    // place afterwards is seen only if the new file is watched again.
    QTest::newRow("saved by rename, then in place")
        << QStringList{"rename:3", "place:4", "rename:5", "place:6"}
        << QStringList{"3 questions will load.", "4 questions will load.", "5 questions will load.",
                       "6 questions will load."};
    QTest::newRow("saved by ReplaceFile, then in place")
        << QStringList{"replace:3", "place:4", "replace:5", "place:6"}
        << QStringList{"3 questions will load.", "4 questions will load.", "5 questions will load.",
                       "6 questions will load."};
    // Covers both ways for a file to come back, written at the path and renamed onto it. With the
    // file gone there is nothing left to watch at the path itself, so its return has to be noticed
    // through the folder.
    QTest::newRow("removed, then made again")
        << QStringList{"remove", "place:2", "remove", "rename:4"}
        << QStringList{none, "2 questions will load.", none, "4 questions will load."};
}

void TestCheckWindow::follows_the_file()
{
    QFETCH(QStringList, changes);
    QFETCH(QStringList, verdicts);

    QVERIFY(write_in_place(file(), good_rows(1)));
    std::optional<CheckWindow> w;
    QVERIFY(open(w));
    QCOMPARE(w->verdict_label->text(), u"1 question will load."_s);
    for (qsizetype i = 0; i < changes.size(); ++i) {
        // "rename:3" splits into the way and the number 3. "remove" has no colon, so its second
        // part is empty and toInt gives 0, which is the number of questions expected once the file
        // is gone.
        const QString how = changes[i].section(u':', 0, 0);
        const int rows = changes[i].section(u':', 1).toInt();
        if (how == u"place")
            QVERIFY(write_in_place(file(), good_rows(rows)));
        else if (how == u"rename" || how == u"replace")
            QVERIFY(write_by_rename(file(), good_rows(rows), how == u"replace"));
        else
            QVERIFY(QFile::remove(file()));
        // Polls, because the truncation and the writing may be seen as two changes, and the
        // verdict on a half-written file can come first. The rows are waited for separately from
        // the verdict.
        QTRY_COMPARE_WITH_TIMEOUT(w->verdict_label->text(), verdicts[i], in_time_ms);
        QTRY_COMPARE_WITH_TIMEOUT(w->questions.rowCount(), rows, in_time_ms);
        // The offer must come when the file goes and be withdrawn when it is back, not just be
        // right when the window opens.
        QCOMPARE(w->btn_create->isVisible(), how == u"remove");
    }
}

void TestCheckWindow::a_later_file_wins()
{
    // A long check still under way gives way to the one asked for after it
    // at once: it hands over nothing more, not even the rest of what it had
    // read, and nothing of it reaches the screen.
    QByteArray long_file = header;
    for (int i = 0; i < 200000; ++i)
        long_file += "Q?\ta\tb\tc\td\tx\n";
    QVERIFY(write_in_place(file(), long_file));
    const QString short_file = dir->filePath(u"short.tsv"_s);
    QVERIFY(write_in_place(short_file, good_rows(2)));

    // The long check is held at its first batch of problems until the short
    // file is asked for; whatever it hands over after that is too late.
    QSemaphore under_way, go_on;
    std::atomic<int> long_run = 0, too_late = 0;
    CheckWindow w(platform::from_qstring(dir->filePath(u"none.tsv"_s)), example_path);
    QSignalSpy checked(&w, &CheckWindow::checked);
    QVERIFY(checked.wait(in_time_ms));
    const auto late = [&](int run) {
        if (run == long_run)
            ++too_late;
    };
    connect(
        w.worker, &CheckRun::problems, w.worker,
        [&](int run) {
            if (long_run != 0)
                return late(run);
            long_run = run;
            under_way.release();
            go_on.acquire();
        },
        Qt::DirectConnection);
    connect(w.worker, &CheckRun::verdict, w.worker, late, Qt::DirectConnection);
    connect(w.worker, &CheckRun::finished, w.worker, late, Qt::DirectConnection);
    w.check_file(platform::from_qstring(file()));
    QVERIFY(under_way.tryAcquire(1, in_time_ms * 4));
    w.check_file(platform::from_qstring(short_file));
    go_on.release();
    QVERIFY(checked.wait(in_time_ms * 4));
    QCOMPARE(too_late.load(), 0);
    QCOMPARE(w.verdict_label->text(), u"2 questions will load."_s);
    QCOMPARE(w.problems.rowCount(), 0);
    QCOMPARE(w.questions.rowCount(), 2);
    QCOMPARE(checked.size(), 2);
}

void TestCheckWindow::drop()
{
    QVERIFY(write_in_place(file(), good_rows(1)));
    const QString dropped = dir->filePath(u"other quiz.tsv"_s);
    QVERIFY(write_in_place(dropped, good_rows(3)));
    std::optional<CheckWindow> w;
    QVERIFY(open(w));

    // Two files at once, or a page from the web, are not taken.
    for (const QList<QUrl> &urls :
         {QList<QUrl>{QUrl::fromLocalFile(file()), QUrl::fromLocalFile(dropped)},
          QList<QUrl>{QUrl(u"https://example.org/quiz.tsv"_s)}}) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(&*w, &enter);
        QVERIFY(!enter.isAccepted());
    }

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&*w, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&*w, &drop);
    QVERIFY(drop.isAccepted());
    QTRY_COMPARE_WITH_TIMEOUT(w->verdict_label->text(), u"3 questions will load."_s, in_time_ms);
    QCOMPARE(w->file_label->text(), u"File: "_s + shown(dropped));

    // From then on it is that file that is followed.
    QVERIFY(write_by_rename(dropped, good_rows(5)));
    QTRY_COMPARE_WITH_TIMEOUT(w->verdict_label->text(), u"5 questions will load."_s, in_time_ms);
    QVERIFY(write_in_place(dropped, good_rows(6)));
    QTRY_COMPARE_WITH_TIMEOUT(w->verdict_label->text(), u"6 questions will load."_s, in_time_ms);
}

void TestCheckWindow::from_the_example_data()
{
    // What is at the path when the window opens, and what appears there
    // between the check and the click (null: nothing).
    QTest::addColumn<QString>("there");
    // A file that appears here gets past the window's offer, as the button is already shown. The
    // row for it therefore expects the offer and then a refusal, the one case where `offered` and
    // `made` differ.
    QTest::addColumn<QByteArray>("meanwhile");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("made");

    QTest::newRow("nothing") << "nothing" << QByteArray() << true << true;
    QTest::newRow("a file appears meanwhile") << "nothing" << QByteArray("mine\n") << true << false;
    QTest::newRow("a file") << "file" << QByteArray() << false << false;
    QTest::newRow("an empty file") << "empty" << QByteArray() << false << false;
    // Nothing can be read through such a link, yet the name is taken, so no offer is made. Writing
    // to it would create a file somewhere else, at the link's target.
    QTest::newRow("a link to nowhere") << "link" << QByteArray() << false << false;
}

void TestCheckWindow::from_the_example()
{
    QFETCH(QString, there);
    QFETCH(QByteArray, meanwhile);
    QFETCH(bool, offered);
    QFETCH(bool, made);

    const QByteArray mine = "mine\n";
    const QString nowhere = dir->filePath(u"nowhere.tsv"_s);
    if (there == u"file")
        QVERIFY(write_in_place(file(), mine));
    else if (there == u"empty")
        QVERIFY(write_in_place(file(), ""));
    else if (there == u"link")
#ifdef _WIN32
        QSKIP("a link to nowhere is POSIX's: QFile::link makes a shortcut on Windows");
#else
        QVERIFY(QFile::link(nowhere, file()));
#endif
    std::optional<CheckWindow> w;
    QVERIFY(open(w));
    QCOMPARE(w->btn_create->isVisible(), offered);
    if (offered)
        QCOMPARE(w->focusWidget(), w->btn_create);
    // Between the window's test that nothing is there and its making of the
    // file, as another program could.
    if (!meanwhile.isNull())
        w->before_making = [&] { write_in_place(file(), meanwhile); };

    QFile example_file(example_path);
    QVERIFY(example_file.open(QIODevice::ReadOnly));
    const QByteArray example_bytes = example_file.readAll();
    QCOMPARE(w->create_from_example(), made);
    QFile result(file());
    if (made) {
        QVERIFY(result.open(QIODevice::ReadOnly));
        QCOMPARE(result.readAll(), example_bytes);
        const QString verdict = check_question_file(u"x"_s, platform::from_qstring(file())).summary;
        QTRY_COMPARE_WITH_TIMEOUT(w->verdict_label->text(), verdict, in_time_ms);
        QVERIFY(!w->btn_create->isVisible());
        return;
    }
    QCOMPARE(w->note->text(), u"The file could not be created: there is a file there already."_s);
    if (there == u"link") {
        QVERIFY(!QFile::exists(nowhere));
        QCOMPARE(QFile::symLinkTarget(file()), nowhere);
        return;
    }
    QVERIFY(result.open(QIODevice::ReadOnly));
    QCOMPARE(result.readAll(), there == u"empty" ? QByteArray() : mine);
}

void TestCheckWindow::example_for_velnor_file()
{
    // With no file named, the window checks the one Velnor reads, as
    // velnor-check does; where its folder is missing the example makes both.
    ScratchHome home;
    QVERIFY(home.isValid());
    const QString folder = home.path() + u"/Documents/Velnor"_s;
    CheckWindow w(QByteArray(), example_path);
    QSignalSpy checked(&w, &CheckWindow::checked);
    QVERIFY(checked.wait(in_time_ms));
    QCOMPARE(w.file_label->text(), u"File: "_s + shown(folder + u"/questions.tsv"_s));
    QCOMPARE(shown_problems(w),
             QStringList{shown(folder)
                         + u": this folder does not exist yet; Velnor creates it when it starts, "
                           "and reads its questions from "_s
                         + shown(folder + u"/questions.tsv"_s)});
    QCOMPARE(w.verdict_label->text(), built_in + "there is no question file yet.");
    QVERIFY(!w.btn_open_folder->isEnabled());
    QVERIFY(w.btn_create->isVisibleTo(&w));
    QVERIFY(w.create_from_example());
    const QString verdict =
        check_question_file(u"x"_s, platform::from_qstring(example_path)).summary;
    QVERIFY(verdict.endsWith(u" questions will load."_s));
    QTRY_COMPARE_WITH_TIMEOUT(w.verdict_label->text(), verdict, in_time_ms);
    QVERIFY(w.btn_open_folder->isEnabled());
    QCOMPARE(w.problems.rowCount(), 0);
}

void TestCheckWindow::copy()
{
    QVERIFY(write_in_place(file(), header + "A\n" + "B?\ta\tb\tc\td\t1\n" + "C\n" + "D\n"));
    std::optional<CheckWindow> w;
    QVERIFY(open(w));
    QCOMPARE(w->problems.rowCount(), 3);
    const QStringList messages = checker_messages(file());
    w->problem_view->setFocus();
    QItemSelectionModel *selection = w->problem_view->selectionModel();
    selection->select(w->problems.index(0), QItemSelectionModel::Select);
    selection->select(w->problems.index(2), QItemSelectionModel::Select);
    // NoUpdate moves the current item without touching the selection, which keeps rows 0 and 2
    // picked and 1 left out. The detail below the list follows the current item, not the
    // selection.
    selection->setCurrentIndex(w->problems.index(2), QItemSelectionModel::NoUpdate);
    QCOMPARE(w->detail->text(), w->problems.shown(2));
    QTest::keyClick(w->problem_view, Qt::Key_C, Qt::ControlModifier);
    // What is copied is the checker's own message with path and line, not the "Row 2: ..." of the
    // screen. Each one ends in a newline, the last included.
    QCOMPARE(QGuiApplication::clipboard()->text(), messages[0] + u'\n' + messages[2] + u'\n');
}

void TestCheckWindow::spoken()
{
    // The verdict is told when the window opens, when it changes, and when a
    // check is asked for; the focus goes to where the teacher reads on.
    QVERIFY(write_in_place(file(), good_rows(2)));
    std::optional<CheckWindow> w;
    w.emplace(platform::from_qstring(file()), example_path);
    QSignalSpy checked(&*w, &CheckWindow::checked);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&*w));
    QTRY_VERIFY_WITH_TIMEOUT(!checked.isEmpty(), in_time_ms);
    QTRY_COMPARE(told(*w), u"2 questions will load."_s);
    QCOMPARE(w->focusWidget(), w->btn_again);
    QCOMPARE(QAccessible::queryAccessibleInterface(w->announcer.bar)->text(QAccessible::Name),
             u"File: "_s + shown(file()) + u" 2 questions will load."_s);

    QVERIFY(write_in_place(file(), header + "Q1?\ta\tb\t\td\t2\n" + "Q2?\ta\tb\tc\td\t2\n"));
    QTRY_COMPARE_WITH_TIMEOUT(told(*w), u"2 questions will load."_s, in_time_ms);
    // The same verdict, but a new note: the focus moves to it only when the
    // teacher asks again.
    QTRY_COMPARE_WITH_TIMEOUT(w->problems.rowCount(), 1, in_time_ms);
    QCOMPARE(w->focusWidget(), w->btn_again);

    QVERIFY(write_in_place(file(), header + "A\n"));
    QTRY_COMPARE_WITH_TIMEOUT(told(*w), built_in + "its only row cannot be used.", in_time_ms);
    QCOMPARE(w->focusWidget(), w->problem_view);
    QCOMPARE(w->problem_view->currentIndex().row(), 0);

    // The questions are a mnemonic away.
    QTest::keyClick(&*w, Qt::Key_Q, Qt::AltModifier);
    QCOMPARE(w->focusWidget(), w->question_view);
    // Check Again from the keyboard, by its mnemonic.
    checked.clear();
    if (w->announcer.notice)
        w->announcer.notice->hide();
    QTest::keyClick(&*w, Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(w->note->isVisible(), in_time_ms);
    QCOMPARE(w->note->text().section(u':', 3), u" nothing has changed since the last check."_s);
    QTRY_COMPARE(told(*w), built_in + "its only row cannot be used. " + w->note->text());
    // Nothing said earlier stays to be read again later.
    if (!w->announcer.notice) {
        for (QWidget *widget : w->findChildren<QWidget *>())
            if (widget != w->focusWidget())
                QVERIFY2(widget->accessibleDescription().isEmpty(),
                         qPrintable(widget->objectName()));
    }
}

void TestCheckWindow::follows_a_name_not_utf8_data()
{
    // Under the fixture; "home" names the folder HOME points to, and the
    // window checks Velnor's own file there.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("home");

    // The byte sits in a folder's name, in the file's own name, and in a path the window works out
    // from HOME. Each takes another route to the watch, on the folder, on the file, or through the
    // default path.
    QTest::newRow("in a folder") << QByteArray("caf\xE9/quiz.tsv") << QByteArray();
    QTest::newRow("by its own name") << QByteArray("caf\xE9.tsv") << QByteArray();
    QTest::newRow("in the home folder")
        << QByteArray("jos\xE9/Documents/Velnor/questions.tsv") << QByteArray("jos\xE9");
}

void TestCheckWindow::follows_a_name_not_utf8()
{
#ifdef _WIN32
    QSKIP("a name that is not UTF-8 is a POSIX name: Windows names are UTF-16");
#else
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, home);

    const QByteArray root = platform::from_qstring(dir->path()) + '/';
    const QByteArray path = root + file;
    std::error_code error;
    std::filesystem::create_directories(path.first(path.lastIndexOf('/')).toStdString(), error);
    QVERIFY(!error);
    QVERIFY(write_at(path, good_rows(1)));
    const auto home_back = restore_environment_variable("HOME");
    if (!home.isEmpty())
        qputenv("HOME", root + home);

    CheckWindow w(home.isEmpty() ? path : QByteArray(), example_path);
    QSignalSpy checked(&w, &CheckWindow::checked);
    QVERIFY(checked.wait(in_time_ms));
    QCOMPARE(w.file_label->text(), u"File: "_s + display_path(path));
    QVERIFY(w.file_label->text().contains(u"\\xE9"_s));
    QCOMPARE(w.verdict_label->text(), u"1 question will load."_s);
    QVERIFY(write_at(path, good_rows(2)));
    QTRY_COMPARE_WITH_TIMEOUT(w.verdict_label->text(), u"2 questions will load."_s, in_time_ms);
    QVERIFY(write_by_rename_at(path, good_rows(3)));
    QTRY_COMPARE_WITH_TIMEOUT(w.verdict_label->text(), u"3 questions will load."_s, in_time_ms);
    QVERIFY(write_at(path, good_rows(4)));
    QTRY_COMPARE_WITH_TIMEOUT(w.verdict_label->text(), u"4 questions will load."_s, in_time_ms);
#endif
}

void TestCheckWindow::keeps_the_bytes_of_a_name()
{
#ifdef _WIN32
    QSKIP("a name that is not UTF-8 is a POSIX name: Windows names are UTF-16");
#else
    // Named relative to a working folder whose name is not UTF-8, dropped as
    // a file manager sends such a name, made from the example and opened:
    // each time the same bytes, never U+FFFD's.
    const QByteArray root = platform::from_qstring(dir->path());
    const QByteArray folder = root + "/caf\xE9";
    QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    QVERIFY(write_at(folder + "/quiz.tsv", good_rows(1)));
    const QString working = QDir::currentPath();
    const auto back = qScopeGuard([&] { QDir::setCurrent(working); });
    QCOMPARE(::chdir(folder.constData()), 0);
    std::optional<CheckWindow> w;
    w.emplace("quiz.tsv", example_path);
    QSignalSpy checked(&*w, &CheckWindow::checked);
    w->show();
    QVERIFY(checked.wait(in_time_ms));
    QCOMPARE(w->file_label->text(), u"File: "_s + display_path(folder + "/quiz.tsv"));
    QCOMPARE(w->verdict_label->text(), u"1 question will load."_s);

    const QByteArray dropped = folder + "/new/quiz.tsv";
    QMimeData data;
    data.setUrls({QUrl::fromEncoded("file://" + dropped.toPercentEncoding("/"))});
    QVERIFY(data.urls().front().toEncoded().endsWith("/caf%E9/new/quiz.tsv"));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&*w, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&*w, &drop);
    QVERIFY(drop.isAccepted());
    QVERIFY(checked.wait(in_time_ms));
    QCOMPARE(w->file_label->text(), u"File: "_s + display_path(dropped));
    QCOMPARE(w->verdict_label->text(), built_in + "there is no such file.");
    QVERIFY(w->btn_create->isVisible());
    QVERIFY(w->create_from_example());
    QTRY_VERIFY_WITH_TIMEOUT(w->verdict_label->text().endsWith(u" questions will load."_s),
                             in_time_ms);
    QFile example_file(example_path);
    QVERIFY(example_file.open(QIODevice::ReadOnly));
    QCOMPARE(read_at(dropped), example_file.readAll());
    QVERIFY(!there(root + "/caf\xEF\xBF\xBD"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QByteArray opened = root + "/opened";
    const auto path_back = restore_environment_variable("PATH");
    const auto opened_back = restore_environment_variable("VELNOR_OPENED");
    fake_opener(environment, opened);
    w->caller_environment = environment;
    const QByteArray url = "file://" + root.toPercentEncoding("/") + "/caf%E9/new";
    QVERIFY(w->open_file());
    QTRY_VERIFY_WITH_TIMEOUT(there(opened), in_time_ms);
    QCOMPARE(read_at(opened).split('\n').front(), url + "/quiz.tsv");
    QCOMPARE(::unlink(opened.constData()), 0);
    QVERIFY(w->open_folder());
    QTRY_VERIFY_WITH_TIMEOUT(there(opened), in_time_ms);
    QCOMPARE(read_at(opened).split('\n').front(), url);
#endif
}

void TestCheckWindow::follows_a_link_data()
{
    // questions.tsv is a link to `target`, under the fixture, by a relative
    // or an absolute path, itself or through another link; the target is
    // there from the start with `rows` questions unless that is 0. Then come
    // the changes, each "how:questions" made to the target, and the verdict
    // after each.
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<bool>("hop");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QStringList>("verdicts");

    const QString none = built_in + "there is no such file.";
    const QStringList one_two = {"1 question will load.", "2 questions will load."};
    QTest::newRow("made before its target") << QByteArray("synced/quiz.tsv") << false << false << 0
                                            << QStringList{"place:1", "place:2"} << one_two;
    // A relative target counts from the folder the link is in, not from the working folder, so
    // this row fails if the window resolves it from the wrong place.
    QTest::newRow("made before its target, relative")
        << QByteArray("synced/quiz.tsv") << true << false << 0 << QStringList{"rename:1", "place:2"}
        << one_two;
    // Making the folder changes no verdict, so that step's wait succeeds at once. Its effect shows
    // in the next one: the file is noticed only if the window has begun to watch the new folder.
    QTest::newRow("made before its target's folder")
        << QByteArray("synced/later/quiz.tsv") << false << false << 0
        << QStringList{"folder", "place:1", "place:2"}
        << QStringList{none, "1 question will load.", "2 questions will load."};
    // Goes round twice, with the target returning by a plain write and then by a rename. That
    // shows that the watch is set up again each time, not just once.
    QTest::newRow("its target removed and made again")
        << QByteArray("synced/quiz.tsv") << false << false << 3
        << QStringList{"remove", "place:1", "place:2", "remove", "rename:1", "place:2"}
        << QStringList{none, "1 question will load.", "2 questions will load.",
                       none, "1 question will load.", "2 questions will load."};
    QTest::newRow("a link to a link made before its target")
        << QByteArray("synced/quiz.tsv") << true << true << 0 << QStringList{"place:1", "place:2"}
        << one_two;
}

void TestCheckWindow::follows_a_link()
{
#ifdef _WIN32
    QSKIP("symbolic links, as made here, are POSIX links");
#else
    QFETCH(QByteArray, target);
    QFETCH(bool, relative);
    QFETCH(bool, hop);
    QFETCH(int, rows);
    QFETCH(QStringList, changes);
    QFETCH(QStringList, verdicts);

    const QByteArray root = platform::from_qstring(dir->path()) + '/';
    QCOMPARE(::mkdir((root + "synced").constData(), 0700), 0);
    const QByteArray real = root + target;
    if (rows > 0)
        QVERIFY(write_at(real, good_rows(rows)));
    QByteArray link_to = relative ? target : real;
    if (hop) {
        QCOMPARE(::symlink(link_to.constData(), (root + "hop.tsv").constData()), 0);
        link_to = relative ? QByteArray("hop.tsv") : root + "hop.tsv";
    }
    QCOMPARE(::symlink(link_to.constData(), platform::from_qstring(file()).constData()), 0);
    std::optional<CheckWindow> w;
    QVERIFY(open(w));
    QCOMPARE(w->verdict_label->text(), rows > 0 ? u"%1 questions will load."_s.arg(rows)
                                                : built_in + "there is no such file.");
    for (qsizetype i = 0; i < changes.size(); ++i) {
        const QString how = changes[i].section(u':', 0, 0);
        const int count = changes[i].section(u':', 1).toInt();
        if (how == u"place")
            QVERIFY(write_at(real, good_rows(count)));
        else if (how == u"rename")
            QVERIFY(write_by_rename_at(real, good_rows(count)));
        else if (how == u"folder")
            QCOMPARE(::mkdir(real.first(real.lastIndexOf('/')).constData(), 0700), 0);
        else
            QCOMPARE(::unlink(real.constData()), 0);
        QTRY_COMPARE_WITH_TIMEOUT(w->verdict_label->text(), verdicts[i], in_time_ms);
    }
#endif
}

void TestCheckWindow::keeps_its_place_data()
{
    // What other programs do beside the file, which leaves it as it is.
    QTest::addColumn<QStringList>("made"); // then removed, in this order
    QTest::addColumn<bool>("removed");

    // The names are those of a lock file, of swap files and of a second download. They lie in the
    // watched folder, so they do cause events there; what matters is that the window tells them
    // from a change of its own file.
    QTest::newRow("an office suite opens it") << QStringList{".~lock.questions.tsv#"} << true;
    QTest::newRow("an editor opens it") << QStringList{".questions.tsv.swp", "4913"} << true;
    QTest::newRow("a download lands beside it") << QStringList{"questions (1).tsv"} << false;
}

void TestCheckWindow::keeps_its_place()
{
    QFETCH(QStringList, made);
    QFETCH(bool, removed);

    // Saved a while ago, so that its times tell any change made to it now.
    const QByteArray rows = header + "A\nB?\ta\tb\tc\td\t1\nC\nD\nE?\ta\tb\tc\td\t2\nF\n";
    QVERIFY(write_in_place(file(), rows));
    QVERIFY(set_modified(file(), QDateTime::currentDateTime().addSecs(-3600)));
    std::optional<CheckWindow> w;
    QVERIFY(open(w));
    QCOMPARE(w->problems.rowCount(), 4);
    QCOMPARE(w->questions.rowCount(), 2);
    w->problem_view->selectionModel()->setCurrentIndex(w->problems.index(2),
                                                       QItemSelectionModel::ClearAndSelect);
    w->question_view->selectionModel()->setCurrentIndex(
        w->questions.index(1, QuestionModel::QuestionColumn), QItemSelectionModel::NoUpdate);
    const QString detail = w->detail->text();
    QCOMPARE(detail, w->problems.shown(2));

    // Nothing to check again.
    QSignalSpy changed(&w->watch, &FileWatch::changed);
    QSignalSpy checked(&*w, &CheckWindow::checked);
    for (const QString &name : made)
        QVERIFY(write_in_place(dir->filePath(name), "x\n"));
    if (removed)
        for (const QString &name : made)
            QVERIFY(QFile::remove(dir->filePath(name)));
    QVERIFY(!changed.wait(FileWatch::settle_ms * 4));
    QCOMPARE(checked.size(), 0);
    QCOMPARE(w->problem_view->currentIndex().row(), 2);

    // A change of the file is checked, and the teacher stays on the same
    // rows.
    QVERIFY(write_by_rename(file(), rows + "G\n"));
    QVERIFY(checked.wait(in_time_ms));
    QCOMPARE(w->problems.rowCount(), 5);
    QCOMPARE(w->problem_view->currentIndex().row(), 2);
    QVERIFY(w->problem_view->selectionModel()->isRowSelected(2));
    QCOMPARE(w->detail->text(), detail);
    QCOMPARE(w->question_view->currentIndex(),
             w->questions.index(1, QuestionModel::QuestionColumn));
    // Fewer rows: the last one.
    QVERIFY(write_in_place(file(), header + "A\nB?\ta\tb\tc\td\t1\n"));
    QVERIFY(checked.wait(in_time_ms));
    QCOMPARE(w->problems.rowCount(), 1);
    QCOMPARE(w->problem_view->currentIndex().row(), 0);
    QCOMPARE(w->question_view->currentIndex().row(), 0);
}

void TestCheckWindow::looks_again_at_a_fresh_file()
{
    // A file changed within the last tick of the file system's clock could
    // change again within it and show the same times: then anything that
    // happens beside it checks it again. Its time here is later than the
    // clock, as on a share whose clock is ahead, so that it stays so.
    QVERIFY(write_in_place(file(), good_rows(1)));
    QVERIFY(set_modified(file(), QDateTime::currentDateTime().addSecs(60)));
    std::optional<CheckWindow> w;
    QVERIFY(open(w));
    QSignalSpy checked(&*w, &CheckWindow::checked);
    QVERIFY(!checked.wait(FileWatch::settle_ms * 4));
    QVERIFY(write_in_place(dir->filePath(u".~lock.questions.tsv#"_s), "x\n"));
    QVERIFY(checked.wait(in_time_ms));
    QCOMPARE(checked.size(), 1);
    // Once, and then nothing is looked at again until something happens.
    QVERIFY(!checked.wait(FileWatch::settle_ms * 4));
}

QByteArray TestCheckWindow::fake_opener(QProcessEnvironment &environment, const QByteArray &opened,
                                        const QStringList &names, int status)
{
    const QString bin = dir->filePath(u"bin"_s);
    QDir().mkpath(bin);
    for (const QString &name : names) {
        const QString opener = bin + u'/' + name;
        write_in_place(opener, "#!/bin/sh\n"
                               "for url; do :; done\n"
                               "{ printf '%s\\n' \"$url\" \"${0##*/} $*\"; /usr/bin/env; } "
                               ">\"$VELNOR_OPENED.new\"\n"
                               "/bin/mv \"$VELNOR_OPENED.new\" \"$VELNOR_OPENED\"\n"
                               "exit "
                                   + QByteArray::number(status) + "\n");
        QFile::setPermissions(opener, QFile::ReadOwner | QFile::ExeOwner);
    }
    const QByteArray path = platform::from_qstring(bin) + ':' + qgetenv("PATH");
    qputenv("PATH", path);
    qputenv("VELNOR_OPENED", opened);
    environment.insert(u"PATH"_s, QString::fromLocal8Bit(path));
    environment.insert(u"VELNOR_OPENED"_s, platform::to_qstring(opened));
    return path;
}

void TestCheckWindow::opens_as_the_caller_data()
{
    // Which button, and XDG_RUNTIME_DIR (null: unset): a folder that is
    // missing, or none, where Qt would make one.
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QByteArray>("runtime_dir");

    // "run" is a name under the fixture that nobody creates. Null and empty must not be mixed up
    // here: null is what makes the test unset the variable.
    QTest::newRow("the file, the runtime folder missing") << false << QByteArray("run");
    QTest::newRow("the folder, no runtime folder") << true << QByteArray();
}

void TestCheckWindow::opens_as_the_caller()
{
#ifdef _WIN32
    QSKIP("xdg-open and the session bus are the Linux desktop's");
#else
    // The program that opens the file runs in the environment the window
    // was started in, without the session bus the window settled on for
    // itself, and opening it leaves nothing behind.
    QFETCH(bool, folder);
    QFETCH(QByteArray, runtime_dir);

    QVERIFY(write_in_place(file(), good_rows(1)));
    std::optional<CheckWindow> w;
    QVERIFY(open(w));
    const QByteArray root = platform::from_qstring(dir->path());
    const auto bus_back = restore_environment_variable("DBUS_SESSION_BUS_ADDRESS");
    const auto runtime_back = restore_environment_variable("XDG_RUNTIME_DIR");
    const auto tmpdir_back = restore_environment_variable("TMPDIR");
    const auto path_back = restore_environment_variable("PATH");
    const auto opened_back = restore_environment_variable("VELNOR_OPENED");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QByteArray opened = root + "/opened";
    fake_opener(environment, opened);
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    if (runtime_dir.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", root + '/' + runtime_dir);
    QCOMPARE(::mkdir((root + "/tmp").constData(), 0700), 0);
    qputenv("TMPDIR", root + "/tmp");
    w->caller_environment = environment;

    QTest::keyClick(&*w, folder ? Qt::Key_O : Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(there(opened), in_time_ms);
    const QByteArrayList lines = read_at(opened).split('\n');
    QCOMPARE(lines.front(),
             "file://" + root.toPercentEncoding("/") + (folder ? "" : "/questions.tsv"));
    QVERIFY(lines.contains("VELNOR_OPENED=" + opened));
    for (const QByteArray &line : lines)
        QVERIFY2(!line.startsWith("DBUS_SESSION_BUS_ADDRESS="), line.constData());
    QVERIFY(!there(root + "/run"));
    QCOMPARE(QDir(dir->path() + u"/tmp"_s).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
#endif
}

void TestCheckWindow::opens_with_the_desktop_data()
{
    // The desktop (XDG_CURRENT_DESKTOP), the openers on PATH, and the one
    // that must open the file, with its arguments before the URL.
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QStringList>("openers");
    QTest::addColumn<QByteArray>("used");

    const QStringList all{u"gio"_s, u"kde-open"_s, u"kde-open5"_s, u"xdg-open"_s};
    QTest::newRow("GLib's, by the file's type") << QString() << all << QByteArray("gio open");
    QTest::newRow("GLib's on GNOME") << u"ubuntu:GNOME"_s << all << QByteArray("gio open");
    QTest::newRow("KDE's on Plasma") << u"KDE"_s << all << QByteArray("kde-open");
    QTest::newRow("KDE's on Plasma 5")
        << u"KDE"_s << QStringList{u"gio"_s, u"kde-open5"_s} << QByteArray("kde-open5");
    QTest::newRow("GLib's on Plasma without KDE's")
        << u"KDE"_s << QStringList{u"gio"_s, u"xdg-open"_s} << QByteArray("gio open");
    QTest::newRow("xdg-open alone")
        << QString() << QStringList{u"xdg-open"_s} << QByteArray("xdg-open");
}

void TestCheckWindow::opens_with_the_desktop()
{
#ifdef _WIN32
    QSKIP("gio, kde-open and xdg-open are the Linux desktop's openers");
#else
    QFETCH(QString, desktop);
    QFETCH(QStringList, openers);
    QFETCH(QByteArray, used);

    QVERIFY(write_in_place(file(), good_rows(1)));
    std::optional<CheckWindow> w;
    QVERIFY(open(w));
    const auto path_back = restore_environment_variable("PATH");
    const auto opened_back = restore_environment_variable("VELNOR_OPENED");
    QProcessEnvironment environment;
    const QByteArray opened = platform::from_qstring(dir->path()) + "/opened";
    fake_opener(environment, opened, openers);
    // Only the fakes.
    environment.insert(u"PATH"_s, dir->filePath(u"bin"_s));
    if (!desktop.isEmpty())
        environment.insert(u"XDG_CURRENT_DESKTOP"_s, desktop);
    w->caller_environment = environment;
    QSignalSpy done(&*w, &CheckWindow::opened);

    QTest::keyClick(&*w, Qt::Key_F, Qt::AltModifier);
    QVERIFY(done.wait(in_time_ms));
    QCOMPARE(done.front().front().toBool(), true);
    const QByteArray url = QUrl::fromLocalFile(file()).toEncoded();
    QCOMPARE(read_at(opened).split('\n').mid(0, 2), QByteArrayList({url, used + ' ' + url}));
    QVERIFY(!w->open_failure->isVisible());
    QVERIFY(!w->btn_copy_path->isVisible());
#endif
}

void TestCheckWindow::says_why_not_opened_data()
{
    // Open the Folder, or the File; the openers on PATH (none: no program to
    // open it with), and the exit status of the one that runs.
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QStringList>("openers");
    QTest::addColumn<int>("status");

    QTest::newRow("the file, no opener") << false << QStringList() << 0;
    QTest::newRow("the folder, no opener") << true << QStringList() << 0;
    // As xdg-open ends where the program for the file is one for a terminal,
    // and there is none.
    QTest::newRow("the file, the opener fails") << false << QStringList{u"xdg-open"_s} << 4;
    QTest::newRow("the folder, the opener fails") << true << QStringList{u"gio"_s} << 2;
}

void TestCheckWindow::says_why_not_opened()
{
#ifdef _WIN32
    QSKIP("the openers faked here are the Linux desktop's; Windows opens through its shell");
#else
    QFETCH(bool, folder);
    QFETCH(QStringList, openers);
    QFETCH(int, status);

    QVERIFY(write_in_place(file(), good_rows(1)));
    std::optional<CheckWindow> w;
    QVERIFY(open(w));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&*w));
    const auto path_back = restore_environment_variable("PATH");
    const auto opened_back = restore_environment_variable("VELNOR_OPENED");
    QProcessEnvironment environment;
    QDir().mkpath(dir->filePath(u"bin"_s));
    if (!openers.isEmpty())
        fake_opener(environment, platform::from_qstring(dir->path()) + "/opened", openers, status);
    environment.insert(u"PATH"_s, dir->filePath(u"bin"_s));
    w->caller_environment = environment;
    QSignalSpy done(&*w, &CheckWindow::opened);

    QTest::keyClick(&*w, folder ? Qt::Key_O : Qt::Key_F, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, in_time_ms);
    QCOMPARE(done.front().front().toBool(), false);
    const QString said = folder ? u"The folder could not be opened: no program on this computer "
                                  "would open it. Open it from your file manager. It is at: "_s
                                      + dir->path()
                                : u"The file could not be opened: no program on this computer "
                                  "would open it. Open it from your spreadsheet program, such as "
                                  "LibreOffice Calc. It is at: "_s
                                      + file();
    QVERIFY(w->open_failure->isVisible());
    QCOMPARE(w->open_failure->text(), said);
    QVERIFY(w->btn_copy_path->isVisible());
    QCOMPARE(w->focusWidget(), w->btn_copy_path);
    QTRY_COMPARE(told(*w), said);

    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&*w, Qt::Key_C, Qt::AltModifier);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), folder ? dir->path() : file());
    const QString copied = u"The path is copied: paste it with Ctrl+V."_s;
    QCOMPARE(w->open_failure->text(), said + u' ' + copied);
    QCOMPARE(w->focusWidget(), folder ? w->btn_open_folder : w->btn_open_file);
    QTRY_COMPARE(told(*w), copied);
#endif
}

void TestCheckWindow::opens_through_the_shell_data()
{
    // Whether the file's type has a program to open it with.
    QTest::addColumn<bool>("registered");
    QTest::newRow("a type with a program") << true;
    QTest::newRow("a type with none") << false;
}

// On Windows the file goes to the program that its type is opened with, as
// Explorer does; where there is none, the window says so.
void TestCheckWindow::opens_through_the_shell()
{
#ifndef _WIN32
    QSKIP("file types and the programs that open them are Windows's shell's");
#else
    if (QGuiApplication::platformName() != u"windows")
        QSKIP("only the windows platform hands files to the shell");
    QFETCH(bool, registered);
    // A type of this test's own, and of this row's, for this user alone, gone
    // afterwards: both rows run in one process.
    const QString type = u".velnor-test-"_s + QString::number(QCoreApplication::applicationPid())
                         + (registered ? u"-a"_s : u"-b"_s);
    const QString program = u"Velnor.Test"_s + type;
    const QString path = dir->filePath(u"Ζωή's quiz"_s + type);
    const QString copy = QDir::toNativeSeparators(dir->filePath(u"opened.tsv"_s));
    // Windows sees a user's own types among all (HKEY_CLASSES_ROOT); Wine
    // sees only the machine's there, which this test writes where the user's
    // go unseen.
    std::vector<std::unique_ptr<QSettings>> places;
    const auto forget = qScopeGuard([&] {
        for (const auto &classes : places) {
            classes->remove(type);
            classes->remove(program);
            classes->sync();
        }
    });
    const auto register_in = [&](const QString &root) {
        auto &classes =
            places.emplace_back(std::make_unique<QSettings>(root, QSettings::NativeFormat));
        // "Default" stands for a key's own value.
        classes->setValue(type + u"/Default"_s, program);
        classes->setValue(program + u"/shell/open/command/Default"_s,
                          u"\"%1\" /c copy /y \"%2\" \"%3\""_s.arg(
                              qEnvironmentVariable("ComSpec", u"C:\\Windows\\System32\\cmd.exe"_s),
                              u"%1"_s, copy));
        classes->sync();
        return classes->status() == QSettings::NoError;
    };
    if (registered) {
        QVERIFY(register_in(u"HKEY_CURRENT_USER\\Software\\Classes"_s));
        const QSettings all(u"HKEY_CLASSES_ROOT"_s, QSettings::NativeFormat);
        if (all.value(type + u"/Default"_s) != program)
            QVERIFY(register_in(u"HKEY_CLASSES_ROOT"_s));
    }
    QVERIFY(write_in_place(path, good_rows(2)));
    std::optional<CheckWindow> w;
    w.emplace(platform::from_qstring(path), example_path);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(&*w));
    QTRY_COMPARE_WITH_TIMEOUT(w->verdict_label->text(), u"2 questions will load."_s, in_time_ms);
    QSignalSpy done(&*w, &CheckWindow::opened);

    // Clicked, not Alt+F, which only the active window takes: the first
    // row's program, a console program, may hold the foreground, and Windows
    // then does not make this window active.
    QTest::mouseClick(w->btn_open_file, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, in_time_ms);
    QCOMPARE(done.front().front().toBool(), registered);
    if (registered) {
        const auto opened = [&copy] {
            QFile file(copy);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QTRY_COMPARE_WITH_TIMEOUT(opened(), good_rows(2), in_time_ms);
        QVERIFY(!w->open_failure->isVisible());
    } else {
        QVERIFY(w->open_failure->isVisible());
        QCOMPARE(w->open_failure->text(),
                 u"The file could not be opened: no program on this computer would open it. "
                 "Open it from your spreadsheet program, such as LibreOffice Calc. It is at: "_s
                     + QDir::toNativeSeparators(path));
    }
#endif
}

void TestCheckWindow::closes_at_once()
{
    // Closed while it reads a file that takes many seconds to check, even
    // only for its encoding, with nothing to report on the way (every line
    // is 16 MiB of U+0000, with no room for its holes on disk), the window
    // goes at once.
    QFile sparse(file());
    QVERIFY(sparse.open(QIODevice::WriteOnly | QIODevice::Truncate));
    constexpr qint64 size = qint64(4) << 30;
    constexpr qint64 line = qint64(16) << 20;
    for (qint64 end = line - 1; end < size; end += line)
        QVERIFY(sparse.seek(end) && sparse.write("\n", 1) == 1);
    sparse.close();
    const QByteArray path = platform::from_qstring(file());

    std::optional<CheckWindow> w;
    w.emplace(path, example_path);
    w->show();
    QTRY_VERIFY_WITH_TIMEOUT(w->progress->isVisible(), in_time_ms);
    QCOMPARE(w->verdict_label->text(), u"Checking the file\u2026"_s);
    QElapsedTimer closing;
    closing.start();
    w.reset();
    QCOMPARE_LT(closing.elapsed(), 2000);
}

void TestCheckWindow::long_report()
{
    // More rows than one batch holds, of both kinds, interleaved.
    QByteArray bytes = header;
    for (int i = 1; i <= 5000; ++i)
        bytes += "Q" + QByteArray::number(i) + "?\ta\tb\tc\td\t2\nR" + QByteArray::number(i) + "\n";
    QVERIFY(write_in_place(file(), bytes));
    std::optional<CheckWindow> w;
    QVERIFY(open(w));
    QCOMPARE(w->verdict_label->text(),
             u"5000 of 10000 questions will load: 5000 lines are skipped."_s);
    QCOMPARE(w->problems_label->text(), u"&Problems (5000)"_s);
    QCOMPARE(w->questions_label->text(), u"&Questions that will load (5000)"_s);
    const QStringList messages = checker_messages(file());
    QCOMPARE(messages.size(), 5000);
    for (const int row : {0, 4095, 4096, 4999}) {
        const QString line = QString::number(2 * row + 3);
        QCOMPARE(w->problems.index(row).data(ProblemModel::MessageRole).toString(), messages[row]);
        QVERIFY2(w->problems.shown(row).startsWith(u"Row "_s + line + u": skipped “R"_s
                                                   + QString::number(row + 1) + u"”"_s),
                 qPrintable(w->problems.shown(row)));
        QStringList cells;
        for (int column = 0; column < w->questions.columnCount(); ++column)
            cells << w->questions.index(row, column).data().toString();
        QCOMPARE(cells.join(u'|'), QString::number(2 * row + 2) + u"|Q"_s + QString::number(row + 1)
                                       + u"?|a|✓ b|c|d"_s);
    }
}

void TestCheckWindow::beyond_ascii()
{
    // A path with letters of two and three bytes: each problem is still shown
    // from its first word, after "Line N[, column C]: ".
    const QString folder = dir->filePath(u"Café ✓"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + u"/questions.tsv"_s;
    QVERIFY(write_in_place(path, header + "A\n" + "Caf\xE9?\ta\tb\tc\td\t1\n"));
    CheckWindow w(platform::from_qstring(path), example_path);
    QSignalSpy checked(&w, &CheckWindow::checked);
    QVERIFY(checked.wait(in_time_ms));
    QCOMPARE(w.file_label->text(), u"File: "_s + shown(path));
    const QStringList messages = checker_messages(path);
    QCOMPARE(messages.size(), 2);
    QCOMPARE(shown_problems(w), (QStringList{u"Row 2: "_s + messages[0].sliced(path.size() + 4),
                                             u"Row 3, column A (the question): "_s
                                                 + messages[1].sliced(path.size() + 6)}));
    QVERIFY2(shown_problems(w)[1].startsWith(u"Row 3, column A (the question): byte 0xE9 "_s),
             qPrintable(shown_problems(w)[1]));
    QCOMPARE(w.problems.index(1).data(ProblemModel::MessageRole).toString(), messages[1]);
}

void TestCheckWindow::question_headers()
{
    QVERIFY(write_in_place(file(), good_rows(1)));
    std::optional<CheckWindow> w;
    QVERIFY(open(w));
    QStringList headers;
    // Asks the model the header view itself uses, so this is what stands above the columns. The
    // names are the window's own, not the "a" to "d" of the file's first line.
    const QAbstractItemModel *model = w->question_view->horizontalHeader()->model();
    for (int column = 0; column < model->columnCount(); ++column)
        headers << model->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{u"Line"_s, u"Question"_s, u"Option 1"_s, u"Option 2"_s,
                                   u"Option 3"_s, u"Option 4"_s}));
}

void TestCheckWindow::written_without_a_pause()
{
    // A file that grows every moment, as a long save or a download does, is
    // checked while it grows, not only once it stops.
    QVERIFY(write_in_place(file(), good_rows(1)));
    std::optional<CheckWindow> w;
    QVERIFY(open(w));
    QFile growing(file());
    QVERIFY(growing.open(QIODevice::WriteOnly | QIODevice::Append));
    int rows = 1;
    QTimer writer;
    // Five writes in each settling time, so the file never rests long enough for a window that
    // waits for quiet. One that put its check off at every change would not get to it while the
    // timer runs.
    writer.setInterval(FileWatch::settle_ms / 5);
    connect(&writer, &QTimer::timeout, this, [&] {
        ++rows;
        growing.write("Q" + QByteArray::number(rows) + "?\ta\tb\tc\td\t2\n");
        // Without the flush the rows would gather in QFile's buffer and reach the disk in lumps,
        // and the file would not grow at each tick.
        growing.flush();
    });
    writer.start();
    QTRY_VERIFY_WITH_TIMEOUT(w->questions.rowCount() > 1, in_time_ms);
    // The new rows were seen while the writing still went on, which is the point; nothing has
    // stopped the timer. It is destroyed before the file and the count its handler uses, being
    // declared after them.
    QVERIFY(writer.isActive());
}

void TestCheckWindow::folder_made_later()
{
    // The file's folder, and the one above it, are made after the window
    // opened.
    const QString folder = dir->filePath(u"term 1/week 2"_s);
    const QString path = folder + u"/questions.tsv"_s;
    CheckWindow w(platform::from_qstring(path), example_path);
    QSignalSpy checked(&w, &CheckWindow::checked);
    QVERIFY(checked.wait(in_time_ms));
    QCOMPARE(w.verdict_label->text(), built_in + "there is no such file.");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(write_in_place(path, good_rows(2)));
    QTRY_COMPARE_WITH_TIMEOUT(w.verdict_label->text(), u"2 questions will load."_s, in_time_ms);
}

void TestCheckWindow::fixed_file_clears_detail()
{
    QVERIFY(write_in_place(file(), header + "A\n" + good_rows(1).sliced(header.size())));
    std::optional<CheckWindow> w;
    QVERIFY(open(w));
    // No row was picked by the test: the window shows the first problem's detail by itself.
    QCOMPARE(w->detail->text(), w->problems.shown(0));
    QVERIFY(write_in_place(file(), good_rows(2)));
    QTRY_COMPARE_WITH_TIMEOUT(w->verdict_label->text(), u"2 questions will load."_s, in_time_ms);
    QCOMPARE(w->problems.rowCount(), 0);
    // With the list empty there is no current row whose change could update the detail, so it has
    // to be cleared explicitly or the old problem would stay on screen.
    QCOMPARE(w->detail->text(), QString());
}

void TestCheckWindow::copy_picked_data()
{
    QTest::addColumn<QList<int>>("picked"); // in the order picked
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("copied"); // in the order copied

    // Picked as 2, 0 but copied as 0, 2: the copy follows the order of the file. In the row after
    // it, nothing is picked and the current item stands in for a selection.
    QTest::newRow("picked last first") << QList<int>{2, 0} << 0 << QList<int>{0, 2};
    QTest::newRow("none picked: the current one") << QList<int>{} << 1 << QList<int>{1};
}

void TestCheckWindow::copy_picked()
{
    QFETCH(QList<int>, picked);
    QFETCH(int, current);
    QFETCH(QList<int>, copied);

    QVERIFY(write_in_place(file(), header + "A\n" + "B?\ta\tb\tc\td\t1\n" + "C\n" + "D\n"));
    std::optional<CheckWindow> w;
    QVERIFY(open(w));
    QCOMPARE(w->problems.rowCount(), 3);
    const QStringList messages = checker_messages(file());
    w->problem_view->setFocus();
    QItemSelectionModel *selection = w->problem_view->selectionModel();
    // The window makes a row current after a check, so what it chose is cleared first. Without
    // that, the case with nothing picked could not be reached.
    selection->clear();
    for (const int row : picked)
        selection->select(w->problems.index(row), QItemSelectionModel::Select);
    selection->setCurrentIndex(w->problems.index(current), QItemSelectionModel::NoUpdate);
    // A known text in the clipboard, so that a copy that does nothing fails and does not pass on
    // what an earlier row left there.
    QGuiApplication::clipboard()->setText(u"before"_s);
    QTest::keyClick(w->problem_view, Qt::Key_C, Qt::ControlModifier);
    QString expected;
    for (const int row : copied)
        expected += messages[row] + u'\n';
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
}

void TestCheckWindow::offer_data()
{
    QTest::addColumn<QString>("name"); // of the file, under the fixture
    QTest::addColumn<bool>("example"); // the example questions are there
    QTest::addColumn<bool>("offered");

    QTest::newRow("nothing there") << u"questions.tsv"_s << true << true;
    QTest::newRow("no example to make it from") << u"questions.tsv"_s << false << false;
    // "notes" is a file: no folder, and so no file, can be made there.
    QTest::newRow("a file where its folder would be") << u"notes/questions.tsv"_s << true << false;
}

void TestCheckWindow::offer()
{
    QFETCH(QString, name);
    QFETCH(bool, example);
    QFETCH(bool, offered);

    QVERIFY(write_in_place(dir->filePath(u"notes"_s), "mine\n"));
    const QString path = dir->filePath(name);
    CheckWindow w(platform::from_qstring(path),
                  example ? example_path : dir->filePath(u"none.tsv"_s));
    QSignalSpy checked(&w, &CheckWindow::checked);
    w.show();
    QVERIFY(checked.wait(in_time_ms));
    QCOMPARE(w.btn_create->isVisible(), offered);
    QCOMPARE(w.focusWidget() == w.btn_create, offered);
}

void TestCheckWindow::drop_on_velnor_file()
{
    // A window on the file Velnor reads takes a dropped file as any other.
    ScratchHome home;
    QVERIFY(home.isValid());
    const QString folder = home.path() + u"/Documents/Velnor"_s;
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(write_in_place(folder + u"/questions.tsv"_s, good_rows(1)));
    const QString dropped = dir->filePath(u"other quiz.tsv"_s);
    QVERIFY(write_in_place(dropped, good_rows(3)));
    CheckWindow w(QByteArray(), example_path);
    QSignalSpy checked(&w, &CheckWindow::checked);
    w.show();
    QVERIFY(checked.wait(in_time_ms));
    QCOMPARE(w.verdict_label->text(), u"1 question will load."_s);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &drop);
    QTRY_COMPARE_WITH_TIMEOUT(w.verdict_label->text(), u"3 questions will load."_s, in_time_ms);
    QCOMPARE(w.file_label->text(), u"File: "_s + shown(dropped));
    // A file written a moment ago is checked again at the next event beside
    // it, such as the one its first reading makes, and the table is filled
    // again then.
    QTRY_COMPARE_WITH_TIMEOUT(w.questions.rowCount(), 3, in_time_ms);
}

void TestCheckWindow::item_read_on_focus_data()
{
    QTest::addColumn<char>("mnemonic");
    QTest::newRow("problems") << 'P';
    QTest::newRow("questions") << 'Q';
}

void TestCheckWindow::item_read_on_focus()
{
    // Taking the focus by its mnemonic, a view tells which item has it after
    // it told of itself, so that the item is read too.
    QFETCH(char, mnemonic);

    QVERIFY(write_in_place(file(), header + "A\n" + good_rows(2).sliced(header.size())));
    std::optional<CheckWindow> w;
    QVERIFY(open(w));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&*w));
    QAbstractItemView *view =
        mnemonic == 'P' ? static_cast<QAbstractItemView *>(w->problem_view) : w->question_view;
    // The focus starts somewhere else, so that the key really moves it. A view that already had it
    // would send no focus change.
    w->btn_again->setFocus();
    QVERIFY(!view->hasFocus());
    // The order in which a screen reader hears of the view and of its item:
    // Qt tells it of each current item the view has while it has the focus.
    QStringList told;
    // Records the view's name when it takes the focus and an item when it becomes current while
    // the view has the focus. An item that was made current earlier is left out, as it would go
    // unread, so the view has to set its current item again afterwards.
    const QMetaObject::Connection connections[] = {
        connect(qApp, &QApplication::focusChanged, this,
                [&](QWidget *, QWidget *now) {
                    if (now == view)
                        told << view->accessibleName();
                }),
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [&](const QModelIndex &current) {
                    if (current.isValid() && view->hasFocus())
                        told << current.data().toString();
                })};
    // The application outlives this test and its handler refers to `told` and `view`. The guard is
    // declared after them and so runs first, before the window goes and moves the focus once more.
    const auto disconnect_all = qScopeGuard([&] {
        for (const QMetaObject::Connection &connection : connections)
            disconnect(connection);
    });
    QTest::keyClick(&*w, mnemonic, Qt::AltModifier);
    QCOMPARE(w->focusWidget(), view);
    const QString item = view->currentIndex().data().toString();
    QVERIFY(!item.isEmpty());
    // The item may be told a moment after the key, from the event loop, so the last entry is
    // polled for.
    QTRY_COMPARE(told.isEmpty() ? QString() : told.last(), item);
    // The name must be there at all, as indexOf gives -1 for a missing one and -1 would also be
    // less than the item's place.
    QVERIFY2(told.indexOf(view->accessibleName()) >= 0
                 && told.indexOf(view->accessibleName()) < told.lastIndexOf(item),
             qPrintable(told.join(u", "_s)));
}

void TestCheckWindow::verdict_told_last_data()
{
    QTest::addColumn<QString>("run");
    QTest::newRow("on opening") << u"opening"_s;
    QTest::newRow("after a save") << u"save"_s;
    QTest::newRow("after Check Again") << u"again"_s;
}

void TestCheckWindow::verdict_told_last()
{
    // A run that ends with the focus going to the problems tells the verdict
    // after all the list tells of itself and of its item, so that nothing
    // takes its place on a braille display.
    QFETCH(QString, run);

    QVERIFY(write_in_place(file(), run == u"save" ? good_rows(2) : header + "A\n"));
    std::optional<CheckWindow> w;
    w.emplace(platform::from_qstring(file()), example_path);
    QSignalSpy checked(&*w, &CheckWindow::checked);
    if (run == u"opening") {
        // The check is over before the window is active, as when the window
        // manager takes its time.
        QVERIFY(checked.wait(in_time_ms));
    } else {
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&*w));
        QTRY_VERIFY_WITH_TIMEOUT(!checked.isEmpty(), in_time_ms);
        // The verdict on opening is told first.
        QTRY_VERIFY(!told(*w).isEmpty());
        w->btn_again->setFocus();
    }
    QListView *view = w->problem_view;
    QStringList heard;
    // All that the message set going is done once this has come.
    const auto settle = [&] {
        QMetaObject::invokeMethod(
            this,
            [&] {
                QMetaObject::invokeMethod(
                    this, [&] { heard << u"end"_s; }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    };
    NoticeLog notices(heard, w->announcer);
    notices.then = settle;
    if (w->announcer.notice)
        w->announcer.notice->installEventFilter(&notices);
    const QMetaObject::Connection connections[] = {
        connect(qApp, &QApplication::focusChanged, this,
                [&](QWidget *, QWidget *now) {
                    if (now == view)
                        heard << u"list: "_s + view->accessibleDescription();
                }),
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [&](const QModelIndex &current) {
                    if (current.isValid() && view->hasFocus())
                        heard << u"item"_s;
                }),
        connect(&*w, &CheckWindow::checked, this, [&] {
            if (!w->announcer.notice)
                settle();
        })};
    const auto disconnect_all = qScopeGuard([&] {
        for (const QMetaObject::Connection &connection : connections)
            disconnect(connection);
    });
    if (run == u"opening") {
        w->show();
        w->activateWindow();
        // Where the verdict is the list's description, it is told with the
        // focus, which the window gives the list, and then its item, once
        // it is active.
        if (!w->announcer.notice) {
            QTRY_VERIFY_WITH_TIMEOUT(heard.contains(u"item"_s), in_time_ms);
            settle();
        }
    } else if (run == u"again") {
        QTest::keyClick(&*w, Qt::Key_A, Qt::AltModifier);
    } else {
        QVERIFY(write_in_place(file(), header + "A\n"));
    }
    QTRY_VERIFY_WITH_TIMEOUT(heard.contains(u"end"_s), in_time_ms);
    QCOMPARE(w->focusWidget(), view);
    QString verdict = built_in + u"its only row cannot be used."_s;
    if (run == u"again")
        verdict += u' ' + w->note->text();
    // The list, then its item, then the verdict, and nothing after it.
    const QString list = u"list: "_s + (w->announcer.notice ? QString() : verdict);
    const QString tail = heard.mid(heard.indexOf(list)).join(u" | "_s);
    QCOMPARE(tail, w->announcer.notice ? list + u" | item | notice: "_s + verdict + u" | end"_s
                                       : list + u" | item | end"_s);
}

void TestCheckWindow::place_kept_quietly()
{
    // A view without the focus takes back the teacher's place after a run
    // without telling a screen reader of its item, which Orca would read as
    // if the view had the focus; it tells of it once it takes the focus.
    QVERIFY(write_in_place(file(), good_rows(3)));
    std::optional<CheckWindow> w;
    QVERIFY(open(w));
    w->question_view->setFocus();
    w->question_view->setCurrentIndex(w->questions.index(1, QuestionModel::QuestionColumn));
    w->btn_again->setFocus();
    QSignalSpy told(w->question_view->selectionModel(), &QItemSelectionModel::currentChanged);
    QSignalSpy checked(&*w, &CheckWindow::checked);

    w->check_again();
    QVERIFY(checked.wait(in_time_ms));
    QCOMPARE(w->question_view->currentIndex().row(), 1);
    QCOMPARE(told.size(), 0);
    w->question_view->setFocus();
    QTRY_VERIFY(!told.isEmpty());
    QCOMPARE(told.last().front().toModelIndex().row(), 1);
}

void TestCheckWindow::tab_moves_on_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("back"); // Shift+Tab
    QTest::addColumn<QString>("to");

    // Read together, the rows give the ring: path, verdict, kinds, problems, questions, Check
    // Again. A widget put between two of these changes the row on either side.
    QTest::newRow("Tab out of the questions") << u"questions"_s << false << u"Check Again"_s;
    QTest::newRow("Shift+Tab out of the questions") << u"questions"_s << true << u"problems"_s;
    QTest::newRow("Tab out of the problems") << u"problems"_s << false << u"questions"_s;
    QTest::newRow("Shift+Tab out of the problems") << u"problems"_s << true << u"kinds"_s;
    QTest::newRow("Shift+Tab out of the kinds") << u"kinds"_s << true << u"verdict"_s;
    QTest::newRow("Shift+Tab to the path") << u"verdict"_s << true << u"path"_s;
    QTest::newRow("Tab from the path") << u"path"_s << false << u"verdict"_s;
}

void TestCheckWindow::tab_moves_on()
{
    QFETCH(QString, from);
    QFETCH(bool, back);
    QFETCH(QString, to);

    // Three questions and two problems, so each view has a next item that Tab could move to by
    // mistake.
    QVERIFY(write_in_place(file(), good_rows(3) + "A\nB\n"));
    std::optional<CheckWindow> w;
    QVERIFY(open(w));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&*w));
    const std::map<QString, QWidget *> widgets = {
        {u"questions"_s, w->question_view}, {u"problems"_s, w->problem_view},
        {u"verdict"_s, w->verdict_label},   {u"path"_s, w->file_label},
        {u"Check Again"_s, w->btn_again},   {u"kinds"_s, w->kind_view},
    };
    // In the middle of a view, where moving to the next item is possible.
    w->question_view->setCurrentIndex(w->questions.index(1, 2));
    w->problem_view->setCurrentIndex(w->problems.index(0));
    widgets.at(from)->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), widgets.at(from));
    // Qt delivers Shift+Tab as a key of its own, Key_Backtab, with Shift still held. Key_Tab with
    // Shift is not what a keyboard produces.
    QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                    back ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget(), widgets.at(to));
    // A screen reader reads the path and the verdict as they take the focus.
    if (auto *label = qobject_cast<QLabel *>(widgets.at(to))) {
        QVERIFY(!label->text().isEmpty());
        QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name),
                 label->text());
    }
}

void TestCheckWindow::closes_data()
{
    // Key and modifiers are kept as plain numbers in the table and turned back into Qt's types
    // where the key is sent.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("from");

    QTest::newRow("Escape in the questions")
        << int(Qt::Key_Escape) << int(Qt::NoModifier) << u"questions"_s;
    QTest::newRow("Escape on a button")
        << int(Qt::Key_Escape) << int(Qt::NoModifier) << u"Check Again"_s;
    QTest::newRow("Ctrl+W in the problems")
        << int(Qt::Key_W) << int(Qt::ControlModifier) << u"problems"_s;
}

void TestCheckWindow::closes()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, from);

    QVERIFY(write_in_place(file(), good_rows(2) + "A\n"));
    std::optional<CheckWindow> w;
    QVERIFY(open(w));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&*w));
    QWidget *widget = from == u"questions"_s  ? static_cast<QWidget *>(w->question_view)
                      : from == u"problems"_s ? static_cast<QWidget *>(w->problem_view)
                                              : w->btn_again;
    widget->setFocus(Qt::OtherFocusReason);
    // Sent to the widget with the focus and not to the window, since a view or a button sees the
    // key first and could swallow it.
    QTest::keyClick(widget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Closing hides the window; the object is still there in the optional, so it can be asked.
    QVERIFY(!w->isVisible());
}

void TestCheckWindow::says_it_checked_again()
{
    QVERIFY(write_in_place(file(), good_rows(2)));
    std::optional<CheckWindow> w;
    QVERIFY(open(w));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&*w));
    QVERIFY(!w->note->isVisible());
    // Anchored at the start, with the time as three pairs of digits, since the time itself cannot
    // be known beforehand.
    const QRegularExpression at(u"^Checked again at \\d\\d:\\d\\d:\\d\\d: "_s);
    QSignalSpy checked(&*w, &CheckWindow::checked);

    // Nothing has touched the file, so the verdict and the lists come out the same. The note with
    // its time is the sign that the click did something.
    QTest::mouseClick(w->btn_again, Qt::LeftButton);
    QVERIFY(checked.wait(in_time_ms));
    QVERIFY(w->note->isVisible());
    QVERIFY2(w->note->text().contains(at), qPrintable(w->note->text()));
    QVERIFY(w->note->text().endsWith(u": nothing has changed since the last check."_s));
    QTRY_COMPARE(told(*w), u"2 questions will load. "_s + w->note->text());

    // A change the window has not seen by itself.
    QObject::disconnect(&w->watch, nullptr, &*w, nullptr);
    // Question 1 now has answer 3 and not 2. The verdict is word for word the same, so the window
    // must tell the change by something other than the verdict.
    QVERIFY(write_in_place(file(), header + "Q1?\ta\tb\tc\td\t3\nQ2?\ta\tb\tc\td\t2\n"));
    if (w->announcer.notice)
        w->announcer.notice->hide();
    QTest::mouseClick(w->btn_again, Qt::LeftButton);
    QVERIFY(checked.wait(in_time_ms));
    QVERIFY(w->note->text().endsWith(u": the file has changed since the last check."_s));
    QTRY_COMPARE(told(*w), u"2 questions will load. "_s + w->note->text());
}

void TestCheckWindow::fits_its_screen_data()
{
    QTest::addColumn<QByteArray>("bytes"); // null: no file

    // The two rows show different buttons and notes: with no file the button that makes one
    // appears and takes room of its own.
    QTest::newRow("problems and questions") << good_rows(3) + "A\nB\n";
    QTest::newRow("no file") << QByteArray();
}

void TestCheckWindow::fits_its_screen()
{
    // Run by itself at QT_SCALE_FACTOR=2 on a screen of 1280 x 800 as well,
    // where the screen is 640 x 400 of the window's own pixels.
    QFETCH(QByteArray, bytes);

    if (!bytes.isNull())
        QVERIFY(write_in_place(file(), bytes));
    std::optional<CheckWindow> w;
    QVERIFY(open(w));
    QScreen *screen = w->screen();
    const QRect available = screen->availableGeometry();
    qInfo("screen %dx%d at %g: window %dx%d, at least %dx%d", available.width(), available.height(),
          screen->devicePixelRatio(), w->width(), w->height(), w->minimumSizeHint().width(),
          w->minimumSizeHint().height());
    // The frame takes in the title bar and borders where the platform gives them, and the
    // available area leaves out panels, so the window has to fit with its decorations.
    QVERIFY2(
        available.contains(w->frameGeometry()),
        qPrintable(u"%1x%2"_s.arg(w->frameGeometry().width()).arg(w->frameGeometry().height())));
    for (QPushButton *button :
         {w->btn_again, w->btn_open_file, w->btn_open_folder, w->btn_create}) {
        // A hidden button has no place in the layout, so its position says nothing.
        if (!button->isVisible())
            continue;
        // Checked against the window and then against the screen: a button can lie outside a
        // window too small for it, or inside a window that hangs over the edge.
        const QRect shown(button->mapTo(&*w, QPoint(0, 0)), button->size());
        QVERIFY2(w->rect().contains(shown), qPrintable(button->text()));
        QVERIFY(available.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())));
    }
}

void TestCheckWindow::first_run()
{
    // No file yet: the window points to the button that makes one, then
    // says what the new file holds; and it says once that Velnor reads the
    // file as it starts.
    std::optional<CheckWindow> w;
    w.emplace(platform::from_qstring(file()), example_path);
    QSignalSpy checked(&*w, &CheckWindow::checked);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&*w));
    QTRY_VERIFY_WITH_TIMEOUT(!checked.isEmpty(), in_time_ms);
    const QString reads = u"Velnor reads the question file only when it starts: after a change, "
                          "close Velnor and start it again to see the change."_s;
    QCOMPARE(w->reads_at_start->text(), reads);
    QVERIFY(w->reads_at_start->isVisible());
    const QString begin = u"To begin, press “Create the File from the Example” (Alt+R): it makes "
                          "the file with example questions, for you to replace with your own."_s;
    QVERIFY(w->note->isVisible());
    QCOMPARE(w->note->text(), begin);
    QCOMPARE(w->focusWidget(), w->btn_create);
    QTRY_COMPARE(told(*w), built_in + u"there is no such file. "_s + begin);

    checked.clear();
    QTest::keyClick(&*w, Qt::Key_R, Qt::AltModifier);
    QVERIFY(checked.wait(in_time_ms));
    QVERIFY(QFile::exists(file()));
    const QString made = u"The file now holds example questions. Replace them with your own: "
                         "keep the first line, and one question to a line."_s;
    QCOMPARE(w->note->text(), made);
    QVERIFY(w->note->isVisible());
    QTRY_COMPARE(told(*w), w->verdict_label->text() + u' ' + made);
    // Once: it is not said again on every check.
    QVERIFY(!w->note->text().contains(reads));
    const QList<QLabel *> labels = w->findChildren<QLabel *>();
    QCOMPARE(std::count_if(
                 labels.begin(), labels.end(),
                 [](const QLabel *label) { return label->text().contains(u"when it starts"_s); }),
             1);
}

void TestCheckWindow::grouped_by_kind()
{
    // Each kind once with its count, in the order the file first has it,
    // its fix told with it, its first line one key away.
    QVERIFY(write_in_place(file(), header + "A?\ta\tb\tc\td\tB\n" + "B?,a,b,c,d,2\n"
                                       + "C?\ta\tb\tc\td\tC\n" + "\"D?\"\ta\tb\tc\td\t1\n"
                                       + "E?\ta\tb\tc\td\tD\n"));
    std::optional<CheckWindow> w;
    QVERIFY(open(w));
    QStringList kinds;
    for (int i = 0; i < w->kind_view->count(); ++i)
        kinds << w->kind_view->item(i)->text();
    QCOMPARE(kinds.size(), 3);
    // The heading comes from the same function the window uses, so this checks kind and count; the
    // line after it pins down the wording of the count.
    QCOMPARE(kinds[0], kind_heading(MessageKind::AnswerLetter, 3));
    QVERIFY(kinds[0].endsWith(u": 3 lines"_s));
    QCOMPARE(w->problems_label->text(), u"&Problems (4), notes (1)"_s);
    // The fix is given as the item's description, which a screen reader reads after the heading.
    // The check that it is not empty keeps two empty strings from passing as equal.
    QCOMPARE(w->kind_view->item(0)->data(Qt::AccessibleDescriptionRole).toString(),
             kind_fix(MessageKind::AnswerLetter));
    QVERIFY(!kind_fix(MessageKind::AnswerLetter).isEmpty());
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&*w));
    w->kind_view->setFocus(Qt::OtherFocusReason);
    w->kind_view->setCurrentRow(1);
    QTest::keyClick(w->kind_view, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->problem_view);
    QCOMPARE(w->problem_view->currentIndex().row(), 1);
    QVERIFY2(w->problem_view->currentIndex().data().toString().startsWith(u"Row 3: skipped"_s),
             qPrintable(w->problem_view->currentIndex().data().toString()));
}

// Makes the main function with a QApplication, which widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestCheckWindow)
#include "tst_check_window.moc"
