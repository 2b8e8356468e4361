// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

// velnor-check: tells what Velnor will make of a question file, and why.

#include "core/platform.h"
#include "core/question_check.h"

#include <QByteArrayList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

#ifdef _WIN32
#define VELNOR_DEFAULT_FILE "%USERPROFILE%\\Documents\\Velnor\\questions.tsv"
#else
#define VELNOR_DEFAULT_FILE "~/Documents/Velnor/questions.tsv"
#endif

const char usage[] = "Usage: velnor-check [FILE]...\n"
                     "  or:  velnor-check --window [FILE]\n"
                     "Tell what Velnor will make of a question file, and why.\n"
                     "\n"
                     "With no FILE, check the file Velnor reads at start-up,\n" VELNOR_DEFAULT_FILE
                     ", without creating its folder.\n"
                     "Each problem is one line, FILE:LINE: followed by what is wrong; the last\n"
                     "line tells how many questions will load, or why Velnor will show its three\n"
                     "built-in questions instead. Nothing is ever written.\n"
                     "\n"
                     "      --window   show the check in a window that checks again whenever\n"
                     "                 the file changes\n"
                     "      --help     display this help and exit\n"
                     "      --version  output version information and exit\n"
                     "\n"
                     "Exit status:\n"
                     " 0  every file checked gives at least one question\n"
                     " 1  for some file Velnor would show its built-in questions\n"
                     " 2  the command line was not understood, the report could not be\n"
                     "    written, or memory ran out\n";

const char version[] = "velnor-check (Velnor) " VELNOR_VERSION "\n"
                       "Copyright (C) 2026 The Velnor developers\n"
                       "License GPL-3.0-or-later <https://gnu.org/licenses/gpl.html>.\n"
                       "This is free software: you are free to change and redistribute it.\n"
                       "There is NO WARRANTY, to the extent permitted by law.\n";

// The error of the first write to standard output that failed.
int write_error = 0;

void say(std::FILE *stream, QByteArrayView bytes)
{
    if (!platform::write_bytes(stream, bytes) && stream == stdout && write_error == 0)
        write_error = errno;
}

// Standard output is where the report goes; a report cut short is a failure,
// told as GNU tools tell it.
int flushed(int status)
{
    if (std::fflush(stdout) != 0 && write_error == 0)
        write_error = errno;
    if (write_error != 0 || std::ferror(stdout)) {
        if (write_error != 0)
            say(stderr,
                QByteArray("velnor-check: write error: ") + std::strerror(write_error) + '\n');
        else
            say(stderr, "velnor-check: write error\n");
        return 2;
    }
    return status;
}

// The argument is named as file names are, so that what was typed cannot
// command the terminal.
int usage_error(const char *what, const char *argument)
{
    say(stderr, QByteArray("velnor-check: ") + what + " '" + display_path(argument).toUtf8()
                    + "'\nTry 'velnor-check --help' for more information.\n");
    return 2;
}

void print_line(const QString &line)
{
    say(stdout, line.toUtf8() + '\n');
}

// Hands over to velnor-check-window, found beside this program as installed
// or as built, never by PATH, and gives its status. Returns 1 when it cannot
// be started.
int open_window(const QByteArrayList &files)
{
    const QByteArray folder = platform::program_folder();
    // Which one failed, and why: the first, unless a later one is there and
    // fails for another reason than not being there.
    QByteArray failed = "velnor-check-window";
    int error = ENOENT;
    bool first = true;
    for (const char *relative : {VELNOR_WINDOW_INSTALLED, VELNOR_WINDOW_BUILT}) {
        if (folder.isEmpty())
            break;
        const QByteArray window = folder + relative;
        int why = 0;
        const QByteArrayList arguments =
            files.isEmpty() ? QByteArrayList() : QByteArrayList{"--", files.front()};
        const int status = platform::run_instead(window, arguments, &why);
        if (why == 0)
            return status;
        if (first || (error == ENOENT && why != ENOENT)) {
            failed = window;
            error = why;
        }
        first = false;
    }
    say(stderr,
        "velnor-check: cannot open a window: " + failed + ": " + std::strerror(error) + '\n');
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    platform::binary_standard_streams();
    // A file name is kept as the bytes it was given in, whatever the locale.
    const QByteArrayList arguments = platform::arguments(argc, argv);
    QByteArrayList files;
    bool options_done = false;
    bool window = false;
    for (const QByteArray &argument : arguments) {
        const char *arg = argument.constData();
        if (!options_done && arg[0] == '-') {
            if (std::strcmp(arg, "--") == 0) {
                options_done = true;
            } else if (std::strcmp(arg, "--help") == 0) {
                say(stdout, usage);
                return flushed(0);
            } else if (std::strcmp(arg, "--version") == 0) {
                say(stdout, version);
                return flushed(0);
            } else if (std::strcmp(arg, "--window") == 0) {
                window = true;
            } else {
                return usage_error(arg[1] == '-' ? "unrecognized option" : "invalid option", arg);
            }
            continue;
        }
        if (arg[0] == '\0')
            return usage_error("invalid file name", arg);
        files << argument;
    }
    if (window) {
        // The window follows one file.
        if (files.size() > 1)
            return usage_error("extra operand", files[1].constData());
        return open_window(files);
    }

    int status = 0;
    try {
        if (files.isEmpty()) {
            const CheckReport report = check_default_question_file(print_line);
            print_line(report.summary);
            status = report.questions > 0 ? 0 : 1;
        }
        for (const QByteArray &file : files) {
            const QString name = display_path(file);
            const CheckReport report = check_question_file(name, file, print_line);
            print_line(files.size() > 1 ? name + QStringLiteral(": ") + report.summary
                                        : report.summary);
            if (report.questions == 0)
                status = 1;
        }
    } catch (const std::bad_alloc &) {
        say(stderr, "velnor-check: out of memory\n");
        return 2;
    }
    return flushed(status);
}
