// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/question_parser.h"

#include <QTest>

#include "question_rows.h"

using namespace Qt::StringLiterals;

// Every report as one line: "LINE OUTCOME", with the details that go with it.
class Recorder : public LineObserver {
public:
    // Turns one report into text while it is being delivered, so nothing the report refers to has
    // to stay valid afterwards.
    void take(const LineReport &r) override
    {
        // Indexed by the numeric value of the outcome, so the names must stand in the order in
        // which the enumerators are declared. A new outcome needs its name at the same place.
        static const char *const names[] = {"header",      "blank",        "accepted",
                                            "too few",     "not a number", "out of range",
                                            "not UTF-8 at"};
        QString line = QString::number(r.line) + u' ' + names[int(r.outcome)];
        switch (r.outcome) {
        case LineReport::Outcome::Header:
            // Marks a first line that would have loaded as a question had it not been taken for
            // the header.
            if (r.header_is_a_row)
                line += " (a row)";
            break;
        case LineReport::Outcome::TooFewColumns:
            line += u' ' + QString::number(r.column_count);
            break;
        case LineReport::Outcome::AnswerNotANumber:
            // The sixth column is touched only for this outcome. A line with fewer columns is
            // reported as too few, so the index is in range here.
            line += u' ' + r.columns[5].toString();
            break;
        case LineReport::Outcome::AnswerOutOfRange:
            line += u' ' + QString::number(r.answer);
            break;
        case LineReport::Outcome::NotUtf8:
            // The offset counts from 0 within the line. The size is that of the bytes handed to
            // the observer, which for a long line is less than the line itself, as in "70012 of
            // 256" further down.
            line += u' ' + QString::number(r.bad_byte) + " of " + QString::number(r.bytes.size());
            break;
        default:
            break;
        }
        // The decoded text must encode back to the very bytes of the line. Lines with a bad byte
        // are exempt, having no faithful text. The suffix makes a comparison with the expected
        // reports fail without a check of its own.
        if (r.outcome != LineReport::Outcome::NotUtf8 && r.text.toUtf8() != r.bytes)
            line += " (text differs from bytes)";
        lines << line;
    }
    // Kept in the order of the reports, so comparing the whole list also checks their sequence and
    // that none is missing or doubled.
    QStringList lines;
};

// The same input goes through the parser in several ways: whole or in pieces, with an observer or
// without, keeping the rows or only counting them. The tests hold the results against each other
// as well as against written-out expectations.
class TestQuestionParser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void option_number_data();
    void option_number();
    void parse_data();
    void parse();
    void parse_in_pieces();
    void every_character();
    void reports_data();
    void reports();
};

