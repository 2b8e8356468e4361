// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/question_parser.h"

#include <algorithm>
#include <cstring>

namespace {

bool is_white_space(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0
           || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029
           || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The first CR or LF in [begin, end), or end. Both are looked for in the same
// pass, so that a line costs its own length whichever line end the file uses,
// and eight bytes at a time: a byte is CR or LF where XOR with it leaves a
// zero byte, which the carry trick finds in a word at once. Where a word
// holds one, the byte loop tells which, whatever the machine's byte order.
const char *find_line_end(const char *begin, const char *end)
{
    constexpr quint64 ones = 0x0101010101010101;
    constexpr quint64 highs = 0x8080808080808080;
    const auto has_zero_byte = [](quint64 word) { return (word - ones) & ~word & highs; };
    while (end - begin >= 8) {
        quint64 word;
        std::memcpy(&word, begin, 8);
        if (has_zero_byte(word ^ (ones * '\n')) | has_zero_byte(word ^ (ones * '\r')))
            break;
        begin += 8;
    }
    return std::find_if(begin, end, [](char c) { return c == '\n' || c == '\r'; });
}

// Whether `bytes` are all ASCII, looked at eight at a time.
bool is_ascii(QByteArrayView bytes)
{
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    quint64 any = 0;
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        any |= word;
    }
    for (; p < end; ++p)
        any |= quint8(*p);
    return (any & 0x8080808080808080) == 0;
}

// The next TAB in [begin, end), or end.
const char *find_tab(const char *begin, const char *end)
{
    const void *tab = std::memchr(begin, '\t', size_t(end - begin));
    return tab ? static_cast<const char *>(tab) : end;
}

// Splits `row` at its TABs into the first six columns and returns how many it
// found, six at most.
int split_columns(QStringView row, std::array<QStringView, 6> &columns)
{
    // Fields are short, so a plain scan beats QStringView::indexOf()'s set-up.
    const char16_t *const end = row.utf16() + row.size();
    const char16_t *field = row.utf16();
    for (int i = 0; i < 6; ++i) {
        const char16_t *stop = std::find(field, end, u'\t');
        columns[i] = QStringView(field, stop);
        if (stop == end)
            return i + 1;
        field = stop + 1;
    }
    return 6;
}

// Walks `bytes` by the table of well-formed UTF-8 byte sequences in the
// Unicode standard, handing each code point to `take`, and returns where the
// first ill-formed sequence starts, or -1 if there is none. Finding the place
// of a bad byte and decoding are the same walk, so they cannot disagree on
// what is well-formed. Inlined into each use, so that the decoder keeps its
// output pointer in a register.
template <typename Take> Q_ALWAYS_INLINE qsizetype walk_utf8(QByteArrayView bytes, Take take)
{
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    const auto continues = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            take(char32_t(b));
            i += 1;
        } else if (b < 0xE0) {
            if (b < 0xC2 || n - i < 2 || !continues(s[i + 1]))
                return i;
            take(char32_t(b & 0x1F) << 6 | (s[i + 1] & 0x3F));
            i += 2;
        } else if (b < 0xF0) {
            // No overlong forms, and no surrogates.
            const unsigned char lo = b == 0xE0 ? 0xA0 : 0x80;
            const unsigned char hi = b == 0xED ? 0x9F : 0xBF;
            if (n - i < 3 || s[i + 1] < lo || s[i + 1] > hi || !continues(s[i + 2]))
                return i;
            take(char32_t(b & 0x0F) << 12 | char32_t(s[i + 1] & 0x3F) << 6 | (s[i + 2] & 0x3F));
            i += 3;
        } else {
            // No overlong forms, and nothing above U+10FFFF.
            const unsigned char lo = b == 0xF0 ? 0x90 : 0x80;
            const unsigned char hi = b == 0xF4 ? 0x8F : 0xBF;
            if (b > 0xF4 || n - i < 4 || s[i + 1] < lo || s[i + 1] > hi || !continues(s[i + 2])
                || !continues(s[i + 3]))
                return i;
            take(char32_t(b & 0x07) << 18 | char32_t(s[i + 1] & 0x3F) << 12
                 | char32_t(s[i + 2] & 0x3F) << 6 | (s[i + 3] & 0x3F));
            i += 4;
        }
    }
    return -1;
}

