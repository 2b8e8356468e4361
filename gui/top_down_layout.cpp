// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/top_down_layout.h"

#include <QWidget>

// Places rows from top to bottom and shows or hides them to suit the height at hand. add_row() and
// addItem() fill the list, sizeHint() adds up what the rows would like, and setGeometry() shares
// out what they get in a single pass downwards. The list owns its layout items until takeAt()
// hands one over, and changes to it call invalidate() so that Qt asks for the sizes again.
TopDownLayout::TopDownLayout(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSizeConstraint(SetNoConstraint);
}

TopDownLayout::~TopDownLayout()
{
    // takeAt() returns null once the list is empty, which ends the loop. Deleting an item leaves
    // its widget alone, as that belongs to its parent widget.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TopDownLayout::add_row(QWidget *widget, QMargins margins)
{
    // A hidden row must keep reporting its natural height, or it would fit
    // again at once and flicker between shown and hidden.
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
    // Gives the widget the layout's parent; a QWidgetItem alone wouldn't do that.
    addChildWidget(widget);
    rows.append(Row{new QWidgetItem(widget), margins});
    invalidate();
}

void TopDownLayout::set_stretch_row(int row)
{
    stretch_row = row;
    invalidate();
}

QSize TopDownLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const Row &row : rows) {
        const QSize hint = row.item->sizeHint();
        width = std::max(width, hint.width() + row.margins.left() + row.margins.right());
        height += hint.height() + row.margins.top() + row.margins.bottom();
    }
    const QMargins outer = contentsMargins();
    return {width + outer.left() + outer.right(), height + outer.top() + outer.bottom()};
}

QSize TopDownLayout::minimumSize() const
{
    // Lets the window become smaller than its rows need; setGeometry() then cuts or hides them.
    return {0, 0};
}

Qt::Orientations TopDownLayout::expandingDirections() const
{
    return {};
}

void TopDownLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect area = contentsRect();

    int natural = 0;
    for (const Row &row : rows)
        natural += row.item->sizeHint().height() + row.margins.top() + row.margins.bottom();
    // An area of 300 with rows needing 220 leaves 80 for the stretch row. A shortage counts as 0
    // here and is dealt with row by row below.
    const int spare = std::max(0, area.height() - natural);

    const int bottom = area.y() + area.height();
    int y = area.y();
    bool room_left = true;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row &row = rows.at(i);
        y += row.margins.top();
        int height = row.item->sizeHint().height() + (i == stretch_row ? spare : 0);
        // With bottom at 100, y at 80 and a lower margin of 5, a row that wants 30 gets 15. Zero
        // or less means that it is hidden.
        height = std::min(height, bottom - y - row.margins.bottom());
        // Once one row is left without height, so is every row below it.
        room_left = room_left && height > 0;
        QWidget *widget = row.item->widget();
        // isHidden() tells whether the widget itself was hidden, whereas isVisible() would also be
        // false while the window isn't shown yet. Comparing first avoids calls that change
        // nothing.
        if (widget && widget->isHidden() == room_left)
            widget->setVisible(room_left);
        if (!room_left)
            continue;
        row.item->setGeometry(QRect(area.x() + row.margins.left(), y,
                                    area.width() - row.margins.left() - row.margins.right(),
                                    height));
        y += height + row.margins.bottom();
    }
}

void TopDownLayout::addItem(QLayoutItem *item)
{
    rows.append(Row{item, {}});
    invalidate();
}

QLayoutItem *TopDownLayout::itemAt(int index) const
{
    return index >= 0 && index < rows.size() ? rows.at(index).item : nullptr;
}

QLayoutItem *TopDownLayout::takeAt(int index)
{
    if (index < 0 || index >= rows.size())
        return nullptr;
    // From here on the caller owns the item and has to delete it.
    QLayoutItem *item = rows.takeAt(index).item;
    invalidate();
    return item;
}

int TopDownLayout::count() const
{
    return int(rows.size());
}