// The accepted form is white space around an optional plus sign and decimal digits of any script,
// with single underscores allowed between digits. The value must then lie between 1 and 4.
void TestQuestionParser::option_number_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("expected"); // 0: the row is skipped

    QTest::newRow("plain") << "2" << 2;
    QTest::newRow("one") << "1" << 1;
    QTest::newRow("four") << "4" << 4;
    QTest::newRow("spaces around") << "  2 " << 2;
    QTest::newRow("no-break spaces") << u"\u00A02\u00A0"_s << 2;
    QTest::newRow("ideographic spaces") << u"\u30002\u3000"_s << 2;
    QTest::newRow("control white space") << u"\u000B\u000C\u001C2\u001F\u0085"_s << 2;
    QTest::newRow("line and paragraph separators") << u"\u20282\u2029"_s << 2;
    QTest::newRow("plus sign") << "+2" << 2;
    QTest::newRow("leading zeros") << "0002" << 2;
    QTest::newRow("underscore between digits") << "0_2" << 2;
    QTest::newRow("fullwidth two") << u"\uFF12"_s << 2;
    QTest::newRow("arabic-indic two") << u"\u0662"_s << 2;
    // Zeros from three scripts, then an ASCII 2: each digit is valued by itself, and the whole is
    // 0002.
    QTest::newRow("mixed scripts") << u"0\uFF10\u06602"_s << 2;
    // This digit takes two UTF-16 units, so a reading unit by unit would see two surrogates and no
    // digit.
    QTest::newRow("digit outside the BMP") << u"\U0001D7D0"_s << 2;
    // The length of the field does not decide, only its value: a hundred zeros before the 3 still
    // make 3.
    QTest::newRow("many leading zeros") << QString(100, u'0') + "3" << 3;

    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("five") << "5" << 0;
    // The underscore is well placed here; the row is turned down because the value is ten.
    QTest::newRow("ten") << "1_0" << 0;
    QTest::newRow("minus two") << "-2" << 0;
    QTest::newRow("minus zero") << "-0" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("only spaces") << "   " << 0;
    QTest::newRow("sign alone") << "+" << 0;
    QTest::newRow("decimal fraction") << "2.0" << 0;
    QTest::newRow("word") << "two" << 0;
    QTest::newRow("space after sign") << "+ 2" << 0;
    QTest::newRow("space inside") << "2 2" << 0;
    QTest::newRow("leading underscore") << "_2" << 0;
    QTest::newRow("trailing underscore") << "2_" << 0;
    QTest::newRow("double underscore") << "0__2" << 0;
    // Superscript, subscript and circled digits have a numeric value in Unicode but are not
    // decimal digits, so these three rows are refused.
    QTest::newRow("superscript two") << u"\u00B2"_s << 0;
    QTest::newRow("subscript two") << u"\u2082"_s << 0;
    QTest::newRow("circled two") << u"\u2461"_s << 0;
    // Neither this character nor the BOM in the next row counts as white space, so they are not
    // trimmed away and spoil the number.
    QTest::newRow("zero width space first") << u"\u200B2"_s << 0;
    QTest::newRow("BOM first") << u"\uFEFF2"_s << 0;
    QTest::newRow("minus sign character") << u"\u22122"_s << 0;
    QTest::newRow("fullwidth plus") << u"\uFF0B2"_s << 0;
    QTest::newRow("hex prefix") << "0x2" << 0;
    QTest::newRow("exponent") << "2e0" << 0;
    QTest::newRow("twenty digits") << "12345678901234567890" << 0;
    // Cut to 32 bits this would be 2, a valid answer. The next two do the same in 64 bits: 2^64 +
    // 2 wraps to 2, and so does 2 - 2^64. A number too large must be refused, not wrapped.
    QTest::newRow("2^32 + 2") << "4294967298" << 0;
    QTest::newRow("2^64 + 2") << "18446744073709551618" << 0;
    QTest::newRow("large negative") << "-18446744073709551614" << 0;
    QTest::newRow("huge") << "1" + QString(5000, u'0') + "2" << 0;
}

void TestQuestionParser::option_number()
{
    QFETCH(QString, field);
    QFETCH(int, expected);
    // Valid numbers start at 1, so 0 can stand for "no number" without hiding a real result.
    QCOMPARE(parse_option_number(field).value_or(0), expected);
}