// Decodes `bytes` to UTF-16 at `out`, which has room for as many units as
// there are bytes, and moves `out` past them; false where they are not
// well-formed UTF-8. Unlike QString::fromUtf8(), it keeps a byte-order mark
// at the start, which is part of a text here as anywhere else in it.
bool decode_utf8(QByteArrayView bytes, char16_t *&out)
{
    char16_t *end = out;
    const qsizetype bad = walk_utf8(bytes, [&end](char32_t c) {
        if (QChar::requiresSurrogates(c)) {
            *end++ = QChar::highSurrogate(c);
            *end++ = QChar::lowSurrogate(c);
        } else {
            *end++ = char16_t(c);
        }
    });
    out = end;
    return bad < 0;
}

bool is_continuation(char b)
{
    return (b & 0xC0) == 0x80;
}

// How many bytes at the end of `bytes` start a sequence they do not finish:
// a piece may end inside one.
qsizetype cut_off_end(QByteArrayView bytes)
{
    for (qsizetype back = 1; back <= std::min<qsizetype>(3, bytes.size()); ++back) {
        const auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((b & 0xC0) == 0x80)
            continue;
        const qsizetype length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// How many characters well-formed `bytes` hold.
qsizetype characters(QByteArrayView bytes)
{
    return std::count_if(bytes.begin(), bytes.end(), [](char b) { return !is_continuation(b); });
}

const QByteArrayView byte_order_mark("\xEF\xBB\xBF");

// The text of `bytes`, given `decoded`, their decoding, or nothing where
// they are ASCII.
QString text_of(QByteArrayView bytes, QStringView decoded)
{
    return decoded.isEmpty() ? QString::fromLatin1(bytes) : decoded.toString();
}

} // namespace

qsizetype first_ill_formed(QByteArrayView bytes)
{
    return walk_utf8(bytes, [](char32_t) {});
}

QStringView trim_white_space(QStringView field)
{
    qsizetype begin = 0;
    qsizetype end = field.size();
    // None of the white-space characters lies outside the BMP, so trimming
    // can look at single UTF-16 units.
    while (begin < end && is_white_space(field[begin].unicode()))
        ++begin;
    while (end > begin && is_white_space(field[end - 1].unicode()))
        --end;
    return field.sliced(begin, end - begin);
}

std::optional<int> read_whole_number(QStringView untrimmed)
{
    const QStringView field = trim_white_space(untrimmed);
    const qsizetype end = field.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < end && (field[i] == u'+' || field[i] == u'-')) {
        negative = field[i] == u'-';
        ++i;
    }

    // Anything above 4 is as good as 10: saturating keeps huge numbers from
    // wrapping around into range.
    int value = 0;
    bool after_digit = false;
    while (i < end) {
        char32_t c = field[i].unicode();
        ++i;
        if (QChar::isHighSurrogate(c) && i < end && field[i].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), field[i].unicode());
            ++i;
        }
        if (c == U'_') {
            if (!after_digit)
                return std::nullopt;
            after_digit = false;
            continue;
        }
        // digitValue() alone would take superscripts and circled digits too.
        if (QChar::category(c) != QChar::Number_DecimalDigit)
            return std::nullopt;
        const int digit = QChar::digitValue(c);
        if (digit < 0)
            return std::nullopt;
        value = std::min(value * 10 + digit, 10);
        after_digit = true;
    }
    // No digit at all, or an underscore at the end.
    if (!after_digit)
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<int> parse_option_number(QStringView field)
{
    const std::optional<int> value = read_whole_number(field);
    if (!value || *value < 1 || *value > 4)
        return std::nullopt;
    return value;
}

