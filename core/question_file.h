// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Where the question file lives and how its bytes become questions.
//
// The parser is pure: it sees bytes and nothing else, so tests, the fuzzer and
// the benchmark drive it directly. questions_file() and
// load_questions_from_file() are the thin file-system layer around it.

#include "core/question.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringDecoder>

#include <array>
#include <optional>

// The user's home directory: HOME, or else the user database (USERPROFILE, or
// else HOMEDRIVE and HOMEPATH, on Windows). An empty value counts as unset.
// Empty when none gives one.
QString home_directory();

// <home>/Documents/Velnor/questions.tsv, after making sure the folder exists.
// Empty when the home directory is unknown or the folder cannot be made.
QString questions_file();

// The accepted rows of the question file in file order, or
// default_questions() when there are none or anything goes wrong. Never empty.
QList<Question> load_questions_from_file();

// The answer column read as a number from 1 to 4; nothing when it is not a
// whole number or lies outside that range.
std::optional<int> parse_option_number(QStringView field);

// Turns the bytes of a question file into questions. The bytes may come in
// pieces of any size; a line may span pieces.
class QuestionParser {
public:
    QuestionParser();

    // Returns false, and ignores all further input, once the bytes have been
    // found not to be well-formed UTF-8.
    bool feed(QByteArrayView bytes);

    // The accepted rows; empty when there were none or the input was not
    // well-formed UTF-8, since a file is used whole or not at all.
    QList<Question> finish();

private:
    void take_line(QByteArrayView line);
    void take_row(QStringView row);
    QString shared_option(QStringView text);

    QStringDecoder decoder;
    QByteArray partial_line;
    QString line_buffer;
    QList<Question> questions;
    // Option texts repeat across a quiz ("True", "False", "1" to "4"). Short
    // ones recently seen are kept here, so that a repeat shares the string
    // already made instead of allocating its own copy.
    static constexpr qsizetype max_shared_option_length = 32;
    struct RecentOption {
        size_t hash = 0;
        QString text;
    };
    std::array<RecentOption, 1024> recent_options;
    bool header_seen = false;
    bool after_cr = false;
    bool failed = false;
};

// The whole of a file's bytes through one QuestionParser.
QList<Question> parse_questions(QByteArrayView bytes);
