// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/quiz.h"
#include "gui/main_window.h"
#include "gui/wrapped_text.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "scratch_home.h"

using namespace Qt::StringLiterals;

namespace {

const QByteArray header = "question\ta\tb\tc\td\tanswer\n";

// What an option shows: its text with the mnemonic escape undone.
QString shown(const QAbstractButton *button)
{
    return QString(button->text()).replace(u"&&"_s, u"&"_s);
}

// The whole screen in one line, so a table row states it at a glance:
// question | options | options enabled | checked | buttons | feedback | score | status
QString screen(const Velnor &w)
{
    QStringList options;
    bool enabled = true;
    for (const QRadioButton *option : w.rb_options) {
        options << shown(option);
        enabled = enabled && option->isEnabled();
    }
    const QString buttons = QString(w.btn_check->isEnabled() ? "C" : "-")
                            + (w.btn_next->isEnabled() ? "N" : "-")
                            + (w.btn_reset->isEnabled() ? "R" : "-");
    return QStringList{w.lbl_question->text(),
                       options.join(u','),
                       enabled ? "enabled" : "disabled",
                       QString::number(w.var_choice->checkedId()),
                       buttons,
                       w.lbl_feedback->text(),
                       w.lbl_score->text(),
                       w.status->text()}
        .join(u'|');
}

// Adds "notice" to a list each time the announcer's notification shows.
class NoticeLog : public QObject {
public:
    explicit NoticeLog(QStringList &list) : list(list) {}

    QStringList &list;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            list << u"notice"_s;
        return false;
    }
};

// Space-separated: pN picks option N, c checks, n goes next, r restarts.
bool play(Velnor &w, const QString &actions)
{
    for (const QString &action : actions.split(u' ', Qt::SkipEmptyParts)) {
        if (action.startsWith(u'p'))
            w.rb_options[action.mid(1).toInt()]->click();
        else if (action == u"c")
            w.btn_check->click();
        else if (action == u"n")
            w.btn_next->click();
        else if (action == u"r")
            w.btn_reset->click();
        else
            return false;
    }
    return true;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void screens_data();
    void screens();
    void window();
    void layout_numbers();
    void fonts();
    void question_wraps_at_660();
    void gives_way_from_the_bottom_data();
    void gives_way_from_the_bottom();
    void keeps_its_size();
    void texts_shown_as_they_stand();
    void question_file_untouched();
    void keyboard();
    void accessibility();
    void spoken_data();
    void spoken();
    void arrows_after_a_pick_data();
    void arrows_after_a_pick();
    void focus_path_data();
    void focus_path();

private:
    void write_questions(const QByteArray &rows);
    QString file_path() const { return home->path() + "/Documents/Velnor/questions.tsv"; }

    std::optional<ScratchHome> home;
};

void TestMainWindow::init()
{
    home.emplace();
    QVERIFY(home->isValid());
}

void TestMainWindow::cleanup()
{
    home.reset();
}

