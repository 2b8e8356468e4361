// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/announcer.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// What a screen reader finds, in order: "in NAME: DESCRIPTION" as a control
// takes the focus, "out NAME: DESCRIPTION" as it loses it, and "shown: TEXT"
// or "hidden" as the notification shows or hides.
class EventLog : public QObject {
public:
    QStringList seen;
    QLabel *notice_text = nullptr;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *widget = static_cast<QWidget *>(object);
        if (widget->objectName() == QLatin1String("announcer_notice")) {
            if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
                seen << (event->type() == QEvent::Show ? "shown: " + notice_text->text()
                                                       : QStringLiteral("hidden"));
            return false;
        }
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            seen << QString(event->type() == QEvent::FocusIn ? "in " : "out ")
                        + widget->objectName() + ": " + widget->accessibleDescription();
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

class TestAnnouncer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void order_of_events_data();
    void order_of_events();
    void accessible_roles();
};

void TestAnnouncer::order_of_events_data()
{
    // Messages as "CONTROL:TEXT", the texts' parts split at '+'; with the
    // window shown from the start or only after the messages.
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("shown_first");
    QTest::addColumn<QStringList>("expected");

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // The notification shows after the focus has moved, with no description
    // anywhere, which would be read as well.
    QTest::newRow("one message") << QStringList{"A:One+two."} << true
                                 << QStringList{"out Start: ", "in A: ", "shown: One two."};
    QTest::newRow("each message shows the notification again")
        << QStringList{"A:One.", "B:Two."} << true
        << QStringList{"out Start: ", "in A: ", "shown: One.", "out A: ",
                       "in B: ",      "hidden", "shown: Two."};
    QTest::newRow("held until the window is active, then shown once")
        << QStringList{"A:One.", "B:Two."} << false << QStringList{"in B: ", "shown: Two."};
#else
    // A description in place before the focus arrives is read; one changed
    // under the focus is not, and is better not sent.
    QTest::newRow("one message") << QStringList{"A:One+two."} << true
                                 << QStringList{"out Start: ", "in A: One two.", "end A: One two.",
                                                "end B: "};
    QTest::newRow("the next one takes the last away, once the focus has left")
        << QStringList{"A:One.", "B:Two."} << true
        << QStringList{"out Start: ", "in A: One.", "out A: One.",
                       "in B: Two.",  "end A: ",    "end B: Two."};
    QTest::newRow("back to the first control")
        << QStringList{"A:One.", "B:Two.", "A:Three."} << true
        << QStringList{"out Start: ", "in A: One.",   "out A: One.",   "in B: Two.",
                       "out B: Two.", "in A: Three.", "end A: Three.", "end B: "};
    QTest::newRow("before the window is shown")
        << QStringList{"A:One.", "B:Two."} << false
        << QStringList{"in B: Two.", "end A: ", "end B: Two."};
#endif
}

void TestAnnouncer::order_of_events()
{
    QFETCH(QStringList, messages);
    QFETCH(bool, shown_first);
    QFETCH(QStringList, expected);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    EventLog log;
    QList<QPushButton *> buttons;
    for (const char *name : {"Start", "A", "B"}) {
        auto *button = new QPushButton(name, &window);
        button->setObjectName(name);
        button->installEventFilter(&log);
        layout->addWidget(button);
        buttons << button;
    }
    Announcer announcer(&window);
    if (announcer.notice) {
        log.notice_text = announcer.notice_text;
        announcer.notice->installEventFilter(&log);
    }
    auto show = [&] {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    };
    if (shown_first) {
        QVERIFY(show());
        buttons[0]->setFocus();
        QTRY_VERIFY(!announcer.notice || announcer.notice->isHidden());
        log.seen.clear();
    }

    for (const QString &message : messages)
        announcer.say(message.startsWith(u'A') ? buttons[1] : buttons[2],
                      message.mid(2).split(u'+'));
    if (!shown_first)
        QVERIFY(show());
    if (announcer.notice) {
        QTRY_VERIFY(announcer.notice->isVisible());
    } else {
        for (QPushButton *button : {buttons[1], buttons[2]})
            log.seen << "end " + button->objectName() + ": " + button->accessibleDescription();
    }
    QCOMPARE(log.seen, expected);
}

void TestAnnouncer::accessible_roles()
{
    QWidget window;
    window.resize(200, 100);
    Announcer announcer(&window);
    announcer.recap({"Question one?", "1 of 2."});
    auto role = [](QObject *object) {
        return QAccessible::queryAccessibleInterface(object)->role();
    };
    // Orca reads a status bar of the active window when asked, as its name
    // and role, and what it holds that has a size and lies inside it.
    QCOMPARE(role(announcer.bar), QAccessible::StatusBar);
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(announcer.bar);
    QCOMPARE(bar->text(QAccessible::Name), QString("Question one? 1 of 2."));
    QCOMPARE(announcer.bar->geometry(), QRect(0, 0, 1, 1));
    QVERIFY(!announcer.bar->focusPolicy());
    QVERIFY(announcer.bar->testAttribute(Qt::WA_TransparentForMouseEvents));
    // None of it is painted.
    QWidget plain;
    plain.resize(window.size());
    QCOMPARE(window.grab().toImage(), plain.grab().toImage());
    if (QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)) {
        QVERIFY(!announcer.notice);
        QCOMPARE(bar->childCount(), 0);
        return;
    }
    // A notification in the status bar: Orca speaks no role word before it
    // and takes its text from the label in it. It lies a pixel clear of the
    // bar, since Orca counts touching edges as inside.
    QCOMPARE(role(announcer.notice), QAccessible::Notification);
    QCOMPARE(role(announcer.notice_text), QAccessible::StaticText);
    QCOMPARE(QAccessible::queryAccessibleInterface(announcer.notice)->parent(), bar);
    const QRect outer = announcer.bar->geometry().adjusted(-1, -1, 1, 1);
    const QRect notice(announcer.bar->mapTo(&window, announcer.notice->pos()),
                       announcer.notice->size());
    QVERIFY(!notice.isEmpty());
    QVERIFY(!outer.intersects(notice));
    QVERIFY(announcer.notice_text->geometry().isEmpty());
}

QTEST_MAIN(TestAnnouncer)
#include "tst_announcer.moc"
