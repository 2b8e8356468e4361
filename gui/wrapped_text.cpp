// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/wrapped_text.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTextOption>

#include <cmath>

// Breaks plain text at a fixed width and draws the lines itself. laid_out() builds the layout when
// first needed and keeps it until the text or font changes; the size hints, lines() and painting
// all go through it, so they agree on the same breaks.
WrappedText::WrappedText(int line_width, QWidget *parent) : QLabel(parent), width_limit(line_width)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

const QTextLayout &WrappedText::laid_out() const
{
    // QLabel::setText() is not virtual, so a change of text is noticed here.
    if (layout_valid && layout_text == text() && layout_font == font())
        return text_layout;
    // These two are what the next call compares. The width needs no comparing, as it is set once
    // in the constructor.
    layout_text = text();
    layout_font = font();
    layout_valid = true;

    text_layout.setText(layout_text);
    text_layout.setFont(layout_font);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text_layout.setTextOption(option);
    text_layout.setCacheEnabled(true);

    qreal y = 0;
    qreal widest = 0;
    text_layout.beginLayout();
    for (QTextLine line = text_layout.createLine(); line.isValid();
         line = text_layout.createLine()) {
        // The width has to be set first: it decides which text the line takes, and so its height
        // and natural width.
        line.setLineWidth(width_limit);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    text_layout.endLayout();
    // With no line laid out, the label still keeps the height of one line of its font.
    if (text_layout.lineCount() == 0)
        y = fontMetrics().height();
    // Rounded up, so that 99.2 becomes 100 and no part of a pixel is cut off.
    layout_size = QSize(int(std::ceil(widest)), int(std::ceil(y)));
    return text_layout;
}

QStringList WrappedText::lines() const
{
    const QTextLayout &layout = laid_out();
    QStringList out;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        out << layout_text.mid(line.textStart(), line.textLength());
    }
    return out;
}

QSize WrappedText::sizeHint() const
{
    // Called for its effect: it brings layout_size up to date.
    laid_out();
    const QMargins margins = contentsMargins();
    return layout_size.grownBy(margins);
}

QSize WrappedText::minimumSizeHint() const
{
    // The label may become narrower than its lines, but never asks for less than their full
    // height.
    return {0, sizeHint().height()};
}

void WrappedText::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    // Only the lines in the damaged area: a long question may have thousands.
    laid_out().draw(&painter, contentsRect().topLeft(), {}, event->rect());
}