void TestMainWindow::write_questions(const QByteArray &rows)
{
    QVERIFY(QDir().mkpath(home->path() + "/Documents/Velnor"));
    QFile file(file_path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(header + rows);
}

void TestMainWindow::screens_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: the built-in questions
    QTest::addColumn<QString>("actions"); // as play() takes them
    QTest::addColumn<QString>("expected");

    const QString first = "What is 2 + 2?|1,2,3,4|enabled|-1|C-R||Score: 0 / 3|Question 1 of 3.";
    const QString prompt = "What is 2 + 2?|1,2,3,4|enabled|%1|C-R|Please select an option."
                           "|Score: 0 / 3|No option selected.";
    QTest::newRow("first screen") << QByteArray() << "" << first;
    QTest::newRow("check with nothing picked") << QByteArray() << "c" << prompt.arg(-1);
    QTest::newRow("check with nothing picked, twice") << QByteArray() << "c c" << prompt.arg(-1);
    QTest::newRow("picking keeps the prompt") << QByteArray() << "c p1" << prompt.arg(1);
    QTest::newRow("picking another moves the mark")
        << QByteArray() << "p1 p2"
        << "What is 2 + 2?|1,2,3,4|enabled|2|C-R||Score: 0 / 3|Question 1 of 3.";
    QTest::newRow("right answer")
        << QByteArray() << "p3 c"
        << u"What is 2 + 2?|1,2,3,4|disabled|3|-NR|\u2705 Correct!|Score: 1 / 3|Correct answer."_s;
    QTest::newRow("wrong answer")
        << QByteArray() << "p0 c"
        << u"What is 2 + 2?|1,2,3,4|disabled|0|-NR|\u274C Wrong.|Score: 0 / 3|Wrong answer."_s;
    QTest::newRow("double check counts once")
        << QByteArray() << "p3 c c"
        << u"What is 2 + 2?|1,2,3,4|disabled|3|-NR|\u2705 Correct!|Score: 1 / 3|Correct answer."_s;
    QTest::newRow("no second answer after a wrong one")
        << QByteArray() << "p0 c p3 c"
        << u"What is 2 + 2?|1,2,3,4|disabled|0|-NR|\u274C Wrong.|Score: 0 / 3|Wrong answer."_s;
    QTest::newRow("next question")
        << QByteArray() << "p3 c n"
        << u"Python is\u2026|A snake,A programming language,A dance,A car|enabled|-1|C-R|"
           "|Score: 1 / 3|Question 2 of 3."_s;
    QTest::newRow("all right to the end")
        << QByteArray() << "p3 c n p1 c n p1 c n"
        << "Quiz finished.|,,,|disabled|1|--R|Well done! You reached the end."
           "|Final Score: 3 / 3|Quiz completed.";
    QTest::newRow("mixed answers to the end")
        << QByteArray() << "p0 c n p1 c n p2 c n"
        << "Quiz finished.|,,,|disabled|2|--R|Well done! You reached the end."
           "|Final Score: 1 / 3|Quiz completed.";
    QTest::newRow("restart while asking") << QByteArray() << "c p2 r" << first;
    QTest::newRow("restart after an answer") << QByteArray() << "p3 c r" << first;
    QTest::newRow("restart on the end screen") << QByteArray() << "p3 c n p1 c n p1 c n r" << first;
    QTest::newRow("restart then play on")
        << QByteArray() << "p3 c n r p2 c"
        << u"What is 2 + 2?|1,2,3,4|disabled|2|-NR|\u274C Wrong.|Score: 0 / 3|Wrong answer."_s;

    const QByteArray one = "Only\ta\tb\tc\td\t2\n";
    QTest::newRow("one question, right")
        << one << "p1 c n"
        << "Quiz finished.|,,,|disabled|1|--R|Well done! You reached the end."
           "|Final Score: 1 / 1|Quiz completed.";
    QTest::newRow("one question, wrong")
        << one << "p0 c n"
        << "Quiz finished.|,,,|disabled|0|--R|Well done! You reached the end."
           "|Final Score: 0 / 1|Quiz completed.";
    QTest::newRow("empty options can be picked")
        << QByteArray("\t\t\t\t\t4\n") << "p3 c"
        << u"|,,,|disabled|3|-NR|\u2705 Correct!|Score: 1 / 1|Correct answer."_s;
}

void TestMainWindow::screens()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, actions);
    QFETCH(QString, expected);

    if (!file.isEmpty())
        write_questions(file);
    Velnor w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(play(w, actions));
    QCOMPARE(screen(w), expected);
    QVERIFY(w.quiz.score <= w.quiz.questions.size());
}

