// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLabel>
#include <QStringList>
#include <QTextLayout>

// A plain-text label whose lines are broken at a fixed width, whatever width
// the label itself is given: between words, and inside a word only when that
// word alone is wider than a line. A narrower label cuts the lines at its
// right edge instead of breaking them again.
class WrappedText : public QLabel {
    Q_OBJECT

public:
    explicit WrappedText(int line_width, QWidget *parent = nullptr);

    int line_width() const { return width_limit; }
    // The text of each line as laid out, for checking the breaks.
    QStringList lines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QTextLayout &laid_out() const;

    int width_limit;
    mutable QTextLayout text_layout;
    mutable QString layout_text;
    mutable QFont layout_font;
    mutable QSize layout_size;
    mutable bool layout_valid = false;
};
