// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/question_check.h"

#include "core/platform.h"
#include "core/question_file.h"
#include "core/question_parser.h"

#include <QStringDecoder>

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

// A kind of message and its words.
class Said {
public:
    MessageKind kind;
    QString words;
};

// Why the answer column of a skipped row gives no option number.
Said answer_problem(const LineReport &r)
{
    using K = MessageKind;
    const QStringView answer = trim_white_space(r.columns[5]);
    const QString shown = quoted(answer, Spaces::Named);
    if (r.outcome == LineReport::Outcome::AnswerOutOfRange)
        return {K::AnswerOutOfRange,
                "the answer " + shown + " is not an option number: the options are numbered 1 to 4"
                    + (r.answer == 0 ? u", so the first option is 1"_s : QString())};
    if (answer.isEmpty())
        return {K::AnswerEmpty, r.columns[5].isEmpty()
                                    ? u"the answer column, the sixth, is empty"_s
                                    : u"the answer column, the sixth, holds only spaces"_s};
    // A paste from a web page can bring a character that cannot be seen.
    if (const std::optional<QString> visible = without_named(answer)) {
        if (const std::optional<int> number = parse_option_number(*visible))
            return {K::AnswerInvisibleCharacter,
                    "the answer " + shown
                        + " holds a character that cannot be seen, which Velnor reads as part of "
                          "it: write just "
                        + QString::number(*number)};
    }
    if (in_double_quotes(answer)) {
        if (const std::optional<int> inner = parse_option_number(answer.sliced(1).chopped(1)))
            return {K::AnswerInQuotes,
                    "the answer " + shown
                        + " is in double quotes, which Velnor reads as part of it: write just "
                        + QString::number(*inner)};
    }
    const qsizetype point =
        std::find_if(answer.begin(), answer.end(), [](QChar c) { return c == u'.' || c == u','; })
        - answer.begin();
    if (point > 0 && point < answer.size()) {
        const QStringView fraction = answer.sliced(point + 1);
        const std::optional<int> whole = parse_option_number(answer.first(point));
        if (whole && !fraction.isEmpty()
            && std::all_of(fraction.begin(), fraction.end(), [](QChar c) { return c == u'0'; }))
            return {K::AnswerWithDecimals,
                    "the answer " + shown + " is not a whole number: write "
                        + QString::number(*whole) + u" (a spreadsheet writes \u201C"_s
                        + QString::number(*whole) + answer.sliced(point).toString()
                        + u"\u201D for "_s + QString::number(*whole)
                        + u" when its cells have a number format with decimals)"_s};
        return {K::AnswerNotWhole, "the answer " + shown + " is not a whole number from 1 to 4"};
    }
    for (int i = 1; i <= 4; ++i)
        if (trim_white_space(r.columns[i]) == answer)
            return {K::AnswerOptionText, "the answer " + shown + " is the text of option "
                                             + QString::number(i) + ": write its number, "
                                             + QString::number(i) + ", instead"};
    const char16_t letter = answer.size() == 1 ? answer[0].toUpper().unicode() : 0;
    if (letter >= u'A' && letter <= u'D') {
        const int number = letter - u'A' + 1;
        return {K::AnswerLetter, "the answer " + shown
                                     + " is a letter: write the number of the right option "
                                       "instead, "
                                     + QString::number(number) + " if " + shown + " means the "
                                     + ordinals[number - 1] + " option"};
    }
    return {K::AnswerNotANumber, "the answer " + shown + " is not a whole number from 1 to 4"};
}

// What stands in a row of too few columns where tabs should be.
Said separator_hint(const LineReport &r)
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
        return {MessageKind::TooFewColumns, {}};
    const MessageKind kind = commas + tabs >= 5 || semicolons + tabs >= 5
                                 ? MessageKind::SavedWithCommas
                                 : MessageKind::SpacesForTabs;
    const QString last = held.takeLast();
    return {kind, "; the line holds "
                      + (held.isEmpty() ? last : held.join(u", "_s) + " and " + last)
                      + ", but only a tab separates columns"};
}

