// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/question_file.h"

#include "core/question_file_hooks.h"
#include "core/quiz.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#ifdef Q_OS_WIN
#include <QFileInfo>
#else
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velnor_hooks {
void (*after_existence_test)() = nullptr;
}

namespace {

constexpr qsizetype read_chunk_size = 1 << 20;

bool is_white_space(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0
           || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029
           || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Feeds the file at `path` to `parser`. False when the file is missing, is not
// a regular file, or fails to open, read or close.
bool read_into(const QString &path, QuestionParser &parser)
{
    QByteArray chunk(read_chunk_size, Qt::Uninitialized);
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    if (velnor_hooks::after_existence_test)
        velnor_hooks::after_existence_test();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (;;) {
        const qint64 got = file.read(chunk.data(), chunk.size());
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (!parser.feed(QByteArrayView(chunk.constData(), got)))
            return false;
    }
    return true;
#else
    const QByteArray native = QFile::encodeName(path);
    // Only a regular file is read: a FIFO would block start-up, and a device
    // such as /dev/zero would never end.
    struct stat info;
    if (::stat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (velnor_hooks::after_existence_test)
        velnor_hooks::after_existence_test();

    // O_NONBLOCK keeps a FIFO swapped in after the test from blocking the open.
    int fd;
    do
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;

    struct Closer {
        int fd;
        ~Closer()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } closer{fd};

    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), size_t(chunk.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (!parser.feed(QByteArrayView(chunk.constData(), got)))
            return false;
    }
    closer.fd = -1;
    return ::close(fd) == 0;
#endif
}

} // namespace

QString home_directory()
{
#ifdef Q_OS_WIN
    QString home = qEnvironmentVariable("USERPROFILE");
    if (home.isEmpty() && !qEnvironmentVariable("HOMEPATH").isEmpty())
        home = qEnvironmentVariable("HOMEDRIVE") + qEnvironmentVariable("HOMEPATH");
    return home;
#else
    // An empty HOME counts as unset: taken literally it would put the data
    // folder under whatever the working directory happens to be.
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty())
        return QFile::decodeName(home);

    long size_hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_hint > 0 ? size_t(size_hint) : 16384);
    passwd entry{};
    passwd *result = nullptr;
    int error;
    while ((error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result)) == ERANGE
           && buffer.size() < (size_t(1) << 20))
        buffer.resize(buffer.size() * 2);
    if (error != 0 || !result || !result->pw_dir || !*result->pw_dir)
        return {};
    return QFile::decodeName(result->pw_dir);
#endif
}

QString questions_file()
{
    const QString home = home_directory();
    if (home.isEmpty())
        return {};
    const QString folder = home + QStringLiteral("/Documents/Velnor");
    if (!QDir().mkpath(folder))
        return {};
    return folder + QStringLiteral("/questions.tsv");
}

QList<Question> load_questions_from_file()
{
    try {
        const QString path = questions_file();
        if (path.isEmpty())
            return default_questions();
        QuestionParser parser;
        if (!read_into(path, parser))
            return default_questions();
        QList<Question> questions = parser.finish();
        if (questions.isEmpty())
            return default_questions();
        return questions;
    } catch (const std::bad_alloc &) {
        return default_questions();
    }
}

std::optional<int> parse_option_number(QStringView field)
{
    qsizetype begin = 0;
    qsizetype end = field.size();
    // None of the white-space characters lies outside the BMP, so trimming
    // can look at single UTF-16 units.
    while (begin < end && is_white_space(field[begin].unicode()))
        ++begin;
    while (end > begin && is_white_space(field[end - 1].unicode()))
        --end;

    qsizetype i = begin;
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
    if (negative || value < 1 || value > 4)
        return std::nullopt;
    return value;
}

QuestionParser::QuestionParser()
    : decoder(QStringDecoder::Utf8,
              QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom)
{
}

bool QuestionParser::feed(QByteArrayView bytes)
{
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
        const qsizetype rest = size - pos;
        // CR and LF never occur inside a multi-byte UTF-8 sequence, so lines
        // can be cut on the raw bytes and each decoded by itself.
        const char *lf = static_cast<const char *>(memchr(start, '\n', size_t(rest)));
        const qsizetype lf_len = lf ? lf - start : rest;
        const char *cr = static_cast<const char *>(memchr(start, '\r', size_t(lf_len)));
        const char *stop = cr ? cr : lf;
        if (!stop) {
            partial_line.append(start, rest);
            break;
        }
        const QByteArrayView piece(start, stop - start);
        if (partial_line.isEmpty()) {
            take_line(piece);
        } else {
            partial_line.append(piece);
            take_line(partial_line);
            partial_line.resize(0);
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
    if (!failed && !partial_line.isEmpty()) {
        take_line(partial_line);
        partial_line.clear();
    }
    if (failed)
        return {};
    return std::move(questions);
}

void QuestionParser::take_line(QByteArrayView line)
{
    // The header is decoded too: one bad byte anywhere spoils the whole file.
    if (line.isEmpty()) {
        header_seen = true;
        return;
    }
    const qsizetype needed = decoder.requiredSpace(line.size());
    if (line_buffer.size() < needed)
        line_buffer.resize(needed);
    QChar *begin = line_buffer.data();
    QChar *end = decoder.appendToBuffer(begin, line);
    if (decoder.hasError()) {
        failed = true;
        questions.clear();
        return;
    }
    if (!header_seen) {
        header_seen = true;
        return;
    }
    take_row(QStringView(begin, end));
}

void QuestionParser::take_row(QStringView row)
{
    // Fields are short, so a plain scan beats QStringView::indexOf()'s set-up.
    std::array<QStringView, 6> columns;
    const char16_t *const begin = row.utf16();
    const char16_t *const end = begin + row.size();
    const char16_t *field = begin;
    for (int i = 0; i < 6; ++i) {
        const char16_t *stop = std::find(field, end, u'\t');
        if (stop == end && i < 5)
            return;
        columns[i] = QStringView(field, stop);
        field = stop + 1;
    }
    const std::optional<int> number = parse_option_number(columns[5]);
    if (!number)
        return;
    questions.emplaceBack(
        columns[0].toString(),
        std::array<QString, 4>{shared_option(columns[1]), shared_option(columns[2]),
                               shared_option(columns[3]), shared_option(columns[4])},
        *number - 1);
}

QString QuestionParser::shared_option(QStringView text)
{
    if (text.size() > max_shared_option_length)
        return text.toString();
    // A cheap hash will do: a collision only costs a copy. Keeping it beside
    // the string spares reading the string back on a miss.
    size_t hash = size_t(text.size());
    for (QChar c : text)
        hash = hash * 31 + c.unicode();
    RecentOption &slot = recent_options[hash % recent_options.size()];
    if (slot.hash != hash || slot.text != text) {
        slot.hash = hash;
        slot.text = text.toString();
    }
    return slot.text;
}

QList<Question> parse_questions(QByteArrayView bytes)
{
    QuestionParser parser;
    parser.feed(bytes);
    return parser.finish();
}