// An expected row is the question, its four options and the index of the right one, joined by
// bars. The index is one less than the number in the file: q1 ends in 1 and becomes
// "Q1|a|b|c|d|0".
void TestQuestionParser::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected"); // empty: no usable row

    // Written without a line end, so that each row of the table can add the one it is about or
    // leave the last line open.
    const QByteArray q1 = "Q1\ta\tb\tc\td\t1";
    const QByteArray q2 = "Q2\te\tf\tg\th\t4";
    const QStringList both{"Q1|a|b|c|d|0", "Q2|e|f|g|h|3"};

    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("header only") << header << QStringList();
    QTest::newRow("header without line end") << QByteArray("question") << QStringList();
    QTest::newRow("LF") << header + q1 + "\n" + q2 + "\n" << both;
    QTest::newRow("CR LF") << "h\r\n" + q1 + "\r\n" + q2 + "\r\n" << both;
    QTest::newRow("CR") << "h\r" + q1 + "\r" + q2 + "\r" << both;
    QTest::newRow("mixed line ends, no final one") << "h\r" + q1 + "\r\n" + q2 << both;
    // The first CR ends the line by itself and the CR LF after it ends an empty one, which is
    // skipped as blank.
    QTest::newRow("CR CR LF ends two lines") << "h\r\r\n" + q1 + "\r\r\n" + q2 << both;
    // The first line is taken as the header whatever it holds, so only the second question is
    // left.
    QTest::newRow("no header: first row lost") << q1 + "\n" + q2 + "\n" << QStringList{both[1]};
    QTest::newRow("empty first line is the header") << "\n" + q1 + "\n" << QStringList{both[0]};
    QTest::newRow("blank lines between rows") << header + "\n\n" + q1 + "\n\r\n\r" + q2 << both;
    QTest::newRow("line of spaces") << header + "     \n" + q1 << QStringList{both[0]};
    // Three different reasons in turn: five columns instead of six, an answer of 0, and an answer
    // that is no number.
    QTest::newRow("every row malformed")
        << header + "a\tb\tc\td\te\n" + "a\tb\tc\td\te\t0\n" + "a\tb\tc\td\te\tx\n"
        << QStringList();
    QTest::newRow("empty answer skipped, rest kept")
        << header + "Q\ta\tb\tc\td\t\n" + q1 + "\nR\ta\tb\tc\td\t \n"
        << QStringList{both[0]};
    QTest::newRow("malformed rows skipped, rest kept")
        << header + "a\tb\n" + q1 + "\n" + "a\tb\tc\td\te\t5\n" + q2 << both;
    QTest::newRow("extra columns ignored")
        << header + "Q\ta\tb\tc\td\t2\textra\t\tmore" << QStringList{"Q|a|b|c|d|1"};
    QTest::newRow("all texts empty") << header + "\t\t\t\t\t1" << QStringList{"|||||0"};
    // Spaces belong to the texts and are kept, while those around the answer are trimmed. The
    // fourth option is empty, which is allowed, and the 3 becomes index 2.
    QTest::newRow("spaces kept") << header + " Q \t a\tb \t c \t\t 3 "
                                 << QStringList{" Q | a|b | c ||2"};
    QTest::newRow("duplicates all load") << header + q1 + "\n" + q1 + "\n"
                                         << QStringList{both[0], both[0]};
    // Texts that hash alike: "Aa" and "BB" by the multiply-by-31 string hash;
    // the two Andersens by the recent-option cache's hash, which looks at
    // the ends only; "1010" and "1033" into one slot of that cache. Each
    // comes back, in turn, while the other holds the slot.
    QTest::newRow("options with equal hashes") << header + "Q\tAa\tBB\tc\td\t1\nR\tBB\tAa\tc\td\t2"
                                               << QStringList{"Q|Aa|BB|c|d|0", "R|BB|Aa|c|d|1"};
    QTest::newRow("options with equal hashes in the cache")
        << header
               + "Q\tHans Christian Andersen\tHans Christoph Andersen\tc\td\t1\n"
                 "R\tHans Christoph Andersen\tHans Christian Andersen\tc\td\t2\n"
                 "S\tHans Christoph Andersen\tc\tHans Christian Andersen\td\t3"
        << QStringList{"Q|Hans Christian Andersen|Hans Christoph Andersen|c|d|0",
                       "R|Hans Christoph Andersen|Hans Christian Andersen|c|d|1",
                       "S|Hans Christoph Andersen|c|Hans Christian Andersen|d|2"};
    QTest::newRow("options in one slot of the cache")
        << header + "Q\t1010\t1033\tc\td\t1\nR\t1033\t1010\tc\td\t2\nS\t1033\t1033\t1010\td\t3"
        << QStringList{"Q|1010|1033|c|d|0", "R|1033|1010|c|d|1", "S|1033|1033|1010|d|2"};
    // The length is given because the literal holds a NUL and would otherwise end at it: three
    // bytes for the question and ten for the tabs, options and answer.
    QTest::newRow("NUL kept") << header + QByteArray("Q\0x\ta\tb\tc\td\t1", 13)
                              << QStringList{QStringView(u"Q\0x|a|b|c|d|0", 13).toString()};
    // Only LF, CR and CR LF divide lines. Vertical tab, form feed, the separators 1C to 1E,
    // U+0085, U+2028 and U+2029 are ordinary characters of the text.
    QTest::newRow("other breaks stay in the line")
        << header
               + "Q\x0B\x0C\x1C\x1D\x1E\xC2\x85\xE2\x80\xA8\xE2\x80\xA9"
                 "x\ta\tb\tc\td\t1"
        << QStringList{u"Q\u000B\u000C\u001C\u001D\u001E\u0085\u2028\u2029x|a|b|c|d|0"_s};
    // Only a BOM at the very start of the input is a mark; the next two rows show that it is kept
    // as a character anywhere else.
    QTest::newRow("BOM at file start") << "\xEF\xBB\xBFh\n" + q1 << QStringList{both[0]};
    QTest::newRow("BOM at row start kept")
        << header + "\xEF\xBB\xBFQ\ta\tb\tc\td\t1" << QStringList{u"\uFEFFQ|a|b|c|d|0"_s};
    // The literal is broken after the last BOM because the d that follows is a hexadecimal digit
    // and would be read as part of the escape.
    QTest::newRow("BOM at an option's start kept")
        << header
               + "Q\ta\t\xEF\xBB\xBF\tc\t\xEF\xBB\xBF"
                 "d\t1\nR\ta\t\xEF\xBB\xBF\tc\td\t2"
        << QStringList{u"Q|a|\uFEFF|c|\uFEFFd|0"_s, u"R|a|\uFEFF|c|d|1"_s};
    // The answer is a fullwidth 2, so this row also takes a digit of another script through the
    // whole parser.
    QTest::newRow("non-ASCII texts")
        << header
               + "Was ist "
                 "\xC3\xA4?\t\xE4\xB8\xAD\t\xD0\xB6\t\xF0\x9F\x98\x80\t\xD8\xB3\t\xEF\xBC\x92"
        << QStringList{u"Was ist \u00E4?|\u4E2D|\u0436|\U0001F600|\u0633|1"_s};
    // The lowest and highest characters of two, three and four bytes, together with U+D7FF and
    // U+E000, the neighbours of the surrogate range on either side.
    QTest::newRow("each sequence length at its bounds")
        << header
               + "\xC2\x80\xDF\xBF\tq\xE0\xA0\x80\xED\x9F\xBF\t\xEE\x80\x80\xEF\xBF\xBF\t"
                 "\xF0\x90\x80\x80\t\xF4\x8F\xBF\xBF\t4"
        << QStringList{u"\u0080\u07FF|q\u0800\uD7FF|\uE000\uFFFF|\U00010000|\U0010FFFF|3"_s};

    // One bad sequence anywhere spoils the whole file, never a mixture.
    const QByteArray good = header + q1 + "\n" + q2 + "\n";
    // Two good rows come before the bad byte, and they are discarded with the rest.
    QTest::newRow("bad byte near the end") << good + "Q3\t\xFF\tb\tc\td\t1\n" << QStringList();
    QTest::newRow("bad byte after the last row") << good + "\xFE" << QStringList();
    QTest::newRow("bad byte in the header") << "he\xE9"
                                               "der\n"
                                                   + q1
                                            << QStringList();
    // Being skipped does not exempt a line: its bytes are checked even though none of its text
    // would be kept. The next three rows hold the same for the answer and the columns after it.
    QTest::newRow("bad byte in a skipped row") << good + "x\x80y\n" << QStringList();
    QTest::newRow("bad byte in a skipped row's answer") << good + "Q3\ta\tb\tc\td\tx\xC3\n"
                                                        << QStringList();
    QTest::newRow("bad byte in a row skipped for its answer") << good + "Q3\tcaf\xE9\tb\tc\td\tx\n"
                                                              << QStringList();
    QTest::newRow("bad byte in a column after the answer") << good + "Q3\ta\tb\tc\td\t1\t\xE9\n"
                                                           << QStringList();
    // C0 AF spells the slash, U+002F, in two bytes where one is enough. UTF-8 allows only the
    // shortest form.
    QTest::newRow("overlong slash") << good + "\xC0\xAF" << QStringList();
    QTest::newRow("overlong three bytes") << good + "\xE0\x80\xAF" << QStringList();
    // ED A0 80 would be U+D800, the first surrogate; F4 90 80 80 in the next row would be
    // U+110000, one past the last code point.
    QTest::newRow("encoded surrogate") << good + "\xED\xA0\x80" << QStringList();
    QTest::newRow("above U+10FFFF") << good + "\xF4\x90\x80\x80" << QStringList();
    // In a text of a row that would load, where the loader decodes it.
    const auto in_row = [&good](const char *bad) { return good + "Q3\t" + bad + "\tb\tc\td\t1\n"; };
    // Each of the first three is the largest value its overlong form can spell: U+007F in two
    // bytes, U+07FF in three and U+FFFF in four. They sit directly below the lowest valid
    // sequences.
    QTest::newRow("overlong two bytes, top lead") << in_row("\xC1\xBF") << QStringList();
    QTest::newRow("overlong three bytes, top") << in_row("\xE0\x9F\xBF") << QStringList();
    QTest::newRow("overlong four bytes") << in_row("\xF0\x8F\xBF\xBF") << QStringList();
    QTest::newRow("lead byte above F4") << in_row("\xF5\x80\x80\x80") << QStringList();
    QTest::newRow("second byte not a continuation") << in_row("\xC3(") << QStringList();
    QTest::newRow("third byte not a continuation") << in_row("\xE2\x82x") << QStringList();
    QTest::newRow("fourth byte not a continuation") << in_row("\xF0\x9F\x98x") << QStringList();
    QTest::newRow("surrogate in a text") << in_row("a\xED\xB0\x80") << QStringList();
    QTest::newRow("above U+10FFFF in a text") << in_row("\xF4\x90\x80\x80") << QStringList();
    // The TAB stands where the fourth byte is due, so a sequence must not be continued across the
    // end of a column.
    QTest::newRow("cut off at a text's end") << in_row("\xF0\x9F\x98") << QStringList();
    QTest::newRow("stray continuation byte") << good + "a\x80" << QStringList();
    // Nothing follows the two bytes that could show them to be wrong, so the end of the input has
    // to count as the error.
    QTest::newRow("cut off at the end") << good + "Q3\ta\tb\tc\td\t1\xE2\x82" << QStringList();
    QTest::newRow("cut off before a line end") << header + "\xE2\x82\n" + q1 << QStringList();
    // FF and FE never occur in UTF-8, so the first byte already refuses the input. The lengths are
    // given because the literals hold NULs.
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFEh\0\n\0", 6) << QStringList();
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\0h\0\n", 6) << QStringList();
    QTest::newRow("Latin-1 text") << header + "Caf\xE9\ta\tb\tc\td\t1" << QStringList();
}

