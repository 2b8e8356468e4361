// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/question_check.h"

#include "core/platform.h"
#include "core/question_file.h"
#include "core/question_parser.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString built_in = u"Velnor will show its three built-in questions: "_s;

// Windows-1252 at 0x80 to 0x9F; 0 where the code page leaves a byte undefined.
// From 0xA0 on it agrees with Latin-1, that is with Unicode.
constexpr char16_t windows_1252_high[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

const char *const ordinals[] = {"first", "second", "third", "fourth"};

// Names of the characters that a quote marks instead of showing, because
// they cannot be seen or look like a plain space. The rest are named by their
// code point alone. A tab, a line feed and a carriage return are never in a
// quote, but can be in a file's name.
struct CharacterName {
    char32_t code;
    const char *name;
};
constexpr CharacterName character_names[] = {
    {0x0000, "NULL"},
    {0x0009, "CHARACTER TABULATION"},
    {0x000A, "LINE FEED"},
    {0x000B, "LINE TABULATION"},
    {0x000C, "FORM FEED"},
    {0x000D, "CARRIAGE RETURN"},
    {0x001C, "INFORMATION SEPARATOR FOUR"},
    {0x001D, "INFORMATION SEPARATOR THREE"},
    {0x001E, "INFORMATION SEPARATOR TWO"},
    {0x001F, "INFORMATION SEPARATOR ONE"},
    {0x007F, "DELETE"},
    {0x0085, "NEXT LINE"},
    {0x00A0, "NO-BREAK SPACE"},
    {0x00AD, "SOFT HYPHEN"},
    {0x061C, "ARABIC LETTER MARK"},
    {0x1680, "OGHAM SPACE MARK"},
    {0x180E, "MONGOLIAN VOWEL SEPARATOR"},
    {0x2000, "EN QUAD"},
    {0x2001, "EM QUAD"},
    {0x2002, "EN SPACE"},
    {0x2003, "EM SPACE"},
    {0x2004, "THREE-PER-EM SPACE"},
    {0x2005, "FOUR-PER-EM SPACE"},
    {0x2006, "SIX-PER-EM SPACE"},
    {0x2007, "FIGURE SPACE"},
    {0x2008, "PUNCTUATION SPACE"},
    {0x2009, "THIN SPACE"},
    {0x200A, "HAIR SPACE"},
    {0x200B, "ZERO WIDTH SPACE"},
    {0x200C, "ZERO WIDTH NON-JOINER"},
    {0x200D, "ZERO WIDTH JOINER"},
    {0x200E, "LEFT-TO-RIGHT MARK"},
    {0x200F, "RIGHT-TO-LEFT MARK"},
    {0x2028, "LINE SEPARATOR"},
    {0x2029, "PARAGRAPH SEPARATOR"},
    {0x202A, "LEFT-TO-RIGHT EMBEDDING"},
    {0x202B, "RIGHT-TO-LEFT EMBEDDING"},
    {0x202C, "POP DIRECTIONAL FORMATTING"},
    {0x202D, "LEFT-TO-RIGHT OVERRIDE"},
    {0x202E, "RIGHT-TO-LEFT OVERRIDE"},
    {0x202F, "NARROW NO-BREAK SPACE"},
    {0x205F, "MEDIUM MATHEMATICAL SPACE"},
    {0x2060, "WORD JOINER"},
    {0x2061, "FUNCTION APPLICATION"},
    {0x2062, "INVISIBLE TIMES"},
    {0x2063, "INVISIBLE SEPARATOR"},
    {0x2064, "INVISIBLE PLUS"},
    {0x2066, "LEFT-TO-RIGHT ISOLATE"},
    {0x2067, "RIGHT-TO-LEFT ISOLATE"},
    {0x2068, "FIRST STRONG ISOLATE"},
    {0x2069, "POP DIRECTIONAL ISOLATE"},
    {0x3000, "IDEOGRAPHIC SPACE"},
    {0xFEFF, "ZERO WIDTH NO-BREAK SPACE"},
};

// "U+200B ZERO WIDTH SPACE"
QString character_name(char32_t c)
{
    QString out = u"U+"_s + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
    const auto *found = std::lower_bound(
        std::begin(character_names), std::end(character_names), c,
        [](const CharacterName &entry, char32_t code) { return entry.code < code; });
    if (found != std::end(character_names) && found->code == c)
        out += u' ' + QLatin1StringView(found->name);
    return out;
}

// Where a quote may show a no-break space as the space it looks like.
enum class Spaces { AsTheyAre, Named };

// Whether a quote names `c` instead of showing it: controls, format
// characters and spaces other than U+0020, all of which read as nothing or
// as a plain space.
bool is_named(char32_t c, Spaces spaces)
{
    if (c == u'\t' || c == u' ')
        return false;
    if (c == 0xA0)
        return spaces == Spaces::Named;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// Whether `code`, at `i` in `text`, is a joiner between two characters beyond
// ASCII, as inside a word of a script that needs it or inside an emoji, which
// is shown as it is.
bool is_kept_joiner(QStringView text, qsizetype i, char32_t code, Spaces spaces)
{
    const auto beyond_ascii = [&](qsizetype at) {
        return at >= 0 && at < text.size() && text[at].unicode() > 0x7F
               && !is_named(text[at].unicode(), spaces);
    };
    return (code == 0x200C || code == 0x200D) && beyond_ascii(i - 1) && beyond_ascii(i + 1);
}

// The character at text[i], and how many UTF-16 units it takes there.
std::pair<char32_t, qsizetype> code_point_at(QStringView text, qsizetype i)
{
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(text[i], text[i + 1]), 2};
    return {text[i].unicode(), 1};
}

// A piece of the file as a message quotes it: tabs as arrows, characters that
// cannot be seen named in ‹›, and no more than 40 characters of it. A joiner
// inside a word of a script that needs it, or inside an emoji, is left alone.
QString quoted(QStringView text, Spaces spaces = Spaces::AsTheyAre)
{
    constexpr qsizetype limit = 40;
    qsizetype size = text.size();
    const bool cut = size > limit;
    if (cut)
        size = text[limit - 1].isHighSurrogate() ? limit - 1 : limit;
    QString out;
    out.reserve(size + 3);
    out += u'\u201C';
    for (qsizetype i = 0; i < size;) {
        const auto [code, units] = code_point_at(text, i);
        if (code == u'\t')
            out += u'\u2192';
        else if (is_named(code, spaces) && !is_kept_joiner(text, i, code, spaces))
            out += u'\u2039' + character_name(code) + u'\u203A';
        else
            out += text.sliced(i, units);
        i += units;
    }
    if (cut)
        out += u'\u2026';
    out += u'\u201D';
    return out;
}

// `text` without the characters a quote names, or nothing when it has none.
std::optional<QString> without_named(QStringView text)
{
    QString out;
    bool any = false;
    for (qsizetype i = 0; i < text.size();) {
        const auto [code, units] = code_point_at(text, i);
        if (is_named(code, Spaces::Named))
            any = true;
        else
            out += text.sliced(i, units);
        i += units;
    }
    if (!any)
        return std::nullopt;
    return out;
}

// A whole line as a note quotes it. A byte-order mark at its start cannot be
// seen, so it is named instead.
QString quoted_line(QStringView text)
{
    if (text.startsWith(QChar(0xFEFF)))
        return "a byte-order mark, then " + quoted(text.sliced(1));
    return quoted(text);
}

QString counted(qsizetype n, QStringView one, QStringView many)
{
    return QString::number(n) + u' ' + (n == 1 ? one : many).toString();
}

bool in_double_quotes(QStringView field)
{
    return field.size() >= 2 && field.front() == u'"' && field.back() == u'"';
}

// Why the answer column of a skipped row gives no option number.
QString answer_problem(const LineReport &r)
{
    const QStringView answer = trim_white_space(r.columns[5]);
    const QString shown = quoted(answer, Spaces::Named);
    if (r.outcome == LineReport::Outcome::AnswerOutOfRange)
        return "the answer " + shown + " is not an option number: the options are numbered 1 to 4"
               + (r.answer == 0 ? u", so the first option is 1"_s : QString());
    if (answer.isEmpty())
        return r.columns[5].isEmpty() ? u"the answer column, the sixth, is empty"_s
                                      : u"the answer column, the sixth, holds only spaces"_s;
    // A paste from a web page can bring a character that cannot be seen.
    if (const std::optional<QString> visible = without_named(answer)) {
        if (const std::optional<int> number = parse_option_number(*visible))
            return "the answer " + shown
                   + " holds a character that cannot be seen, which Velnor reads as part of it: "
                     "write just "
                   + QString::number(*number);
    }
    if (in_double_quotes(answer)) {
        if (const std::optional<int> inner = parse_option_number(answer.sliced(1).chopped(1)))
            return "the answer " + shown
                   + " is in double quotes, which Velnor reads as part of it: write just "
                   + QString::number(*inner);
    }
    const qsizetype point =
        std::find_if(answer.begin(), answer.end(), [](QChar c) { return c == u'.' || c == u','; })
        - answer.begin();
    if (point > 0 && point < answer.size()) {
        const QStringView fraction = answer.sliced(point + 1);
        const std::optional<int> whole = parse_option_number(answer.first(point));
        if (whole && !fraction.isEmpty()
            && std::all_of(fraction.begin(), fraction.end(), [](QChar c) { return c == u'0'; }))
            return "the answer " + shown + " is not a whole number: write "
                   + QString::number(*whole) + u" (a spreadsheet writes \u201C"_s
                   + QString::number(*whole) + answer.sliced(point).toString() + u"\u201D for "_s
                   + QString::number(*whole)
                   + u" when its cells have a number format with decimals)"_s;
        return "the answer " + shown + " is not a whole number from 1 to 4";
    }
    for (int i = 1; i <= 4; ++i)
        if (trim_white_space(r.columns[i]) == answer)
            return "the answer " + shown + " is the text of option " + QString::number(i)
                   + ": write its number, " + QString::number(i) + ", instead";
    const char16_t letter = answer.size() == 1 ? answer[0].toUpper().unicode() : 0;
    if (letter >= u'A' && letter <= u'D') {
        const int number = letter - u'A' + 1;
        return "the answer " + shown
               + " is a letter: write the number of the right option instead, "
               + QString::number(number) + " if " + shown + " means the " + ordinals[number - 1]
               + " option";
    }
    return "the answer " + shown + " is not a whole number from 1 to 4";
}

// What stands in a row of too few columns where tabs should be.
QString separator_hint(const LineReport &r)
{
    const int tabs = r.column_count - 1;
    const QStringView text = r.text;
    qsizetype commas = 0, semicolons = 0, space_runs = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u',')
            ++commas;
        else if (text[i] == u';')
            ++semicolons;
        else if (text[i] == u' ' && i + 1 < text.size() && text[i + 1] == u' '
                 && (i == 0 || text[i - 1] != u' '))
            ++space_runs;
    }
    // Only what could stand for the missing tabs is worth naming.
    QStringList held;
    if (commas + tabs >= 5)
        held << counted(commas, u"comma", u"commas");
    if (semicolons + tabs >= 5)
        held << counted(semicolons, u"semicolon", u"semicolons");
    if (space_runs + tabs >= 5)
        held << counted(space_runs, u"run of spaces", u"runs of spaces");
    if (held.isEmpty())
        return {};
    const QString last = held.takeLast();
    return "; the line holds " + (held.isEmpty() ? last : held.join(u", "_s) + " and " + last)
           + ", but only a tab separates columns";
}