// A kind of file often taken for a question file, told by its first bytes.
class Kind {
public:
    MessageKind kind;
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
        return Kind{MessageKind::Utf32,
                    "the file is UTF-32 text (it starts with a UTF-32 byte-order mark)"
                        + text_advice,
                    u"the file is UTF-32 text, not UTF-8."_s};
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return Kind{MessageKind::Utf16,
                    "the file is UTF-16 text (it starts with a UTF-16 byte-order mark)"
                        + text_advice,
                    u"the file is UTF-16 text, not UTF-8."_s};
    if (head.startsWith("PK\x03\x04")) {
        // An OpenDocument file names its kind first, uncompressed.
        const QByteArray odf = "mimetypeapplication/vnd.oasis.opendocument.";
        if (head.mid(30, odf.size()) == odf) {
            const QByteArray type = head.mid(30 + odf.size());
            if (type.startsWith("spreadsheet"))
                return Kind{MessageKind::Spreadsheet,
                            "this is an OpenDocument spreadsheet (.ods), not a text file"
                                + save_advice,
                            u"the file is an .ods spreadsheet, not text."_s};
            if (type.startsWith("text"))
                return Kind{MessageKind::TextDocument,
                            "this is an OpenDocument text document (.odt), not a text file"
                                + save_advice,
                            u"the file is an .odt document, not text."_s};
        }
        return Kind{MessageKind::ZipArchive,
                    "this is a ZIP archive, as .xlsx, .ods and .docx files are, not a text file"
                        + save_advice,
                    u"the file is a ZIP archive (such as .xlsx or .ods), not text."_s};
    }
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return Kind{MessageKind::OfficeFile,
                    "this is an older Microsoft Office file (such as .xls or .doc), not a text file"
                        + save_advice,
                    u"the file is an Office document (such as .xls), not text."_s};
    if (head.startsWith("%PDF-"))
        return Kind{MessageKind::Pdf, "this is a PDF document, not a text file"_L1 + save_advice,
                    u"the file is a PDF document, not text."_s};
    return std::nullopt;
}

void say(CheckReport &report, const CheckSink &sink, const CheckMessage &message)
{
    if (sink)
        sink(message);
    else
        report.messages << message.text();
}

// A message about the file or folder `name` as a whole.
CheckMessage about_file(const QString &name, MessageKind kind, const QString &words)
{
    CheckMessage m;
    m.kind = kind;
    m.name = name;
    m.words = words;
    return m;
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

// The column of a field in double quotes that a line leaves open at its end,
// as a spreadsheet writes a cell with a line break in it; 0 when there is
// none. Only the last field can be open without a tab inside its quotes,
// which a spreadsheet's own export does not write.
int open_cell_column(QStringView text)
{
    const qsizetype start = text.lastIndexOf(u'\t') + 1;
    if (start >= text.size() || text[start] != u'"')
        return 0;
    for (qsizetype i = start + 1; i < text.size(); ++i) {
        if (text[i] != u'"')
            continue;
        if (i + 1 < text.size() && text[i + 1] == u'"')
            ++i;
        else
            return 0;
    }
    return int(std::min<qsizetype>(text.count(u'\t') + 1, 1 << 20));
}

// How a line that starts inside a quoted cell goes on: still inside it,
// closing it (where the rest of the row starts), or not as a spreadsheet
// writes it.
enum class CellEnd { Inside, Closed, Broken };
std::pair<CellEnd, qsizetype> cell_end(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\t')
            return {CellEnd::Broken, 0};
        if (text[i] != u'"')
            continue;
        if (i + 1 < text.size() && text[i + 1] == u'"') {
            ++i;
            continue;
        }
        if (i + 1 == text.size() || text[i + 1] == u'\t')
            return {CellEnd::Closed, i + 1};
        return {CellEnd::Broken, 0};
    }
    return {CellEnd::Inside, 0};
}

// "line 4" or "lines 4 to 6".
QString lines_named(qsizetype first, qsizetype last)
{
    return first == last ? "line " + QString::number(first)
                         : "lines " + QString::number(first) + " to " + QString::number(last);
}

// Lines held back while a quoted cell may still be open, and what they said.
class HeldLine {
public:
    qsizetype line;
    bool loads;
    QString shown; // of a line that loads
};

class Held {
public:
    qsizetype first_line = 0;
    qsizetype last_line = 0;
    int column = 0;  // of the cell with the line break
    int columns = 0; // on its first line, that cell included
    std::vector<HeldLine> lines;
    std::vector<CheckMessage> messages;
    qsizetype quoted_rows = 0;
    qsizetype quoted_line_number = 0;
};

class Checker : public LineObserver {
public:
    explicit Checker(const QString &name, const CheckSink &sink, const Verdict &verdict)
        : name(name),
          sink(sink),
          verdict(verdict)
    {
    }

    void take(const LineReport &r) override
    {
        if (held && goes_on(r))
            return;
        let_go();
        handle(r);
    }

    // Said once every line has been taken.
    void finish() { let_go(); }