void TestQuestionParser::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    // Without an observer first, as the plain result that the other two ways below have to match.
    QCOMPARE(rows(parse_questions(bytes)), expected);
    // Listening changes nothing, and hears of every row that loads, unless
    // a bad byte spoils them all.
    Recorder recorder;
    QCOMPARE(rows(parse_questions(bytes, &recorder)), expected);
    const bool spoiled = !recorder.lines.filter(" not UTF-8").isEmpty();
    // The observer hears of rows as they are read, so it may have been told of accepted ones
    // before a bad byte turned up. Only the returned list is empty then, and the reports are not
    // counted.
    QCOMPARE(spoiled ? 0 : recorder.lines.filter(" accepted").size(), expected.size());
    // Counting alone, as velnor-check does, comes to the same number.
    QuestionParser counter(nullptr, QuestionParser::Keep::CountOnly);
    // In this mode finish() hands back no questions even for a good input; the number is to be had
    // from accepted_rows(), which must be 0 for a spoiled one.
    counter.feed(bytes);
    QVERIFY(counter.finish().isEmpty());
    QCOMPARE(counter.accepted_rows(), expected.size());
}

// The loader reads in chunks, so lines, CR LF pairs and multi-byte sequences
// are cut at arbitrary places; every cut must give the same result.
void TestQuestionParser::parse_in_pieces()
{
    // Holds what a cut can fall into: a BOM, sequences of two, three and four bytes, CR LF after
    // the header and on a blank line, a lone CR, and a last row without a line end.
    const QByteArray bytes = "\xEF\xBB\xBFh\xC3\xA9\r\n"
                             "Q\xE2\x80\xA6\tA\tB\tC\tD\t\xEF\xBC\x92\r"
                             "\r\n"
                             "\xF0\x9F\x98\x80\t1\t2\t3\t4\t+1\r"
                             "x\ty\tz\tw\tv\t4";
    const QStringList expected = rows(parse_questions(bytes));
    QCOMPARE(expected,
             (QStringList{u"Q\u2026|A|B|C|D|1"_s, u"\U0001F600|1|2|3|4|0"_s, "x|y|z|w|v|3"}));

    // Runs from 0 up to and including the full size, so an empty first piece and an empty second
    // piece are tried too.
    for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
        QuestionParser parser;
        QVERIFY(parser.feed(QByteArrayView(bytes).first(cut)));
        QVERIFY(parser.feed(QByteArrayView(bytes).sliced(cut)));
        QCOMPARE(rows(parser.finish()), expected);
    }
    QuestionParser bytewise;
    for (char c : bytes)
        QVERIFY(bytewise.feed(QByteArrayView(&c, 1)));
    QCOMPARE(rows(bytewise.finish()), expected);

    QuestionParser truncated;
    // The final 4 is replaced by the first byte of a three-byte sequence. More bytes could still
    // complete it, so it takes finish() to decide that the input is bad.
    truncated.feed(bytes.first(bytes.size() - 1) + "\xE2");
    QVERIFY(truncated.finish().isEmpty());

    // What cannot load of a long line is let go as it comes, and what is
    // kept of it is cut between characters: cut anywhere, the lines give the
    // same questions and the same reports, to the same bad byte.
    const QByteArray run(70000, 'x');
    // Its characters of two bytes stand across where the kept part ends.
    const QByteArray accents = QByteArray(35000, 'x').replace("x", "\xC3\xA9");
    // Four lines: a header that would load as a row, a good row with a long extra column, a row
    // whose answer is x, and a single long column. Only the second gives a question.
    const QByteArray long_lines = "\xEF\xBB\xBF" + accents + "\xE2\x82\xAC\t\t\t\t\t3\t" + run
                                  + "\nQ\ta\tb\tc\td\t2\t\xC3\xA9" + run
                                  + "\xF0\x9F\x98\x80\nR\ta\tb\tc\td\tx\t" + run + "\n" + run
                                  + "\xC3\xA9\n";
    // In the second case 12 bytes precede the 70000 of the run, so the cut sequence starts at
    // 70012. In the third one byte does, which gives 70001. The 256 is how many bytes of the line
    // the report still carries.
    const QList<std::pair<QByteArray, QStringList>> cases{
        {long_lines, {"1 header (a row)", "2 accepted", "3 not a number x", "4 too few 1"}},
        {long_lines + "Q\ta\tb\tc\td\t1\t" + run + "\xF0\x9F\x98\n",
         {"1 header (a row)", "2 accepted", "3 not a number x", "4 too few 1",
          "5 not UTF-8 at 70012 of 256"}},
        {"h" + run + "\xE2\x82\n", {"1 not UTF-8 at 70001 of 256"}},
    };
    for (const auto &[input, reports] : cases) {
        Recorder whole;
        const QStringList loaded = rows(parse_questions(input, &whole));
        // Only the input without a bad byte has exactly four reports, so their number tells
        // whether the question is expected.
        QCOMPARE(loaded, reports.size() == 4 ? QStringList{"Q|a|b|c|d|1"} : QStringList());
        QCOMPARE(whole.lines, reports);
        // The small sizes cut every multi-byte sequence in some piece; 4096 leaves most sequences
        // whole but still divides each long line.
        for (const qsizetype size : {1, 2, 3, 5, 4096}) {
            // One parser has no observer and the other has one. They get the same pieces and must
            // end with the same questions.
            QuestionParser loader;
            Recorder recorder;
            QuestionParser reporter(&recorder);
            // The last piece is shorter when the size does not divide the input evenly.
            for (qsizetype at = 0; at < input.size(); at += size) {
                const QByteArrayView piece =
                    QByteArrayView(input).sliced(at, std::min(size, input.size() - at));
                loader.feed(piece);
                reporter.feed(piece);
            }
            QCOMPARE(rows(loader.finish()), loaded);
            QCOMPARE(rows(reporter.finish()), loaded);
            QCOMPARE(recorder.lines, reports);
        }
    }
}

