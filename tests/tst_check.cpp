// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

// velnor-check: its messages for the mistakes people make, and the real
// program on committed files, among them exports from LibreOffice Calc 7.4.
//
// The libreoffice_* fixtures were made with soffice --headless --convert-to
// from one sheet of six questions (a UTF-8 TSV opened with tabs, saved as
// .ods): 'csv:Text - txt - csv (StarCalc):9,34,76,1,,0,false' (tabs, UTF-8),
// the same with 'true' (quote all text cells, the answers stored as text),
// with the character set 1 (Windows-1252) and 65535 (UTF-16), plain
// '--convert-to csv', xlsx and ods (renamed), and the answers in cells with
// the number format 0.0. stray_byte.tsv is the first with one byte 0x92.
// libreoffice_empty_option.tsv, libreoffice_line_break.tsv and
// libreoffice_comma_utf8.csv were made the same way from sheets of their own
// (each a UTF-8 TSV opened with --infilter='Text - txt - csv
// (StarCalc):9,34,76,1' and saved as .ods, the line break in a cell made by
// a quoted field over two lines): tabs as above, quote all text cells with
// '9,34,76,1,,0,true,true', and commas in UTF-8 with '44,34,76,1,,0,false'.

#include "core/question_check.h"
#include "core/question_parser.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "needs_tool.h"

#include <cstring>
#include <filesystem>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

static const QByteArray header = "question\ta\tb\tc\td\tanswer\n";
static const QString built_in = u"Velnor will show its three built-in questions: "_s;
static const QString too_few =
    u": it has only %1, and a question needs 6: the question, four options and the number of "
    "the right one"_s;
static const QString not_utf8 =
    u": this usually means the file was saved in a legacy code page such as Windows-1252, and "
    "one such byte anywhere makes Velnor use none of the file; save it as UTF-8 text"_s;
static const QString html_field = u"\"What does \"\"HTML\"\" stand for?\""_s;

// The note on a field in double quotes at `place`, "FILE:LINE".
static QString quoting_note(const QString &place, const QString &field)
{
    return place + u": note: Velnor shows \u201C"_s + field
           + u"\u201D as it stands, double quotes included: it does not undo the quoting a "
             "spreadsheet adds to CSV fields"_s;
}

static const QString save_as_text =
    u": open it in its program and save it as text, with tabs between the columns and the "
    "characters in UTF-8"_s;

struct Run {
    int status = -1;
    QStringList out;
    QString err;
};

// The real program, with HOME at `home`, started through `program` (such as
// prlimit) when that is given.
static Run velnor_check(const QStringList &arguments, const QString &home = QDir::tempPath(),
                        const QString &directory = QString(),
                        const QString &program = QStringLiteral(VELNOR_CHECK))
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
#ifdef _WIN32
    environment.insert("USERPROFILE", QDir::toNativeSeparators(home));
#endif
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(directory);
    process.start(program, arguments);
    process.waitForFinished(60000);
    Run run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
    if (run.out.last().isEmpty())
        run.out.removeLast();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Every file and folder below `root`, for checking that nothing appears.
static QStringList snapshot(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

class TestCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void messages_data();
    void messages();
    void fields_data();
    void fields();
    void kinds();
    void near_misses_data();
    void near_misses();
    void across_reads_data();
    void across_reads();
    void fixtures_data();
    void fixtures();
    void default_file_data();
    void default_file();
    void file_problems_data();
    void file_problems();
    void command_line_data();
    void command_line();
    void names_data();
    void names();
    void write_errors_data();
    void write_errors();
    void memory_runs_out();
    void window_program_missing();
};

namespace {

// `bytes` as q.tsv in `dir`; its path, or nothing when it cannot be written.
QByteArray written(const QTemporaryDir &dir, const QByteArray &bytes)
{
    QFile file(dir.filePath(u"q.tsv"_s));
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return QFile::encodeName(file.fileName());
}

} // namespace

