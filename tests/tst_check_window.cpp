// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/question_check.h"
#include "gui/check_window.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "scratch_home.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

const QByteArray header = "question\ta\tb\tc\td\tanswer\n";
const QString built_in = u"Velnor will show its three built-in questions: "_s;
const QString example_path = QStringLiteral(VELNOR_SOURCE_DIR "/examples/questions.tsv");
// How long a change on disk may take to reach the screen, with room to spare
// on a loaded machine.
constexpr int in_time_ms = 5000;

// A file of `n` good questions: "Q1?" with options a to d, the answer 2.
QByteArray good_rows(int n)
{
    QByteArray bytes = header;
    for (int i = 1; i <= n; ++i)
        bytes += "Q" + QByteArray::number(i) + "?\ta\tb\tc\td\t2\n";
    return bytes;
}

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
    if (replace && QFile::exists(path))
        return ::ReplaceFileW(to.c_str(), from.c_str(), nullptr, 0, nullptr, nullptr);
    return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING);
#else
    Q_UNUSED(replace);
    return std::rename(QFile::encodeName(temporary).constData(),
                       QFile::encodeName(path).constData())
           == 0;
#endif
}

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
    const QByteArray bytes = QFile::encodeName(path);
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

} // namespace

class TestCheckWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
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

private:
    QString file() const { return dir->filePath(u"questions.tsv"_s); }
    // Opens a window on file() and waits for its first check.
    bool open(std::optional<CheckWindow> &w);

    std::optional<QTemporaryDir> dir;
};

void TestCheckWindow::initTestCase()
{
    QVERIFY(QFile::exists(example_path));
}

void TestCheckWindow::init()
{
    dir.emplace();
    QVERIFY(dir->isValid());
}

void TestCheckWindow::cleanup()
{
    dir.reset();
}

bool TestCheckWindow::open(std::optional<CheckWindow> &w)
{
    w.emplace(QFile::encodeName(file()), example_path);
    QSignalSpy checked(&*w, &CheckWindow::checked);
    w->show();
    return checked.wait(in_time_ms);
}

void TestCheckWindow::report_data()
{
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
        << u"2 questions will load."_s
        << QStringList{u"Line 2: skipped “What is 2 + 2?→3→4→5→6→B”: the answer “B” is a letter: "
                       u"write "
                       "the number of the right option instead, 2 if “B” means the second option"_s,
                       u"Line 4: skipped “Largest planet?,Mars,Venus,Jupiter,Mercu…”: it has only "
                       u"1 "
                       "column, and a question needs 6: the question, four options and the number "
                       "of "
                       "the right one; the line holds 5 commas, but only a tab separates columns"_s,
                       u"Line 5: skipped “How many sides has a hexagon?→5→6→7→8→2.…”: the answer "
                       u"“2.0” "
                       "is not a whole number: write 2 (a spreadsheet writes “2.0” for 2 when its "
                       "cells "
                       "have a number format with decimals)"_s}
        << QStringList{u"3|Capital of France?|Berlin|✓ Paris|Rome|Madrid"_s,
                       u"6|Boiling point of water?|90|100|110|✓ 120"_s}
        << false;
    QTest::newRow("not UTF-8, with the column")
        << header + "Caf\xE9?\ta\tb\tc\td\t1\n"
        << built_in + "the file is not UTF-8 text (line 2)."
        << QStringList{u"Line 2, column 4: byte 0xE9 is not valid UTF-8 (in Windows-1252 it is "
                       "“é”): this usually means the file was saved in a legacy code page such as "
                       "Windows-1252, and one such byte anywhere makes Velnor use none of the "
                       "file; save it as UTF-8 text"_s}
        << QStringList() << false;
    QTest::newRow("a note about the whole file")
        << header + "\"A?\"\ta\tb\tc\td\t1\n\"B?\"\ta\tb\tc\td\t3\n"
        << u"2 questions will load."_s
        << QStringList{u"Line 2: note: Velnor shows “\"A?\"” as it stands, double quotes "
                       "included: it does not undo the quoting a spreadsheet adds to CSV fields"_s,
                       u"note: 2 rows that load have fields in double quotes, the first on line "
                       "2"_s}
        << QStringList{u"2|\"A?\"|✓ a|b|c|d"_s, u"3|\"B?\"|a|b|✓ c|d"_s} << false;
    QTest::newRow("a spreadsheet")
        << QByteArray("PK\x03\x04xl/workbook.xml", 20)
        << built_in + "the file is a ZIP archive (such as .xlsx or .ods), not text."
        << QStringList{u"Line 1: this is a ZIP archive, as .xlsx, .ods and .docx files are, not a "
                       "text file: open it in its program and save it as text, with tabs between "
                       "the columns and the characters in UTF-8"_s}
        << QStringList() << false;
    QTest::newRow("empty") << QByteArray("") << built_in + "the file is empty." << QStringList()
                           << QStringList() << false;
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
    QCOMPARE(w->file_label->text(), u"File: "_s + file());
    QCOMPARE(w->verdict_label->text(), verdict);
    QCOMPARE(shown_problems(*w), problems);
    QCOMPARE(shown_questions(*w), questions);
    QCOMPARE(w->problems_label->text(), u"&Problems (%1)"_s.arg(problems.size()));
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
        QString place = file() + u':';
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
        const QString how = changes[i].section(u':', 0, 0);
        const int rows = changes[i].section(u':', 1).toInt();
        if (how == u"place")
            QVERIFY(write_in_place(file(), good_rows(rows)));
        else if (how == u"rename" || how == u"replace")
            QVERIFY(write_by_rename(file(), good_rows(rows), how == u"replace"));
        else
            QVERIFY(QFile::remove(file()));
        QTRY_COMPARE_WITH_TIMEOUT(w->verdict_label->text(), verdicts[i], in_time_ms);
        QTRY_COMPARE_WITH_TIMEOUT(w->questions.rowCount(), rows, in_time_ms);
        QCOMPARE(w->btn_create->isVisible(), how == u"remove");
    }
}