// Every Unicode scalar value, each length of UTF-8 sequence, comes out as
// the character it encodes, in question and option texts alike, and to
// velnor-check as to the loader. TAB, LF and CR are left out: they divide
// rows and columns.
void TestQuestionParser::every_character()
{
    QByteArray bytes = header;
    QStringList expected;
    QString text;
    // Closes a row with the collected characters as both question and first option, and notes the
    // same text as expected. Clearing the text starts the next row.
    const auto end_row = [&] {
        const QByteArray utf8 = text.toUtf8();
        bytes += utf8 + '\t' + utf8 + "\tb\tc\td\t1\n";
        expected << text + u'|' + text + "|b|c|d|0"_L1;
        text.clear();
    };
    // Surrogates are skipped besides the three dividing characters, as they are no characters of
    // their own and have no UTF-8 form.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c == u'\t' || c == u'\n' || c == u'\r' || QChar::isSurrogate(c))
            continue;
        text += QStringView(QChar::fromUcs4(c));
        // Counted in UTF-16 units. A character outside the BMP adds two at once, so a text may
        // reach 1001.
        if (text.size() >= 1000)
            end_row();
    }
    // The last characters seldom fill a row and would go untested without this. An empty rest
    // would do no harm, since a row with empty texts loads too.
    end_row();
    QCOMPARE(rows(parse_questions(bytes)), expected);
    Recorder recorder;
    QCOMPARE(rows(parse_questions(bytes, &recorder)), expected);
    // Filtering leaves just the lines whose text went wrong, so a failure names them instead of
    // printing the whole list.
    QCOMPARE(recorder.lines.filter(" (text differs from bytes)"), QStringList());
}