void TestCheck::messages_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected"); // the messages, then the last line

    const QByteArray q1 = "Q1\ta\tb\tc\td\t1\n";
    const QByteArray q2 = "Q2\te\tf\tg\th\t4\n";
    auto skipped = [](int line, const QString &row, const QString &why) {
        return "q.tsv:" + QString::number(line) + u": skipped \u201C"_s + row + u"\u201D"_s + why;
    };

    QTest::newRow("good file") << header + q1 + q2 << QStringList{"2 questions will load."};
    QTest::newRow("one question") << header + q1 << QStringList{"1 question will load."};
    QTest::newRow("UTF-8 byte-order mark")
        << "\xEF\xBB\xBF" + header + q1 << QStringList{"1 question will load."};
    QTest::newRow("empty file") << QByteArray() << QStringList{built_in + "the file is empty."};
    QTest::newRow("header and blank lines only")
        << header + "\n\r\n"
        << QStringList{built_in + "the file has no rows after its header line."};
    QTest::newRow("first line looks like a question")
        << q1 + q2
        << QStringList{
               u"q.tsv:1: note: Velnor always skips the first line as the header, and this "
               "one looks like a question: \u201CQ1\u2192a\u2192b\u2192c\u2192d\u21921\u201D; "
               "if it is one, put a header line above it"_s,
               "1 question will load."};
    QTest::newRow("notes and messages in line order")
        << q1 + "Q\ta\t\"b\"\tc\td\t2\n" + "Q\ta\n" + q2 + "Q\t\"a\"\tb\tc\td\t3\n" + "x\n"
        << QStringList{
               u"q.tsv:1: note: Velnor always skips the first line as the header, and this "
               "one looks like a question: \u201CQ1\u2192a\u2192b\u2192c\u2192d\u21921\u201D; "
               "if it is one, put a header line above it"_s,
               quoting_note("q.tsv:2", "\"b\""),
               skipped(3, u"Q\u2192a"_s, too_few.arg("2 columns")),
               skipped(6, u"x"_s, too_few.arg("1 column")),
               "q.tsv: note: 2 rows that load have fields in double quotes, the first on line 2",
               "3 of 5 questions will load: 2 lines are skipped."};
    QTest::newRow("first line a question after a byte-order mark")
        << "\xEF\xBB\xBF" + q1 + q2
        << QStringList{
               u"q.tsv:1: note: Velnor always skips the first line as the header, and this "
               "one looks like a question: a byte-order mark, then "
               "\u201CQ1\u2192a\u2192b\u2192c\u2192d\u21921\u201D; if it is one, put a header "
               "line above it"_s,
               "1 question will load."};
    QTest::newRow("mixed: two of six rows skipped")
        << header + q1 + "Q\ta\tb\tc\td\n" + q2 + q1 + "Q\ta\tb\tc\td\tC\n" + q2
        << QStringList{skipped(3, u"Q\u2192a\u2192b\u2192c\u2192d"_s, too_few.arg("5 columns")),
                       skipped(6, u"Q\u2192a\u2192b\u2192c\u2192d\u2192C"_s,
                               u": the answer \u201CC\u201D is a letter: write the number of the "
                               "right option instead, 3 if \u201CC\u201D means the third option"_s),
                       "4 of 6 questions will load: 2 lines are skipped."};
    QTest::newRow("comma-separated")
        << header + "What is 2 + 2?,1,2,3,4,4\n"
        << QStringList{skipped(2, "What is 2 + 2?,1,2,3,4,4",
                               too_few.arg("1 column")
                                   + "; the line holds 5 commas, but only a tab separates columns"),
                       built_in + "its only row cannot be used."};
    QTest::newRow("semicolons and a tab")
        << header + "Q\ta;b;c;d;1\n" + "Q;a;b\n"
        << QStringList{skipped(2, u"Q\u2192a;b;c;d;1"_s,
                               too_few.arg("2 columns")
                                   + "; the line holds 4 semicolons, but only a tab separates "
                                     "columns"),
                       skipped(3, "Q;a;b", too_few.arg("1 column")),
                       built_in + "none of its 2 rows can be used."};
    QTest::newRow("runs of spaces")
        << header + "Q  a   b  c  d  1\n"
        << QStringList{skipped(2, "Q  a   b  c  d  1",
                               too_few.arg("1 column")
                                   + "; the line holds 5 runs of spaces, but only a tab "
                                     "separates columns"),
                       built_in + "its only row cannot be used."};
    QTest::newRow("line of spaces, long row cut short")
        << header + "   \n" + QByteArray(50, 'x') + "\ty\n" + q1
        << QStringList{skipped(2, "   ", too_few.arg("1 column")),
                       skipped(3, QString(40, u'x') + u'\u2026', too_few.arg("2 columns")),
                       "1 of 3 questions will load: 2 lines are skipped."};
    QTest::newRow("row of just 40 characters, shown whole")
        << header + QByteArray(38, 'x') + "\ty\n"
        << QStringList{skipped(2, QString(38, u'x') + u"\u2192y"_s, too_few.arg("2 columns")),
                       built_in + "its only row cannot be used."};
    QTest::newRow("cut before a character outside the BMP, NUL named")
        << header + QByteArray(1, '\0') + QByteArray(38, 'x') + "\xF0\x9F\x98\x80\ty\n"
        << QStringList{skipped(2, u"\u2039U+0000 NULL\u203A"_s + QString(38, u'x') + u'\u2026',
                               too_few.arg("2 columns")),
                       built_in + "its only row cannot be used."};
    // A no-break space shows as the space it is, and a joiner holds an emoji
    // together; the rest cannot be seen.
    QTest::newRow("characters that cannot be seen, named")
        << header
               + "Q\xE2\x80\x8B\xC2\xA0?\xE2\x81\xA0\xE3\x80\x80\x7F\t"
                 "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB\xE2\x80\x8D\n"
        << QStringList{skipped(2,
                               u"Q\u2039U+200B ZERO WIDTH SPACE\u203A\u00A0?\u2039U+2060 WORD "
                               "JOINER\u203A\u2039U+3000 IDEOGRAPHIC SPACE\u203A\u2039U+007F "
                               "DELETE\u203A\u2192\U0001F469\u200D\U0001F4BB\u2039U+200D ZERO "
                               "WIDTH JOINER\u203A"_s,
                               too_few.arg("2 columns")),
                       built_in + "its only row cannot be used."};

    const struct {
        const char *name;
        QByteArray answer;
        QString why;
    } answers[] = {
        {"answer empty", "", u"the answer column, the sixth, is empty"_s},
        {"answer only spaces", "  ", u"the answer column, the sixth, holds only spaces"_s},
        {"answer 2.0", "2.0",
         u"the answer \u201C2.0\u201D is not a whole number: write 2 (a spreadsheet writes "
         "\u201C2.0\u201D for 2 when its cells have a number format with decimals)"_s},
        {"answer 3,00", "3,00",
         u"the answer \u201C3,00\u201D is not a whole number: write 3 (a spreadsheet writes "
         "\u201C3,00\u201D for 3 when its cells have a number format with decimals)"_s},
        {"answer 2.5", "2.5", u"the answer \u201C2.5\u201D is not a whole number from 1 to 4"_s},
        {"answer 5.0", "5.0", u"the answer \u201C5.0\u201D is not a whole number from 1 to 4"_s},
        {"answer 2.05", "2.05", u"the answer \u201C2.05\u201D is not a whole number from 1 to 4"_s},
        {"answer B", "B",
         u"the answer \u201CB\u201D is a letter: write the number of the right option instead, 2 "
         "if \u201CB\u201D means the second option"_s},
        {"answer lower-case d", " d ",
         u"the answer \u201Cd\u201D is a letter: write the number of the right option instead, 4 "
         "if \u201Cd\u201D means the fourth option"_s},
        {"answer E", "E", u"the answer \u201CE\u201D is not a whole number from 1 to 4"_s},
        {"answer an option's text", "Paris",
         u"the answer \u201CParis\u201D is the text of option 2: write its number, 2, instead"_s},
        {"answer the last option's text", "Bern",
         u"the answer \u201CBern\u201D is the text of option 4: write its number, 4, instead"_s},
        {"answer in double quotes", "\"2\"",
         u"the answer \u201C\"2\"\u201D is in double quotes, which Velnor reads as part of it: "
         "write just 2"_s},
        {"answer 0", "0",
         u"the answer \u201C0\u201D is not an option number: the options are numbered 1 to 4, so "
         "the first option is 1"_s},
        {"answer 5", "5",
         u"the answer \u201C5\u201D is not an option number: the options are numbered 1 to 4"_s},
        {"answer -2", "-2",
         u"the answer \u201C-2\u201D is not an option number: the options are numbered 1 to 4"_s},
        {"answer a word", "two", u"the answer \u201Ctwo\u201D is not a whole number from 1 to 4"_s},
        {"answer followed by a zero width space", "2\xE2\x80\x8B",
         u"the answer \u201C2\u2039U+200B ZERO WIDTH SPACE\u203A\u201D holds a character that "
         "cannot be seen, which Velnor reads as part of it: write just 2"_s},
        {"answer after U+FEFF",
         "\xEF\xBB\xBF"
         "3",
         u"the answer \u201C\u2039U+FEFF ZERO WIDTH NO-BREAK SPACE\u203A3\u201D holds a "
         "character that cannot be seen, which Velnor reads as part of it: write just 3"_s},
        {"answer with a no-break space inside",
         "1\xC2\xA0"
         "2",
         u"the answer \u201C1\u2039U+00A0 NO-BREAK SPACE\u203A2\u201D is not a whole number "
         "from 1 to 4"_s},
        {"answer a zero width space alone", "\xE2\x80\x8B",
         u"the answer \u201C\u2039U+200B ZERO WIDTH SPACE\u203A\u201D is not a whole number "
         "from 1 to 4"_s},
        {"answer a letter between information separators",
         "\x1F"
         "B\x1C",
         u"the answer \u201CB\u201D is a letter: write the number of the right option instead, 2 "
         "if \u201CB\u201D means the second option"_s},
    };
    const QString named_1c = u"\u2039U+001C INFORMATION SEPARATOR FOUR\u203A"_s;
    const QString named_1f = u"\u2039U+001F INFORMATION SEPARATOR ONE\u203A"_s;
    const QString named_200b = u"\u2039U+200B ZERO WIDTH SPACE\u203A"_s;
    const QString named_feff = u"\u2039U+FEFF ZERO WIDTH NO-BREAK SPACE\u203A"_s;
    for (const auto &a : answers) {
        const QByteArray row = "Q\tRome\tParis\tOslo\tBern\t" + a.answer;
        QTest::newRow(a.name) << header + row + "\n"
                              << QStringList{skipped(2,
                                                     QString::fromUtf8(row)
                                                         .replace(u'\t', u'\u2192')
                                                         .replace(u'\x1C', named_1c)
                                                         .replace(u'\x1F', named_1f)
                                                         .replace(u'\u200B', named_200b)
                                                         .replace(u'\uFEFF', named_feff),
                                                     ": " + a.why),
                                             built_in + "its only row cannot be used."};
    }

    QTest::newRow("empty option, noted")
        << header + "Q\ta\t\tc\td\t1\n"
        << QStringList{"q.tsv:2: note: option 2 (column C) is empty, so Velnor shows a blank "
                       "option there",
                       "1 question will load."};
    QTest::newRow("two empty options, one of spaces")
        << header + "Q\t\tb\t  \td\t2\n"
        << QStringList{"q.tsv:2: note: options 1 and 3 (columns B and D) are empty, so Velnor "
                       "shows blank options there",
                       "1 question will load."};
    QTest::newRow("empty right option")
        << header + q1 + "Which gas do plants take in?\tOxygen\tHelium\tNitrogen\t\t4\n"
        << QStringList{"q.tsv:3: the right option, option 4 (column E), is empty: Velnor will "
                       "offer a blank option as the right answer; write the answer in column E, "
                       "or the number of the right option in column F",
                       "2 questions will load."};
    const QString line_break =
        u": its cell in column %1 holds a line break, which the spreadsheet saved as it is, "
        "inside double quotes, and Velnor ends a row at every line break, so %2; take the line "
        "break out of the cell"_s;
    QTest::newRow("line break in the question's cell")
        << header
               + "\"Which planet is the largest\nin the solar system?\"\tMars\tVenus\tJupiter"
                 "\tMercury\t3\n"
               + q1
        << QStringList{"q.tsv:2: lines 2 to 3 are one row of the sheet"
                           + line_break.arg(
                               "A", u"line 2 is skipped and line 3 loads as a question of its "
                                    "own, \u201Cin the solar system?\"\u2192Mars\u2192Venus\u2192"
                                    "Jupiter\u2026\u201D"_s),
                       "2 of 3 questions will load: 1 line is skipped."};
    QTest::newRow("line break in an option, both lines skipped")
        << header + "Q\t\"a\nb\"\tc\td\te\t1\n" + q1
        << QStringList{"q.tsv:2: lines 2 to 3 are one row of the sheet"
                           + line_break.arg("B", "lines 2 to 3 are skipped"),
                       "1 of 3 questions will load: 2 lines are skipped."};
    QTest::newRow("line break with an empty line, then a fault on the next row")
        << header + "\"Q\n\nmore\"\ta\tb\tc\td\t1\n" + "Q\ta\n"
        << QStringList{"q.tsv:2: lines 2 to 4 are one row of the sheet"
                           + line_break.arg("A", u"line 2 is skipped and line 4 loads as a "
                                                 "question of its own, \u201Cmore\"\u2192a\u2192b"
                                                 "\u2192c\u2192d\u21921\u201D"_s),
                       skipped(5, u"Q\u2192a"_s, too_few.arg("2 columns")),
                       "1 of 3 questions will load: 2 lines are skipped."};
    // A quote that does not close as a spreadsheet closes a cell is told
    // line by line, as before.
    QTest::newRow("opening quote never closed")
        << header + "\"Say hi\n" + q1
        << QStringList{skipped(2, "\"Say hi", too_few.arg("1 column")),
                       "1 of 2 questions will load: 1 line is skipped."};
    QTest::newRow("closed, but too few columns for a question")
        << header + "\"a\nb\"\tc\n"
        << QStringList{skipped(2, "\"a", too_few.arg("1 column")),
                       skipped(3, u"b\"\u2192c"_s, too_few.arg("2 columns")),
                       built_in + "none of its 2 rows can be used."};

    QTest::newRow("CSV quoting")
        << header + "\"What does \"\"HTML\"\" stand for?\"\ta\tb\tc\td\t1\n" + q1
               + "Q\ta\t\"b\"\tc\td\t2\n"
        << QStringList{
               quoting_note("q.tsv:2", html_field),
               "q.tsv: note: 2 rows that load have fields in double quotes, the first on line 2",
               "3 questions will load."};
    QTest::newRow("quotes inside a text are no CSV quoting")
        << header + "Say \"hi\"\ta\tb\tc\td\t1\n"
        << QStringList{"1 question will load."};

    QTest::newRow("Windows-1252 letter after other letters")
        << header
               + "\xC3\x87"
                 "a\tcaf\xE9\n"
        << QStringList{u"q.tsv:2:7: byte 0xE9 is not valid UTF-8 (in Windows-1252 it is "
                       "\u201C\u00E9\u201D)"_s
                           + not_utf8,
                       built_in + "the file is not UTF-8 text (line 2)."};
    QTest::newRow("one bad byte behind good rows")
        << header + q1 + q2 + "Don\x92t\ta\tb\tc\td\t1\n" + q1
        << QStringList{u"q.tsv:4:4: byte 0x92 is not valid UTF-8 (in Windows-1252 it is "
                       "\u201C\u2019\u201D)"_s
                           + not_utf8,
                       built_in + "the file is not UTF-8 text (line 4)."};
    QTest::newRow("byte 0x80, the first of Windows-1252's own")
        << header + "\x80\n"
        << QStringList{u"q.tsv:2:1: byte 0x80 is not valid UTF-8 (in Windows-1252 it is "
                       "\u201C\u20AC\u201D)"_s
                           + not_utf8,
                       built_in + "the file is not UTF-8 text (line 2)."};
    QTest::newRow("byte 0x9F, the last of Windows-1252's own")
        << header + "Q\t\x9F\n"
        << QStringList{u"q.tsv:2:3: byte 0x9F is not valid UTF-8 (in Windows-1252 it is "
                       "\u201C\u0178\u201D)"_s
                           + not_utf8,
                       built_in + "the file is not UTF-8 text (line 2)."};
    // E0 80 is where an overlong three-byte sequence shows, but it is E0 that
    // starts the bad sequence.
    QTest::newRow("overlong three-byte sequence")
        << header + "\xC3\xA9t\xE0\x80\x80\n"
        << QStringList{u"q.tsv:2:3: byte 0xE0 is not valid UTF-8 (in Windows-1252 it is "
                       "\u201C\u00E0\u201D)"_s
                           + not_utf8,
                       built_in + "the file is not UTF-8 text (line 2)."};
    // An editor neither shows the mark nor counts it as a column.
    QTest::newRow("bad byte after a byte-order mark")
        << QByteArray("\xEF\xBB\xBFh\x92\n") + q1
        << QStringList{u"q.tsv:1:2: byte 0x92 is not valid UTF-8 (in Windows-1252 it is "
                       "\u201C\u2019\u201D)"_s
                           + not_utf8,
                       built_in + "the file is not UTF-8 text (line 1)."};
    // Further down, U+FEFF is a character of the row like any other.
    QTest::newRow("bad byte after U+FEFF on line 2")
        << header + "\xEF\xBB\xBFh\x92\n"
        << QStringList{u"q.tsv:2:3: byte 0x92 is not valid UTF-8 (in Windows-1252 it is "
                       "\u201C\u2019\u201D)"_s
                           + not_utf8,
                       built_in + "the file is not UTF-8 text (line 2)."};
    QTest::newRow("bad byte, no byte-order mark")
        << QByteArray("h\x92\n") + q1
        << QStringList{u"q.tsv:1:2: byte 0x92 is not valid UTF-8 (in Windows-1252 it is "
                       "\u201C\u2019\u201D)"_s
                           + not_utf8,
                       built_in + "the file is not UTF-8 text (line 1)."};
    // A row skipped for its answer is still checked, as the loader checks it.
    QTest::newRow("bad byte in a row skipped for its answer")
        << header + q1 + "Q2\tcaf\xE9\tb\tc\td\tx\n"
        << QStringList{u"q.tsv:3:7: byte 0xE9 is not valid UTF-8 (in Windows-1252 it is "
                       "\u201C\u00E9\u201D)"_s
                           + not_utf8,
                       built_in + "the file is not UTF-8 text (line 3)."};

    // Lines longer than a read of the file, which cannot load, or hold what
    // cannot load after the answer: only their start is kept, and the rest
    // is checked as it comes.
    const QByteArray long_run(3 << 20, 'x');
    const QString quoted_run = QString(40, u'x') + u'\u2026';
    QTest::newRow("long header line of zeros")
        << QByteArray(3 << 20, '0') + '\n'
        << QStringList{built_in + "the file has no rows after its header line."};
    QTest::newRow("long header line that looks like a question")
        << "\xEF\xBB\xBF" + long_run + "\ta\tb\tc\td\t 3 \n" + q1
        << QStringList{u"q.tsv:1: note: Velnor always skips the first line as the header, and "
                       "this one looks like a question: a byte-order mark, then \u201C"_s
                           + quoted_run + u"\u201D; if it is one, put a header line above it"_s,
                       "1 question will load."};
    QTest::newRow("long header line with a sixth column that is no number")
        << long_run + "\ta\tb\tc\td\t5\n" + q1 << QStringList{"1 question will load."};
    QTest::newRow("long row after its answer")
        << header + "Q1\ta\tb\tc\td\t1\t" + long_run + '\n' + q2
        << QStringList{"2 questions will load."};
    QTest::newRow("skipped row, long after its answer")
        << header + q1 + "Q2\ta\tb\tc\td\tx\t" + long_run + "\n"
        << QStringList{skipped(3,
                               u"Q2\u2192a\u2192b\u2192c\u2192d\u2192x\u2192"_s + QString(27, u'x')
                                   + u'\u2026',
                               u": the answer \u201Cx\u201D is not a whole number from 1 to 4"_s),
                       "1 of 2 questions will load: 1 line is skipped."};
    QTest::newRow("bad byte far into a long header line")
        << "\xEF\xBB\xBF" + long_run + "\xE9\n" + q1
        << QStringList{u"q.tsv:1:3145729: byte 0xE9 is not valid UTF-8 (in Windows-1252 it is "
                       "\u201C\u00E9\u201D)"_s
                           + not_utf8,
                       built_in + "the file is not UTF-8 text (line 1)."};
    QTest::newRow("sequence cut by the end of a long header line")
        << "\xE2\x82\xAC" + long_run + "\xE2\x82\n" + q1
        << QStringList{u"q.tsv:1:3145730: byte 0xE2 is not valid UTF-8 (in Windows-1252 it is "
                       "\u201C\u00E2\u201D)"_s
                           + not_utf8,
                       built_in + "the file is not UTF-8 text (line 1)."};
    QTest::newRow("bad byte far into a row, after its answer")
        << header + "Q1\ta\tb\tc\t\xC3\xA9\t1\t" + long_run + "\x93\n"
        << QStringList{u"q.tsv:2:3145742: byte 0x93 is not valid UTF-8 (in Windows-1252 it is "
                       "\u201C\u201C\u201D)"_s
                           + not_utf8,
                       built_in + "the file is not UTF-8 text (line 2)."};
    QTest::newRow("bad byte early in a long header line, another later")
        << "h\x92" + long_run + "\xE9\n" + q1
        << QStringList{u"q.tsv:1:2: byte 0x92 is not valid UTF-8 (in Windows-1252 it is "
                       "\u201C\u2019\u201D)"_s
                           + not_utf8,
                       built_in + "the file is not UTF-8 text (line 1)."};

    // Notes are about rows that load, and none does from a file with a bad
    // byte further on.
    QTest::newRow("no notes before a bad byte")
        << q1 + "Q\t\"a\"\tb\tc\td\t1\n" + "Q\ta\n" + "x\x92\n"
        << QStringList{skipped(3, u"Q\u2192a"_s, too_few.arg("2 columns")),
                       u"q.tsv:4:2: byte 0x92 is not valid UTF-8 (in Windows-1252 it is "
                       "\u201C\u2019\u201D)"_s
                           + not_utf8,
                       built_in + "the file is not UTF-8 text (line 4)."};
    QTest::newRow("byte undefined in Windows-1252, in the header")
        << QByteArray("h\x81\n") + q1
        << QStringList{"q.tsv:1:2: byte 0x81 is not valid UTF-8" + not_utf8,
                       built_in + "the file is not UTF-8 text (line 1)."};
    // The file ends inside a character, on a line of its own with no line
    // end, so nothing loads and the row before it gets no note.
    QTest::newRow("no notes before a character cut off at the end")
        << header + "q\t\"a\"\tb\tc\td\t1\n" + "q2\ta\tb\tc\td\t2\n" + "\xE2\x82"
        << QStringList{u"q.tsv:4:1: byte 0xE2 is not valid UTF-8 (in Windows-1252 it is "
                       "\u201C\u00E2\u201D)"_s
                           + not_utf8,
                       built_in + "the file is not UTF-8 text (line 4)."};
    QTest::newRow("character cut off at the end")
        << header + "Q\ta\tb\tc\td\t1\xE2\x82"
        << QStringList{u"q.tsv:2:12: byte 0xE2 is not valid UTF-8 (in Windows-1252 it is "
                       "\u201C\u00E2\u201D)"_s
                           + not_utf8,
                       built_in + "the file is not UTF-8 text (line 2)."};

    const QString utf16 =
        u"q.tsv:1: the file is UTF-16 text (it starts with a UTF-16 byte-order mark), and Velnor "
        "reads only UTF-8: save it as UTF-8 text"_s;
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFEh\0\n\0Q\0", 8)
                               << QStringList{utf16,
                                              built_in + "the file is UTF-16 text, not UTF-8."};
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\0h\0\n", 6)
                               << QStringList{utf16,
                                              built_in + "the file is UTF-16 text, not UTF-8."};
    QTest::newRow("UTF-32 LE")
        << QByteArray("\xFF\xFE\0\0h\0\0\0", 8)
        << QStringList{u"q.tsv:1: the file is UTF-32 text (it starts with a UTF-32 byte-order "
                       "mark), and Velnor reads only UTF-8: save it as UTF-8 text"_s,
                       built_in + "the file is UTF-32 text, not UTF-8."};
    QTest::newRow("ZIP archive")
        << QByteArray("PK\x03\x04\x14\0\x08\x08\x08\0\xFA\x46\n", 14)
        << QStringList{"q.tsv:1: this is a ZIP archive, as .xlsx, .ods and .docx files are, not a "
                       "text file"
                           + save_as_text,
                       built_in + "the file is a ZIP archive (such as .xlsx or .ods), not text."};
    // Its first bytes are all well-formed UTF-8, so only the name tells.
    QTest::newRow("OpenDocument text")
        << QByteArray("PK\x03\x04") + QByteArray(26, '\0')
               + "mimetypeapplication/vnd.oasis.opendocument.textPK"
        << QStringList{"q.tsv:1: this is an OpenDocument text document (.odt), not a text file"
                           + save_as_text,
                       built_in + "the file is an .odt document, not text."};
    // The loader takes "%PDF-" for the header, so the file is a question file.
    QTest::newRow("PDF header, then rows")
        << QByteArray("%PDF-1.4\nQ\ta\tb\n") + q1
        << QStringList{skipped(2, u"Q\u2192a\u2192b"_s, too_few.arg("3 columns")),
                       "1 of 2 questions will load: 1 line is skipped."};
    QTest::newRow("ZIP header, then a row that loads")
        << QByteArray("PK\x03\x04\n") + q1 << QStringList{"1 question will load."};
    QTest::newRow("PDF, its lines of text not reported")
        << QByteArray("%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n")
        << QStringList{"q.tsv:1: this is a PDF document, not a text file" + save_as_text,
                       built_in + "the file is a PDF document, not text."};
    QTest::newRow("older Office file")
        << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0")
        << QStringList{"q.tsv:1: this is an older Microsoft Office file (such as .xls or .doc), "
                       "not a text file"
                           + save_as_text,
                       built_in + "the file is an Office document (such as .xls), not text."};
}

