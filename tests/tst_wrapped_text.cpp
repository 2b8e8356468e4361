// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/wrapped_text.h"

#include <QFontMetricsF>
#include <QTest>

using namespace Qt::StringLiterals;

class TestWrappedText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wraps_at_fixed_width_data();
    void wraps_at_fixed_width();
    void short_and_empty_texts();
    void plain_text_only();
};

void TestWrappedText::wraps_at_fixed_width_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("breaks_inside_word");

    QTest::newRow("words") << QString("Which of these rivers flows through more countries than any "
                                      "other, crossing much of central and eastern Europe on its "
                                      "way to the Black Sea, and is it the Danube?")
                           << false;
    QTest::newRow("one word too long for a line") << "Short " + QString(200, u'W') + " end" << true;
    QTest::newRow("non-Latin words")
        << QString(u"\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439 "_s).repeated(20)
        << false;
}

void TestWrappedText::wraps_at_fixed_width()
{
    QFETCH(QString, text);
    QFETCH(bool, breaks_inside_word);

    WrappedText label(660);
    label.setFont(QFont("Arial", 12));
    label.setText(text);
    const QStringList lines = label.lines();
    QVERIFY2(lines.size() > 1, qPrintable(lines.join('\n')));
    QCOMPARE(lines.join(QString()), text);

    const QFontMetricsF metrics(label.font());
    for (const QString &line : lines)
        QVERIFY2(metrics.horizontalAdvance(line.trimmed()) <= 660.5, qPrintable(line));
    // A line ends at a space unless a word had to be split.
    bool split = false;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        split |= !lines[i].endsWith(u' ');
    QCOMPARE(split, breaks_inside_word);
    QCOMPARE(label.sizeHint().height(), int(std::ceil(lines.size() * metrics.height())));

    // The width the label is given changes nothing about the breaks.
    for (int width : {200, 660, 1400}) {
        label.resize(width, label.sizeHint().height());
        QCOMPARE(label.lines(), lines);
    }
}

void TestWrappedText::short_and_empty_texts()
{
    WrappedText label(660);
    label.setText("Short");
    QCOMPARE(label.lines(), QStringList{"Short"});
    const int one_line = label.sizeHint().height();
    QVERIFY(one_line >= label.fontMetrics().height());
    label.setText(QString());
    QCOMPARE(label.sizeHint().height(), one_line);
    QCOMPARE(label.minimumSizeHint().width(), 0);
}

void TestWrappedText::plain_text_only()
{
    WrappedText label(660);
    label.setText("<b>bold</b> &amp;");
    QCOMPARE(label.textFormat(), Qt::PlainText);
    QCOMPARE(label.lines(), QStringList{"<b>bold</b> &amp;"});
}

QTEST_MAIN(TestWrappedText)
#include "tst_wrapped_text.moc"