    void handle(const LineReport &r)
    {
        using Outcome = LineReport::Outcome;
        using K = MessageKind;
        // Notes are about rows that load: a file that is not UTF-8 has none.
        const bool notes = verdict.utf8;
        const bool row = r.outcome != Outcome::Header && r.outcome != Outcome::Blank
                         && r.outcome != Outcome::NotUtf8;
        if (row && !held) {
            if (const int column = open_cell_column(r.text))
                hold(r, column);
        }
        if (held && row)
            held->lines.push_back({r.line, r.outcome == Outcome::Accepted,
                                   r.outcome == Outcome::Accepted ? quoted(r.text) : QString()});
        switch (r.outcome) {
        case Outcome::Header:
            if (notes && r.header_is_a_row)
                say(at(r.line, K::HeaderLooksLikeQuestion,
                       "note: Velnor always skips the first line as the header, and this one "
                       "looks like a question: "
                           + quoted_line(r.text) + "; if it is one, put a header line above it"));
            break;
        case Outcome::Blank:
            break;
        case Outcome::Accepted:
            ++rows;
            if (!notes)
                break;
            note_empty_options(r);
            for (int i = 0; i < 5; ++i) {
                if (in_double_quotes(r.columns[i])) {
                    // The first is shown where it stands; how many there are
                    // is only known at the end.
                    if (quoted_rows++ == 0) {
                        quoted_line_number = r.line;
                        CheckMessage m = at(r.line, K::QuotedFields,
                                            "note: Velnor shows " + quoted(r.columns[i])
                                                + " as it stands, double quotes included: it "
                                                  "does not undo the quoting a spreadsheet adds "
                                                  "to CSV fields");
                        in_column(m, i + 1);
                        say(std::move(m));
                    }
                    break;
                }
            }
            break;
        case Outcome::TooFewColumns: {
            ++rows;
            const Said hint = separator_hint(r);
            say(at(r.line, hint.kind,
                   "skipped " + quoted(r.text) + ": it has only "
                       + counted(r.column_count, u"column", u"columns")
                       + ", and a question needs 6: the question, four options and the number of "
                         "the right one"
                       + hint.words));
            break;
        }
        case Outcome::AnswerNotANumber:
        case Outcome::AnswerOutOfRange: {
            ++rows;
            const Said why = answer_problem(r);
            CheckMessage m = at(r.line, why.kind, "skipped " + quoted(r.text) + ": " + why.words);
            in_column(m, 6);
            say(std::move(m));
            break;
        }
        case Outcome::NotUtf8:
            bad_line = r.line;
            say(bad_byte_message(r));
            break;
        }
    }

    // An option that is empty loads as a blank one, which is only worth a
    // note unless it is the right one.
    void note_empty_options(const LineReport &r)
    {
        QList<int> empty;
        for (int i = 1; i <= 4; ++i)
            if (trim_white_space(r.columns[i]).isEmpty())
                empty << i;
        if (empty.isEmpty())
            return;
        const int right = parse_option_number(r.columns[5]).value_or(0);
        if (empty.contains(right)) {
            const QString letter = column_letter(right + 1);
            CheckMessage m =
                at(r.line, MessageKind::EmptyRightOption,
                   "the right option, option " + QString::number(right) + " (column " + letter
                       + "), is empty: Velnor will offer a blank option as the right "
                         "answer; write the answer in column "
                       + letter + ", or the number of the right option in column F");
            in_column(m, right + 1);
            say(std::move(m));
            return;
        }
        QStringList numbers, letters;
        for (const int i : empty) {
            numbers << QString::number(i);
            letters << column_letter(i + 1);
        }
        const auto listed = [](QStringList items) {
            const QString last = items.takeLast();
            return items.isEmpty() ? last : items.join(u", "_s) + " and " + last;
        };
        const bool one = empty.size() == 1;
        CheckMessage m = at(r.line, MessageKind::EmptyOption,
                            u"note: "_s + (one ? "option " : "options ") + listed(numbers)
                                + (one ? " (column " : " (columns ") + listed(letters)
                                + (one ? ") is empty, so Velnor shows a blank option there"
                                       : ") are empty, so Velnor shows blank options there"));
        in_column(m, empty.front() + 1);
        say(std::move(m));
    }

    // A row whose last cell is open may go on over the next lines, as a
    // spreadsheet saves a cell with a line break: its messages wait until
    // that is known, for as many lines as such a cell takes at most.
    static constexpr qsizetype longest_cell = 16;

    std::optional<Held> held;

    void hold(const LineReport &r, int column)
    {
        held.emplace();
        held->first_line = held->last_line = r.line;
        held->column = column;
        held->columns = column;
        held->quoted_rows = quoted_rows;
        held->quoted_line_number = quoted_line_number;
    }