// Every message as the user reads it, the same from a file, and the same
// count as the loader.
void TestCheck::messages()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    const CheckReport report = check_question_bytes(u"q.tsv"_s, bytes);
    QCOMPARE(report.messages + QStringList{report.summary}, expected);
    QCOMPARE(report.questions, parse_questions(bytes).size());

    QTemporaryDir dir;
    const QByteArray path = written(dir, bytes);
    QVERIFY(!path.isEmpty());
    QStringList streamed;
    const CheckReport from_file =
        check_question_file(u"q.tsv"_s, path, [&](const QString &message) { streamed << message; });
    QCOMPARE(streamed + QStringList{from_file.summary}, expected);
    QCOMPARE(from_file.questions, report.questions);
}

// A message as a view would group and place it: its kind's title, whether
// it is a note, the place in the sheet, and for a bad byte where it stands in
// its line and what it is.
static QString fields_of(const CheckMessage &m)
{
    QString out = kind_title(m.kind) + u" | "_s
                  + (m.severity == CheckMessage::Severity::Note ? u"note"_s : u"problem"_s)
                  + u" | "_s + sheet_place(m);
    if (m.kind == MessageKind::NotUtf8)
        out += u" | %1, 0x%2, %3"_s.arg(m.character)
                   .arg(uint(m.byte), 0, 16)
                   .arg(m.as_windows_1252 ? QString(QChar(m.as_windows_1252)) : u"-"_s);
    return out;
}

