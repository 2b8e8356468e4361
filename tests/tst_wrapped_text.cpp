// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/wrapped_text.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

class TestWrappedText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wraps_at_fixed_width_data();
    void wraps_at_fixed_width();
    void short_and_empty_texts();
    void plain_text_only();
    void paints_each_line();
    void lays_out_again_for_a_new_font();
};

namespace {

// The columns of a band of rows that hold anything but the background.
struct Ink {
    int left = -1;
    int right = -1;
};

Ink ink_in_rows(const QImage &image, int top, int bottom, QRgb background)
{
    Ink ink;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == background)
                continue;
            if (ink.left < 0 || x < ink.left)
                ink.left = x;
            ink.right = std::max(ink.right, x);
        }
    }
    return ink;
}

} // namespace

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

void TestWrappedText::paints_each_line()
{
    WrappedText label(660);
    label.setFont(QFont("Arial", 12));
    label.setText(QString("Each line of this question is painted where it was laid out, from the "
                          "left edge of the label to the end of its last word, one line below "
                          "the other, all the way down through the lines in between, to the "
                          "short last line."));
    label.resize(900, label.sizeHint().height() + 20);
    const QImage image = label.grab().toImage();
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    const QFontMetricsF metrics(label.font());
    const QStringList lines = label.lines();
    QVERIFY(lines.size() >= 3);

    const int height = int(metrics.height());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Ink ink = ink_in_rows(image, int(i * metrics.height()),
                                    int(i * metrics.height()) + height, background);
        const QString why = QString("line %1: %2").arg(i).arg(lines[i]);
        QVERIFY2(ink.left >= 0 && ink.left <= 3, qPrintable(why));
        const double width = metrics.horizontalAdvance(lines[i].trimmed());
        QVERIFY2(std::abs(ink.right + 1 - width) <= 3, qPrintable(why));
    }
    // Nothing below the last line, nor right of the line width.
    const int text_bottom = int(std::ceil(lines.size() * metrics.height()));
    QCOMPARE(ink_in_rows(image, text_bottom, image.height(), background).left, -1);
    QVERIFY(ink_in_rows(image, 0, image.height(), background).right < 662);
}

void TestWrappedText::lays_out_again_for_a_new_font()
{
    WrappedText label(660);
    label.setFont(QFont("Arial", 12));
    label.setText(QString("A question long enough to take two lines at twelve points, and so "
                          "rather more of them once the font is twice as large as that."));
    const QStringList small = label.lines();
    label.setFont(QFont("Arial", 24));
    const QStringList large = label.lines();
    QVERIFY2(large.size() > small.size(), qPrintable(large.join(u'|')));
    const QFontMetricsF metrics(label.font());
    for (const QString &line : large)
        QVERIFY2(metrics.horizontalAdvance(line.trimmed()) <= 660.5, qPrintable(line));
    QCOMPARE(label.sizeHint().height(), int(std::ceil(large.size() * metrics.height())));
}

QTEST_MAIN(TestWrappedText)
#include "tst_wrapped_text.moc"