// Line numbers start at 1 and count blank and skipped lines as well. The first row covers the
// outcomes of valid text; there -12 is reported as -10, so the number in such a report need not be
// the one written in the line.
void TestQuestionParser::reports_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("every outcome")
        << header
               + "Q\ta\tb\tc\td\t1\r\n\r\nonly\ttwo\nQ\ta\tb\tc\td\t2.0\rQ\ta\tb\tc\td\t-12\n"
                 "Q\ta\tb\tc\td\t4\t\tx"
        << QStringList{"1 header",           "2 accepted",         "3 blank",   "4 too few 2",
                       "5 not a number 2.0", "6 out of range -10", "7 accepted"};
    // A file from an old Mac has no LF at all. Bytewise, every CR LF is split
    // between two pieces, as one can be at the loader's chunk boundary.
    QTest::newRow("CR alone, CR LF and LF each end one line")
        << QByteArray("h\rQ\ta\tb\tc\td\t1\r\r\nQ\ta\tb\tc\td\t2\n\r\n\rx\ty\r")
        << QStringList{"1 header", "2 accepted", "3 blank",    "4 accepted",
                       "5 blank",  "6 blank",    "7 too few 2"};
    // The header ends in one LF and the blank line in the other. The end of the input after a line
    // end does not open a third line.
    QTest::newRow("header that would load")
        << QByteArray("Q\ta\tb\tc\td\t3\n\n") << QStringList{"1 header (a row)", "2 blank"};
    QTest::newRow("empty header") << QByteArray("\n\n") << QStringList{"1 header", "2 blank"};
    // The bad line holds C3 A9, t and E9, so the fault lies at offset 3 of 4 bytes. The good row
    // after it gets no report.
    QTest::newRow("reports stop at the bad line")
        << header + "ok\n\xC3\xA9t\xE9\n" + "Q\ta\tb\tc\td\t1\n"
        << QStringList{"1 header", "2 too few 1", "3 not UTF-8 at 3 of 4"};
    // The line end does not belong to the line: a, b and the two bytes of the cut sequence make 4,
    // and the offset is that of the sequence's first byte.
    QTest::newRow("sequence cut by the line end")
        << QByteArray("h\nab\xE2\x82\nc") << QStringList{"1 header", "2 not UTF-8 at 2 of 4"};
    // The offset is that of the lead byte ED, although only the byte after it makes the sequence a
    // surrogate.
    QTest::newRow("encoded surrogate")
        << QByteArray("x\xED\xA0\x80") << QStringList{"1 not UTF-8 at 1 of 4"};
}

// The report of each line, also when the bytes come one at a time.
void TestQuestionParser::reports()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    Recorder whole;
    parse_questions(bytes, &whole);
    QCOMPARE(whole.lines, expected);

    Recorder bytewise;
    QuestionParser parser(&bytewise);
    for (char c : bytes)
        parser.feed(QByteArrayView(&c, 1));
    // Needed before the comparison: a last line without a line end is complete only once the
    // parser is told that no more bytes will come.
    parser.finish();
    QCOMPARE(bytewise.lines, expected);
    // The head is the start of the raw input, with BOM and line ends, gathered here from single
    // bytes. An input shorter than head_size is kept whole.
    QCOMPARE(parser.head(), bytes.first(std::min(bytes.size(), QuestionParser::head_size)));
}

// No window system is needed for the parser. The class is declared in a source file, so moc's
// output has to be included after it.
QTEST_GUILESS_MAIN(TestQuestionParser)
#include "tst_question_parser.moc"