void TestCheck::fields_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");

    const QByteArray q1 = "Q1\ta\tb\tc\td\t1\n";
    QTest::newRow("bad byte in option 1")
        << header + "Q\tcaf\xE9\n"
        << QStringList{"Saved in an old character set | problem | row 2, column B (option 1) | "
                       u"6, 0xe9, \u00E9"_s};
    QTest::newRow("bad byte undefined in Windows-1252")
        << header + q1 + "Q\ta\tb\tc\td\t1\t\x81\n"
        << QStringList{"Saved in an old character set | problem | row 3, column G | 13, 0x81, -"};
    QTest::newRow("skipped rows, each kind")
        << header + "Q\ta\n" + "Q,a,b,c,d,1\n" + "Q  a  b  c  d  1\n" + "Q\ta\tb\tc\td\tB\n"
               + "Q\ta\tb\tc\td\t2.0\n" + "Q\ta\tb\tc\td\t\"2\"\n" + "Q\ta\tb\tc\td\t5\n"
        << QStringList{"Too few columns | problem | row 2",
                       "Saved with commas instead of tabs | problem | row 3",
                       "Spaces instead of tabs | problem | row 4",
                       "Answer written as a letter | problem | row 5, column F (the answer)",
                       "Answer written with decimals | problem | row 6, column F (the answer)",
                       "Answer in double quotes | problem | row 7, column F (the answer)",
                       "Answer not 1 to 4 | problem | row 8, column F (the answer)"};
    QTest::newRow("notes") << q1 + "Q\ta\t\"b\"\tc\td\t2\n" + "Q\t\ta\tb\tc\t2\n"
                                  + "Q\t\"a\"\tb\tc\td\t1\n"
                           << QStringList{
                                  "First row looks like a question | note | row 1",
                                  "Text in double quotes | note | row 2, column C (option 2)",
                                  "Empty option | note | row 3, column B (option 1)",
                                  "Text in double quotes | note | "};
    // The sheet has one row fewer than the file has lines after such a cell.
    QTest::newRow("a cell with a line break, then rows of the sheet")
        << header + "\"Q\nx\"\ta\tb\tc\td\t1\n" + "Q\ta\n" + "Q\ta\tb\tc\t\t4\n"
        << QStringList{"A cell with a line break | problem | rows 2 to 3, column A (the question)",
                       "Too few columns | problem | row 3",
                       "The right option is empty | problem | row 4, column E (option 4)"};
    QTest::newRow("not a text file")
        << QByteArray("\xFF\xFEh\0") << QStringList{"Saved as UTF-16 text | problem | row 1"};
}

