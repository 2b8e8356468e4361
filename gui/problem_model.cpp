// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/problem_model.h"

using namespace Qt::StringLiterals;

void ProblemModel::Batch::add(const QString &message, qsizetype line, qsizetype column,
                              qsizetype words)
{
    const qsizetype start = text.size();
    text += message.first(words).toUtf8();
    const qsizetype words_at = text.size() - start;
    text += QStringView(message).sliced(words).toUtf8();
    entries.append({line, column, start, int(text.size() - start), int(words_at)});
}

void ProblemModel::append(const Batch &batch)
{
    if (batch.entries.isEmpty())
        return;
    const int first = rows.count();
    beginInsertRows({}, first, first + int(batch.entries.size()) - 1);
    rows.append(batch);
    endInsertRows();
}

void ProblemModel::clear()
{
    if (rows.empty())
        return;
    beginResetModel();
    rows.clear();
    endResetModel();
}

int ProblemModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows.count();
}

QString ProblemModel::message(int row) const
{
    const auto [found, entry] = rows.find(row);
    const Batch &block = *found;
    const Batch::Entry &e = *entry;
    return QString::fromUtf8(block.text.constData() + e.start, e.length);
}

QString ProblemModel::shown(int row) const
{
    const auto [found, entry] = rows.find(row);
    const Batch &block = *found;
    const Batch::Entry &e = *entry;
    const QString words =
        QString::fromUtf8(block.text.constData() + e.start + e.words, e.length - e.words);
    if (e.line == 0)
        return words;
    QString place = u"Line "_s + QString::number(e.line);
    if (e.column > 0)
        place += u", column "_s + QString::number(e.column);
    return place + u": "_s + words;
}

QVariant ProblemModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows.count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return shown(index.row());
    case MessageRole:
        return message(index.row());
    case LineRole:
    case ColumnRole: {
        const Batch::Entry &e = *rows.find(index.row()).second;
        return role == LineRole ? e.line : e.column;
    }
    default:
        return {};
    }
}
