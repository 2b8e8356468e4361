// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Where the question file lives and how it is read: the thin file-system layer
// around the parser.

#include "core/question.h"
#include "core/question_parser.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <functional>

// Paths are the bytes the system gives, whatever the locale makes of them: a
// home folder whose name is not UTF-8 is still the home folder.

// The user's home directory: HOME, or else the user database. An empty value
// counts as unset. Empty when neither gives one.
QByteArray home_directory();

// <home>/Documents/Velnor, whether or not it exists; creates nothing. Empty
// when the home directory is unknown.
QByteArray data_folder();

// <home>/Documents/Velnor/questions.tsv, after making sure the folder exists.
// Empty when the home directory is unknown or the folder cannot be made.
QByteArray questions_file();

// The accepted rows of the question file in file order, or
// default_questions() when there are none or anything goes wrong. Never empty.
QList<Question> load_questions_from_file();

// How reading one question file went.
class FileReading {
public:
    enum class Status {
        Read,            // every byte went through the parser
        Missing,         // nothing there, or nothing that can be seen
        Folder,          // a folder stands at the path
        NotARegularFile, // a FIFO, a device or a socket, which are never read
        CannotOpen,
        CannotRead,
        NotUtf8, // the parser stopped at a byte that is not UTF-8
    };
    Status status = Status::Read;
    int error = 0; // errno, for Missing, CannotOpen and CannotRead
};

// While one lives, read_question_file() on its thread runs `between` before
// each piece it reads. `between` may throw to give the reading up, wherever
// it is called from: the file is closed as the exception passes. A check on
// a thread of its own so stops soon after it is no longer wanted, even
// where it has nothing to report for a while.
class ReadingCheckpoint {
public:
    explicit ReadingCheckpoint(std::function<void()> between);
    ~ReadingCheckpoint();
    ReadingCheckpoint(const ReadingCheckpoint &) = delete;
    ReadingCheckpoint &operator=(const ReadingCheckpoint &) = delete;

    std::function<void()> between;
    ReadingCheckpoint *outer;
};

// Feeds the file at `path` to `take` piece by piece, as the loader reads it,
// until `take` returns false, which counts as NotUtf8.
FileReading read_question_file(const QByteArray &path,
                               const std::function<bool(QByteArrayView)> &take);

// Feeds the file at `path` to `parser`, as the loader reads it.
FileReading read_question_file(const QByteArray &path, QuestionParser &parser);