// A kind of file often taken for a question file, told by its first bytes.
class Kind {
public:
    QString message;
    QString reason;
};

std::optional<Kind> recognise(const QByteArray &head)
{
    const QString text_advice = u", and Velnor reads only UTF-8: save it as UTF-8 text"_s;
    const QString save_advice =
        u": open it in its program and save it as text, with tabs between the columns and the "
        "characters in UTF-8"_s;
    if (head.startsWith("\xFF\xFE\0\0"_ba) || head.startsWith("\0\0\xFE\xFF"_ba))
        return Kind{"the file is UTF-32 text (it starts with a UTF-32 byte-order mark)"
                        + text_advice,
                    u"the file is UTF-32 text, not UTF-8."_s};
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return Kind{"the file is UTF-16 text (it starts with a UTF-16 byte-order mark)"
                        + text_advice,
                    u"the file is UTF-16 text, not UTF-8."_s};
    if (head.startsWith("PK\x03\x04")) {
        // An OpenDocument file names its kind first, uncompressed.
        const QByteArray odf = "mimetypeapplication/vnd.oasis.opendocument.";
        if (head.mid(30, odf.size()) == odf) {
            const QByteArray type = head.mid(30 + odf.size());
            if (type.startsWith("spreadsheet"))
                return Kind{"this is an OpenDocument spreadsheet (.ods), not a text file"
                                + save_advice,
                            u"the file is an .ods spreadsheet, not text."_s};
            if (type.startsWith("text"))
                return Kind{"this is an OpenDocument text document (.odt), not a text file"
                                + save_advice,
                            u"the file is an .odt document, not text."_s};
        }
        return Kind{"this is a ZIP archive, as .xlsx, .ods and .docx files are, not a text file"
                        + save_advice,
                    u"the file is a ZIP archive (such as .xlsx or .ods), not text."_s};
    }
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return Kind{"this is an older Microsoft Office file (such as .xls or .doc), not a text file"
                        + save_advice,
                    u"the file is an Office document (such as .xls), not text."_s};
    if (head.startsWith("%PDF-"))
        return Kind{"this is a PDF document, not a text file"_L1 + save_advice,
                    u"the file is a PDF document, not text."_s};
    return std::nullopt;
}

