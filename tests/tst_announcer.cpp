// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/announcer.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// What a screen reader finds as the focus moves: "in NAME: DESCRIPTION" as a
// control takes the focus, "out NAME: DESCRIPTION" as it loses it.
class FocusLog : public QObject {
public:
    QStringList seen;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *widget = static_cast<QWidget *>(object);
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            seen << QString(event->type() == QEvent::FocusIn ? "in " : "out ")
                        + widget->objectName() + ": " + widget->accessibleDescription();
        return false;
    }
};

} // namespace

class TestAnnouncer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void order_of_events_data();
    void order_of_events();
};

void TestAnnouncer::order_of_events_data()
{
    // Messages as "CONTROL:TEXT", the texts' parts split at '+'.
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("expected");

    // A description in place before the focus arrives is read; one changed
    // under the focus is not, and is better not sent.
    QTest::newRow("one message") << QStringList{
        "A:One+two."} << QStringList{"out Start: ", "in A: One two.", "end A: One two.", "end B: "};
    QTest::newRow("the next one takes the last away, once the focus has left")
        << QStringList{"A:One.", "B:Two."}
        << QStringList{"out Start: ", "in A: One.", "out A: One.",
                       "in B: Two.",  "end A: ",    "end B: Two."};
    QTest::newRow("back to the first control")
        << QStringList{"A:One.", "B:Two.", "A:Three."}
        << QStringList{"out Start: ", "in A: One.",   "out A: One.",   "in B: Two.",
                       "out B: Two.", "in A: Three.", "end A: Three.", "end B: "};
}

void TestAnnouncer::order_of_events()
{
    QFETCH(QStringList, messages);
    QFETCH(QStringList, expected);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    FocusLog log;
    QList<QPushButton *> buttons;
    for (const char *name : {"Start", "A", "B"}) {
        auto *button = new QPushButton(name, &window);
        button->setObjectName(name);
        button->installEventFilter(&log);
        layout->addWidget(button);
        buttons << button;
    }
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    buttons[0]->setFocus();
    log.seen.clear();

    Announcer announcer;
    for (const QString &message : messages)
        announcer.say(message.startsWith(u'A') ? buttons[1] : buttons[2],
                      message.mid(2).split(u'+'));
    for (QPushButton *button : {buttons[1], buttons[2]})
        log.seen << "end " + button->objectName() + ": " + button->accessibleDescription();
    QCOMPARE(log.seen, expected);
}

QTEST_MAIN(TestAnnouncer)
#include "tst_announcer.moc"