QuestionParser::QuestionParser(LineObserver *observer, Keep keep) : observer(observer), keep(keep)
{
}

bool QuestionParser::feed(QByteArrayView bytes)
{
    if (observer && first_bytes.size() < head_size)
        first_bytes.append(bytes.first(std::min(bytes.size(), head_size - first_bytes.size())));
    if (failed)
        return false;
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype pos = 0;
    if (after_cr && size > 0) {
        after_cr = false;
        if (data[0] == '\n')
            pos = 1;
    }
    while (pos < size && !failed) {
        const char *start = data + pos;
        // CR and LF never occur inside a multi-byte UTF-8 sequence, so lines
        // can be cut on the raw bytes and each decoded by itself.
        const char *stop = find_line_end(start, data + size);
        if (stop == data + size) {
            hold(QByteArrayView(start, size - pos));
            break;
        }
        const QByteArrayView piece(start, stop - start);
        if (line_size == 0 && piece.size() <= long_line_bytes) {
            take_line(piece);
        } else {
            hold(piece);
            if (!failed)
                end_line();
        }
        pos = stop - data + 1;
        if (*stop == '\r') {
            if (pos < size) {
                if (data[pos] == '\n')
                    ++pos;
            } else {
                after_cr = true;
            }
        }
    }
    return !failed;
}

QList<Question> QuestionParser::finish()
{
    if (!failed && line_size > 0)
        end_line();
    if (failed)
        return {};
    return std::move(questions);
}

void QuestionParser::hold(QByteArrayView piece)
{
    const bool header = !header_seen;
    const qsizetype excerpt = observer ? excerpt_bytes : 0;
    while (!piece.isEmpty() && !failed) {
        // The piece up to the TAB that ends a column, where the column decides
        // what is kept.
        qsizetype n = piece.size();
        bool ends_column = false;
        if (line_tabs < 6) {
            const char *tab = find_tab(piece.data(), piece.data() + n);
            if (tab != piece.data() + n) {
                n = tab - piece.data() + 1;
                ends_column = true;
            }
        }
        const QByteArrayView part = piece.first(n);
        if (header && observer && line_tabs == 5)
            header_answer.append(ends_column ? part.chopped(1) : part);
        if (!header && line_tabs < 6) {
            partial_line.append(part);
        } else {
            qsizetype kept = 0;
            if (!cutting) {
                // Whole characters only, so that what is kept can be decoded.
                kept = std::clamp<qsizetype>(excerpt - partial_line.size(), 0, n);
                while (kept < n && is_continuation(part[kept]))
                    ++kept;
                partial_line.append(part.first(kept));
            }
            if (kept < n) {
                if (!cutting) {
                    cutting = true;
                    let_go_start = line_size + kept;
                }
                let_go(part.sliced(kept));
            }
        }
        line_size += n;
        line_tabs += ends_column;
        piece = piece.sliced(n);
    }
}

void QuestionParser::let_go(QByteArrayView bytes)
{
    // A sequence that the last piece stopped inside is finished first.
    while (carry_size > 0 && !bytes.isEmpty()) {
        carry[size_t(carry_size++)] = bytes.front();
        bytes = bytes.sliced(1);
        if (carry_size == 4 || cut_off_end(QByteArrayView(carry.data(), carry_size)) == 0) {
            if (!check_let_go(QByteArrayView(carry.data(), std::exchange(carry_size, 0))))
                return;
        }
    }
    if (carry_size > 0)
        return;
    const qsizetype whole = bytes.size() - cut_off_end(bytes);
    if (!check_let_go(bytes.first(whole)))
        return;
    carry_size = bytes.size() - whole;
    std::copy(bytes.begin() + whole, bytes.end(), carry.begin());
}

