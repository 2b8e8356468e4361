// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer target for the question-file parser.
//
// Beyond "no crash", every input is checked against what must hold of the
// loaded list: never empty; every answer index from 0 to 3; the built-in list
// exactly when the bytes are not well-formed UTF-8 or no row is usable; every
// loaded question standing in a line of the input; the same result
// whichever way the bytes are cut into pieces; and velnor-check counting the
// questions the loader loads, with a last line that says so.

#include "core/question_check.h"
#include "core/question_parser.h"
#include "core/quiz.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// An independent strict UTF-8 check, after the table of well-formed byte
// sequences in the Unicode standard (chapter 3).
bool well_formed_utf8(const unsigned char *s, size_t n)
{
    size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        size_t len;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            if (b == 0xE0)
                lo = 0xA0;
            if (b == 0xED)
                hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            if (b == 0xF0)
                lo = 0x90;
            if (b == 0xF4)
                hi = 0x8F;
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        if (s[i + 1] < lo || s[i + 1] > hi)
            return false;
        for (size_t k = 2; k < len; ++k)
            if (s[i + k] < 0x80 || s[i + k] > 0xBF)
                return false;
        i += len;
    }
    return true;
}

// The input's lines after the header, split on LF, CR LF and lone CR.
QList<QByteArray> data_lines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    QByteArray line;
    bool header = true;
    auto end_line = [&] {
        if (!header)
            lines << line;
        header = false;
        line.clear();
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n') {
            end_line();
        } else if (c == '\r') {
            end_line();
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        end_line();
    return lines;
}

// The rows the file must at least yield: six or more columns whose sixth is
// a bare ASCII digit from 1 to 4.
bool has_plainly_usable_row(const QList<QByteArray> &lines)
{
    for (const QByteArray &line : lines) {
        const QList<QByteArray> columns = line.split('\t');
        if (columns.size() >= 6 && columns[5].size() == 1 && columns[5][0] >= '1'
            && columns[5][0] <= '4')
            return true;
    }
    return false;
}

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<Question> parsed = parse_questions(bytes);
    const bool valid = well_formed_utf8(data, size);
    const QList<QByteArray> lines = data_lines(bytes);

    check(valid || parsed.isEmpty(), "rows loaded from bytes that are not well-formed UTF-8");
    check(!valid || !has_plainly_usable_row(lines) || !parsed.isEmpty(),
          "a usable row was not loaded");

    // The first five columns of every line that has at least six.
    QSet<QByteArray> row_starts;
    for (const QByteArray &line : lines) {
        qsizetype tab = -1;
        int tabs = 0;
        while (tabs < 5 && (tab = line.indexOf('\t', tab + 1)) >= 0)
            ++tabs;
        if (tabs == 5)
            row_starts.insert(line.first(tab + 1));
    }
    for (const Question &q : parsed) {
        check(q.correct_index >= 0 && q.correct_index <= 3, "answer index outside 0 to 3");
        const QByteArray row =
            (QStringList{q.text, q.options[0], q.options[1], q.options[2], q.options[3]}.join(u'\t')
             + u'\t')
                .toUtf8();
        check(row_starts.contains(row), "a loaded question stands in no line of the input");
    }

    // What the program shows: never an empty list.
    const QList<Question> shown = parsed.isEmpty() ? default_questions() : parsed;
    check(!shown.isEmpty(), "empty question list");

    const CheckReport report = check_question_bytes(QStringLiteral("f"), bytes);
    check(report.questions == parsed.size(), "velnor-check counts other questions than the loader");
    // "N questions will load." or "N of M questions will load: K lines are
    // skipped.", and otherwise why the built-in questions show.
    check(report.summary.contains(QLatin1String(" will load")) == !parsed.isEmpty(),
          "velnor-check's last line disagrees with its count");
    check(parsed.isEmpty() || report.summary.startsWith(QString::number(parsed.size()) + u' '),
          "velnor-check's last line names another count");
    for (const QString &message : report.messages)
        check(!message.isEmpty() && !message.contains(u'\n')
                  && QString::fromUtf8(message.toUtf8()) == message,
              "a message that is not one line of whole characters");

    // Cutting the bytes into pieces, as reading in chunks does, changes nothing.
    if (size > 0) {
        const size_t cut = data[0] % (size + 1);
        QuestionParser parser;
        parser.feed(QByteArrayView(bytes).first(qsizetype(cut)));
        parser.feed(QByteArrayView(bytes).sliced(qsizetype(cut)));
        const QList<Question> pieces = parser.finish();
        check(pieces.size() == parsed.size(), "pieces give another number of questions");
        for (qsizetype i = 0; i < pieces.size(); ++i)
            check(pieces[i].text == parsed[i].text && pieces[i].options == parsed[i].options
                      && pieces[i].correct_index == parsed[i].correct_index,
                  "pieces give other questions");
    }
    return 0;
}