void say(CheckReport &report, const MessageSink &sink, QString message)
{
    if (sink)
        sink(message);
    else
        report.messages << std::move(message);
}

// What a first reading of a file finds, so that the messages of the second
// are true of the whole file from its first line.
class Verdict {
public:
    QByteArray head; // the first bytes, for telling what kind of file it is
    bool utf8 = true;
};

// Whether bytes that come in pieces are well-formed UTF-8 as a whole. A
// character cut at the end of a piece is held back, up to three bytes, and
// checked with the start of the next.
class Utf8Check {
public:
    bool feed(QByteArrayView bytes)
    {
        if (held_size > 0) {
            const qsizetype wanted = std::min(held_length - held_size, bytes.size());
            std::copy_n(bytes.data(), wanted, held + held_size);
            held_size += wanted;
            bytes = bytes.sliced(wanted);
            if (held_size < held_length)
                return true;
            held_size = 0;
            if (!QByteArrayView(held, held_length).isValidUtf8())
                return false;
        }
        const qsizetype whole = bytes.size() - cut_off_end(bytes);
        held_size = bytes.size() - whole;
        if (held_size > 0) {
            std::copy(bytes.begin() + whole, bytes.end(), held);
            held_length = sequence_length(static_cast<unsigned char>(held[0]));
        }
        return bytes.first(whole).isValidUtf8();
    }

