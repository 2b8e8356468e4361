// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Times load_questions_from_file() on a large generated question file next to
// the floor, a plain read of the same file into one fresh buffer, and reports
// the peak memory of each; then velnor-check's reading of the same file, its
// time and its peak memory. Every measurement runs in a child process of its
// own, so that peaks and page faults do not carry over. Last, the loader on the same questions with
// LF, CR LF and CR line ends alone: each byte should cost the same whichever the file uses.
//
// bench_loader [ROWS...]            (default: 100000 1000000)
// bench_loader --write PATH ROWS    writes the generated file and stops

#include "core/question_check.h"
#include "core/question_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char *const words[] = {
    "river",
    "mountain",
    "capital",
    "ancient",
    "planet",
    "Fluss",
    "Stra\xC3\x9F"
    "e",
    "caf\xC3\xA9",
    "\xD0\xB3\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB4",                 // город
    "\xD1\x80\xD0\xB5\xD0\xBA\xD0\xB0",                         // река
    "\xCE\xB8\xCE\xAC\xCE\xBB\xCE\xB1\xCF\x83\xCF\x83\xCE\xB1", // θάλασσα
    "\xE5\xB1\xB1",
    "\xE5\xB7\x9D\xE6\xB5\x81",             // 山 川流
    "\xE6\x9D\xB1\xE4\xBA\xAC",             // 東京
    "\xD9\x86\xD9\x87\xD8\xB1",             // نهر
    "\xE0\xA4\xA8\xE0\xA4\xA6\xE0\xA5\x80", // नदी
    "\xF0\x9F\x8C\x8D",
    "\xF0\x9F\x8E\xB5", // emoji
};

const char *const common[] = {"True", "False", "Not sure", "Both"};

std::string phrase(std::mt19937 &rng, int words_wanted)
{
    std::string out;
    std::uniform_int_distribution<size_t> pick(0, std::size(words) - 1);
    for (int i = 0; i < words_wanted; ++i) {
        if (i)
            out += ' ';
        out += words[pick(rng)];
    }
    return out;
}

enum class LineEnds { Mixed, Lf, CrLf, Cr };

// Writes ROWS question rows (about 3% malformed), by default with a mix of LF
// and CR LF. The questions are the same whatever the line ends.
qint64 generate(const QString &path, int rows, LineEnds ends = LineEnds::Mixed)
{
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> answer(1, 4);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::exit(2);
    std::string buffer = "question\toption 1\toption 2\toption 3\toption 4\tanswer\n";
    for (int row = 0; row < rows; ++row) {
        const int kind = percent(rng);
        buffer += phrase(rng, 6) + '?';
        // Options as quizzes have them: half of the rows with texts that
        // recur across the file (true/false, years), half with texts of their own.
        const int style = percent(rng);
        for (int option = 0; option < 4; ++option) {
            buffer += '\t';
            if (style < 30)
                buffer += common[option];
            else if (style < 50)
                buffer += std::to_string(1800 + percent(rng) * 2 + option);
            else
                buffer += phrase(rng, 1 + option % 2) + ' ' + std::to_string(row);
        }
        if (kind == 0)
            buffer += "\tfive"; // not a number
        else if (kind == 1)
            buffer += "\t7"; // out of range
        else if (kind != 2)  // kind 2: too few columns
            buffer += '\t' + std::to_string(answer(rng));
        const bool lf = percent(rng) < 50;
        switch (ends) {
        case LineEnds::Mixed:
            buffer += lf ? "\n" : "\r\n";
            break;
        case LineEnds::Lf:
            buffer += '\n';
            break;
        case LineEnds::CrLf:
            buffer += "\r\n";
            break;
        case LineEnds::Cr:
            buffer += '\r';
            break;
        }
        if (buffer.size() > (1 << 20)) {
            file.write(buffer.data(), qint64(buffer.size()));
            buffer.clear();
        }
    }
    file.write(buffer.data(), qint64(buffer.size()));
    return file.size();
}

struct Measurement {
    double seconds;
    long peak_kib;
    qint64 result; // bytes read, or questions loaded
};

// Runs `work` in a child process and returns its time and peak resident size.
template <typename Work> Measurement in_child(Work work)
{
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0)
        std::exit(2);
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipe_fds[0]);
        const auto start = std::chrono::steady_clock::now();
        const qint64 result = work();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const Measurement m{seconds, usage.ru_maxrss, result};
        [[maybe_unused]] auto written = write(pipe_fds[1], &m, sizeof m);
        _exit(0);
    }
    close(pipe_fds[1]);
    Measurement m{};
    if (read(pipe_fds[0], &m, sizeof m) != sizeof m)
        std::exit(2);
    close(pipe_fds[0]);
    waitpid(pid, nullptr, 0);
    return m;
}

