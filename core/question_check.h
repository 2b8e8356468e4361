// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What velnor-check says about a question file: the parser's report of every
// line turned into messages for the person who wrote the file, and the number
// of questions Velnor would load from it. Nothing here writes or creates
// anything.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>

class CheckReport {
public:
    // One per line of output, "NAME:LINE: ..." where there is a line to name;
    // empty when a MessageSink took them.
    QStringList messages;
    // "N questions will load." or "Velnor will show its three built-in
    // questions: ..." with the reason.
    QString summary;
    // How many questions load_questions_from_file() returns for the file; 0
    // when it returns the built-in list instead.
    qsizetype questions = 0;
};

// Takes each message as soon as it is made, so that the report of a long file
// is neither held in memory nor waited for.
using MessageSink = std::function<void(const QString &message)>;

// A path as messages name it: its UTF-8 read as such, and every byte that is
// not part of well-formed UTF-8 written as \xHH, so that a name in a legacy
// code page is shown byte for byte instead of as U+FFFD. Control and format
// characters and spaces other than the plain one are named in ‹› as a quote
// names them, so that a name can neither start a line of the report nor send
// the terminal a command.
QString display_path(QByteArrayView path);

// The bytes of a question file, named `name` in the messages.
CheckReport check_question_bytes(const QString &name, QByteArrayView bytes,
                                 const MessageSink &sink = {});

// The file at `path`, read as the loader reads it.
CheckReport check_question_file(const QString &name, const QByteArray &path,
                                const MessageSink &sink = {});

// The file Velnor would read, found by the same rules, without creating the
// data folder.
CheckReport check_default_question_file(const MessageSink &sink = {});

// The place a message names at its start, "NAME:LINE: " or, for a byte that
// is not UTF-8, "NAME:LINE:COLUMN: ", read back from it so that a view can
// show and sort by it; `text` is where the words after the place begin. A
// message about the file as a whole has line 0, column 0 and its words after
// "NAME: ".
class MessagePlace {
public:
    qsizetype line = 0;
    qsizetype column = 0;
    qsizetype text = 0;
};
MessagePlace message_place(const QString &name, QStringView message);