// What a view needs besides the words, and the same lines as without a sink.
void TestCheck::fields()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QStringList fields, lines;
    const CheckReport report = check_question_bytes(u"q.tsv"_s, bytes, [&](const CheckMessage &m) {
        fields << fields_of(m);
        lines << m.text();
        QCOMPARE(m.name, u"q.tsv"_s);
        QVERIFY(m.last_line >= m.line);
    });
    QCOMPARE(fields, expected);
    QCOMPARE(lines, check_question_bytes(u"q.tsv"_s, bytes).messages);
    QCOMPARE(report.messages, QStringList());
}

// The words a view shows once for each kind.
void TestCheck::kinds()
{
    QCOMPARE(kind_heading(MessageKind::AnswerLetter, 100),
             u"Answer written as a letter: 100 lines"_s);
    QCOMPARE(kind_heading(MessageKind::EmptyOption, 1), u"Empty option: 1 line"_s);
    QCOMPARE(kind_heading(MessageKind::NoSuchFile, 1), u"No question file"_s);
    for (const MessageKind kind : {MessageKind::SavedWithCommas, MessageKind::NotUtf8,
                                   MessageKind::QuotedFields, MessageKind::AnswerInQuotes}) {
        const QString fix = kind_fix(kind);
        for (const QString &step :
             {u"File \u25B8 Save As"_s, u"\u201CText CSV\u201D"_s,
              u"\u201CEdit filter settings\u201D"_s, u"\u201CUnicode (UTF-8)\u201D"_s,
              u"the field delimiter {Tab}"_s, u"an empty string delimiter"_s})
            QVERIFY2(fix.contains(step), qPrintable(fix));
    }
    QVERIFY(kind_fix(MessageKind::AnswerWithDecimals).contains(u"Format \u25B8 Cells"_s));
    for (int k = 0; k <= int(MessageKind::QuotedFields); ++k) {
        QVERIFY(!kind_title(MessageKind(k)).isEmpty());
        QVERIFY(!kind_fix(MessageKind(k)).isEmpty());
        QVERIFY(!kind_fix(MessageKind(k)).contains(u'%'));
    }
    QCOMPARE(column_letter(1), u"A"_s);
    QCOMPARE(column_letter(26), u"Z"_s);
    QCOMPARE(column_letter(27), u"AA"_s);
    QCOMPARE(column_letter(702), u"ZZ"_s);
    QCOMPARE(column_letter(703), u"AAA"_s);
}

void TestCheck::across_reads_data()
{
    QTest::addColumn<QByteArray>("sequence");
    QTest::addColumn<int>("before"); // how many of its bytes the first read takes
    QTest::addColumn<bool>("valid");

    QTest::newRow("2-byte character, 1 byte before") << QByteArray("\xC3\xA9") << 1 << true;
    QTest::newRow("4-byte character, 1 byte before") << QByteArray("\xF0\x9F\x98\x80") << 1 << true;
    QTest::newRow("4-byte character, 2 bytes before")
        << QByteArray("\xF0\x9F\x98\x80") << 2 << true;
    QTest::newRow("4-byte character, 3 bytes before")
        << QByteArray("\xF0\x9F\x98\x80") << 3 << true;
    QTest::newRow("cut short, 1 byte before") << QByteArray("\xF0\x9F\x98x") << 1 << false;
    QTest::newRow("cut short, 3 bytes before") << QByteArray("\xF0\x9F\x98x") << 3 << false;
    QTest::newRow("surrogate, 2 bytes before") << QByteArray("\xED\xA0\x80") << 2 << false;
}

// The file is read in pieces of 1 MiB, and a character can stand across two:
// it is as good or as bad there as anywhere else, which the note on a row
// that loads, given only when the whole file is UTF-8, shows.
void TestCheck::across_reads()
{
    QFETCH(QByteArray, sequence);
    QFETCH(int, before);
    QFETCH(bool, valid);
    const QByteArray quoted_row = "Q\t\"a\"\tb\tc\td\t1\n";
    const qsizetype padding = (1 << 20) - before - header.size() - quoted_row.size() - 1;
    const QByteArray bytes =
        header + quoted_row + 'Q' + QByteArray(padding, 'x') + sequence + "\ta\tb\tc\td\t2\n";
    QCOMPARE(bytes.indexOf(sequence), (1 << 20) - before);

    QTemporaryDir dir;
    const QByteArray path = written(dir, bytes);
    QVERIFY(!path.isEmpty());
    const CheckReport report = check_question_file(u"q.tsv"_s, path);
    if (valid) {
        QCOMPARE(report.messages, QStringList{quoting_note("q.tsv:2", "\"a\"")});
        QCOMPARE(report.summary, u"2 questions will load."_s);
    } else {
        QCOMPARE(report.messages.size(), 1);
        QVERIFY2(
            report.messages[0].startsWith("q.tsv:3:" + QString::number(padding + 2) + ": byte 0x"),
            qPrintable(report.messages[0]));
        QCOMPARE(report.summary, built_in + "the file is not UTF-8 text (line 3).");
    }
}

