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

// What a message is about, so that a view can group the messages and give
// each kind's fix once. The words of each message, its title and its fix are
// all made here.
enum class MessageKind {
    // The file as a whole, or the folder it should be in.
    NoHomeFolder,
    DataFolderBlocked,     // a file stands where a folder of its path should be
    DataFolderNotWritable, // it is missing and cannot be made
    NoDataFolder,          // it is missing; Velnor makes it when it starts
    NoSuchFile,
    CannotReach,
    Folder,
    NotARegularFile,
    CannotOpen,
    CannotRead,
    NearMissName,        // beside a missing file: questions.csv, Questions.tsv, ...
    NearMissSpreadsheet, // beside a missing file: questions.ods or .xlsx
    Utf16,
    Utf32,
    Spreadsheet,  // .ods
    TextDocument, // .odt
    ZipArchive,   // .xlsx and the like
    OfficeFile,   // .xls, .doc
    Pdf,
    NotUtf8,
    // A row that is skipped.
    TooFewColumns,
    SavedWithCommas, // commas or semicolons where tabs should be
    SpacesForTabs,
    LineBreakInCell, // one row of the sheet over several lines of the file
    AnswerEmpty,
    AnswerWithDecimals, // 2.0: a number format with decimals
    AnswerNotWhole,     // 2.5
    AnswerLetter,
    AnswerOptionText,
    AnswerInQuotes,
    AnswerInvisibleCharacter,
    AnswerOutOfRange,
    AnswerNotANumber,
    // A row that loads, but perhaps not as meant.
    EmptyRightOption,
    EmptyOption,
    HeaderLooksLikeQuestion,
    QuotedFields, // the first field in double quotes, and how many rows have them
};

// One thing velnor-check says, as fields; text() is the line it prints.
class CheckMessage {
public:
    enum class Severity { Problem, Note };

    MessageKind kind = MessageKind::NoSuchFile;
    Severity severity = Severity::Problem;
    QString name;            // the file or folder it is about, as display_path() shows it
    qsizetype line = 0;      // counted from 1; 0 for the file as a whole
    qsizetype last_line = 0; // the last line it spans, which is `line` for one line
    qsizetype row = 0;       // the row of the sheet `line` is, which a cell with a line break
                             // above it puts before the line
    int column = 0;          // the column of the sheet, 1 for A; 0 for none
    int option = 0;          // 1 to 4 where `column` is an option's, else 0
    // NotUtf8: where the bad byte stands in its line, in characters as an
    // editor counts them, the byte, and what it is in Windows-1252 (0 where
    // that leaves it undefined).
    qsizetype character = 0;
    unsigned char byte = 0;
    char16_t as_windows_1252 = 0;
    QString words; // what is said, after the place

    // "NAME:LINE: words", "NAME:LINE:CHARACTER: words" for a bad byte, or
    // "NAME: words" for the file as a whole.
    QString text() const;
};

class CheckReport {
public:
    // One per line of output, each a CheckMessage's text(); empty when a sink
    // took them.
    QStringList messages;
    // "N questions will load.", "N of M questions will load: K lines are
    // skipped." or "Velnor will show its three built-in questions: ..." with
    // the reason.
    QString summary;
    // How many questions load_questions_from_file() returns for the file; 0
    // when it returns the built-in list instead.
    qsizetype questions = 0;
    // The lines that were read as questions, loaded or skipped: neither the
    // header nor blank lines, nor anything after a byte that is not UTF-8.
    qsizetype rows = 0;
};

// Takes each message as soon as it is made, so that the report of a long file
// is neither held in memory nor waited for: as the line velnor-check prints,
// or as its fields.
using MessageSink = std::function<void(const QString &message)>;
using CheckSink = std::function<void(const CheckMessage &message)>;

// "Answer written as a letter", the name of a kind of message as a heading.
QString kind_title(MessageKind kind);
// "Answer written as a letter: 100 lines"; the title alone for a kind that is
// about the file as a whole.
QString kind_heading(MessageKind kind, qsizetype lines);
// What to do about a kind of message, in plain words, with the steps in
// LibreOffice Calc where the way the file was saved is the cause.
QString kind_fix(MessageKind kind);
// The place of a message as the sheet shows it, "row 7, column C (option 2)",
// "rows 2 to 3, column A (the question)" or "row 4"; empty for the file as a
// whole.
QString sheet_place(const CheckMessage &message);
// "A" for column 1, "AA" for 27.
QString column_letter(int column);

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
CheckReport check_question_bytes(const QString &name, QByteArrayView bytes, const CheckSink &sink);

// The file at `path`, read as the loader reads it.
CheckReport check_question_file(const QString &name, const QByteArray &path,
                                const MessageSink &sink = {});
CheckReport check_question_file(const QString &name, const QByteArray &path, const CheckSink &sink);

// The file Velnor would read, found by the same rules, without creating the
// data folder.
CheckReport check_default_question_file(const MessageSink &sink = {});
CheckReport check_default_question_file(const CheckSink &sink);

// The place a message's text names at its start, "NAME:LINE: " or, for a byte that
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
