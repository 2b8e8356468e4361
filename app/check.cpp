// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

// velnor-check: tells what Velnor will make of a question file, and why.

#include "core/question_check.h"

#include <QByteArrayList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include <unistd.h>

namespace {

const char usage[] = "Usage: velnor-check [FILE]...\n"
                     "  or:  velnor-check --window [FILE]\n"
                     "Tell what Velnor will make of a question file, and why.\n"
                     "\n"
                     "With no FILE, check the file Velnor reads at start-up,\n"
                     "~/Documents/Velnor/questions.tsv, without creating its folder.\n"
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

// Standard output is where the report goes; a report cut short is a failure,
// told as GNU tools tell it.
int flushed(int status)
{
    if (std::fflush(stdout) != 0 && write_error == 0)
        write_error = errno;
    if (write_error != 0 || std::ferror(stdout)) {
        if (write_error != 0)
            std::fprintf(stderr, "velnor-check: write error: %s\n", std::strerror(write_error));
        else
            std::fputs("velnor-check: write error\n", stderr);
        return 2;
    }
    return status;
}

// The argument is named as file names are, so that what was typed cannot
// command the terminal.
int usage_error(const char *what, const char *argument)
{
    std::fprintf(stderr, "velnor-check: %s '%s'\nTry 'velnor-check --help' for more information.\n",
                 what, display_path(argument).toUtf8().constData());
    return 2;
}

void print_line(const QString &line)
{
    const QByteArray out = line.toUtf8() + '\n';
    if (std::fwrite(out.constData(), 1, size_t(out.size()), stdout) != size_t(out.size())
        && write_error == 0)
        write_error = errno;
}

// Each message as the line it is, FILE:LINE[:COLUMN]: and its words.
void print_message(const CheckMessage &message)
{
    print_line(message.text());
}

// Hands over to velnor-check-window, found beside this program as installed
// or as built, never by PATH. Returns only when that fails.
int open_window(const QByteArrayList &files)
{
    QByteArray self(4096, '\0');
    const ssize_t size = ::readlink("/proc/self/exe", self.data(), size_t(self.size()));
    QByteArray folder = size > 0 ? self.first(size) : QByteArray();
    folder.truncate(folder.lastIndexOf('/') + 1);
    // Which one failed, and why: the first, unless a later one is there and
    // fails for another reason than not being there.
    QByteArray failed = "velnor-check-window";
    int error = ENOENT;
    bool first = true;
    for (const char *relative : {VELNOR_WINDOW_INSTALLED, VELNOR_WINDOW_BUILT}) {
        if (folder.isEmpty())
            break;
        const QByteArray window = folder + relative;
        const char *arguments[] = {window.constData(), files.isEmpty() ? nullptr : "--",
                                   files.isEmpty() ? nullptr : files.front().constData(), nullptr};
        ::execv(window.constData(), const_cast<char *const *>(arguments));
        if (first || (error == ENOENT && errno != ENOENT)) {
            failed = window;
            error = errno;
        }
        first = false;
    }
    std::fprintf(stderr, "velnor-check: cannot open a window: %s: %s\n", failed.constData(),
                 std::strerror(error));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // A file name is kept as the bytes it was given in, whatever the locale.
    QByteArrayList files;
    bool options_done = false;
    bool window = false;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (!options_done && arg[0] == '-') {
            if (std::strcmp(arg, "--") == 0) {
                options_done = true;
            } else if (std::strcmp(arg, "--help") == 0) {
                std::fputs(usage, stdout);
                return flushed(0);
            } else if (std::strcmp(arg, "--version") == 0) {
                std::fputs(version, stdout);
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
        files << QByteArray(arg);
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
            const CheckReport report = check_default_question_file(print_message);
            print_line(report.summary);
            status = report.questions > 0 ? 0 : 1;
        }
        for (const QByteArray &file : files) {
            const QString name = display_path(file);
            const CheckReport report = check_question_file(name, file, print_message);
            print_line(files.size() > 1 ? name + QStringLiteral(": ") + report.summary
                                        : report.summary);
            if (report.questions == 0)
                status = 1;
        }
    } catch (const std::bad_alloc &) {
        std::fputs("velnor-check: out of memory\n", stderr);
        return 2;
    }
    return flushed(status);
}
