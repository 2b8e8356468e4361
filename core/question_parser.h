// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// How the bytes of a question file become questions.
//
// The parser is pure: it sees bytes and nothing else, so tests, the fuzzer and
// the benchmark drive it directly. The program and velnor-check both read
// through it; velnor-check listens to what becomes of each line through a
// LineObserver, which the program does not set.

#include "core/question.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

// The answer column without the white space at its ends: Unicode's White_Space
// characters and the information separators U+001C to U+001F. velnor-check
// trims with this too, so that it and the loader agree on every field.
QStringView trim_white_space(QStringView field);

// The answer column read as a whole number, clamped to -10 to 10 so that no
// value, however many digits it has, can wrap around into 1 to 4; nothing when
// it is not a whole number.
std::optional<int> read_whole_number(QStringView field);

// The answer column read as a number from 1 to 4; nothing when it is not a
// whole number or lies outside that range.
std::optional<int> parse_option_number(QStringView field);

// Where the first ill-formed UTF-8 sequence in `bytes` starts, by the table of
// well-formed byte sequences in the Unicode standard; -1 if there is none.
qsizetype first_ill_formed(QByteArrayView bytes);

// What became of one line of a question file.
class LineReport {
public:
    enum class Outcome {
        Header,
        Blank,
        Accepted,
        TooFewColumns,
        AnswerNotANumber,
        AnswerOutOfRange,
        NotUtf8,
    };

    qsizetype line = 0; // counted from 1, as editors count
    Outcome outcome = Outcome::Header;
    // As stored, without the line end. Of a long line that cannot load, only
    // as much is kept as the messages about it need: a row to the end of its
    // answer column, and the first QuestionParser::excerpt_bytes of any line.
    QByteArrayView bytes;
    QStringView text; // `bytes` decoded; empty when NotUtf8
    // The first six columns, as far as the line has them, and how many that is.
    std::array<QStringView, 6> columns;
    int column_count = 0;
    // Header: the line would load as a question if it were not the first.
    bool header_is_a_row = false;
    // AnswerOutOfRange: the number, clamped as read_whole_number() has it.
    int answer = 0;
    // NotUtf8: where in the line the first ill-formed sequence starts, which
    // may lie beyond `bytes`; the byte there; the column it is in as editors
    // count, from 1, a byte-order mark at the start of the file not counted;
    // and the tab-separated field it is in, from 1.
    qsizetype bad_byte = -1;
    unsigned char bad_value = 0;
    qsizetype bad_column = 0;
    qsizetype bad_field = 0;
};

class LineObserver {
public:
    virtual ~LineObserver() = default;
    // Called once for every line, in file order, up to the first one that is
    // not UTF-8. The views live only for the call.
    virtual void take(const LineReport &report) = 0;
};

// Turns the bytes of a question file into questions. The bytes may come in
// pieces of any size; a line may span pieces.
class QuestionParser {
public:
    // CountOnly decides every row as Questions does but builds no records,
    // for a reader that wants only to know how many would load.
    enum class Keep { Questions, CountOnly };

    explicit QuestionParser(LineObserver *observer = nullptr, Keep keep = Keep::Questions);

    // Returns false, and ignores all further input, once the bytes have been
    // found not to be well-formed UTF-8.
    bool feed(QByteArrayView bytes);

    // The accepted rows; empty when there were none or the input was not
    // well-formed UTF-8, since a file is used whole or not at all.
    QList<Question> finish();

    // How many rows have been accepted; 0 once the input is not UTF-8.
    qsizetype accepted_rows() const { return failed ? 0 : accepted; }

    // The first bytes of the input, for telling what kind of file it is. Kept
    // only when there is an observer.
    static constexpr qsizetype head_size = 128;
    const QByteArray &head() const { return first_bytes; }

    // How much of a line that cannot load is kept beyond what a row needs,
    // when there is an observer: enough for a message to quote its start.
    static constexpr qsizetype excerpt_bytes = 256;

private:
    // A line longer than this that lies whole in one piece goes through
    // hold() too, so that it is never decoded whole unless it may load.
    static constexpr qsizetype long_line_bytes = 1 << 16;

    void hold(QByteArrayView piece);
    void let_go(QByteArrayView bytes);
    bool check_let_go(QByteArrayView bytes);
    void end_line();
    void take_cut_line();
    void take_line(QByteArrayView line);
    void take_reported_line(QByteArrayView line);
    void take_fields(QByteArrayView line);
    void fail();
    static LineReport::Outcome read_row(QStringView row, std::array<QStringView, 6> &columns,
                                        int &column_count, std::optional<int> &number);
    void take_row(QByteArrayView line, QStringView row);
    void report_header(QByteArrayView line, QStringView text);
    void report_bad_line(QByteArrayView line);
    // `bytes` as text, and not_utf8 set where they are not UTF-8; the view
    // lives until the next call.
    QStringView decoded_view(QByteArrayView bytes);
    // Room in line_buffer for the decoding of that many bytes.
    char16_t *line_space(qsizetype bytes);
    QString shared_option(QByteArrayView bytes, QStringView text);

    LineObserver *observer;
    Keep keep;
    QByteArray first_bytes;
    // The line that runs on from an earlier piece, as far as it is kept. The
    // header cannot load and a row loads nothing after its answer column, so
    // those bytes are only checked and let go as they come, and memory stays
    // within the longest row that may load. A row with fewer than six
    // columns is kept whole: until its end it may still become one that
    // loads.
    QByteArray partial_line;
    qsizetype line_size = 0;         // of the line so far, kept or let go
    int line_tabs = 0;               // TABs in the line so far, counted up to six
    bool cutting = false;            // the rest of the line is let go
    qsizetype let_go_start = 0;      // where in the line the bytes let go start
    qsizetype let_go_checked = 0;    // how many of them are checked
    qsizetype let_go_characters = 0; // the characters in those, for an observer
    qsizetype let_go_tabs = 0;       // and the tabs
    // The end of the last piece let go, where it stops inside a sequence.
    std::array<char, 4> carry{};
    qsizetype carry_size = 0;
    QByteArray header_answer;          // the header's sixth column, for an observer
    std::vector<char16_t> line_buffer; // the decoded texts; a unit for each byte will do
    QList<Question> questions;
    // Option texts repeat across a quiz ("True", "False", "1" to "4"). Short
    // ones recently seen are kept here by their bytes, so that a repeat shares
    // the string already made instead of decoding and allocating its own copy.
    // 96 bytes hold any text of 32 characters.
    static constexpr qsizetype max_shared_option_bytes = 96;
    static constexpr size_t recent_option_slots = 1024; // a power of two
    // The hashes stand apart from the texts, so that a text seen for the
    // first time, which most are, costs a look at a small table only.
    struct RecentHash {
        quint64 held = 0;
        quint64 candidate = 0; // the last text that found the slot held
    };
    struct RecentOption {
        qsizetype size = 0;
        std::array<char, max_shared_option_bytes> bytes;
        QString text;
    };
    std::vector<RecentHash> recent_hashes; // both made with the first row that loads
    std::vector<RecentOption> recent_options;
    qsizetype line_number = 0;
    qsizetype accepted = 0;
    bool header_seen = false;
    bool after_cr = false;
    bool failed = false;
    bool not_utf8 = false;
};

// The whole of a file's bytes through one QuestionParser.
QList<Question> parse_questions(QByteArrayView bytes, LineObserver *observer = nullptr);
