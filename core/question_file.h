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

// Paths are bytes as core/platform.h has them: on Linux the bytes the system
// gives, whatever the locale makes of them, so that a home folder whose name is
// not UTF-8 is still the home folder; on Windows UTF-8.

// The user's home directory: HOME, or else the user database; on Windows
// USERPROFILE, or else HOMEDRIVE followed by HOMEPATH. An empty value counts as
// unset. Empty when none gives one.
QByteArray home_directory();

// <home>/Documents/Velnor (with backslashes on Windows), whether or not it
// exists; creates nothing. Empty when the home directory is unknown.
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

// Feeds the file at `path` to `take` piece by piece, as the loader reads it,
// until `take` returns false, which counts as NotUtf8.
FileReading read_question_file(const QByteArray &path,
                               const std::function<bool(QByteArrayView)> &take);

// Feeds the file at `path` to `parser`, as the loader reads it.
FileReading read_question_file(const QByteArray &path, QuestionParser &parser);
