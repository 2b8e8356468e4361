// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/question_file.h"

#include "core/platform.h"
#include "core/question_file_hooks.h"
#include "core/quiz.h"

#include <new>

namespace velnor_hooks {
void (*after_existence_test)() = nullptr;
}

namespace {

constexpr qsizetype read_chunk_size = 1 << 20;

} // namespace

QByteArray home_directory()
{
    return platform::home_directory();
}

QByteArray data_folder()
{
    const QByteArray home = home_directory();
    if (home.isEmpty())
        return {};
    return home + platform::separator + "Documents" + platform::separator + "Velnor";
}

QByteArray questions_file()
{
    const QByteArray folder = data_folder();
    if (folder.isEmpty() || !platform::make_folders(folder))
        return {};
    return folder + platform::separator + "questions.tsv";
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

FileReading read_question_file(const QByteArray &path, QuestionParser &parser)
{
    return read_question_file(path, [&parser](QByteArrayView bytes) { return parser.feed(bytes); });
}

FileReading read_question_file(const QByteArray &path,
                               const std::function<bool(QByteArrayView)> &take)
{
    using Status = FileReading::Status;
    using platform::Kind;
    QByteArray chunk(read_chunk_size, Qt::Uninitialized);
    // Only a regular file is read: a FIFO would block start-up, and a device
    // such as /dev/zero would never end.
    const platform::PathInfo info = platform::stat_path(path);
    if (info.kind == Kind::Missing)
        return {Status::Missing, info.error};
    if (info.kind == Kind::Folder)
        return {Status::Folder};
    if (info.kind != Kind::Regular)
        return {Status::NotARegularFile};
    if (velnor_hooks::after_existence_test)
        velnor_hooks::after_existence_test();

    platform::InputFile file;
    if (const int error = file.open(path); error != 0)
        return {Status::CannotOpen, error};
    int error = 0;
    const Kind kind = file.kind(&error);
    if (kind == Kind::Missing)
        return {Status::CannotRead, error};
    if (kind == Kind::Folder)
        return {Status::Folder};
    if (kind != Kind::Regular)
        return {Status::NotARegularFile};
    for (;;) {
        const qint64 got = file.read(chunk.data(), chunk.size(), &error);
        if (got < 0)
            return {Status::CannotRead, error};
        if (got == 0)
            break;
        if (!take(QByteArrayView(chunk.constData(), got)))
            return {Status::NotUtf8};
    }
    if (const int error = file.close(); error != 0)
        return {Status::CannotRead, error};
    return {Status::Read};
}