void TestCheck::fixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("LibreOffice, tabs")
        << "libreoffice_tab.tsv" << 0
        << QStringList{quoting_note("libreoffice_tab.tsv:3", html_field), "6 questions will load."};
    QStringList quote_all;
    const char *const quote_all_rows[] = {
        "\"What is the capital of France?\"\u2192\"Berlin",
        "\"What does \"\"HTML\"\" stand for?\"\u2192\"HyperTe",
        "\"Which caf\u00E9 drink has steamed milk?\"\u2192\"Es",
        "\"How many sides has a hexagon?\"\u21925\u21926\u21927\u21928\u2192",
        "\"Which is a prime number?\"\u21924\u21926\u21929\u219211\u2192\"4\"",
        "\"Wie hei\u00DFt die Hauptstadt \u00D6sterreichs?\"\u2192",
    };
    const char answers[] = "212241";
    for (int i = 0; i < 6; ++i) {
        const QString row = QString::fromUtf8(quote_all_rows[i]);
        quote_all << u"libreoffice_quote_all.tsv:%1: skipped \u201C%2\u201D: the answer "
                     "\u201C\"%3\"\u201D is in double quotes, which Velnor reads as part of it: "
                     "write just %3"_s.arg(i + 2)
                         .arg(row + (row.endsWith(u"\"4\""_s) ? u""_s : u"\u2026"_s))
                         .arg(QChar(answers[i]));
    }
    QTest::newRow("LibreOffice, quote all text cells")
        << "libreoffice_quote_all.tsv" << 1
        << quote_all + QStringList{built_in + "none of its 6 rows can be used."};
    QTest::newRow("LibreOffice, Windows-1252")
        << "libreoffice_windows_1252.tsv" << 1
        << QStringList{u"libreoffice_windows_1252.tsv:4:10: byte 0xE9 is not valid UTF-8 (in "
                       "Windows-1252 it is \u201C\u00E9\u201D)"_s
                           + not_utf8,
                       built_in + "the file is not UTF-8 text (line 4)."};
    QTest::newRow("LibreOffice, UTF-16")
        << "libreoffice_utf16.tsv" << 1
        << QStringList{u"libreoffice_utf16.tsv:1: the file is UTF-16 text (it starts with a UTF-16 "
                       "byte-order mark), and Velnor reads only UTF-8: save it as UTF-8 text"_s,
                       built_in + "the file is UTF-16 text, not UTF-8."};
    QTest::newRow("LibreOffice, .xlsx renamed")
        << "libreoffice_xlsx.tsv" << 1
        << QStringList{"libreoffice_xlsx.tsv:1: this is a ZIP archive, as .xlsx, .ods and .docx "
                       "files are, not a text file"
                           + save_as_text,
                       built_in + "the file is a ZIP archive (such as .xlsx or .ods), not text."};
    QTest::newRow("LibreOffice, .ods renamed")
        << "libreoffice_ods.tsv" << 1
        << QStringList{"libreoffice_ods.tsv:1: this is an OpenDocument spreadsheet (.ods), not a "
                       "text file"
                           + save_as_text,
                       built_in + "the file is an .ods spreadsheet, not text."};
    const QString comma_hint = "; the line holds 5 commas, but only a tab separates columns";
    QTest::newRow("LibreOffice, plain CSV")
        << "libreoffice_comma.csv" << 1
        << QStringList{u"libreoffice_comma.csv:2: skipped \u201CWhat is the capital of "
                       "France?,Berlin,Pa\u2026\u201D"_s
                           + too_few.arg("1 column") + comma_hint,
                       u"libreoffice_comma.csv:3: skipped \u201C\"What does \"\"HTML\"\" stand "
                       "for?\",HyperTex\u2026\u201D"_s
                           + too_few.arg("1 column") + comma_hint,
                       u"libreoffice_comma.csv:4:10: byte 0xE9 is not valid UTF-8 (in "
                       "Windows-1252 it is \u201C\u00E9\u201D)"_s
                           + not_utf8,
                       built_in + "the file is not UTF-8 text (line 4)."};
    QStringList decimals;
    const char *const decimal_rows[] = {
        "What is the capital of France?\u2192Berlin\u2192Pa\u2026",
        "\"What does \"\"HTML\"\" stand for?\"\u2192HyperTex\u2026",
        "Which caf\u00E9 drink has steamed milk?\u2192Espre\u2026",
        "How many sides has a hexagon?\u21925\u21926\u21927\u21928\u21922.\u2026",
        "Which is a prime number?\u21924\u21926\u21929\u219211\u21924.0",
        "Wie hei\u00DFt die Hauptstadt \u00D6sterreichs?\u2192Wi\u2026",
    };
    for (int i = 0; i < 6; ++i)
        decimals << u"libreoffice_decimals.tsv:%1: skipped \u201C%2\u201D: the answer "
                    "\u201C%3.0\u201D is not a whole number: write %3 (a spreadsheet writes "
                    "\u201C%3.0\u201D for %3 when its cells have a number format with decimals)"_s
                        .arg(i + 2)
                        .arg(QString::fromUtf8(decimal_rows[i]))
                        .arg(QChar(answers[i]));
    QTest::newRow("LibreOffice, answers shown as 2.0")
        << "libreoffice_decimals.tsv" << 1
        << decimals + QStringList{built_in + "none of its 6 rows can be used."};
    QTest::newRow("one stray byte")
        << "stray_byte.tsv" << 1
        << QStringList{u"stray_byte.tsv:5:33: byte 0x92 is not valid UTF-8 (in Windows-1252 it is "
                       "\u201C\u2019\u201D)"_s
                           + not_utf8,
                       built_in + "the file is not UTF-8 text (line 5)."};
    QTest::newRow("LibreOffice, an empty right option")
        << "libreoffice_empty_option.tsv" << 0
        << QStringList{"libreoffice_empty_option.tsv:2: the right option, option 4 (column E), is "
                       "empty: Velnor will offer a blank option as the right answer; write the "
                       "answer in column E, or the number of the right option in column F",
                       "libreoffice_empty_option.tsv:4: note: option 3 (column D) is empty, so "
                       "Velnor shows a blank option there",
                       "3 questions will load."};
    QTest::newRow("LibreOffice, a line break in a cell, quote all text cells")
        << "libreoffice_line_break.tsv" << 0
        << QStringList{
               u"libreoffice_line_break.tsv:2: lines 2 to 3 are one row of the sheet: its "
               "cell in column A holds a line break, which the spreadsheet saved as it "
               "is, inside double quotes, and Velnor ends a row at every line break, so "
               "line 2 is skipped and line 3 loads as a question of its own, \u201Cin the "
               "solar system?\"\u2192\"Mars\"\u2192\"Venus\"\u2192\"Ju\u2026\u201D; take the "
               "line break out of the cell"_s,
               quoting_note("libreoffice_line_break.tsv:4", "\"What is the capital of France?\""),
               "2 of 3 questions will load: 1 line is skipped."};
    QStringList commas;
    const char *const comma_rows[] = {
        "What is the capital of France?,Berlin,Pa\u2026",
        "\"What does \"\"HTML\"\" stand for?\",HyperTex\u2026",
        "Which caf\u00E9 drink has steamed milk?,Espre\u2026",
        "How many sides has a hexagon?,5,6,7,8,2",
        "Which is a prime number?,4,6,9,11,4",
        "Wie hei\u00DFt die Hauptstadt \u00D6sterreichs?,Wi\u2026",
    };
    for (int i = 0; i < 6; ++i)
        commas << u"libreoffice_comma_utf8.csv:%1: skipped \u201C%2\u201D"_s.arg(i + 2).arg(
                      QString::fromUtf8(comma_rows[i]))
                      + too_few.arg("1 column") + comma_hint;
    QTest::newRow("LibreOffice, CSV in UTF-8")
        << "libreoffice_comma_utf8.csv" << 1
        << commas + QStringList{built_in + "none of its 6 rows can be used."};
    QTest::newRow("the example file")
        << "../../examples/questions.tsv" << 0 << QStringList{"6 questions will load."};
}

void TestCheck::fixtures()
{
    QFETCH(QString, file);
    QFETCH(int, status);
    QFETCH(QStringList, expected);
    const Run run = velnor_check({file}, QDir::tempPath(), QStringLiteral(VELNOR_FIXTURES));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, expected);
    QCOMPARE(run.status, status);
}

enum class Home { Empty, DocumentsIsAFile, FolderOnly, CsvBeside, ValidFile };

void TestCheck::default_file_data()
{
    QTest::addColumn<Home>("setup");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("expected"); // HOME stands for the home folder

    QTest::newRow("no data folder")
        << Home::Empty << 1
        << QStringList{"HOME/Documents/Velnor: this folder does not exist yet; Velnor creates it "
                       "when it starts, and reads its questions from "
                       "HOME/Documents/Velnor/questions.tsv",
                       built_in + "there is no question file yet."};
    QTest::newRow("a file where Documents should be")
        << Home::DocumentsIsAFile << 1
        << QStringList{"HOME/Documents: this is not a folder, so Velnor cannot make its data "
                       "folder HOME/Documents/Velnor",
                       built_in + "Velnor cannot make its data folder."};
    QTest::newRow("folder without a file")
        << Home::FolderOnly << 1
        << QStringList{"HOME/Documents/Velnor/questions.tsv: no such file",
                       built_in + "there is no such file."};
    QTest::newRow("a CSV file where the file should be")
        << Home::CsvBeside << 1
        << QStringList{"HOME/Documents/Velnor/questions.tsv: no such file",
                       u"HOME/Documents/Velnor/questions.csv: this file is there instead, and "
                       "Velnor reads only questions.tsv: if it was saved with tabs between the "
                       "columns, rename it questions.tsv; if not, open it and save it again: in "
                       "LibreOffice Calc, choose File \u25B8 Save As, the file type \u201CText "
                       "CSV\u201D and the name questions.tsv, tick \u201CEdit filter "
                       "settings\u201D, save, keep the format, then set the character set "
                       "\u201CUnicode (UTF-8)\u201D, the field delimiter {Tab} and an empty string "
                       "delimiter"_s,
                       built_in + "there is no such file."};
    QTest::newRow("a file that loads")
        << Home::ValidFile << 0 << QStringList{"1 question will load."};
}

// With no argument: the file Velnor reads, and nothing created on the way.
void TestCheck::default_file()
{
    QFETCH(Home, setup);
    QFETCH(int, status);
    QFETCH(QStringList, expected);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString folder = home.path() + "/Documents/Velnor";
    if (setup == Home::DocumentsIsAFile) {
        QFile file(home.path() + "/Documents");
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (setup != Home::Empty) {
        QVERIFY(QDir().mkpath(folder));
    }
    if (setup == Home::ValidFile || setup == Home::CsvBeside) {
        QFile file(folder + (setup == Home::CsvBeside ? "/questions.csv" : "/questions.tsv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(header + "Q\ta\tb\tc\td\t1\n");
    }
    const QStringList before = snapshot(home.path());
    const Run run = velnor_check({}, home.path());
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out.join(u'\n').replace(QDir::toNativeSeparators(home.path()), "HOME"),
             QDir::toNativeSeparators(expected.join(u'\n')));
    QCOMPARE(run.status, status);
    QCOMPARE(snapshot(home.path()), before);
}

void TestCheck::file_problems_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("missing") << "missing"
                             << QStringList{"F: no such file", built_in + "there is no such file."};
    QTest::newRow("dangling link")
        << "dangling" << QStringList{"F: no such file", built_in + "there is no such file."};
    QTest::newRow("a file where a folder of the path should be")
        << "through a file" << QStringList{"F: no such file", built_in + "there is no such file."};
    QTest::newRow("folder") << "folder"
                            << QStringList{"F: this is a folder, not a file",
                                           built_in + "it is a folder."};
    QTest::newRow("FIFO") << "fifo"
                          << QStringList{"F: this is not a regular file, and Velnor reads only "
                                         "regular files",
                                         built_in + "it is not a regular file."};
    QTest::newRow("not readable") << "unreadable"
                                  << QStringList{"F: cannot be opened: Permission denied",
                                                 built_in + "the file cannot be opened."};
}

void TestCheck::file_problems()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.path() + "/questions.tsv";
#ifdef _WIN32
    if (setup == "dangling" || setup == "fifo" || setup == "unreadable")
        QSKIP("links, FIFOs and permission bits are POSIX's");
#endif
    if (setup == "through a file") {
        QFile documents(dir.path() + "/Documents");
        QVERIFY(documents.open(QIODevice::WriteOnly));
        path = documents.fileName() + "/Velnor/questions.tsv";
    } else if (setup == "dangling") {
        QVERIFY(QFile::link(dir.path() + "/gone", path));
    } else if (setup == "folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (setup == "fifo") {
#ifndef _WIN32
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    } else if (setup == "unreadable") {
#ifndef _WIN32
        if (geteuid() == 0)
            QSKIP("root reads any file");
#endif
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(header + "Q\ta\tb\tc\td\t1\n");
        file.close();
        QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
    }
    const CheckReport report = check_question_file(u"F"_s, QFile::encodeName(path));
    QCOMPARE(report.messages + QStringList{report.summary}, expected);
    QCOMPARE(report.questions, 0);
}

