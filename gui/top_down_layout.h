// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLayout>
#include <QList>
#include <QMargins>

// Stacks widgets top-down, each row at its natural height with margins of its
// own. Spare height goes to one chosen row, or stays empty at the bottom. When
// height runs short the rows give way from the last one upwards: a row is cut
// short, and hidden once no height is left for it. The layout asks nothing of
// its parent's size, so a window using it never resizes itself to fit.
class TopDownLayout : public QLayout {
    Q_OBJECT

public:
    explicit TopDownLayout(QWidget *parent = nullptr);
    ~TopDownLayout() override;

    void add_row(QWidget *widget, QMargins margins = {});
    // The row that takes all spare height; -1 (the default) for none.
    void set_stretch_row(int row);

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect &rect) override;

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;

private:
    struct Row {
        QLayoutItem *item;
        QMargins margins;
    };
    QList<Row> rows;
    int stretch_row = -1;
};
