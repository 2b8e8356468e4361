// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/problem_model.h"

#include "core/question_check.h"

using namespace Qt::StringLiterals;

// Keeps check messages as packed UTF-8 and makes strings from them one row at a time. add() writes
// a message and then its place end to end into the batch's text and notes where each part lies;
// append() shows a whole batch to the views as one insertion, and data() leads a row back to its
// entry. Offsets count bytes, not characters, so the text has to be cut before it is decoded.
void ProblemModel::Batch::add(const CheckMessage &m, const QString &file)
{
    const QString message = m.text();
    const qsizetype start = text.size();
    // A message about another file or folder than the one checked keeps its
    // name.
    const qsizetype words = m.line == 0 && m.name != file ? message.size() : m.words.size();
    text += QStringView(message).first(message.size() - words).toUtf8();
    // Measured after the conversion, as a character can take several bytes: the start "é.tsv:7: "
    // has 9 characters but gives 10 here.
    const qsizetype words_at = text.size() - start;
    text += QStringView(message).last(words).toUtf8();
    const qsizetype length = text.size() - start;
    // An empty place is stored as length 0, which shown() takes as the sign to give the words
    // alone.
    QString place = sheet_place(m);
    if (!place.isEmpty())
        place[0] = place[0].toUpper();
    text += place.toUtf8();
    entries.append({m.line, m.kind == MessageKind::NotUtf8 ? m.character : 0, start, int(length),
                    int(words_at), int(text.size() - start - length), int(m.kind),
                    m.severity == CheckMessage::Severity::Note});
}

void ProblemModel::append(const Batch &batch)
{
    if (batch.entries.isEmpty())
        return;
    const int first = rows.count();
    // The last row is inclusive: 3 entries after 10 rows are rows 10 to 12. An empty batch would
    // put the last row before the first, hence the early return.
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
    // The row must exist; data() checks its index before it comes here.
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
    if (e.place == 0)
        return words;
    // The place lies right behind the message: with length 20, words 10 and place 5, the words are
    // bytes 10 to 19 and the place 20 to 24, counted from start.
    return QString::fromUtf8(block.text.constData() + e.start + e.length, e.place) + u": "_s
           + words;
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
    case ColumnRole:
    case KindRole:
    case NoteRole: {
        const Batch::Entry &e = *rows.find(index.row()).second;
        switch (role) {
        case LineRole:
            return e.line;
        case ColumnRole:
            return e.column;
        case KindRole:
            return e.kind;
        default:
            return e.note;
        }
    }
    default:
        return {};
    }
}