    // Whether all the bytes fed were well-formed, none of them left hanging.
    bool finish() const { return held_size == 0; }

private:
    // How many bytes a sequence that starts with `lead` has; 1 for a byte
    // that starts none.
    static qsizetype sequence_length(unsigned char lead)
    {
        if (lead >= 0xC2 && lead <= 0xDF)
            return 2;
        if (lead >= 0xE0 && lead <= 0xEF)
            return 3;
        if (lead >= 0xF0 && lead <= 0xF4)
            return 4;
        return 1;
    }

    // How many bytes at the end of `bytes` start a sequence they do not finish.
    static qsizetype cut_off_end(QByteArrayView bytes)
    {
        for (qsizetype back = 1; back <= std::min<qsizetype>(3, bytes.size()); ++back) {
            const auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
            if ((b & 0xC0) == 0x80)
                continue;
            return sequence_length(b) > back ? back : 0;
        }
        return 0;
    }

    char held[4] = {};
    qsizetype held_size = 0;
    qsizetype held_length = 0; // of the sequence the held bytes start
};

class Checker : public LineObserver {
public:
    explicit Checker(const QString &name, const MessageSink &sink, const Verdict &verdict)
        : name(name),
          sink(sink),
          verdict(verdict)
    {
    }

    void take(const LineReport &r) override
    {
        using Outcome = LineReport::Outcome;
        // Notes are about rows that load: a file that is not UTF-8 has none.
        const bool notes = verdict.utf8;
        switch (r.outcome) {
        case Outcome::Header:
            if (notes && r.header_is_a_row)
                say(at(r.line)
                    + "note: Velnor always skips the first line as the header, and this one "
                      "looks like a question: "
                    + quoted_line(r.text) + "; if it is one, put a header line above it");
            break;
        case Outcome::Blank:
            break;
        case Outcome::Accepted:
            ++rows;
            for (int i = 0; i < 5 && notes; ++i) {
                if (in_double_quotes(r.columns[i])) {
                    // The first is shown where it stands; how many there are
                    // is only known at the end.
                    if (quoted_rows++ == 0) {
                        quoted_line_number = r.line;
                        say(at(r.line) + "note: Velnor shows " + quoted(r.columns[i])
                            + " as it stands, double quotes included: it does not undo the "
                              "quoting a spreadsheet adds to CSV fields");
                    }
                    break;
                }
            }
            break;
        case Outcome::TooFewColumns:
            ++rows;
            say(at(r.line) + "skipped " + quoted(r.text) + ": it has only "
                + counted(r.column_count, u"column", u"columns")
                + ", and a question needs 6: the question, four options and the number of the "
                  "right one"
                + separator_hint(r));
            break;
        case Outcome::AnswerNotANumber:
        case Outcome::AnswerOutOfRange:
            ++rows;
            say(at(r.line) + "skipped " + quoted(r.text) + ": " + answer_problem(r));
            break;
        case Outcome::NotUtf8:
            bad_line = r.line;
            say(bad_byte_message(r));
            break;
        }
    }