bool QuestionParser::check_let_go(QByteArrayView bytes)
{
    const bool ascii = is_ascii(bytes);
    if (!observer) {
        if (!ascii && !bytes.isValidUtf8())
            fail();
        let_go_checked += bytes.size();
        return !failed;
    }
    const qsizetype bad = ascii ? -1 : first_ill_formed(bytes);
    if (bad < 0) {
        let_go_characters += ascii ? bytes.size() : characters(bytes);
        let_go_tabs += std::count(bytes.begin(), bytes.end(), '\t');
        let_go_checked += bytes.size();
        return true;
    }
    // A bad byte in what is kept comes before this one.
    ++line_number;
    if (first_ill_formed(partial_line) >= 0) {
        report_bad_line(partial_line);
    } else {
        LineReport report;
        report.line = line_number;
        report.outcome = LineReport::Outcome::NotUtf8;
        report.bytes = partial_line;
        report.bad_byte = let_go_start + let_go_checked + bad;
        report.bad_value = static_cast<unsigned char>(bytes[bad]);
        const bool mark = line_number == 1 && partial_line.startsWith(byte_order_mark);
        report.bad_column =
            1 + characters(partial_line) - mark + let_go_characters + characters(bytes.first(bad));
        report.bad_field = 1 + std::count(partial_line.begin(), partial_line.end(), '\t')
                           + let_go_tabs + std::count(bytes.begin(), bytes.begin() + bad, '\t');
        observer->take(report);
    }
    fail();
    return false;
}

void QuestionParser::end_line()
{
    if (cutting)
        take_cut_line();
    else
        take_line(partial_line);
    partial_line.resize(0);
    header_answer.resize(0);
    line_size = 0;
    line_tabs = 0;
    cutting = false;
    let_go_checked = 0;
    let_go_characters = 0;
    let_go_tabs = 0;
    carry_size = 0;
}

// A line of which only the start is kept: the header, or a row from the end
// of its answer column on.
void QuestionParser::take_cut_line()
{
    // A sequence still unfinished at the line end is ill-formed.
    if (carry_size > 0 && !check_let_go(QByteArrayView(carry.data(), std::exchange(carry_size, 0))))
        return;
    ++line_number;
    if (header_seen) {
        if (observer)
            take_reported_line(partial_line);
        else
            take_fields(partial_line);
        return;
    }
    header_seen = true;
    if (!observer) {
        if (!QByteArrayView(partial_line).isValidUtf8())
            fail();
        return;
    }
    if (first_ill_formed(partial_line) >= 0) {
        fail();
        report_bad_line(partial_line);
        return;
    }
    // The sixth column lies between a TAB and a TAB or the line end, so it
    // is whole characters, already checked.
    std::optional<int> number;
    if (line_tabs >= 5)
        number = read_whole_number(decoded_view(header_answer));
    LineReport report;
    report.line = line_number;
    report.bytes = partial_line;
    report.text = decoded_view(partial_line);
    report.header_is_a_row = number && *number >= 1 && *number <= 4;
    report.answer = number.value_or(0);
    observer->take(report);
}

void QuestionParser::take_line(QByteArrayView line)
{
    ++line_number;
    // The header is checked too: one bad byte anywhere spoils the whole file.
    if (line.isEmpty()) {
        if (observer) {
            LineReport report;
            report.line = line_number;
            report.outcome = header_seen ? LineReport::Outcome::Blank : LineReport::Outcome::Header;
            observer->take(report);
        }
        header_seen = true;
        return;
    }
    if (observer) {
        take_reported_line(line);
        return;
    }
    if (!header_seen) {
        header_seen = true;
        if (!line.isValidUtf8())
            fail();
        return;
    }
    take_fields(line);
}

void QuestionParser::fail()
{
    failed = true;
    questions.clear();
}

void QuestionParser::take_reported_line(QByteArrayView line)
{
    const QStringView text = decoded_view(line);
    if (not_utf8) {
        fail();
        report_bad_line(line);
        return;
    }
    if (!header_seen) {
        header_seen = true;
        report_header(line, text);
        return;
    }
    take_row(line, text);
}