    // Whether `r` goes on with the held row; when it ends it, that row is
    // told as one.
    bool goes_on(const LineReport &r)
    {
        using Outcome = LineReport::Outcome;
        if (r.outcome == Outcome::NotUtf8 || r.line - held->first_line >= longest_cell)
            return false;
        if (r.outcome == Outcome::Blank) {
            held->last_line = r.line;
            return true;
        }
        const auto [end, rest] = cell_end(r.text);
        if (end == CellEnd::Broken)
            return false;
        // Joined, the row must have the columns of a question.
        if (end == CellEnd::Closed && held->columns + r.text.sliced(rest).count(u'\t') < 6)
            return false;
        held->last_line = r.line;
        handle(r);
        if (end == CellEnd::Closed)
            tell_split_row();
        return true;
    }

    // The held lines' messages, as they were made.
    void let_go()
    {
        if (!held)
            return;
        std::vector<CheckMessage> messages = std::move(held->messages);
        held.reset();
        for (CheckMessage &m : messages)
            say(std::move(m));
    }

    void tell_split_row()
    {
        Held h = std::move(*held);
        held.reset();
        // The quotes and the empty options of its lines are the line break's
        // doing, told here once.
        quoted_rows = h.quoted_rows;
        quoted_line_number = h.quoted_line_number;
        QList<qsizetype> skipped;
        const HeldLine *loads = nullptr;
        qsizetype loading = 0;
        for (const HeldLine &l : h.lines) {
            if (l.loads) {
                loads = &l;
                ++loading;
            } else {
                skipped << l.line;
            }
        }
        QString what;
        if (!skipped.isEmpty()) {
            const bool together =
                skipped.back() - skipped.front() + 1 == skipped.size() || loading == 0;
            if (skipped.size() == 1)
                what = lines_named(skipped.front(), skipped.front()) + " is skipped";
            else if (together && loading == 0)
                what = lines_named(h.first_line, h.last_line) + " are skipped";
            else if (together)
                what = lines_named(skipped.front(), skipped.back()) + " are skipped";
            else
                what = counted(skipped.size(), u"of its lines is skipped",
                               u"of its lines are skipped");
        }
        if (loading > 0) {
            if (!what.isEmpty())
                what += " and ";
            what += loading == 1 ? lines_named(loads->line, loads->line)
                                       + " loads as a question of its own, " + loads->shown
                                 : counted(loading, u"of its lines loads as a question of its own",
                                           u"of its lines load as questions of their own");
        }
        CheckMessage m =
            at(h.first_line, MessageKind::LineBreakInCell,
               lines_named(h.first_line, h.last_line)
                   + " are one row of the sheet: its cell in column " + column_letter(h.column)
                   + " holds a line break, which the spreadsheet saved as it is, "
                     "inside double quotes, and Velnor ends a row at every line "
                     "break, so "
                   + what + "; take the line break out of the cell");
        m.last_line = h.last_line;
        in_column(m, h.column);
        say(std::move(m));
        // The sheet's rows from here on are fewer than the file's lines.
        merged_lines += h.last_line - h.first_line;
    }

    void say(CheckMessage message)
    {
        if (held)
            held->messages.push_back(std::move(message));
        else
            ::say(report, sink, message);
    }

    CheckMessage at(qsizetype line, MessageKind kind, const QString &words) const
    {
        CheckMessage m;
        m.kind = kind;
        if (words.startsWith(u"note: "_s))
            m.severity = CheckMessage::Severity::Note;
        m.name = name;
        m.line = m.last_line = line;
        m.row = line - merged_lines;
        m.words = words;
        return m;
    }

    static void in_column(CheckMessage &m, int column)
    {
        m.column = column;
        m.option = column >= 2 && column <= 5 ? column - 1 : 0;
    }

    CheckMessage bad_byte_message(const LineReport &r) const
    {
        const QString meaning =
            u": this usually means the file was saved in a legacy code page such as "
            "Windows-1252, and one such byte anywhere makes Velnor use none of the file; save it "
            "as UTF-8 text"_s;
        if (r.bad_byte < 0)
            return at(r.line, MessageKind::NotUtf8, "this line is not valid UTF-8" + meaning);
        const qsizetype column = r.bad_column;
        // An ill-formed sequence never starts below 0x80.
        const unsigned char byte = r.bad_value;
        const char16_t as_1252 = byte < 0xA0 ? windows_1252_high[byte - 0x80] : char16_t(byte);
        CheckMessage m =
            at(r.line, MessageKind::NotUtf8,
               "byte 0x" + QString::number(byte, 16).toUpper() + " is not valid UTF-8"
                   + (as_1252 ? u" (in Windows-1252 it is \u201C"_s + QChar(as_1252) + u"\u201D)"_s
                              : QString())
                   + meaning);
        m.character = column;
        m.byte = byte;
        m.as_windows_1252 = as_1252;
        in_column(m, int(std::min<qsizetype>(r.bad_field, 1 << 20)));
        return m;
    }