void TestMainWindow::window()
{
    Velnor w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QString("Velnor"));
    QCOMPARE(w.size(), QSize(720, 420));
    QCOMPARE(w.minimumSize(), QSize(0, 0));
    QCOMPARE(w.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QVERIFY(w.windowIcon().isNull());
    QVERIFY(!w.findChild<QMenuBar *>());
    QVERIFY(!w.findChild<QStatusBar *>());
    QVERIFY(QFileInfo(home->path() + "/Documents/Velnor").isDir());
    QCOMPARE(w.var_choice->buttons().size(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(w.var_choice->id(w.rb_options[i]), i);
    QVERIFY(w.var_choice->exclusive());
}

void TestMainWindow::layout_numbers()
{
    Velnor w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    auto *main = w.findChild<QWidget *>("main");
    auto *header = w.findChild<QWidget *>("header");
    auto *q_frame = w.findChild<QGroupBox *>("q_frame");
    auto *options_frame = w.findChild<QGroupBox *>("options_frame");
    auto *bar = w.findChild<QWidget *>("bar");
    auto *info = w.findChild<QWidget *>("info_frame");
    QVERIFY(main && header && q_frame && options_frame && bar && info);
    QCOMPARE(q_frame->title(), QString("Question"));
    QCOMPARE(options_frame->title(), QString("Options"));

    QCOMPARE(main->geometry().topLeft(), QPoint(16, 16));
    QCOMPARE(main->width(), 720 - 32);
    QCOMPARE(header->geometry().top(), 0);
    QCOMPARE(q_frame->geometry().top(), header->geometry().bottom() + 1 + 8);
    QCOMPARE(options_frame->geometry().top(), q_frame->geometry().bottom() + 1 + 10);
    QCOMPARE(bar->geometry().top(), options_frame->geometry().bottom() + 1 + 10);
    QCOMPARE(info->geometry().top(), bar->geometry().bottom() + 1 + 14);
    for (QWidget *row : {header, static_cast<QWidget *>(q_frame),
                         static_cast<QWidget *>(options_frame), bar, info}) {
        QCOMPARE(row->x(), 0);
        QCOMPARE(row->width(), main->width());
        QCOMPARE(row->height(), row->sizeHint().height());
    }
    auto *title = header->findChild<QLabel *>();
    QCOMPARE(title->text(), QString("Velnor"));
    QCOMPARE(title->geometry().topLeft(), QPoint(0, 0));
    QCOMPARE(title->size(), title->sizeHint());

    // 8 px of padding inside the frames, 4 and 2 px around each option.
    const QRect q_inside = q_frame->contentsRect();
    QCOMPARE(w.lbl_question->geometry(),
             QRect(q_inside.x() + 8, q_inside.y() + 8, q_inside.width() - 16,
                   w.lbl_question->sizeHint().height()));
    QCOMPARE(q_inside.bottom() - w.lbl_question->geometry().bottom(), 8);
    const QRect o_inside = options_frame->contentsRect();
    int y = o_inside.y() + 8;
    for (QRadioButton *option : w.rb_options) {
        y += 2;
        QCOMPARE(option->geometry(),
                 QRect(o_inside.x() + 12, y, o_inside.width() - 24, option->sizeHint().height()));
        y += option->height() + 2;
    }
    QCOMPARE(o_inside.bottom() + 1 - y, 8);

    // Three equal buttons, 4 px from each side of their cells.
    QCOMPARE(w.btn_check->x(), 4);
    QCOMPARE(w.btn_next->x(), w.btn_check->geometry().right() + 1 + 8);
    QCOMPARE(w.btn_reset->x(), w.btn_next->geometry().right() + 1 + 8);
    QCOMPARE(w.btn_reset->geometry().right() + 1, bar->width() - 4);
    for (int width : {720, 500, 1000, 301}) {
        w.resize(width, 420);
        QCoreApplication::processEvents();
        const int check = w.btn_check->width();
        QVERIFY2(std::abs(check - w.btn_next->width()) <= 1
                     && std::abs(check - w.btn_reset->width()) <= 1,
                 qPrintable(QString::number(width)));
    }
    w.resize(720, 420);
    QCoreApplication::processEvents();
    // The natural width of a button is that of 14 zeros, whatever its text.
    const int zeros = w.btn_check->fontMetrics().horizontalAdvance(QString(14, u'0'));
    QVERIFY(bar->sizeHint().width() >= 3 * zeros + 3 * 8);
    QVERIFY(bar->sizeHint().width() < 3 * zeros + 3 * 8 + 3 * 40);

    // Feedback at the left of its three quarters, score at the right edge.
    w.rb_options[3]->click();
    w.btn_check->click();
    QCoreApplication::processEvents();
    QCOMPARE(w.lbl_feedback->x(), 0);
    QCOMPARE(w.lbl_score->geometry().right() + 1, info->width());
    QVERIFY(w.lbl_score->x() >= info->width() * 3 / 4);

    // The status line: 10 px from the sides, 6 px from the bottom.
    QCOMPARE(w.status->geometry(), QRect(10, 420 - 6 - w.status->sizeHint().height(), 700,
                                         w.status->sizeHint().height()));
    QVERIFY(w.status->y() - (main->y() + info->geometry().bottom() + 1) >= 16);
    QCOMPARE(w.status->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

void TestMainWindow::fonts()
{
    Velnor w;
    auto *title = w.findChild<QWidget *>("header")->findChild<QLabel *>();
    QCOMPARE(title->font().family(), QString("Arial"));
    QCOMPARE(title->font().pointSize(), 14);
    QVERIFY(title->font().bold());
    QCOMPARE(w.lbl_question->font().family(), QString("Arial"));
    QCOMPARE(w.lbl_question->font().pointSize(), 12);
    QVERIFY(!w.lbl_question->font().bold());
    // fontconfig stands Liberation Sans, with Arial's metrics, in for Arial.
    const QString resolved = QFontInfo(w.lbl_question->font()).family();
    QVERIFY2(resolved == "Arial" || resolved == "Liberation Sans", qPrintable(resolved));
    QCOMPARE(QFontInfo(title->font()).family(), resolved);
}

void TestMainWindow::question_wraps_at_660()
{
    const QByteArray long_question =
        "Which of the following statements about the water cycle is correct, considering "
        "evaporation, condensation, precipitation and the collection of water in oceans, lakes "
        "and underground reservoirs over long periods of time?";
    write_questions(long_question + "\ta\tb\tc\td\t1\n");
    Velnor w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.lbl_question->text(), QString(long_question));
    QCOMPARE(w.lbl_question->line_width(), 660);
    const QStringList lines = w.lbl_question->lines();
    QVERIFY(lines.size() >= 2);
    QCOMPARE(lines.join(QString()), QString(long_question));
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        QVERIFY(lines[i].endsWith(u' '));

    auto *q_frame = w.findChild<QWidget *>("q_frame");
    auto *options_frame = w.findChild<QWidget *>("options_frame");
    const int frame_height = q_frame->height();
    QVERIFY(frame_height > w.lbl_question->fontMetrics().height() * lines.size());
    // The options move down with the taller frame.
    QCOMPARE(options_frame->y(), q_frame->geometry().bottom() + 1 + 10);
    for (int width : {400, 720, 1300}) {
        w.resize(width, 420);
        QCoreApplication::processEvents();
        QCOMPARE(w.lbl_question->lines(), lines);
        QCOMPARE(q_frame->height(), frame_height);
        QCOMPARE(w.lbl_question->width(), q_frame->contentsRect().width() - 16);
    }
}

void TestMainWindow::gives_way_from_the_bottom_data()
{
    // How much height is missing, named by the widget that should give way:
    // "status" takes away all of the status line's share (its 6 px margin
    // included), "info_frame/2" additionally half of the feedback row's height,
    // and so on upwards through bar, options, q_frame and header.
    QTest::addColumn<QString>("short_by");
    // The rows of main from the top, then the status line: "1" whole, "c" cut, "-" hidden.
    QTest::addColumn<QString>("expected");

    QTest::newRow("room for all") << ""
                                  << "11111 1";
    QTest::newRow("status cut") << "status/2"
                                << "11111 c";
    QTest::newRow("status hidden") << "status"
                                   << "11111 -";
    QTest::newRow("feedback row cut") << "info_frame/2"
                                      << "1111c -";
    QTest::newRow("feedback row hidden") << "info_frame"
                                         << "1111- -";
    QTest::newRow("buttons cut") << "bar/2"
                                 << "111c- -";
    QTest::newRow("buttons hidden") << "bar"
                                    << "111-- -";
    QTest::newRow("options cut") << "options_frame/2"
                                 << "11c-- -";
    QTest::newRow("question frame cut") << "q_frame/2"
                                        << "1c--- -";
    QTest::newRow("header alone") << "q_frame"
                                  << "1---- -";
    QTest::newRow("nothing left") << "header"
                                  << "----- -";
}

void TestMainWindow::gives_way_from_the_bottom()
{
    QFETCH(QString, short_by);
    QFETCH(QString, expected);

    Velnor w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *main = w.findChild<QWidget *>("main");
    const QList<QWidget *> rows{w.findChild<QWidget *>("header"), w.findChild<QWidget *>("q_frame"),
                                w.findChild<QWidget *>("options_frame"),
                                w.findChild<QWidget *>("bar"),
                                w.findChild<QWidget *>("info_frame")};
    const int natural = 16 + main->sizeHint().height() + 16 + w.status->sizeHint().height() + 6;
    QCOMPARE(natural, 420 - (w.status->y() - (main->y() + rows[4]->geometry().bottom() + 1 + 16)));

    // Margins above and below each, from the bottom of the window upwards.
    struct Share {
        QWidget *widget;
        int above, below;
    };
    const QList<Share> shares{{w.status, 0, 6}, {rows[4], 4, 0},  {rows[3], 10, 10},
                              {rows[2], 0, 0},  {rows[1], 0, 10}, {rows[0], 0, 8}};
    int missing = 0;
    if (!short_by.isEmpty()) {
        const QString name = short_by.section(u'/', 0, 0);
        for (const Share &share : shares) {
            const int height = share.widget->sizeHint().height();
            if (share.widget->objectName() == name
                || (name == "status" && share.widget == w.status)) {
                // The margin below a row is kept, so that what is missing
                // comes off the row itself.
                missing +=
                    short_by.endsWith("/2") ? height / 2 : share.below + height + share.above;
                break;
            }
            missing += share.below + height + share.above;
        }
    }
    w.resize(720, natural - missing);
    QCoreApplication::processEvents();

    auto state = [](QWidget *widget) {
        if (!widget->isVisible())
            return u'-';
        return widget->height() == widget->sizeHint().height() ? u'1' : u'c';
    };
    QString seen;
    for (QWidget *row : rows)
        seen += state(row);
    seen += u' ';
    seen += state(w.status);
    QCOMPARE(seen, expected);
    if (w.status->isVisible()) {
        QCOMPARE(w.status->geometry().bottom() + 1, w.height() - 6);
        QVERIFY(w.status->y() - (main->y() + rows[4]->geometry().bottom() + 1) >= 16);
    }
    QCOMPARE(w.size(), QSize(720, natural - missing));
}

void TestMainWindow::keeps_its_size()
{
    const QByteArray long_text = QByteArray("word ").repeated(400);
    write_questions("Short\ta\tb\tc\td\t1\n" + long_text + "\t" + QByteArray(3000, 'x')
                    + "\tb\tc\td\t1\n");
    Velnor w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.size(), QSize(720, 420));
    w.rb_options[0]->click();
    w.btn_check->click();
    w.btn_next->click();
    QCoreApplication::processEvents();
    QCOMPARE(w.lbl_question->text(), QString(long_text));
    QCOMPARE(w.size(), QSize(720, 420));
    QCOMPARE(w.minimumSize(), QSize(0, 0));
    // The long option stays on one line, cut at the button's right edge.
    QCOMPARE(w.rb_options[0]->height(), w.rb_options[1]->height());
    QVERIFY(w.rb_options[0]->geometry().right() < 720);
    // With far more text than room, the status line is the first to go.
    QVERIFY(!w.status->isVisible());
    w.resize(300, 200);
    QCoreApplication::processEvents();
    QCOMPARE(w.size(), QSize(300, 200));
    w.btn_reset->click();
    QCoreApplication::processEvents();
    QCOMPARE(w.size(), QSize(300, 200));
}

void TestMainWindow::texts_shown_as_they_stand()
{
    write_questions("<b>bold?</b>\tFish & Chips\t&Alt\t<i>x</i>\t&&\t1\n");
    Velnor w;
    QCOMPARE(w.lbl_question->text(), QString("<b>bold?</b>"));
    QCOMPARE(w.lbl_question->textFormat(), Qt::PlainText);
    QCOMPARE(shown(w.rb_options[0]), QString("Fish & Chips"));
    QCOMPARE(shown(w.rb_options[1]), QString("&Alt"));
    QCOMPARE(shown(w.rb_options[2]), QString("<i>x</i>"));
    QCOMPARE(shown(w.rb_options[3]), QString("&&"));
    for (QRadioButton *option : w.rb_options)
        QVERIFY2(QKeySequence::mnemonic(option->text()).isEmpty(), qPrintable(option->text()));
    for (QLabel *label : {w.lbl_feedback, w.lbl_score, w.status})
        QCOMPARE(label->textFormat(), Qt::PlainText);
}

void TestMainWindow::question_file_untouched()
{
    write_questions("Q1\ta\tb\tc\td\t1\nQ2\ta\tb\tc\td\t2\n");
    QFile::setPermissions(file_path(), QFile::ReadOwner | QFile::WriteOwner);
    const QFileInfo before(file_path());
    QFile file(file_path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    QTest::qWait(20); // a rewrite would now show in the modification time
    {
        Velnor w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (const char *button : {"p0", "c", "n", "p1", "c", "n", "r", "p0", "c"}) {
            if (button[0] == 'p')
                w.rb_options[button[1] - '0']->click();
            else if (button[0] == 'c')
                w.btn_check->click();
            else if (button[0] == 'n')
                w.btn_next->click();
            else
                w.btn_reset->click();
        }
        w.close();
    }
    const QFileInfo after(file_path());
    QCOMPARE(after.lastModified(), before.lastModified());
    QCOMPARE(after.size(), before.size());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    QCOMPARE(QDir(home->path() + "/Documents/Velnor")
                 .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList{"questions.tsv"});
}

void TestMainWindow::keyboard()
{
    Velnor w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto focus = [] { return QApplication::focusWidget(); };
    QCOMPARE(focus(), w.rb_options[0]);

    // One tab stop for the options, then the enabled buttons in order.
    QTest::keyClick(&w, Qt::Key_Tab);
    QCOMPARE(focus(), w.btn_check);
    QTest::keyClick(&w, Qt::Key_Tab);
    QCOMPARE(focus(), w.btn_reset);
    QTest::keyClick(&w, Qt::Key_Tab);
    QCOMPARE(focus(), w.rb_options[0]);

    // A check with nothing picked sends the focus back to the options.
    QTest::keyClick(focus(), Qt::Key_Tab);
    QTest::keyClick(focus(), Qt::Key_Space);
    QCOMPARE(w.lbl_feedback->text(), QString("Please select an option."));
    QCOMPARE(focus(), w.rb_options[0]);

    // Arrows move inside the group, picking nothing; Space picks.
    QTest::keyClick(focus(), Qt::Key_Down);
    QTest::keyClick(focus(), Qt::Key_Down);
    QTest::keyClick(focus(), Qt::Key_Down);
    QCOMPARE(focus(), w.rb_options[3]);
    QCOMPARE(w.var_choice->checkedId(), -1);
    QTest::keyClick(focus(), Qt::Key_Space);
    QCOMPARE(w.var_choice->checkedId(), 3);

    // A check leaves the focus on "Next Question", never on "Restart Quiz".
    QTest::keyClick(focus(), Qt::Key_Tab);
    QCOMPARE(focus(), w.btn_check);
    QTest::keyClick(focus(), Qt::Key_Space);
    QCOMPARE(w.lbl_feedback->text(), u"\u2705 Correct!"_s);
    QCOMPARE(focus(), w.btn_next);
    QTest::keyClick(focus(), Qt::Key_Space);
    QCOMPARE(w.status->text(), QString("Question 2 of 3."));
    QCOMPARE(w.quiz.score, 1);
    QCOMPARE(focus(), w.rb_options[0]);

    // Through to the end: only "Restart Quiz" is left to focus.
    for (int question = 2; question <= 3; ++question) {
        QTest::keyClick(focus(), Qt::Key_Space);
        QTest::keyClick(focus(), Qt::Key_Tab);
        QTest::keyClick(focus(), Qt::Key_Space);
        QCOMPARE(focus(), w.btn_next);
        QTest::keyClick(focus(), Qt::Key_Space);
    }
    QCOMPARE(w.status->text(), QString("Quiz completed."));
    QCOMPARE(focus(), w.btn_reset);
    QTest::keyClick(focus(), Qt::Key_Space);
    QCOMPARE(w.status->text(), QString("Question 1 of 3."));
    QCOMPARE(focus(), w.rb_options[0]);

    // "Restart Quiz" from the keyboard in the answered state also returns to the options.
    QTest::keyClick(focus(), Qt::Key_Space);
    QTest::keyClick(focus(), Qt::Key_Tab);
    QTest::keyClick(focus(), Qt::Key_Space);
    QTest::keyClick(focus(), Qt::Key_Tab);
    QCOMPARE(focus(), w.btn_reset);
    QTest::keyClick(focus(), Qt::Key_Space);
    QCOMPARE(w.quiz.score, 0);
    QCOMPARE(focus(), w.rb_options[0]);
}

void TestMainWindow::accessibility()
{
    write_questions("Fish & Chips?\tSalt & Vinegar\t<b>b</b>\tc\td\t1\n");
    Velnor w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.rb_options[0]->click();
    w.btn_check->click();

    auto check = [](QObject *object, QAccessible::Role role, const QString &name) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
        QVERIFY2(iface, qPrintable(object->objectName()));
        QCOMPARE(iface->role(), role);
        QCOMPARE(iface->text(QAccessible::Name), name);
    };
    check(&w, QAccessible::Window, "Velnor");
    check(w.findChild<QGroupBox *>("q_frame"), QAccessible::Grouping, "Question");
    check(w.findChild<QGroupBox *>("options_frame"), QAccessible::Grouping, "Options");
    check(w.lbl_question, QAccessible::StaticText, "Fish & Chips?");
    check(w.rb_options[0], QAccessible::RadioButton, "Salt & Vinegar");
    check(w.rb_options[1], QAccessible::RadioButton, "<b>b</b>");
    check(w.rb_options[3], QAccessible::RadioButton, "d");
    check(w.btn_check, QAccessible::Button, "Check Answer");
    check(w.btn_next, QAccessible::Button, "Next Question");
    check(w.btn_reset, QAccessible::Button, "Restart Quiz");
    check(w.lbl_feedback, QAccessible::StaticText, u"\u2705 Correct!"_s);
    check(w.lbl_score, QAccessible::StaticText, "Score: 1 / 1");
    check(w.status, QAccessible::StaticText, "Correct answer.");

    QAccessibleInterface *option = QAccessible::queryAccessibleInterface(w.rb_options[0]);
    QVERIFY(option->state().checked);
    QVERIFY(option->state().disabled);
    // Labels speak their own text; none has a name of its own over it.
    for (QLabel *label : w.findChildren<QLabel *>())
        QVERIFY(label->accessibleName().isEmpty());

    // The options are labelled by their frame alone. A question labelling them
    // would be read stale: a screen reader may keep a label's old text.
    QAccessibleInterface *options =
        QAccessible::queryAccessibleInterface(w.findChild<QGroupBox *>("options_frame"));
    QVERIFY(options->relations(QAccessible::Label).isEmpty());
    QVERIFY(QAccessible::queryAccessibleInterface(w.lbl_question)
                ->relations(QAccessible::Labelled)
                .isEmpty());
    for (QRadioButton *button : w.rb_options) {
        QAccessibleInterface *option = QAccessible::queryAccessibleInterface(button);
        QVERIFY(
            options->relations(QAccessible::Labelled).contains({option, QAccessible::Labelled}));
        QCOMPARE(option->relations(QAccessible::Label).size(), 1);
        QCOMPARE(option->relations(QAccessible::Label).first().first, options);
    }
}

void TestMainWindow::spoken_data()
{
    QTest::addColumn<QString>("actions"); // as play() takes them
    // The control that has the focus and its description: what a screen
    // reader reads after its name and state.
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("description");
    // The status bar's name, which the screen reader reads when asked.
    QTest::addColumn<QString>("recap");

    const QString first = "What is 2 + 2? Question 1 of 3. Score: 0 / 3";
    const QString end = "Quiz finished. Well done! You reached the end. Final Score: %1 / 3";
    const QString asked = "What is 2 + 2? Options: 1, 2, 3, 4. Question 1 of 3. Score: 0 / 3";
    const QString answered =
        u"What is 2 + 2? Options: 1, 2, 3, 4. Question 1 of 3. %1 Score: %2 / 3"_s;
    QTest::newRow("first screen") << ""
                                  << "1" << first << asked;
    QTest::newRow("right answer") << "p3 c"
                                  << "Next Question" << u"\u2705 Correct! Score: 1 / 3"_s
                                  << answered.arg(u"\u2705 Correct!"_s).arg(1);
    QTest::newRow("wrong answer") << "p0 c"
                                  << "Next Question" << u"\u274C Wrong. Score: 0 / 3"_s
                                  << answered.arg(u"\u274C Wrong."_s).arg(0);
    QTest::newRow("nothing picked") << "c"
                                    << "1"
                                    << "Please select an option." << asked;
    QTest::newRow("nothing picked, twice") << "c c"
                                           << "1"
                                           << "Please select an option." << asked;
    QTest::newRow("picked after the prompt") << "c p2 c"
                                             << "Next Question" << u"\u274C Wrong. Score: 0 / 3"_s
                                             << answered.arg(u"\u274C Wrong."_s).arg(0);
    QTest::newRow("next question")
        << "p3 c n"
        << "A snake" << u"Python is\u2026 Question 2 of 3. Score: 1 / 3"_s
        << u"Python is\u2026 Options: A snake, A programming language, A dance, A car. Question 2 "
           u"of 3. Score: 1 / 3"_s;
    QTest::newRow("end screen") << "p3 c n p1 c n p0 c n"
                                << "Restart Quiz" << end.arg(2)
                                << "Quiz completed. Final Score: 2 / 3";
    QTest::newRow("restart on the end screen") << "p3 c n p1 c n p1 c n r"
                                               << "1" << first << asked;
    QTest::newRow("restart after an answer") << "p3 c r"
                                             << "1" << first << asked;
    QTest::newRow("restart with the prompt showing") << "c r"
                                                     << "1" << first << asked;
}

void TestMainWindow::spoken()
{
    QFETCH(QString, actions);
    QFETCH(QString, focus);
    QFETCH(QString, description);
    QFETCH(QString, recap);

    Velnor w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(play(w, actions));
    QWidget *focused = w.focusWidget();
    QVERIFY(focused);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(focused);
    QCOMPARE(iface->text(QAccessible::Name), focus);
    QCOMPARE(QAccessible::queryAccessibleInterface(w.announcer.bar)->text(QAccessible::Name),
             recap);
    if (w.announcer.notice) {
        QTRY_VERIFY(w.announcer.notice->isVisible());
        QCOMPARE(w.announcer.notice_text->text(), description);
    } else {
        QCOMPARE(iface->text(QAccessible::Description), description);
    }
    // At most the control with the focus has a description: nothing said
    // earlier is read again later.
    for (QWidget *widget : w.findChildren<QWidget *>()) {
        if (widget != focused || w.announcer.notice)
            QVERIFY2(widget->accessibleDescription().isEmpty(),
                     qPrintable(widget->accessibleDescription()));
    }
}

void TestMainWindow::arrows_after_a_pick_data()
{
    // Keys pressed on the first option of a fresh question, after the
    // actions, then where the focus and the pick end up: the arrows move the
    // pick once there is one.
    QTest::addColumn<QString>("actions"); // as play() takes them
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("picked");

    QTest::newRow("down before a pick moves the focus alone")
        << "" << QList<int>{Qt::Key_Down} << 1 << -1;
    QTest::newRow("down after a pick") << "" << QList<int>{Qt::Key_Space, Qt::Key_Down} << 1 << 1;
    QTest::newRow("up after a pick")
        << "" << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Space, Qt::Key_Up} << 1 << 1;
    QTest::newRow("down twice after a pick")
        << "" << QList<int>{Qt::Key_Space, Qt::Key_Down, Qt::Key_Down} << 2 << 2;
    QTest::newRow("down onto the right answer")
        << "" << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Space, Qt::Key_Down} << 3 << 3;
    // A new question clears the last pick; the group must stay one pick.
    QTest::newRow("down after a pick, on the next question")
        << "p3 c n" << QList<int>{Qt::Key_Space, Qt::Key_Down} << 1 << 1;
    QTest::newRow("down after a pick, after a restart")
        << "p2 r" << QList<int>{Qt::Key_Space, Qt::Key_Down} << 1 << 1;
}

