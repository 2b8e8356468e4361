// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/top_down_layout.h"

#include <QTest>
#include <QWidget>

// A widget of a fixed natural size.
class Block : public QWidget {
public:
    explicit Block(int height, QWidget *parent) : QWidget(parent), natural(height) {}
    QSize sizeHint() const override { return {50, natural}; }

    int natural;
};

class TestTopDownLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void places_rows_data();
    void places_rows();
    void never_constrains_the_window();
};

void TestTopDownLayout::places_rows_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("stretch_row");
    // Per row "y+h", or "-" for a hidden row.
    QTest::addColumn<QStringList>("expected");

    // Rows of 20, 30 and 40 px with margins {top 5, bottom 10}, {0, 0}, {2, 3}:
    // 35 + 30 + 45 = 110 px in all.
    QTest::newRow("room to spare") << 200 << -1 << QStringList{"5+20", "35+30", "67+40"};
    QTest::newRow("spare height to the middle row")
        << 200 << 1 << QStringList{"5+20", "35+120", "157+40"};
    QTest::newRow("exact fit") << 110 << -1 << QStringList{"5+20", "35+30", "67+40"};
    QTest::newRow("last row cut") << 100 << -1 << QStringList{"5+20", "35+30", "67+30"};
    QTest::newRow("last row down to one pixel") << 71 << 1 << QStringList{"5+20", "35+30", "67+1"};
    QTest::newRow("last row hidden") << 70 << -1 << QStringList{"5+20", "35+30", "-"};
    QTest::newRow("middle row cut") << 50 << -1 << QStringList{"5+20", "35+15", "-"};
    QTest::newRow("only the first row") << 35 << 1 << QStringList{"5+20", "-", "-"};
    QTest::newRow("first row cut") << 20 << -1 << QStringList{"5+5", "-", "-"};
    QTest::newRow("nothing fits") << 15 << -1 << QStringList{"-", "-", "-"};
}

void TestTopDownLayout::places_rows()
{
    QFETCH(int, height);
    QFETCH(int, stretch_row);
    QFETCH(QStringList, expected);

    QWidget window(nullptr, Qt::FramelessWindowHint);
    auto *layout = new TopDownLayout(&window);
    QList<Block *> blocks{new Block(20, &window), new Block(30, &window), new Block(40, &window)};
    layout->add_row(blocks[0], {1, 5, 2, 10});
    layout->add_row(blocks[1]);
    layout->add_row(blocks[2], {0, 2, 0, 3});
    layout->set_stretch_row(stretch_row);
    QCOMPARE(layout->sizeHint(), QSize(53, 110));

    window.resize(100, height);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Growing again brings hidden rows back.
    for (int pass = 0; pass < 2; ++pass) {
        QStringList placed;
        for (Block *block : blocks)
            placed << (block->isVisible()
                           ? QString::number(block->y()) + "+" + QString::number(block->height())
                           : "-");
        QCOMPARE(placed, expected);
        if (blocks[0]->isVisible()) {
            QCOMPARE(blocks[0]->geometry().left(), 1);
            QCOMPARE(blocks[0]->width(), 97);
        }
        if (blocks[1]->isVisible())
            QCOMPARE(blocks[1]->width(), 100);
        window.resize(100, 500);
        QCoreApplication::processEvents();
        QVERIFY(std::all_of(blocks.begin(), blocks.end(), [](Block *b) { return b->isVisible(); }));
        window.resize(100, height);
        QCoreApplication::processEvents();
    }
}

void TestTopDownLayout::never_constrains_the_window()
{
    // Without a frame, since Windows keeps a window with a title bar at least
    // as wide as its buttons.
    QWidget window(nullptr, Qt::FramelessWindowHint);
    auto *layout = new TopDownLayout(&window);
    auto *block = new Block(300, &window);
    layout->add_row(block);
    window.resize(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    block->natural = 900;
    block->updateGeometry();
    QCoreApplication::processEvents();
    QCOMPARE(window.size(), QSize(100, 100));
    QCOMPARE(window.minimumSize(), QSize(0, 0));
    QCOMPARE(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    window.resize(10, 10);
    QCoreApplication::processEvents();
    QCOMPARE(window.size(), QSize(10, 10));
}

QTEST_MAIN(TestTopDownLayout)
#include "tst_top_down_layout.moc"
