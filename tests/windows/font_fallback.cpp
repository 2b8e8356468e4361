// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The least that lays out a check mark and a cross in Arial, as the
// feedback line does: a label's size hint shapes the text, and Arial lacks
// both marks, so Qt loads a fallback font for them. Prints the families the
// text was drawn in, then "laid out", and exits 0.
//     font_fallback [-platform windows[:fontengine=...]]

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QLabel>
#include <QRawFont>
#include <QTextLayout>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QString::fromUtf8("\u2705 Correct! \u274C Wrong."));
    label.setFont(QFont(QStringLiteral("Arial"), 12));
    std::printf("font: %s\n", qPrintable(QFontInfo(label.font()).family()));
    std::fflush(stdout);
    const QSize hint = label.minimumSizeHint();
    QTextLayout layout(label.text(), label.font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun &run : layout.glyphRuns())
        std::printf("run: %s\n", qPrintable(run.rawFont().familyName()));
    label.show();
    app.processEvents();
    std::printf("laid out %dx%d\n", hint.width(), hint.height());
    return 0;
}