void TestCheckWindow::a_later_file_wins()
{
    // A long check still under way gives way to the one asked for after it,
    // and nothing of it reaches the screen.
    QByteArray long_file = header;
    for (int i = 0; i < 200000; ++i)
        long_file += "Q?\ta\tb\tc\td\tx\n";
    QVERIFY(write_in_place(file(), long_file));
    const QString short_file = dir->filePath(u"short.tsv"_s);
    QVERIFY(write_in_place(short_file, good_rows(2)));

    CheckWindow w(QFile::encodeName(file()), example_path);
    QSignalSpy checked(&w, &CheckWindow::checked);
    w.check_file(QFile::encodeName(short_file));
    QVERIFY(checked.wait(in_time_ms * 4));
    QCOMPARE(w.verdict_label->text(), u"2 questions will load."_s);
    QCOMPARE(w.problems.rowCount(), 0);
    QCOMPARE(w.questions.rowCount(), 2);
    QCOMPARE(checked.size(), 1);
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
    QCOMPARE(w->file_label->text(), u"File: "_s + dropped);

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
    QTest::addColumn<QByteArray>("meanwhile");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("made");

    QTest::newRow("nothing") << "nothing" << QByteArray() << true << true;
    QTest::newRow("a file appears meanwhile") << "nothing" << QByteArray("mine\n") << true << false;
    QTest::newRow("a file") << "file" << QByteArray() << false << false;
    QTest::newRow("an empty file") << "empty" << QByteArray() << false << false;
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
    if (!meanwhile.isNull())
        QVERIFY(write_in_place(file(), meanwhile));

    QFile example_file(example_path);
    QVERIFY(example_file.open(QIODevice::ReadOnly));
    const QByteArray example_bytes = example_file.readAll();
    QCOMPARE(w->create_from_example(), made);
    QFile result(file());
    if (made) {
        QVERIFY(result.open(QIODevice::ReadOnly));
        QCOMPARE(result.readAll(), example_bytes);
        const QString verdict = check_question_file(u"x"_s, QFile::encodeName(file())).summary;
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
    QCOMPARE(w.file_label->text(), u"File: "_s + folder + u"/questions.tsv"_s);
    QCOMPARE(shown_problems(w),
             QStringList{folder
                         + u": this folder does not exist yet; Velnor creates it when it starts, "
                           "and reads its questions from "_s
                         + folder + u"/questions.tsv"_s});
    QCOMPARE(w.verdict_label->text(), built_in + "there is no question file yet.");
    QVERIFY(!w.btn_open_folder->isEnabled());
    QVERIFY(w.btn_create->isVisibleTo(&w));
    QVERIFY(w.create_from_example());
    const QString verdict = check_question_file(u"x"_s, QFile::encodeName(example_path)).summary;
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
    selection->setCurrentIndex(w->problems.index(2), QItemSelectionModel::NoUpdate);
    QCOMPARE(w->detail->text(), w->problems.shown(2));
    QTest::keyClick(w->problem_view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), messages[0] + u'\n' + messages[2] + u'\n');
}

void TestCheckWindow::spoken()
{
    // The verdict is told when the window opens, when it changes, and when a
    // check is asked for; the focus goes to where the teacher reads on.
    QVERIFY(write_in_place(file(), good_rows(2)));
    std::optional<CheckWindow> w;
    w.emplace(QFile::encodeName(file()), example_path);
    QSignalSpy checked(&*w, &CheckWindow::checked);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&*w));
    QTRY_VERIFY_WITH_TIMEOUT(!checked.isEmpty(), in_time_ms);
    QTRY_COMPARE(told(*w), u"2 questions will load."_s);
    QCOMPARE(w->focusWidget(), w->btn_again);
    QCOMPARE(QAccessible::queryAccessibleInterface(w->announcer.bar)->text(QAccessible::Name),
             u"File: "_s + file() + u" 2 questions will load."_s);

    QVERIFY(write_in_place(file(), header + "A\n" + good_rows(2).sliced(header.size())));
    QTRY_COMPARE_WITH_TIMEOUT(told(*w), u"2 questions will load."_s, in_time_ms);
    // The same verdict, but a new problem: the focus moves to it only when
    // the teacher asks again.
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
    QVERIFY(checked.wait(in_time_ms));
    QTRY_COMPARE(told(*w), built_in + "its only row cannot be used.");
    // Nothing said earlier stays to be read again later.
    if (!w->announcer.notice) {
        for (QWidget *widget : w->findChildren<QWidget *>())
            if (widget != w->focusWidget())
                QVERIFY2(widget->accessibleDescription().isEmpty(),
                         qPrintable(widget->objectName()));
    }
}

QTEST_MAIN(TestCheckWindow)
#include "tst_check_window.moc"