void TestMainWindow::arrows_after_a_pick()
{
    QFETCH(QString, actions);
    QFETCH(QList<int>, keys);
    QFETCH(int, focus);
    QFETCH(int, picked);

    Velnor w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(play(w, actions));
    QCOMPARE(QApplication::focusWidget(), w.rb_options[0]);
    for (int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(QApplication::focusWidget(), w.rb_options[focus]);
    QCOMPARE(w.var_choice->checkedId(), picked);
    // "Check Answer" judges the pick where the arrows left it.
    if (picked >= 0) {
        const int score = w.quiz.score;
        w.btn_check->click();
        QCOMPARE(w.quiz.score - score, picked == w.quiz.current_question()->correct_index ? 1 : 0);
    }
}

void TestMainWindow::focus_path_data()
{
    QTest::addColumn<QString>("actions"); // as play() takes them, before the press
    QTest::addColumn<QString>("press");   // c, n or r: the button pressed with Space
    // Every control the focus reached during the press, in order; "*" marks
    // the one whose message the screen reader gets: the description it
    // already carried as the focus arrived, or the notification that shows
    // right after, where the announcer has one.
    QTest::addColumn<QString>("path");

    QTest::newRow("check, right") << "p3"
                                  << "c"
                                  << "next*";
    QTest::newRow("check, wrong") << "p0"
                                  << "c"
                                  << "next*";
    QTest::newRow("check with nothing picked") << ""
                                               << "c"
                                               << "option 0*";
    QTest::newRow("next") << "p3 c"
                          << "n"
                          << "option 0*";
    QTest::newRow("next to the end screen") << "p3 c n p1 c n p1 c"
                                            << "n"
                                            << "restart*";
    QTest::newRow("restart while asking") << "p1"
                                          << "r"
                                          << "option 0*";
    QTest::newRow("restart after an answer") << "p3 c"
                                             << "r"
                                             << "option 0*";
    QTest::newRow("restart on the end screen") << "p3 c n p1 c n p1 c n"
                                               << "r"
                                               << "option 0*";
}

void TestMainWindow::focus_path()
{
    QFETCH(QString, actions);
    QFETCH(QString, press);
    QFETCH(QString, path);

    Velnor w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(play(w, actions));
    QPushButton *button = press == u"c" ? w.btn_check : press == u"n" ? w.btn_next : w.btn_reset;
    QVERIFY(button->isEnabled());
    button->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), button);

    auto name = [&w](const QWidget *widget) -> QString {
        for (int i = 0; i < 4; ++i) {
            if (widget == w.rb_options[i])
                return u"option %1"_s.arg(i);
        }
        if (widget == w.btn_check)
            return u"check"_s;
        if (widget == w.btn_next)
            return u"next"_s;
        if (widget == w.btn_reset)
            return u"restart"_s;
        return widget ? widget->metaObject()->className() : u"nothing"_s;
    };
    QStringList reached;
    const auto recording =
        connect(qApp, &QApplication::focusChanged, this, [&](QWidget *, QWidget *now) {
            reached << name(now)
                           + (now && !now->accessibleDescription().isEmpty() ? u"*"_s : QString());
        });
    NoticeLog notices(reached);
    if (w.announcer.notice)
        w.announcer.notice->installEventFilter(&notices);
    QTest::keyClick(button, Qt::Key_Space);
    disconnect(recording);
    if (w.announcer.notice)
        path.replace(u"*"_s, u" notice"_s);
    QCOMPARE(reached.join(u' '), path);
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
