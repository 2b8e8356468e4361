// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/question_file.h"

#include "core/question_file_hooks.h"
#include "core/quiz.h"

#include <cerrno>
#include <filesystem>
#include <new>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velnor_hooks {
void (*after_existence_test)() = nullptr;
}

namespace {

constexpr qsizetype read_chunk_size = 1 << 20;

thread_local ReadingCheckpoint *checkpoint = nullptr;

// The folder and those above it that are missing, as mkdir -p makes them; a
// folder already there is enough, even where its parent is read-only. The
// path stays the bytes it was given.
bool make_folders(const QByteArray &path)
{
    std::error_code error;
    std::filesystem::create_directories(std::string(path.constData(), size_t(path.size())), error);
    return !error;
}

} // namespace

QByteArray home_directory()
{
    // An empty HOME counts as unset: taken literally it would put the data
    // folder under whatever the working directory happens to be.
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty())
        return home;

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
    return QByteArray(result->pw_dir);
}

QByteArray data_folder()
{
    const QByteArray home = home_directory();
    if (home.isEmpty())
        return {};
    return home + "/Documents/Velnor";
}

QByteArray questions_file()
{
    const QByteArray folder = data_folder();
    if (folder.isEmpty() || !make_folders(folder))
        return {};
    return folder + "/questions.tsv";
}

QList<Question> load_questions_from_file()
{
    try {
        const QByteArray path = questions_file();
        if (path.isEmpty())
            return default_questions();
        QuestionParser parser;
        if (read_question_file(path, parser).status != FileReading::Status::Read)
            return default_questions();
        QList<Question> questions = parser.finish();
        if (questions.isEmpty())
            return default_questions();
        return questions;
    } catch (const std::bad_alloc &) {
        return default_questions();
    }
}

ReadingCheckpoint::ReadingCheckpoint(std::function<void()> between)
    : between(std::move(between)),
      outer(std::exchange(checkpoint, this))
{
}

ReadingCheckpoint::~ReadingCheckpoint()
{
    checkpoint = outer;
}

FileReading read_question_file(const QByteArray &path, QuestionParser &parser)
{
    return read_question_file(path, [&parser](QByteArrayView bytes) { return parser.feed(bytes); });
}

FileReading read_question_file(const QByteArray &path,
                               const std::function<bool(QByteArrayView)> &take)
{
    using Status = FileReading::Status;
    QByteArray chunk(read_chunk_size, Qt::Uninitialized);
    // Only a regular file is read: a FIFO would block start-up, and a device
    // such as /dev/zero would never end.
    struct stat info;
    if (::stat(path.constData(), &info) != 0)
        return {Status::Missing, errno};
    if (S_ISDIR(info.st_mode))
        return {Status::Folder};
    if (!S_ISREG(info.st_mode))
        return {Status::NotARegularFile};
    if (velnor_hooks::after_existence_test)
        velnor_hooks::after_existence_test();

    // O_NONBLOCK keeps a FIFO swapped in after the test from blocking the open.
    int fd;
    do
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return {Status::CannotOpen, errno};

    struct Closer {
        int fd;
        ~Closer()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } closer{fd};

    if (::fstat(fd, &info) != 0)
        return {Status::CannotRead, errno};
    if (S_ISDIR(info.st_mode))
        return {Status::Folder};
    if (!S_ISREG(info.st_mode))
        return {Status::NotARegularFile};
    for (;;) {
        if (checkpoint)
            checkpoint->between();
        const ssize_t got = ::read(fd, chunk.data(), size_t(chunk.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {Status::CannotRead, errno};
        if (got == 0)
            break;
        if (!take(QByteArrayView(chunk.constData(), got)))
            return {Status::NotUtf8};
    }
    closer.fd = -1;
    if (::close(fd) != 0)
        return {Status::CannotRead, errno};
    return {Status::Read};
}