// Without an observer nothing needs the text of the whole line. The row is
// split on its raw bytes, as split_columns() splits its text: TAB is ASCII
// and never part of a longer sequence, so the fields are the same. Only the
// texts of a row that loads are decoded, which checks them; the other bytes
// are only checked.
void QuestionParser::take_fields(QByteArrayView line)
{
    const bool ascii = is_ascii(line);
    const auto skip = [&] {
        if (!ascii && !line.isValidUtf8())
            fail();
    };
    std::array<QByteArrayView, 5> texts;
    const char *const end = line.data() + line.size();
    const char *field = line.data();
    for (QByteArrayView &text : texts) {
        const char *tab = find_tab(field, end);
        if (tab == end)
            return skip();
        text = QByteArrayView(field, tab);
        field = tab + 1;
    }
    const QByteArrayView answer(field, find_tab(field, end));
    int number;
    // Nearly every answer is one digit; the rest is read as the text it is.
    if (answer.size() == 1 && answer[0] >= '1' && answer[0] <= '4') {
        number = answer[0] - '0';
    } else {
        const QStringView text = decoded_view(answer);
        if (not_utf8)
            return fail();
        const std::optional<int> read = parse_option_number(text);
        if (!read)
            return skip();
        number = *read;
    }
    if (keep == Keep::CountOnly) {
        skip();
        if (!failed)
            ++accepted;
        return;
    }
    // The texts of an ASCII row need no decoding: they are made with
    // fromLatin1(), and their views stay empty.
    std::array<QStringView, 5> views;
    if (!ascii) {
        if (!QByteArrayView(answer.end(), end).isValidUtf8())
            return fail();
        // Decoding the texts checks them.
        char16_t *out = line_space(line.size());
        for (int i = 0; i < 5; ++i) {
            char16_t *const start = out;
            if (!decode_utf8(texts[i], out))
                return fail();
            views[i] = QStringView(start, out);
        }
    }
    questions.emplaceBack(text_of(texts[0], views[0]),
                          std::array<QString, 4>{
                              shared_option(texts[1], views[1]), shared_option(texts[2], views[2]),
                              shared_option(texts[3], views[3]), shared_option(texts[4], views[4])},
                          number - 1);
    ++accepted;
}

char16_t *QuestionParser::line_space(qsizetype bytes)
{
    // UTF-8 never decodes to more UTF-16 units than it has bytes.
    if (line_buffer.size() < size_t(bytes))
        line_buffer.resize(size_t(bytes));
    return line_buffer.data();
}

QStringView QuestionParser::decoded_view(QByteArrayView bytes)
{
    char16_t *const begin = line_space(bytes.size());
    char16_t *end = begin;
    if (!decode_utf8(bytes, end)) {
        not_utf8 = true;
        return {};
    }
    return QStringView(begin, end);
}

LineReport::Outcome QuestionParser::read_row(QStringView row, std::array<QStringView, 6> &columns,
                                             int &column_count, std::optional<int> &number)
{
    column_count = split_columns(row, columns);
    if (column_count < 6)
        return LineReport::Outcome::TooFewColumns;
    number = read_whole_number(columns[5]);
    if (!number)
        return LineReport::Outcome::AnswerNotANumber;
    if (*number < 1 || *number > 4)
        return LineReport::Outcome::AnswerOutOfRange;
    return LineReport::Outcome::Accepted;
}

void QuestionParser::take_row(QByteArrayView line, QStringView row)
{
    std::array<QStringView, 6> columns;
    int column_count;
    std::optional<int> number;
    const LineReport::Outcome outcome = read_row(row, columns, column_count, number);
    if (outcome == LineReport::Outcome::Accepted) {
        ++accepted;
        if (keep == Keep::Questions)
            questions.emplaceBack(
                columns[0].toString(),
                std::array<QString, 4>{columns[1].toString(), columns[2].toString(),
                                       columns[3].toString(), columns[4].toString()},
                *number - 1);
    }
    if (observer) {
        LineReport report;
        report.line = line_number;
        report.outcome = outcome;
        report.bytes = line;
        report.text = row;
        report.columns = columns;
        report.column_count = column_count;
        report.answer = number.value_or(0);
        observer->take(report);
    }
}

