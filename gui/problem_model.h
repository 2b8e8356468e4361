// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/batched_rows.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>

class CheckMessage;

// velnor-check's messages about one file, in the order it made them, each
// with the line and column it names, and its place as the sheet shows it. A file of a million rows
// can have hundreds of thousands of them, so they are kept as UTF-8, many to a block, and made into
// strings only for the rows a view asks for.
class ProblemModel : public QAbstractListModel {
public:
    enum Role { MessageRole = Qt::UserRole, LineRole, ColumnRole, KindRole, NoteRole };

    // Messages as the checking thread hands them over.
    class Batch {
    public:
        // `file` is the name of the file checked.
        void add(const CheckMessage &message, const QString &file);
        qsizetype size() const { return entries.size(); }

        struct Entry {
            qsizetype line;
            qsizetype column;
            qsizetype start; // in text
            int length;      // of the message as velnor-check prints it
            int words;       // where the words after "NAME:LINE: " start, in UTF-8
            int place;       // the length of the sheet's place, after the message
            int kind;        // a MessageKind
            bool note;
        };
        QByteArray text;
        QList<Entry> entries;
    };

    using QAbstractListModel::QAbstractListModel;

    void append(const Batch &batch);
    void clear();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The message as velnor-check prints it.
    QString message(int row) const;
    // "Row 4: skipped …", "Row 7, column C (option 2): …", or the words alone.
    QString shown(int row) const;

private:
    BatchedRows<Batch> rows;
};
