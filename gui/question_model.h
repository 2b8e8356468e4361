// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/batched_rows.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>

class LineReport;

// The questions that will load, in the order the quiz asks them, each with
// its line in the file and its right option marked. A row keeps only its
// line, its answer and the UTF-8 of its first five columns, many rows to a
// block, so that a file of a million rows costs little more than its size.
class QuestionModel : public QAbstractTableModel {
public:
    enum Column { LineColumn, QuestionColumn, FirstOptionColumn, ColumnCount = 6 };
    // The number of the right option, 1 to 4, on every column of a row.
    static constexpr int AnswerRole = Qt::UserRole;

    class Batch {
    public:
        // An accepted row as the parser reports it.
        void add(const LineReport &report);
        qsizetype size() const { return entries.size(); }

        struct Entry {
            qsizetype line;
            qsizetype start; // in text
            int length;
            int answer;
        };
        // Each row's first five columns as the file holds them, tabs between:
        // a tab is one byte in UTF-8 and never part of a column.
        QByteArray text;
        QList<Entry> entries;
    };

    using QAbstractTableModel::QAbstractTableModel;

    void append(const Batch &batch);
    void clear();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The question and its four options.
    QStringList texts(int row) const;

private:
    const Batch::Entry &entry(int row) const;

    BatchedRows<Batch> rows;
};