void QuestionParser::report_header(QByteArrayView line, QStringView text)
{
    LineReport report;
    report.line = line_number;
    report.bytes = line;
    report.text = text;
    std::optional<int> number;
    report.header_is_a_row = read_row(text, report.columns, report.column_count, number)
                             == LineReport::Outcome::Accepted;
    report.answer = number.value_or(0);
    observer->take(report);
}

void QuestionParser::report_bad_line(QByteArrayView line)
{
    LineReport report;
    report.line = line_number;
    report.outcome = LineReport::Outcome::NotUtf8;
    report.bytes = line;
    report.bad_byte = first_ill_formed(line);
    if (report.bad_byte >= 0) {
        const QByteArrayView before = line.first(report.bad_byte);
        report.bad_value = static_cast<unsigned char>(line[report.bad_byte]);
        report.bad_column =
            1 + characters(before) - (line_number == 1 && before.startsWith(byte_order_mark));
        report.bad_field = 1 + std::count(before.begin(), before.end(), '\t');
    }
    observer->take(report);
}

QString QuestionParser::shared_option(QByteArrayView bytes, QStringView text)
{
    // `text` is the decoded `bytes`, or empty when they are ASCII.
    const auto make = [&] { return text_of(bytes, text); };
    if (bytes.isEmpty() || bytes.size() > max_shared_option_bytes)
        return make();
    // A cheap hash of the size and the first and last bytes will do: a
    // collision only costs a comparison, and texts that differ mostly differ
    // at one end ("True", "False", "1821", "Paris 17"). Whole loads of up to
    // eight bytes, overlapping in the middle, keep it free of partial copies.
    const auto load = [](const char *p, size_t n) {
        quint64 word = 0;
        std::memcpy(&word, p, n);
        return word;
    };
    const size_t n = size_t(bytes.size());
    const char *const p = bytes.data();
    quint64 head;
    quint64 tail;
    if (n >= 8) {
        head = load(p, 8);
        tail = load(p + n - 8, 8);
    } else if (n >= 4) {
        head = load(p, 4);
        tail = load(p + n - 4, 4);
    } else {
        head = quint8(p[0]) | quint64(quint8(p[n / 2])) << 8 | quint64(quint8(p[n - 1])) << 16;
        tail = 0;
    }
    quint64 hash = (head ^ quint64(n) << 56) * 0x9E3779B97F4A7C15;
    hash = (hash ^ (hash >> 29) ^ tail) * 0xBF58476D1CE4E5B9;
    hash ^= hash >> 32;
    if (recent_options.empty()) {
        recent_hashes.resize(recent_option_slots);
        recent_options.resize(recent_option_slots);
    }
    const size_t index = hash & (recent_option_slots - 1);
    RecentHash &key = recent_hashes[index];
    RecentOption &slot = recent_options[index];
    if (key.held == hash && slot.size == bytes.size()
        && std::memcmp(slot.bytes.data(), bytes.data(), size_t(bytes.size())) == 0)
        return slot.text;
    // A text takes a slot already held only when it comes a second time: in
    // a quiz where most options are used once, they would otherwise push out
    // the few that recur.
    if (key.held != 0 && key.candidate != hash) {
        key.candidate = hash;
        return make();
    }
    key.held = hash;
    key.candidate = 0;
    slot.size = bytes.size();
    std::memcpy(slot.bytes.data(), bytes.data(), size_t(bytes.size()));
    slot.text = make();
    return slot.text;
}

QList<Question> parse_questions(QByteArrayView bytes, LineObserver *observer)
{
    QuestionParser parser(observer);
    parser.feed(bytes);
    return parser.finish();
}