    void say(QString message) { ::say(report, sink, std::move(message)); }

    QString at(qsizetype line) const { return name + u':' + QString::number(line) + u": "_s; }

    QString bad_byte_message(const LineReport &r) const
    {
        const QString meaning =
            u": this usually means the file was saved in a legacy code page such as "
            "Windows-1252, and one such byte anywhere makes Velnor use none of the file; save it "
            "as UTF-8 text"_s;
        if (r.bad_byte < 0)
            return at(r.line) + "this line is not valid UTF-8" + meaning;
        QByteArrayView before = r.bytes.first(r.bad_byte);
        // Editors do not show the byte-order mark, nor count it as a column.
        if (r.line == 1 && before.startsWith("\xEF\xBB\xBF"))
            before = before.sliced(3);
        // What comes before is well-formed, so its characters are its bytes
        // that are not continuation bytes.
        const qsizetype column = 1 + std::count_if(before.begin(), before.end(), [](char b) {
                                     return (b & 0xC0) != 0x80;
                                 });
        // An ill-formed sequence never starts below 0x80.
        const auto byte = static_cast<unsigned char>(r.bytes[r.bad_byte]);
        const char16_t as_1252 = byte < 0xA0 ? windows_1252_high[byte - 0x80] : char16_t(byte);
        return name + u':' + QString::number(r.line) + u':' + QString::number(column) + ": byte 0x"
               + QString::number(byte, 16).toUpper() + " is not valid UTF-8"
               + (as_1252 ? u" (in Windows-1252 it is \u201C"_s + QChar(as_1252) + u"\u201D)"_s
                          : QString())
               + meaning;
    }

    QString name;
    const MessageSink &sink;
    const Verdict &verdict;
    CheckReport report;
    qsizetype rows = 0; // lines after the header that are not blank
    qsizetype bad_line = 0;
    qsizetype quoted_rows = 0;
    qsizetype quoted_line_number = 0;
};

CheckReport conclude(Checker &checker, qsizetype questions)
{
    CheckReport &report = checker.report;
    report.questions = questions;
    if (checker.quoted_rows > 1 && questions > 0)
        checker.say(checker.name + ": note: "
                    + counted(checker.quoted_rows, u"row that loads has", u"rows that load have")
                    + " fields in double quotes, the first on line "
                    + QString::number(checker.quoted_line_number));
    if (questions > 0)
        report.summary = counted(questions, u"question will load.", u"questions will load.");
    else if (checker.bad_line > 0)
        report.summary = built_in + "the file is not UTF-8 text (line "
                         + QString::number(checker.bad_line) + ").";
    else if (checker.verdict.head.isEmpty())
        report.summary = built_in + "the file is empty.";
    else if (checker.rows == 0)
        report.summary = built_in + "the file has no rows after its header line.";
    else if (checker.rows == 1)
        report.summary = built_in + "its only row cannot be used.";
    else
        report.summary =
            built_in + "none of its " + QString::number(checker.rows) + " rows can be used.";
    return std::move(report);
}