    QString name;
    const CheckSink &sink;
    const Verdict &verdict;
    CheckReport report;
    qsizetype rows = 0; // lines after the header that are not blank
    qsizetype bad_line = 0;
    qsizetype quoted_rows = 0;
    qsizetype quoted_line_number = 0;
    qsizetype merged_lines = 0; // lines that continue a row of the sheet, so far
};

CheckReport conclude(Checker &checker, qsizetype questions)
{
    checker.finish();
    CheckReport &report = checker.report;
    report.questions = questions;
    report.rows = checker.rows;
    if (checker.quoted_rows > 1 && questions > 0) {
        CheckMessage m = about_file(
            checker.name, MessageKind::QuotedFields,
            "note: " + counted(checker.quoted_rows, u"row that loads has", u"rows that load have")
                + " fields in double quotes, the first on line "
                + QString::number(checker.quoted_line_number));
        m.severity = CheckMessage::Severity::Note;
        checker.say(std::move(m));
    }
    // What is lost comes first: the rows that look like questions and do
    // not load are counted against all of them.
    const qsizetype skipped = checker.rows - questions;
    if (questions > 0 && skipped > 0)
        report.summary = QString::number(questions) + " of " + QString::number(checker.rows)
                         + " questions will load: "
                         + counted(skipped, u"line is skipped.", u"lines are skipped.");
    else if (questions > 0)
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

CheckReport file_problem(const CheckSink &sink, const QString &name, MessageKind kind,
                         const QString &message, const QString &reason)
{
    CheckReport report;
    say(report, sink, about_file(name, kind, message));
    report.summary = built_in + reason;
    return report;
}

QString error_text(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray ascii_lower(QByteArray name)
{
    for (char &c : name)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return name;
}

// The steps in LibreOffice Calc that save a sheet as the file Velnor reads.
QString save_steps(const QString &file)
{
    return u"in LibreOffice Calc, choose File \u25B8 Save As, the file type \u201CText CSV\u201D "
           "and the name "_s
           + file
           + u", tick \u201CEdit filter settings\u201D, save, keep the format, then set the "
             "character set \u201CUnicode (UTF-8)\u201D, the field delimiter {Tab} and an empty "
             "string delimiter"_s;
}

// Files beside a missing one that were most likely meant to be it: saved
// under another extension, with one added by the spreadsheet, in capitals,
// or as a spreadsheet.
void tell_near_misses(CheckReport &report, const CheckSink &sink, const QByteArray &path)
{
    const QByteArray base = platform::file_name(path);
    QByteArray stem = ascii_lower(base);
    if (stem.endsWith(".tsv"))
        stem.chop(4);
    if (stem.isEmpty())
        return;
    const char *const texts[] = {".tsv", ".csv", ".tsv.csv", ".txt", ".tsv.txt"};
    const char *const sheets[] = {".ods", ".xlsx", ".xls", ".tsv.ods", ".tsv.xlsx"};
    QList<std::pair<QByteArray, bool>> found; // and whether it is a spreadsheet
    for (const QByteArray &name : platform::folder_entries(platform::parent_folder(path))) {
        if (name == base)
            continue;
        const QByteArray lower = ascii_lower(name);
        const auto is = [&](const char *ending) { return lower == stem + ending; };
        if (std::any_of(std::begin(texts), std::end(texts), is))
            found.append({name, false});
        else if (std::any_of(std::begin(sheets), std::end(sheets), is))
            found.append({name, true});
    }
    std::sort(found.begin(), found.end());
    const QString wanted = display_path(base);
    for (const auto &[name, sheet] : found) {
        const QString shown = display_path(path.first(path.size() - base.size()) + name);
        if (sheet) {
            say(report, sink,
                about_file(shown, MessageKind::NearMissSpreadsheet,
                           "this spreadsheet is there instead, and Velnor reads only " + wanted
                               + ", a text file: open it and save a copy as text: "
                               + save_steps(wanted)));
        } else if (ascii_lower(name) == ascii_lower(base)) {
            say(report, sink,
                about_file(shown, MessageKind::NearMissName,
                           "this file is there instead, and its name differs only in capital "
                           "letters, which count: rename it "
                               + wanted));
        } else {
            say(report, sink,
                about_file(shown, MessageKind::NearMissName,
                           "this file is there instead, and Velnor reads only " + wanted
                               + ": if it was saved with tabs between the columns, rename it "
                               + wanted
                               + "; if not, open it and save it again: " + save_steps(wanted)));
        }
    }
}

CheckReport reading_problem(const CheckSink &sink, const QString &name, const FileReading &reading,
                            const QByteArray *path)
{
    using Status = FileReading::Status;
    using K = MessageKind;
    switch (reading.status) {
    case Status::Read:
    case Status::NotUtf8:
        break;
    case Status::Missing:
        if (reading.error == ENOENT || reading.error == ENOTDIR) {
            CheckReport report = file_problem(sink, name, K::NoSuchFile, u"no such file"_s,
                                              u"there is no such file."_s);
            if (path && reading.error == ENOENT)
                tell_near_misses(report, sink, *path);
            return report;
        }
        return file_problem(sink, name, K::CannotReach,
                            "cannot be reached: " + error_text(reading.error),
                            u"the file cannot be reached."_s);
    case Status::Folder:
        return file_problem(sink, name, K::Folder, u"this is a folder, not a file"_s,
                            u"it is a folder."_s);
    case Status::NotARegularFile:
        return file_problem(sink, name, K::NotARegularFile,
                            u"this is not a regular file, and Velnor reads only regular files"_s,
                            u"it is not a regular file."_s);
    case Status::CannotOpen:
        return file_problem(sink, name, K::CannotOpen,
                            "cannot be opened: " + error_text(reading.error),
                            u"the file cannot be opened."_s);
    case Status::CannotRead:
        return file_problem(sink, name, K::CannotRead,
                            "cannot be read: " + error_text(reading.error),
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
    const QString &name, const CheckSink &sink, const QByteArray *path,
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
            return reading_problem(sink, name, reading, path);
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
                return reading_problem(sink, name, reading, path);
            parser.finish();
            questions = parser.accepted_rows();
        }
        if (questions == 0) {
            CheckReport report;
            CheckMessage m = about_file(name, kind->kind, kind->message);
            m.line = m.last_line = m.row = 1;
            say(report, sink, m);
            report.summary = built_in + kind->reason;
            return report;
        }
    }

    Checker checker(name, sink, verdict);
    QuestionParser parser(&checker, QuestionParser::Keep::CountOnly);
    const FileReading reading =
        read([&parser](QByteArrayView bytes) { return parser.feed(bytes); });
    if (reading.status != Status::Read && reading.status != Status::NotUtf8)
        return reading_problem(sink, name, reading, path);
    // The last line, if it has no line end, is only taken here.
    parser.finish();
    return conclude(checker, parser.accepted_rows());
}

// A piece of a name that is well-formed UTF-8, with the characters a quote
// names named the same way, and a tab as well: a name has no columns.
QString shown_name(QByteArrayView utf8)
{
    // A byte-order mark at the start of a piece is a character of the name,
    // which QString::fromUtf8() would drop.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decode(utf8);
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

namespace {

// The sink for the lines velnor-check prints, as one for the fields.
CheckSink as_lines(const MessageSink &sink)
{
    if (!sink)
        return {};
    return [&sink](const CheckMessage &m) { sink(m.text()); };
}

} // namespace

CheckReport check_question_bytes(const QString &name, QByteArrayView bytes, const CheckSink &sink)
{
    return check_reading(name, sink, nullptr,
                         [bytes](const std::function<bool(QByteArrayView)> &take) {
                             return FileReading{take(bytes) ? FileReading::Status::Read
                                                            : FileReading::Status::NotUtf8};
                         });
}

CheckReport check_question_bytes(const QString &name, QByteArrayView bytes, const MessageSink &sink)
{
    return check_question_bytes(name, bytes, as_lines(sink));
}

CheckReport check_question_file(const QString &name, const QByteArray &path, const CheckSink &sink)
{
    return check_reading(name, sink, &path,
                         [&path](const std::function<bool(QByteArrayView)> &take) {
                             return read_question_file(path, take);
                         });
}

CheckReport check_question_file(const QString &name, const QByteArray &path,
                                const MessageSink &sink)
{
    return check_question_file(name, path, as_lines(sink));
}

CheckReport check_default_question_file(const MessageSink &sink)
{
    return check_default_question_file(as_lines(sink));
}

CheckReport check_default_question_file(const CheckSink &sink)
{
    using K = MessageKind;
    const QByteArray folder = data_folder();
    if (folder.isEmpty())
        return file_problem(sink, u"velnor-check"_s, K::NoHomeFolder,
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
        return file_problem(sink, display_path(there), K::DataFolderBlocked,
                            "this is not a folder, so Velnor cannot make its data folder "
                                + display_path(folder),
                            u"Velnor cannot make its data folder."_s);
    if (!platform::is_writable(there))
        return file_problem(sink, display_path(folder), K::DataFolderNotWritable,
                            "this folder does not exist, and Velnor cannot create it: "
                                + display_path(there) + " is not writable",
                            u"Velnor cannot make its data folder."_s);
    return file_problem(sink, display_path(folder), K::NoDataFolder,
                        "this folder does not exist yet; Velnor creates it when it starts, and "
                        "reads its questions from "
                            + display_path(file),
                        u"there is no question file yet."_s);
}

QString CheckMessage::text() const
{
    if (line == 0)
        return name + u": "_s + words;
    QString out = name + u':' + QString::number(line);
    if (kind == MessageKind::NotUtf8 && character > 0)
        out += u':' + QString::number(character);
    return out + u": "_s + words;
}

QString column_letter(int column)
{
    QString out;
    for (; column > 0; column = (column - 1) / 26)
        out.prepend(QChar(u'A' + (column - 1) % 26));
    return out;
}

QString sheet_place(const CheckMessage &m)
{
    if (m.line == 0)
        return {};
    const qsizetype last = m.row + (m.last_line - m.line);
    QString out = last == m.row
                      ? u"row "_s + QString::number(m.row)
                      : u"rows "_s + QString::number(m.row) + u" to "_s + QString::number(last);
    if (m.column == 0)
        return out;
    out += u", column "_s + column_letter(m.column);
    if (m.option > 0)
        out += u" (option "_s + QString::number(m.option) + u')';
    else if (m.column == 1)
        out += u" (the question)"_s;
    else if (m.column == 6)
        out += u" (the answer)"_s;
    return out;
}

namespace {

struct KindWords {
    MessageKind kind;
    bool about_lines;
    const char *title;
    const char *fix; // %1 stands for the steps that save the file as Velnor reads it
};

// In the order of MessageKind.
constexpr KindWords kind_words[] = {
    {MessageKind::NoHomeFolder, false, "No home folder",
     "Velnor cannot find your home folder. Ask whoever looks after this computer to set it up."},
    {MessageKind::DataFolderBlocked, false, "A file stands where Velnor's folder belongs",
     "Rename or move the file named above, so that Velnor can make its folder Documents/Velnor "
     "there."},
    {MessageKind::DataFolderNotWritable, false, "Velnor cannot make its folder",
     "Ask whoever looks after this computer to let you write in your home folder, or make the "
     "folder Documents/Velnor there."},
    {MessageKind::NoDataFolder, false, "No question file yet",
     "Make the folder Documents/Velnor in your home folder (Velnor makes it when it starts) and "
     "save your questions there as questions.tsv."},
    {MessageKind::NoSuchFile, false, "No question file",
     "Save your questions under the name and in the folder shown: %1."},
    {MessageKind::CannotReach, false, "The file cannot be reached",
     "Check that the disk or share the file is on is there, and that you may open its folder."},
    {MessageKind::Folder, false, "A folder has the file's name",
     "Rename the folder, then save your questions under that name."},
    {MessageKind::NotARegularFile, false, "Not an ordinary file",
     "Save your questions as an ordinary file under that name."},
    {MessageKind::CannotOpen, false, "The file cannot be opened",
     "Make sure you may read the file: in the file manager, open its properties and give "
     "yourself the right to read it."},
    {MessageKind::CannotRead, false, "The file cannot be read",
     "Copy the file to another place and back, or save it again from the spreadsheet."},
    {MessageKind::NearMissName, false, "A file with another name is there",
     "Velnor reads only the file with the exact name shown. Rename the file if it was saved with "
     "tabs between the columns; if not, open it and save it again: %1."},
    {MessageKind::NearMissSpreadsheet, false, "A spreadsheet is there instead",
     "Velnor reads text, not spreadsheets. Open the spreadsheet and save a copy as text: %1."},
    {MessageKind::Utf16, false, "Saved as UTF-16 text",
     "The spreadsheet saved the file as \u201CUnicode\u201D (UTF-16) text, and Velnor reads only "
     "UTF-8. Save it again: %1."},
    {MessageKind::Utf32, false, "Saved as UTF-32 text",
     "The file was saved as UTF-32 text, and Velnor reads only UTF-8. Save it again: %1."},
    {MessageKind::Spreadsheet, false, "A spreadsheet, not a text file",
     "The file is an .ods spreadsheet under a text file's name. Open it and save it as text: %1."},
    {MessageKind::TextDocument, false, "A text document, not a text file",
     "The file is an .odt document. Put the questions in a spreadsheet, one to a row, and save "
     "it as text: %1."},
    {MessageKind::ZipArchive, false, "A spreadsheet or archive, not a text file",
     "The file is an .xlsx spreadsheet or another archive under a text file's name. Open it and "
     "save it as text: %1."},
    {MessageKind::OfficeFile, false, "An Office file, not a text file",
     "The file is an older Office file, such as .xls. Open it and save it as text: %1."},
    {MessageKind::Pdf, false, "A PDF document, not a text file",
     "Velnor cannot read a PDF. Put the questions in a spreadsheet, one to a row, and save it as "
     "text: %1."},
    {MessageKind::NotUtf8, true, "Saved in an old character set",
     "The file was saved in an old character set such as Windows-1252, so a letter like \u201C"
     "\u00E9\u201D is not what Velnor reads, and Velnor uses none of the file. Save it again: %1."},
    {MessageKind::TooFewColumns, true, "Too few columns",
     "A question needs six cells side by side: the question in column A, the four options in "
     "columns B to E, and the number of the right option in column F. Fill in the missing cells."},
    {MessageKind::SavedWithCommas, true, "Saved with commas instead of tabs",
     "The spreadsheet put commas (or semicolons) between the cells when it saved the file, and "
     "Velnor needs tabs. Save it again: %1."},
    {MessageKind::SpacesForTabs, true, "Spaces instead of tabs",
     "The cells are separated by spaces, and Velnor needs one tab between cells. Replace the "
     "spaces between the cells with a tab, or paste the rows into a spreadsheet and save it: %1."},
    {MessageKind::LineBreakInCell, true, "A cell with a line break",
     "A cell holds a line break (typed with Ctrl+Enter or Alt+Enter), and Velnor ends a row at "
     "every line break. Click into the cell, delete the line break, and save again."},
    {MessageKind::AnswerEmpty, true, "No answer number",
     "Write the number of the right option, 1 to 4, in column F."},
    {MessageKind::AnswerWithDecimals, true, "Answer written with decimals",
     "The answer cells have a number format with decimals, so the spreadsheet saved 2 as "
     "\u201C2.0\u201D. Select column F, choose Format \u25B8 Cells, pick the category "
     "\u201CNumber\u201D with 0 decimal places, and save again."},
    {MessageKind::AnswerNotWhole, true, "Answer not a whole number",
     "Write the number of the right option, 1 to 4, with no decimals."},
    {MessageKind::AnswerLetter, true, "Answer written as a letter",
     "Write the number of the right option instead of a letter: 1 for A, 2 for B, 3 for C and 4 "
     "for D."},
    {MessageKind::AnswerOptionText, true, "Answer written as the option's text",
     "Write the number of the right option, 1 to 4, in column F, not its text."},
    {MessageKind::AnswerInQuotes, true, "Answer in double quotes",
     "The spreadsheet put the answers in double quotes when it saved the file, because they are "
     "stored as text or \u201CQuote all text cells\u201D was ticked. Save it again: %1, with "
     "\u201CQuote all text cells\u201D not ticked."},
    {MessageKind::AnswerInvisibleCharacter, true, "Answer with a character that cannot be seen",
     "The answer holds a character that cannot be seen, often pasted from a web page. Delete "
     "what is in the cell and type the number again."},
    {MessageKind::AnswerOutOfRange, true, "Answer not 1 to 4",
     "The options are numbered 1 to 4, from column B to column E: write the number of the right "
     "one."},
    {MessageKind::AnswerNotANumber, true, "Answer not a number",
     "Write the number of the right option, 1 to 4, in column F."},
    {MessageKind::EmptyRightOption, true, "The right option is empty",
     "The right answer shows as a blank option. Write the answer in its cell, or correct the "
     "number in column F."},
    {MessageKind::EmptyOption, true, "Empty option",
     "Velnor shows an empty cell as a blank option. Write a text in each of the four option "
     "cells, B to E, if that is not what you want."},
    {MessageKind::HeaderLooksLikeQuestion, true, "First row looks like a question",
     "Velnor always skips the first row as the header. Insert a row above the first question "
     "(Sheet \u25B8 Insert Rows \u25B8 Rows Above) and write the names of the columns in it."},
    {MessageKind::QuotedFields, true, "Text in double quotes",
     "The spreadsheet put double quotes around these cells when it saved the file, and Velnor "
     "shows them as written. Save it again: %1, with \u201CQuote all text cells\u201D not "
     "ticked."},
};

constexpr bool in_kind_order()
{
    for (size_t i = 0; i < std::size(kind_words); ++i)
        if (size_t(kind_words[i].kind) != i)
            return false;
    return size_t(MessageKind::QuotedFields) + 1 == std::size(kind_words);
}
static_assert(in_kind_order(), "kind_words lists every kind once, in order");

const KindWords &words_of(MessageKind kind)
{
    return kind_words[std::clamp<size_t>(size_t(kind), 0, std::size(kind_words) - 1)];
}

} // namespace

QString kind_title(MessageKind kind)
{
    return QString::fromUtf8(words_of(kind).title);
}

QString kind_heading(MessageKind kind, qsizetype lines)
{
    if (!words_of(kind).about_lines)
        return kind_title(kind);
    return kind_title(kind) + u": "_s + counted(lines, u"line", u"lines");
}

QString kind_fix(MessageKind kind)
{
    const QString fix = QString::fromUtf8(words_of(kind).fix);
    return fix.contains(u"%1"_s) ? fix.arg(save_steps(u"questions.tsv"_s)) : fix;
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