void TestCheck::near_misses_data()
{
    QTest::addColumn<QStringList>("there"); // files beside the missing questions.tsv
    QTest::addColumn<QStringList>("expected");

    const QString steps =
        u"in LibreOffice Calc, choose File \u25B8 Save As, the file type \u201CText CSV\u201D and "
        "the name questions.tsv, tick \u201CEdit filter settings\u201D, save, keep the format, "
        "then set the character set \u201CUnicode (UTF-8)\u201D, the field delimiter {Tab} and "
        "an empty string delimiter"_s;
    const auto text = [&](const QString &name) {
        return "DIR/" + name
               + ": this file is there instead, and Velnor reads only questions.tsv: if it was "
                 "saved with tabs between the columns, rename it questions.tsv; if not, open it "
                 "and save it again: "
               + steps;
    };
    const auto sheet = [&](const QString &name) {
        return "DIR/" + name
               + ": this spreadsheet is there instead, and Velnor reads only questions.tsv, a text "
                 "file: open it and save a copy as text: "
               + steps;
    };
    const QString missing = u"DIR/questions.tsv: no such file"_s;
    for (const char *name : {"questions.csv", "questions.tsv.csv", "questions.txt"})
        QTest::newRow(name) << QStringList{name} << QStringList{missing, text(name)};
    QTest::newRow("Questions.tsv")
        << QStringList{"Questions.tsv"}
        << QStringList{missing, u"DIR/Questions.tsv: this file is there instead, and its name "
                                "differs only in capital letters, which count: rename it "
                                "questions.tsv"_s};
    for (const char *name : {"questions.ods", "QUESTIONS.xlsx"})
        QTest::newRow(name) << QStringList{name} << QStringList{missing, sheet(name)};
    QTest::newRow("several, in the order of their names")
        << QStringList{"questions.txt", "questions.ods", "questions.csv"}
        << QStringList{missing, text("questions.csv"), sheet("questions.ods"),
                       text("questions.txt")};
    QTest::newRow("other names are not near")
        << QStringList{"answers.csv", "questions-old.tsv", "questions.tsv.bak", "my questions.csv"}
        << QStringList{missing};
}

// A file beside a missing one that was meant to be it is named, with how to
// make it the file Velnor reads.
void TestCheck::near_misses()
{
    QFETCH(QStringList, there);
    QFETCH(QStringList, expected);
#ifdef _WIN32
    if (there == QStringList{u"Questions.tsv"_s})
        QSKIP("names that differ only in capital letters are one name on Windows");
#endif
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &name : there) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const CheckReport report = check_question_file(
        dir.path() + "/questions.tsv", QFile::encodeName(dir.filePath(u"questions.tsv"_s)));
    QCOMPARE(report.messages.join(u'\n').replace(dir.path(), "DIR"), expected.join(u'\n'));
    QCOMPARE(report.summary, built_in + "there is no such file.");
}

void TestCheck::command_line_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QString>("err");

    const QString try_help = u"Try 'velnor-check --help' for more information.\n"_s;
    QTest::newRow("--version") << QStringList{"--version"} << 0
                               << QStringList{"velnor-check (Velnor) " VELNOR_VERSION,
                                              "Copyright (C) 2026 The Velnor developers",
                                              "License GPL-3.0-or-later "
                                              "<https://gnu.org/licenses/gpl.html>.",
                                              "This is free software: you are free to change and "
                                              "redistribute it.",
                                              "There is NO WARRANTY, to the extent permitted by "
                                              "law."}
                               << QString();
    QTest::newRow("unknown option")
        << QStringList{"libreoffice_tab.tsv", "--verbose"} << 2 << QStringList()
        << "velnor-check: unrecognized option '--verbose'\n" + try_help;
    QTest::newRow("option with terminal controls")
        << QStringList{u"--x\x1B]0;title\x07"_s} << 2 << QStringList()
        << u"velnor-check: unrecognized option '--x\u2039U+001B\u203A]0;title\u2039U+0007\u203A'\n"_s
               + try_help;
    QTest::newRow("short option") << QStringList{"-h"} << 2 << QStringList()
                                  << "velnor-check: invalid option '-h'\n" + try_help;
    QTest::newRow("empty file name") << QStringList{""} << 2 << QStringList()
                                     << "velnor-check: invalid file name ''\n" + try_help;
    QTest::newRow("several files, one falls back")
        << QStringList{"libreoffice_tab.tsv", "--", "--help", "../../examples/questions.tsv"} << 1
        << QStringList{quoting_note("libreoffice_tab.tsv:3", html_field),
                       "libreoffice_tab.tsv: 6 questions will load.", "--help: no such file",
                       "--help: " + built_in + "there is no such file.",
                       "../../examples/questions.tsv: 6 questions will load."}
        << QString();
    QTest::newRow("several files, all load")
        << QStringList{"../../examples/questions.tsv", "../../examples/questions.tsv"} << 0
        << QStringList{"../../examples/questions.tsv: 6 questions will load.",
                       "../../examples/questions.tsv: 6 questions will load."}
        << QString();
}

void TestCheck::command_line()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QStringList, out);
    QFETCH(QString, err);
    const Run run = velnor_check(arguments, QDir::tempPath(), QStringLiteral(VELNOR_FIXTURES));
    QCOMPARE(run.err, err);
    QCOMPARE(run.out, out);
    QCOMPARE(run.status, status);
}

// A file or home folder as the report names it. A name in a legacy code page
// is shown as the bytes the system knows it by, which are what velnor-check
// opens; a character that would start a line of its own, send the terminal
// a command or cannot be seen is named, as in a quote, so that each line of
// the report stays one line about one file. QProcess takes its arguments as
// text, so the shell makes the bytes.
void TestCheck::names_data()
{
    QTest::addColumn<QByteArray>("name"); // of the file, or of the home folder
    QTest::addColumn<bool>("as_home");
    QTest::addColumn<QString>("shown");

    QTest::newRow("file name") << QByteArray("caf\xE9.tsv") << false << u"caf\\xE9.tsv"_s;
    QTest::newRow("home folder") << QByteArray("jos\xE9") << true << u"jos\\xE9"_s;
    QTest::newRow("line break, as if a report line followed")
        << QByteArray("quiz.tsv: 6 questions will load.\nreal.tsv") << false
        << u"quiz.tsv: 6 questions will load.\u2039U+000A LINE FEED\u203Areal.tsv"_s;
    QTest::newRow("terminal controls")
        << QByteArray("\x1B[2J\x1B]0;title\x07q.tsv") << false
        << u"\u2039U+001B\u203A[2J\u2039U+001B\u203A]0;title\u2039U+0007\u203Aq.tsv"_s;
    QTest::newRow("carriage return, tab and DEL")
        << QByteArray("a\rb\tc\x7F.tsv") << false
        << u"a\u2039U+000D CARRIAGE RETURN\u203Ab\u2039U+0009 CHARACTER TABULATION\u203Ac"
           "\u2039U+007F DELETE\u203A.tsv"_s;
    QTest::newRow("right-to-left override")
        << QByteArray("quiz\xE2\x80\xAEvst.exe") << false
        << u"quiz\u2039U+202E RIGHT-TO-LEFT OVERRIDE\u203Avst.exe"_s;
    QTest::newRow("byte not UTF-8 beside a line break")
        << QByteArray("caf\xE9\n.tsv") << false << u"caf\\xE9\u2039U+000A LINE FEED\u203A.tsv"_s;
    QTest::newRow("no-break space and an emoji, as they are")
        << QByteArray("Quiz\xC2\xA0\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB.tsv") << false
        << u"Quiz\u00A0\U0001F469\u200D\U0001F4BB.tsv"_s;
    QTest::newRow("byte-order mark at the start")
        << QByteArray("\xEF\xBB\xBFquiz.tsv") << false
        << u"\u2039U+FEFF ZERO WIDTH NO-BREAK SPACE\u203Aquiz.tsv"_s;
    QTest::newRow("byte-order mark after a byte not UTF-8")
        << QByteArray("caf\xE9\xEF\xBB\xBF.tsv") << false
        << u"caf\\xE9\u2039U+FEFF ZERO WIDTH NO-BREAK SPACE\u203A.tsv"_s;
    QTest::newRow("line break in the home folder")
        << QByteArray("jo\nse") << true << u"jo\u2039U+000A LINE FEED\u203Ase"_s;
}