CheckReport file_problem(const MessageSink &sink, const QString &name, const QString &message,
                         const QString &reason)
{
    CheckReport report;
    say(report, sink, name + ": " + message);
    report.summary = built_in + reason;
    return report;
}

QString error_text(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

CheckReport reading_problem(const MessageSink &sink, const QString &name,
                            const FileReading &reading)
{
    using Status = FileReading::Status;
    switch (reading.status) {
    case Status::Read:
    case Status::NotUtf8:
        break;
    case Status::Missing:
        if (reading.error == ENOENT || reading.error == ENOTDIR)
            return file_problem(sink, name, u"no such file"_s, u"there is no such file."_s);
        return file_problem(sink, name, "cannot be reached: " + error_text(reading.error),
                            u"the file cannot be reached."_s);
    case Status::Folder:
        return file_problem(sink, name, u"this is a folder, not a file"_s, u"it is a folder."_s);
    case Status::NotARegularFile:
        return file_problem(sink, name,
                            u"this is not a regular file, and Velnor reads only regular files"_s,
                            u"it is not a regular file."_s);
    case Status::CannotOpen:
        return file_problem(sink, name, "cannot be opened: " + error_text(reading.error),
                            u"the file cannot be opened."_s);
    case Status::CannotRead:
        return file_problem(sink, name, "cannot be read: " + error_text(reading.error),
                            u"the file cannot be read."_s);
    }
    return {};
}

// The bytes that `read` feeds to a parser, read twice: first only for their
// encoding and their first bytes, then line by line through the parser with
// the messages made as they come, in line order and without being held back.
// A file that starts as a PDF, a ZIP archive and the like is named as such
// when nothing loads from it, and its lines go unreported; when rows do load,
// it is the question file it then is.
CheckReport check_reading(
    const QString &name, const MessageSink &sink,
    const std::function<FileReading(const std::function<bool(QByteArrayView)> &take)> &read)
{
    using Status = FileReading::Status;
    Verdict verdict;
    {
        Utf8Check encoding;
        const FileReading reading = read([&](QByteArrayView bytes) {
            if (verdict.head.size() < QuestionParser::head_size)
                verdict.head.append(bytes.first(
                    std::min(bytes.size(), QuestionParser::head_size - verdict.head.size())));
            return encoding.feed(bytes);
        });
        if (reading.status != Status::Read && reading.status != Status::NotUtf8)
            return reading_problem(sink, name, reading);
        verdict.utf8 = reading.status == Status::Read && encoding.finish();
    }
    // Only a file that starts like another kind and is UTF-8 throughout needs
    // its rows counted first: no row loads from one that is not.
    if (const std::optional<Kind> kind = recognise(verdict.head)) {
        qsizetype questions = 0;
        if (verdict.utf8) {
            QuestionParser parser(nullptr, QuestionParser::Keep::CountOnly);
            const FileReading reading =
                read([&parser](QByteArrayView bytes) { return parser.feed(bytes); });
            if (reading.status != Status::Read && reading.status != Status::NotUtf8)
                return reading_problem(sink, name, reading);
            parser.finish();
            questions = parser.accepted_rows();
        }
        if (questions == 0) {
            CheckReport report;
            say(report, sink, name + u":1: "_s + kind->message);
            report.summary = built_in + kind->reason;
            return report;
        }
    }

    Checker checker(name, sink, verdict);
    QuestionParser parser(&checker, QuestionParser::Keep::CountOnly);
    const FileReading reading =
        read([&parser](QByteArrayView bytes) { return parser.feed(bytes); });
    if (reading.status != Status::Read && reading.status != Status::NotUtf8)
        return reading_problem(sink, name, reading);
    // The last line, if it has no line end, is only taken here.
    parser.finish();
    return conclude(checker, parser.accepted_rows());
}

// A piece of a name that is well-formed UTF-8, with the characters a quote
// names named the same way, and a tab as well: a name has no columns.
QString shown_name(QByteArrayView utf8)
{
    const QString text = QString::fromUtf8(utf8);
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        const auto [code, units] = code_point_at(text, i);
        if ((code == u'\t' || is_named(code, Spaces::AsTheyAre))
            && !is_kept_joiner(text, i, code, Spaces::AsTheyAre))
            out += u'\u2039' + character_name(code) + u'\u203A';
        else
            out += QStringView(text).sliced(i, units);
        i += units;
    }
    return out;
}

} // namespace