qint64 read_whole(const QByteArray &path)
{
    const int fd = open(path.constData(), O_RDONLY);
    const size_t size = size_t(lseek(fd, 0, SEEK_END)) + 1;
    lseek(fd, 0, SEEK_SET);
    char *buffer = static_cast<char *>(std::malloc(size));
    size_t total = 0;
    for (ssize_t got; (got = read(fd, buffer + total, size - total)) > 0;)
        total += size_t(got);
    close(fd);
    std::free(buffer);
    return qint64(total);
}

Measurement best_of(int runs, auto work)
{
    Measurement best = in_child(work);
    for (int i = 1; i < runs; ++i) {
        const Measurement m = in_child(work);
        if (m.seconds < best.seconds)
            best = m;
    }
    return best;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && std::string(argv[1]) == "--write") {
        generate(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
        return 0;
    }
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {100000, 1000000};

    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString folder = home.path() + "/Documents/Velnor";
    QDir().mkpath(folder);
    const QString path = folder + "/questions.tsv";

    std::printf("%9s %9s %9s %9s %7s %9s %9s %7s %8s %9s %7s %9s\n", "rows", "file MB", "floor s",
                "load s", "ratio", "floor MB", "load MB", "RSS/fs", "ns/row", "check s", "/load",
                "check MB");
    double first_ns = 0;
    double last_ns = 0;
    for (int rows : sizes) {
        const qint64 bytes = generate(path, rows);
        const QByteArray native = QFile::encodeName(path);
        const Measurement floor = best_of(3, [&] { return read_whole(native); });
        // The list is left for the child's exit to drop: the program keeps it
        // for the whole run, so freeing it is no part of loading.
        const Measurement load = best_of(3, [] {
            auto *questions = new QList<Question>(load_questions_from_file());
            return qint64(questions->size());
        });
        // velnor-check's work without the printing: the messages are made.
        const Measurement checked = best_of(3, [&] {
            const CheckReport report = check_question_file(path, native);
            return qint64(report.questions);
        });
        const double mb = double(bytes) / 1e6;
        const double ns_per_row = load.seconds * 1e9 / rows;
        if (first_ns == 0)
            first_ns = ns_per_row;
        last_ns = ns_per_row;
        std::printf("%9d %9.1f %9.3f %9.3f %6.2fx %9.1f %9.1f %6.2fx %8.1f %9.3f %6.2fx %9.1f  "
                    "(%lld questions)\n",
                    rows, mb, floor.seconds, load.seconds, load.seconds / floor.seconds,
                    floor.peak_kib / 1024.0, load.peak_kib / 1024.0,
                    load.peak_kib * 1024.0 / double(bytes), ns_per_row, checked.seconds,
                    checked.seconds / load.seconds, checked.peak_kib / 1024.0,
                    static_cast<long long>(load.result));
        if (checked.result != load.result)
            std::printf("velnor-check counts %lld questions\n",
                        static_cast<long long>(checked.result));
    }
    if (sizes.size() > 1)
        std::printf("cost per row, last size against first: %.2fx\n", last_ns / first_ns);

    // One home per line end; the runs alternate between them, so that a
    // passing load on the machine touches all three alike.
    std::printf("\n%9s %9s %9s %9s %9s %9s\n", "rows", "file MB", "LF s", "CR LF s", "CR s",
                "CR / LF");
    const LineEnds kinds[] = {LineEnds::Lf, LineEnds::CrLf, LineEnds::Cr};
    for (int rows : sizes) {
        QTemporaryDir homes[3];
        qint64 bytes = 0;
        for (int k = 0; k < 3; ++k) {
            QDir().mkpath(homes[k].path() + "/Documents/Velnor");
            bytes = generate(homes[k].path() + "/Documents/Velnor/questions.tsv", rows, kinds[k]);
        }
        Measurement best[3];
        for (int run = 0; run < 3; ++run) {
            for (int k = 0; k < 3; ++k) {
                const QByteArray home_path = QFile::encodeName(homes[k].path());
                const Measurement m = in_child([&] {
                    qputenv("HOME", home_path);
                    auto *questions = new QList<Question>(load_questions_from_file());
                    return qint64(questions->size());
                });
                if (run == 0 || m.seconds < best[k].seconds)
                    best[k] = m;
            }
        }
        // CR LF files are one byte a row longer; the row count is what matters.
        std::printf("%9d %9.1f %9.3f %9.3f %9.3f %8.2fx  (%lld, %lld, %lld questions)\n", rows,
                    double(bytes) / 1e6, best[0].seconds, best[1].seconds, best[2].seconds,
                    best[2].seconds / best[0].seconds, static_cast<long long>(best[0].result),
                    static_cast<long long>(best[1].result), static_cast<long long>(best[2].result));
    }
    return 0;
}