void TestCheck::names()
{
#ifdef _WIN32
    QSKIP("names as bytes in a legacy code page, made by the POSIX shell, are POSIX's; Windows "
          "names are UTF-16 (see tst_platform)");
#else
    QFETCH(QByteArray, name);
    QFETCH(bool, as_home);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray root = QFile::encodeName(dir.path());
    // QTemporaryDir cannot remove a name that is not UTF-8.
    struct Cleanup {
        QByteArray root;
        ~Cleanup()
        {
            std::filesystem::remove_all(std::string(root.constData(), size_t(root.size())));
        }
    } cleanup{root};
    QByteArray file = root + '/' + name;
    if (as_home) {
        QByteArray folder = root;
        for (const QByteArray &part : {'/' + name, QByteArray("/Documents"), QByteArray("/Velnor")})
            QCOMPARE(::mkdir((folder += part).constData(), 0700), 0);
        file = folder + "/questions.tsv";
    }
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    QVERIFY(fd >= 0);
    const QByteArray bytes = header + "Q\ta\n" + "Q\ta\tb\tc\td\t1\n";
    QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);

    QProcess process;
    process.setWorkingDirectory(dir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");
    process.setProcessEnvironment(environment);
    // printf writes each byte from its octal escape; the x keeps a line break
    // at the end from being dropped by the shell.
    QString octal;
    for (const char byte : name)
        octal += u"\\%1"_s.arg(uint(static_cast<unsigned char>(byte)), 3, 8, QChar(u'0'));
    const QString script =
        "name=$(printf '" + octal + "x'); name=${name%x}; "
        + (as_home ? u"HOME=\"$PWD/$name\" exec \"$0\""_s : u"exec \"$0\" \"$name\""_s);
    process.start("/bin/sh", {"-c", script, QStringLiteral(VELNOR_CHECK)});
    QVERIFY(process.waitForFinished(60000));
    const QString place = as_home ? "DIR/" + shown + "/Documents/Velnor/questions.tsv" : shown;
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QString());
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).replace(dir.path(), "DIR"),
             place
                 + u":2: skipped \u201CQ\u2192a\u201D: it has only 2 columns, and a question "
                   "needs 6: the question, four options and the number of the right one\n"
                   "1 of 2 questions will load: 1 line is skipped.\n"_s);
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
#endif
}

// A report that cannot be written is a failure, told as GNU tools tell it:
// a full disk, and a reader that has gone away while SIGPIPE is ignored.
void TestCheck::write_errors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("closed_pipe");
    QTest::addColumn<QString>("err");

    const QString full = u"velnor-check: write error: No space left on device\n"_s;
    const QString pipe = u"velnor-check: write error: Broken pipe\n"_s;
    const QStringList example{"../../examples/questions.tsv"};
    QTest::newRow("a file that loads, full disk") << example << false << full;
    QTest::newRow("a file with messages, full disk")
        << QStringList{"libreoffice_comma.csv"} << false << full;
    QTest::newRow("--help, full disk") << QStringList{"--help"} << false << full;
    QTest::newRow("a file that loads, closed pipe") << example << true << pipe;
    QTest::newRow("a file with messages, closed pipe")
        << QStringList{"libreoffice_comma.csv"} << true << pipe;
}

void TestCheck::write_errors()
{
#ifdef _WIN32
    QSKIP("/dev/full, and a pipe closed under a program that ignores SIGPIPE, are POSIX's");
#else
    QFETCH(QStringList, arguments);
    QFETCH(bool, closed_pipe);
    QFETCH(QString, err);
    int ends[2];
    QCOMPARE(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[0]);
    const int writer = ends[1];
    QProcess process;
    process.setWorkingDirectory(QStringLiteral(VELNOR_FIXTURES));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C");
    process.setProcessEnvironment(environment);
    if (closed_pipe) {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setChildProcessModifier([writer] { ::dup2(writer, STDOUT_FILENO); });
        // Newer Qt sets SIGPIPE back to its default in the child after the
        // modifier has run, so the shell ignores it, as exec keeps it.
        process.start("/bin/sh", QStringList{"-c", "trap '' PIPE; exec \"$0\" \"$@\"",
                                             QStringLiteral(VELNOR_CHECK)}
                                     + arguments);
    } else {
        process.setStandardOutputFile(u"/dev/full"_s);
        process.start(QStringLiteral(VELNOR_CHECK), arguments);
    }
    QVERIFY(process.waitForFinished(60000));
    ::close(writer);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), err);
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
#endif
}

// Under a limit on its address space that leaves room for a small file but
// not for one line of 64 MiB: exit status 2 and one line on stderr.
void TestCheck::memory_runs_out()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer needs more address space than the limit leaves");
#endif
#ifdef _WIN32
    QSKIP("a limit on the address space is set with POSIX's prlimit");
#endif
    VELNOR_NEEDS_TOOL(prlimit, "prlimit", "util-linux");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A question of 64 MiB must be held whole to load; a header line of that
    // size is only checked as it is read.
    const QByteArray mebibyte(1 << 20, 'x');
    const auto write_long_line = [&](const QString &name, const QByteArray &before,
                                     const QByteArray &after) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(before) != before.size())
            return QString();
        for (int i = 0; i < 64; ++i)
            if (file.write(mebibyte) != mebibyte.size())
                return QString();
        if (file.write(after) != after.size())
            return QString();
        return file.fileName();
    };
    const QString long_row = write_long_line(u"long_row.tsv"_s, header, "\ta\tb\tc\td\t1\n");
    const QString long_header = write_long_line(u"long_header.tsv"_s, {}, "\n");
    QVERIFY(!long_row.isEmpty());
    QVERIFY(!long_header.isEmpty());

    const QStringList limit{"--as=200000000", VELNOR_CHECK};
    Run run = velnor_check(limit + QStringList{"../../examples/questions.tsv"}, QDir::tempPath(),
                           QStringLiteral(VELNOR_FIXTURES), prlimit);
    QCOMPARE(run.out, QStringList{"6 questions will load."});
    QCOMPARE(run.status, 0);
    run = velnor_check(limit + QStringList{long_header}, QDir::tempPath(), QString(), prlimit);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, QStringList{built_in + "the file has no rows after its header line."});
    QCOMPARE(run.status, 1);
    run = velnor_check(limit + QStringList{long_row}, QDir::tempPath(), QString(), prlimit);
    QCOMPARE(run.err, u"velnor-check: out of memory\n"_s);
    QCOMPARE(run.out, QStringList());
    QCOMPARE(run.status, 2);
}

// velnor-check --window where the window's program is not beside it, as when
// only velnor-check was copied somewhere: the path it tried, and status 1.
void TestCheck::window_program_missing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(u"bin"_s));
    const QString copy = dir.filePath(u"bin/velnor-check"_s);
    QVERIFY(QFile::copy(QStringLiteral(VELNOR_CHECK), copy));
    const Run run =
        velnor_check({u"--window"_s, u"quiz.tsv"_s}, QDir::tempPath(), dir.path(), copy);
    QCOMPARE(run.err,
             u"velnor-check: cannot open a window: "_s
                 + QDir::toNativeSeparators(dir.path() + u"/bin/" VELNOR_WINDOW_INSTALLED ""_s)
                 + u": No such file or directory\n"_s);
    QCOMPARE(run.out, QStringList());
    QCOMPARE(run.status, 1);
}

QTEST_GUILESS_MAIN(TestCheck)
#include "tst_check.moc"