QString display_path(QByteArrayView path)
{
    QString out;
    for (;;) {
        const qsizetype bad = first_ill_formed(path);
        if (bad < 0)
            return out + shown_name(path);
        out += shown_name(path.first(bad)) + u"\\x"_s
               + QString::number(static_cast<unsigned char>(path[bad]), 16)
                     .toUpper()
                     .rightJustified(2, u'0');
        path = path.sliced(bad + 1);
    }
}

CheckReport check_question_bytes(const QString &name, QByteArrayView bytes, const MessageSink &sink)
{
    return check_reading(name, sink, [bytes](const std::function<bool(QByteArrayView)> &take) {
        return FileReading{take(bytes) ? FileReading::Status::Read : FileReading::Status::NotUtf8};
    });
}

CheckReport check_question_file(const QString &name, const QByteArray &path,
                                const MessageSink &sink)
{
    return check_reading(name, sink, [&path](const std::function<bool(QByteArrayView)> &take) {
        return read_question_file(path, take);
    });
}

CheckReport check_default_question_file(const MessageSink &sink)
{
    const QByteArray folder = data_folder();
    if (folder.isEmpty())
        return file_problem(sink, u"velnor-check"_s,
                            u"cannot find the home folder: "_s + platform::home_unknown_reason(),
                            u"Velnor cannot find the home folder."_s);
    const QByteArray file = folder + platform::separator + "questions.tsv";
    // The nearest part of the folder's path that is there, a link included.
    QByteArray there = folder;
    while (!platform::anything_at(there)) {
        const QByteArray above = platform::parent_folder(there);
        if (above == "." || above == there) {
            there = ".";
            break;
        }
        there = above;
    }
    const bool is_folder = platform::stat_path(there).kind == platform::Kind::Folder;
    if (there == folder && is_folder)
        return check_question_file(display_path(file), file, sink);
    if (!is_folder)
        return file_problem(sink, display_path(there),
                            "this is not a folder, so Velnor cannot make its data folder "
                                + display_path(folder),
                            u"Velnor cannot make its data folder."_s);
    if (!platform::is_writable(there))
        return file_problem(sink, display_path(folder),
                            "this folder does not exist, and Velnor cannot create it: "
                                + display_path(there) + " is not writable",
                            u"Velnor cannot make its data folder."_s);
    return file_problem(sink, display_path(folder),
                        "this folder does not exist yet; Velnor creates it when it starts, and "
                        "reads its questions from "
                            + display_path(file),
                        u"there is no question file yet."_s);
}

MessagePlace message_place(const QString &name, QStringView message)
{
    MessagePlace place;
    if (message.size() < name.size() + 2 || !message.startsWith(name)
        || message[name.size()] != u':')
        return place;
    qsizetype at = name.size() + 1;
    // At most two numbers, each followed by a colon, then the space.
    qsizetype numbers[2] = {0, 0};
    int count = 0;
    while (count < 2) {
        qsizetype end = at;
        qsizetype value = 0;
        while (end < message.size() && message[end] >= u'0' && message[end] <= u'9'
               && end - at < 18)
            value = value * 10 + (message[end++].unicode() - u'0');
        if (end == at || end >= message.size() || message[end] != u':')
            break;
        numbers[count++] = value;
        at = end + 1;
    }
    if (at >= message.size() || message[at] != u' ')
        return place;
    place.line = numbers[0];
    place.column = numbers[1];
    place.text = at + 1;
    return place;
}
