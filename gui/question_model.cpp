// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/question_model.h"

#include "core/question_parser.h"

#include <QFont>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

// Shows accepted questions as a table of line number, question and four options. add() copies a
// row's first five columns unparsed into the batch's text and keeps the answer beside them;
// append() adds the batch in one insertion. When a view asks for a cell, data() has texts() decode
// and split that row again, and compares the cell's option number with the answer to mark the
// right one.
void QuestionModel::Batch::add(const LineReport &report)
{
    QByteArrayView bytes = report.bytes;
    qsizetype end = -1;
    // Finds the fifth tab, which the row must have. In "Q", "A", "B", "C", "D", "2" joined by
    // tabs, the tabs are at 1, 3, 5, 7 and 9, so the first 9 bytes are kept and the answer column
    // is left out.
    for (int tabs = 0; tabs < 5; ++tabs)
        end = bytes.indexOf('\t', end + 1);
    bytes = bytes.first(end);
    const qsizetype start = text.size();
    text += bytes;
    entries.append({report.line, start, int(bytes.size()),
                    parse_option_number(report.columns[5]).value_or(0)});
}

void QuestionModel::append(const Batch &batch)
{
    // Without entries the last row given to beginInsertRows() would come before the first.
    if (batch.entries.isEmpty())
        return;
    const int first = rows.count();
    beginInsertRows({}, first, first + int(batch.entries.size()) - 1);
    rows.append(batch);
    endInsertRows();
}

void QuestionModel::clear()
{
    if (rows.empty())
        return;
    beginResetModel();
    rows.clear();
    endResetModel();
}

int QuestionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows.count();
}

int QuestionModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

const QuestionModel::Batch::Entry &QuestionModel::entry(int row) const
{
    // The entry belongs to rows, so don't keep the reference across append() or clear().
    return *rows.find(row).second;
}

QStringList QuestionModel::texts(int row) const
{
    const auto [found, entry] = rows.find(row);
    const Batch &block = *found;
    const Batch::Entry &e = *entry;
    // A byte-order mark at the start of the question is part of it, as the
    // loader has it; QString::fromUtf8() would drop it.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString row_text = decode(QByteArrayView(block.text.constData() + e.start, e.length));
    // Four tabs were stored, so this gives five parts: the question at 0 and option n at n, which
    // lets data() use its option number as the index.
    return row_text.split(u'\t');
}

QVariant QuestionModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows.count())
        return {};
    const Batch::Entry &e = entry(index.row());
    // The line column gives -1, the question 0 and the options 1 to 4, so an answer from 1 to 4
    // can match an option column only.
    const int option = index.column() - FirstOptionColumn + 1;
    const bool right = option == e.answer;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        if (index.column() == LineColumn)
            return QString::number(e.line);
        if (index.column() == QuestionColumn)
            return texts(index.row()).at(0);
        // The mark is a character, so that it is read out and copied too.
        return (right ? u"\u2713 "_s : QString()) + texts(index.row()).at(option);
    case Qt::FontRole:
        if (right) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == LineColumn)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case AnswerRole:
        return e.answer;
    default:
        return {};
    }
}

QVariant QuestionModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case LineColumn:
        return u"Line"_s;
    case QuestionColumn:
        return u"Question"_s;
    default:
        // Section 2, the first option column, becomes "Option 1", numbered as the answers are.
        return u"Option "_s + QString::number(section - FirstOptionColumn + 1);
    }
}
