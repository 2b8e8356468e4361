// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/question_file.h"
#include "core/question_file_hooks.h"
#include "core/quiz.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "needs_tool.h"
#include "question_rows.h"
#include "scratch_home.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include "core/platform.h"

#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

// The loader as the program calls it, with a check that it said nothing
// through Qt's message system on the way.
static QStringList messages;
// When the loader printed anything, the result is an empty list. No caller expects that: they
// compare with the built-in questions or with at least one row from the file, so their own check
// fails while the warning shows the text.
static QList<Question> load_silently()
{
    // The list outlives a single call, so messages of an earlier load are dropped before they can
    // count against this one.
    messages.clear();
    // The handler captures nothing, as a plain function pointer requires, so it can only reach the
    // messages through a static variable.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { messages << text; });
    QList<Question> questions = load_questions_from_file();
    // Put back before the warning below: with the collecting handler still installed, the warning
    // would be added to the list instead of reaching the test log.
    qInstallMessageHandler(previous);
    if (!messages.isEmpty())
        qWarning("the loader printed: %s", qPrintable(messages.join(u'\n')));
    return messages.isEmpty() ? questions : QList<Question>{};
}

// Qt Test calls init() before and cleanup() after each test function and each of its data rows, so
// every row starts with a new, empty home folder. A slot whose name ends in _data supplies the
// rows for the slot named before that ending.
class TestQuestionFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void file_system_data();
    void file_system();
    void folder_with_missing_parents();
    void never_writes_the_file();
    void fifo_left_unopened();
    void example_file_loads();
    void changed_after_existence_test_data();
    void changed_after_existence_test();
    void home_from_user_database_data();
    void home_from_user_database();
    void huge_inputs_data();
    void huge_inputs();
    void home_not_utf8();
    void closed_on_every_path_data();
    void closed_on_every_path();
    void without_permission_data();
    void without_permission();
    void memory_runs_out();

private:
    // Built from the scratch home, not from the environment. A test that points the variable
    // elsewhere has to spell out its own expected paths.
    QString folder() const { return home->path() + "/Documents/Velnor"; }
    QString path() const { return folder() + "/questions.tsv"; }
    // The parent folder must exist already. A failed check in here leaves only this helper by
    // default: the test is marked as failed, but its caller goes on with the next line.
    void write(const QString &file, const QByteArray &bytes);

    // Optional, so that init() can build a new home for each row and cleanup() can choose the
    // moment it goes, after the permissions have been widened again.
    std::optional<ScratchHome> home;
};

void TestQuestionFile::init()
{
    home.emplace();
    QVERIFY(home->isValid());
}

void TestQuestionFile::cleanup()
{
    // Folders a test made read-only can be emptied only by root; for anyone
    // else they would stay behind in the temporary folder.
    QDirIterator dirs(home->path(),
                      QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                      QDirIterator::Subdirectories);
    // Links are left out, because setting permissions through one would change its target, which
    // may lie outside the scratch home. The top folder is not visited either; the one test that
    // changes its bits leaves it writable to its owner.
    while (dirs.hasNext()) {
        const QString dir = dirs.next();
        // The owner's bits are added to the present ones. Removing an entry takes write and search
        // permission on the folder that holds it, not on the entry itself, so files need no such
        // treatment.
        QFile::setPermissions(dir, QFile::permissions(dir) | QFile::ReadOwner | QFile::WriteOwner
                                       | QFile::ExeOwner);
    }
    // Comes after the loop, since destroying the home is what removes the tree.
    home.reset();
}

void TestQuestionFile::write(const QString &file, const QByteArray &bytes)
{
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(bytes), bytes.size());
}

// What stands at the question file's path, or in place of a folder above it, before the loader
// runs. FileAtFolder and FileAtDocuments keep the data folder from being created; with the others
// it exists or can be made.
enum class Setup {
    Nothing,
    ValidFile,
    EmptyFile,
    DirectoryAtPath,
    FileAtFolder,
    FileAtDocuments,
    DanglingLink,
    LinkToValidFile,
    Fifo,
    LinkToDevZero,
};

void TestQuestionFile::file_system_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("from_file");

    QTest::newRow("no file") << Setup::Nothing << false;
    QTest::newRow("valid file") << Setup::ValidFile << true;
    // The file exists and can be read but yields no question, and that leads to the built-in list
    // just as a missing file does.
    QTest::newRow("empty file") << Setup::EmptyFile << false;
    QTest::newRow("directory at the path") << Setup::DirectoryAtPath << false;
    QTest::newRow("file where the folder should be") << Setup::FileAtFolder << false;
    QTest::newRow("file where Documents should be") << Setup::FileAtDocuments << false;
    QTest::newRow("dangling link") << Setup::DanglingLink << false;
    QTest::newRow("link to a valid file") << Setup::LinkToValidFile << true;
    QTest::newRow("FIFO") << Setup::Fifo << false;
    QTest::newRow("link to /dev/zero") << Setup::LinkToDevZero << false;
}

// Builds one situation, then checks three results in turn: the path questions_file() gives, the
// questions that load, and whether the data folder is there at the end.
void TestQuestionFile::file_system()
{
    QFETCH(Setup, setup);
    QFETCH(bool, from_file);

    // The answer column counts from 1 and the stored index from 0, so the 2 here comes back as the
    // final 1 in "From the file|a|b|c|d|1".
    const QByteArray valid = header + "From the file\ta\tb\tc\td\t2\n";
    const QString home_path = home->path();
    // A plain file in place of Documents or Velnor makes it impossible to create the folder, and
    // questions_file() then has to return an empty path.
    const bool folder_expected = setup != Setup::FileAtFolder && setup != Setup::FileAtDocuments;
#ifdef _WIN32
    if (setup == Setup::DanglingLink || setup == Setup::LinkToValidFile || setup == Setup::Fifo
        || setup == Setup::LinkToDevZero)
        QSKIP("links, FIFOs and /dev/zero are POSIX's: QFile::link makes a shortcut on Windows");
#endif
    switch (setup) {
    case Setup::Nothing:
        break;
    case Setup::ValidFile:
    case Setup::EmptyFile:
        QVERIFY(QDir().mkpath(folder()));
        write(path(), setup == Setup::ValidFile ? valid : QByteArray());
        break;
    case Setup::DirectoryAtPath:
        // mkpath() makes every part of the path a folder, the last one included, so questions.tsv
        // itself becomes a directory.
        QVERIFY(QDir().mkpath(path()));
        break;
    case Setup::FileAtFolder:
        QVERIFY(QDir().mkpath(home_path + "/Documents"));
        write(folder(), valid);
        break;
    case Setup::FileAtDocuments:
        write(home_path + "/Documents", valid);
        break;
    case Setup::DanglingLink:
        QVERIFY(QDir().mkpath(folder()));
        // The target is never created: the link is there, but a test that follows it finds
        // nothing.
        QVERIFY(QFile::link(home_path + "/missing.tsv", path()));
        break;
    case Setup::LinkToValidFile:
        QVERIFY(QDir().mkpath(folder()));
        write(home_path + "/elsewhere.tsv", valid);
        QVERIFY(QFile::link(home_path + "/elsewhere.tsv", path()));
        break;
    case Setup::Fifo:
#ifndef _WIN32
        QVERIFY(QDir().mkpath(folder()));
        // No process ever writes to this FIFO, so a loader that opened it for reading in the
        // ordinary way would block and the test would hang.
        QCOMPARE(mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
#endif
        break;
    case Setup::LinkToDevZero:
        QVERIFY(QDir().mkpath(folder()));
        // Reading /dev/zero never comes to an end, so the loader has to judge the target by its
        // kind, not by reading until it is exhausted.
        QVERIFY(QFile::link("/dev/zero", path()));
        break;
    }

    const QString expected_path = folder_expected ? path() : QString();
    // In the rows that prepare no folder, this call is the one that creates it. The loader below
    // then starts with the folder present.
    QCOMPARE(questions_file(), platform::from_qstring(expected_path));
    const QStringList loaded = rows(load_silently());
    QCOMPARE(loaded,
             from_file ? QStringList{"From the file|a|b|c|d|1"} : rows(default_questions()));
    // In the two blocked cases this also shows that the file in the way was not replaced by a
    // folder.
    QCOMPARE(QFileInfo(folder()).isDir(), folder_expected);
}

void TestQuestionFile::folder_with_missing_parents()
{
    // None of the three parts exists, so with Documents and Velnor five levels have to be made in
    // one call.
    const QString deep = home->path() + "/not/yet/there";
    qputenv(ScratchHome::variable, platform::from_qstring(deep));
    QCOMPARE(questions_file(), platform::from_qstring(deep + "/Documents/Velnor/questions.tsv"));
    QVERIFY(QFileInfo(deep + "/Documents/Velnor").isDir());
    // Only the folder is made; the user gets no empty or sample file in it.
    QVERIFY(!QFileInfo::exists(deep + "/Documents/Velnor/questions.tsv"));
    // A second start finds the folder there and is content with it.
    QCOMPARE(questions_file(), platform::from_qstring(deep + "/Documents/Velnor/questions.tsv"));
    QCOMPARE(rows(load_silently()), rows(default_questions()));
}

void TestQuestionFile::never_writes_the_file()
{
    QVERIFY(QDir().mkpath(folder()));
    const QByteArray bytes = header + "Q\ta\tb\tc\td\t1\n";
    write(path(), bytes);
    // Loading must need no more than read access. As root these bits stop nothing, which is why
    // content, time and folder listing are compared as well.
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadGroup);
    // Taken after the permissions are set and before the load, so that only the loader lies
    // between the two readings of the time.
    const QDateTime before = QFileInfo(path()).lastModified();
    QCOMPARE(load_silently().size(), 1);
    QFile in(path());
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(in.readAll(), bytes);
    QCOMPARE(QFileInfo(path()).lastModified(), before);
    // Catches a visible copy or temporary file left beside the original, which a look at the file
    // alone would miss.
    QCOMPARE(QDir(folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"questions.tsv"});
}

// Opening a FIFO is not harmless: a writer blocked in opening it goes on as
// soon as anyone opens it for reading. The loader turns a FIFO down unopened.
void TestQuestionFile::fifo_left_unopened()
{
#ifdef _WIN32
    QSKIP("FIFOs are POSIX's");
#else
    QVERIFY(QDir().mkpath(folder()));
    const QByteArray fifo = QFile::encodeName(path());
    QCOMPARE(mkfifo(fifo.constData(), 0600), 0);
    // The kernel tells every open of the FIFO, the moment it happens.
    const int opens = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The watch is non-blocking, so that reading an empty queue further down fails at once instead
    // of waiting for an event.
    QVERIFY(opens >= 0);
    QVERIFY(inotify_add_watch(opens, fifo.constData(), IN_OPEN) >= 0);

    // Both values pass between the two threads, hence the atomics. The id stays 0 until the writer
    // has started, and released turns true only after its open has returned.
    std::atomic<pid_t> writer_id = 0;
    std::atomic<bool> released = false;
    std::thread writer([&] {
        writer_id = pid_t(syscall(SYS_gettid));
        const int fd = ::open(fifo.constData(), O_WRONLY | O_CLOEXEC);
        released = true;
        if (fd >= 0)
            ::close(fd);
    });
    // However the test ends, the writer is let go: a reader that stays open
    // until it is gone releases it even if it has not reached its open yet.
    struct Release {
        // The members refer to the FIFO's name and to the thread, so the object is declared after
        // both and destroyed before them. A failed check returns from the function early, and a
        // std::thread still joinable when destroyed would end the whole process.
        const QByteArray &fifo;
        std::thread &writer;
        int opens;
        ~Release()
        {
            // With O_NONBLOCK a FIFO opens for reading at once even when no writer is there, so
            // the release itself cannot hang.
            const int fd = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            writer.join();
            if (fd >= 0)
                ::close(fd);
            ::close(opens);
        }
    } release{fifo, writer, opens};

    // Blocked in its open, the writer's thread shows that system call.
    const QByteArray in_open = QByteArray::number(SYS_openat) + ' ';
    // The polled file begins with the number of the system call the thread is blocked in. On
    // x86-64 openat is 257, so the text sought is "257 "; the space keeps a longer number with the
    // same first digits from matching.
    QTRY_VERIFY([&] {
        // While the id is still 0 this path names no thread; the check that follows then fails
        // before any open, and the macro tries again.
        QFile syscall_file("/proc/self/task/" + QString::number(writer_id) + "/syscall");
        return writer_id != 0 && syscall_file.open(QIODevice::ReadOnly)
               && syscall_file.readAll().startsWith(in_open);
    }());

    // Only now is the writer known to be waiting, so an open by the loader, however brief, would
    // let it go and be noticed.
    QCOMPARE(rows(load_silently()), rows(default_questions()));
    inotify_event event;
    // The writer's own open is still pending and has put nothing in the queue, so an event found
    // here would come from the loader. The error code is compared too, since -1 alone could mean
    // some other failure.
    QCOMPARE(::read(opens, &event, sizeof event), ssize_t(-1));
    QCOMPARE(errno, EAGAIN);
    // A second, independent sign: the writer would have moved on if the FIFO had been opened for
    // reading.
    QVERIFY(!released);
#endif
}

// Ties the example in the source tree to the parser. Adding questions to the example, or changing
// its first or sixth one, means changing the numbers and texts here.
void TestQuestionFile::example_file_loads()
{
    QFile example(QStringLiteral(VELNOR_SOURCE_DIR "/examples/questions.tsv"));
    QVERIFY(example.open(QIODevice::ReadOnly));
    const QList<Question> questions = parse_questions(example.readAll());
    QCOMPARE(questions.size(), 6);
    QCOMPARE(questions[0].text, QString("What is the capital of France?"));
    // Looking the option up through correct_index checks that the answer column was turned into an
    // index counted from 0.
    QCOMPARE(questions[0].options[questions[0].correct_index], QString("Paris"));
    QCOMPARE(questions[5].text, u"What is 7 \u00D7 8?"_s);
}

// The file is swapped for something else between the existence test and the
// open, as another process could do.
void TestQuestionFile::changed_after_existence_test_data()
{
    // The word "nothing" matches no branch of the hook, so for that row the file is removed and
    // nothing takes its place.
    QTest::addColumn<QString>("replacement");
    QTest::newRow("removed") << "nothing";
    QTest::newRow("replaced by a directory") << "directory";
    QTest::newRow("replaced by a FIFO") << "fifo";
    QTest::newRow("replaced by a link to /dev/zero") << "zero";
}

void TestQuestionFile::changed_after_existence_test()
{
    QFETCH(QString, replacement);
#ifdef _WIN32
    if (replacement == "fifo" || replacement == "zero")
        QSKIP("FIFOs and /dev/zero are POSIX's");
#endif
    QVERIFY(QDir().mkpath(folder()));
    // The file starts out valid, so a loader that somehow still got the old content would show its
    // question instead of the built-in ones.
    write(path(), header + "From the file\ta\tb\tc\td\t1\n");

    // The hook captures nothing, so what it needs lies in static variables. They are assigned
    // separately from their declaration, because an initialiser would run for the first row only.
    static QString swap_path, swap_to;
    swap_path = path();
    swap_to = replacement;
    velnor_hooks::after_existence_test = [] {
        QFile::remove(swap_path);
        if (swap_to == "directory")
            QDir().mkdir(swap_path);
#ifndef _WIN32
        else if (swap_to == "fifo")
            mkfifo(QFile::encodeName(swap_path).constData(), 0600);
#endif
        else if (swap_to == "zero")
            QFile::link("/dev/zero", swap_path);
    };
    QElapsedTimer timer;
    timer.start();
    const QStringList loaded = rows(load_silently());
    // Cleared before the first comparison: a failed one returns at once, and the hook would stay
    // in place to swap files in later tests.
    velnor_hooks::after_existence_test = nullptr;
    QCOMPARE(loaded, rows(default_questions()));
    // The right list alone is not enough. A loader that read from /dev/zero for a long while
    // before giving up would return the same list, only late.
    QVERIFY(timer.elapsed() < 5000);
}

void TestQuestionFile::home_from_user_database_data()
{
    QTest::addColumn<bool>("unset");
    // Unset and empty are different states of the environment, but both must lead to the user
    // database.
    QTest::newRow("HOME unset") << true;
    QTest::newRow("HOME empty") << false;
}

void TestQuestionFile::home_from_user_database()
{
#ifdef _WIN32
    QSKIP("the user database stands behind HOME on POSIX alone");
#else
    QFETCH(bool, unset);
    if (unset)
        qunsetenv("HOME");
    else
        qputenv("HOME", "");
    // The expected folder is looked up for the real user id of this process. The entry belongs to
    // the C library, so its folder is copied into a QByteArray for the comparison.
    const passwd *entry = getpwuid(getuid());
    QVERIFY(entry && entry->pw_dir);
    QCOMPARE(home_directory(), QByteArray(entry->pw_dir));
    // questions_file() is left alone here: it would create the folder in the
    // real home. The unprivileged cases below run the loader itself.
#endif
}

void TestQuestionFile::huge_inputs_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<qsizetype>("repeat");
    // The data holds one block and a count instead of the full content: 200 blocks of 1,048,576
    // bytes make 209,715,200 bytes, and 1000 blocks of 1000 line ends make the million blank
    // lines.
    QTest::newRow("200 MB in one line without a TAB") << QByteArray(1 << 20, 'x') << qsizetype(200);
    QTest::newRow("a million blank lines") << QByteArray(1000, '\n') << qsizetype(1000);
}

// Neither input has a usable row. The first is a single line and therefore the header; in the
// second, the first blank line is the header and the rest are skipped. Both must end in the
// built-in list.
void TestQuestionFile::huge_inputs()
{
    QFETCH(QByteArray, line);
    QFETCH(qsizetype, repeat);
    QVERIFY(QDir().mkpath(folder()));
    QFile out(path());
    QVERIFY(out.open(QIODevice::WriteOnly));
    for (qsizetype i = 0; i < repeat; ++i)
        QCOMPARE(out.write(line), line.size());
    // Closing flushes what QFile still buffers, so the loader finds the complete file.
    out.close();
    QCOMPARE(rows(load_silently()), rows(default_questions()));
}

#ifndef _WIN32
// The names in `folder` as the bytes they are stored in.
static QByteArrayList entries(const QByteArray &folder)
{
    // Read through the C library, because QDir would turn the names into QString, and a name that
    // is not valid UTF-8 would not survive that.
    QByteArrayList out;
    // A folder that cannot be opened gives an empty list, which then fails the comparison with the
    // expected names.
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, ".."))
                out << entry->d_name;
        ::closedir(dir);
    }
    // readdir() promises no order.
    std::sort(out.begin(), out.end());
    return out;
}
#endif

// A home folder named in a legacy code page is still the home folder: its
// question file loads, and no second tree appears under a re-encoded name.
void TestQuestionFile::home_not_utf8()
{
#ifdef _WIN32
    QSKIP("names as bytes in a legacy code page are POSIX's; Windows names are UTF-16 (see "
          "tst_platform)");
#else
    const QByteArray root = QFile::encodeName(home->path());
    // The byte E9 is an accented e in Latin-1. In UTF-8 it opens a sequence of three bytes, and
    // with nothing after it the name is invalid.
    const QByteArray user_home = root + "/jos\xE9";
    // QTemporaryDir cannot remove a name that is not UTF-8.
    struct Cleanup {
        // Holds its own copy of the path and acts on every way out of the test, failed checks
        // included.
        QByteArray user_home;
        ~Cleanup()
        {
            std::filesystem::remove_all(
                std::string(user_home.constData(), size_t(user_home.size())));
        }
    } cleanup{user_home};
    qputenv("HOME", user_home);
    QByteArray folder = user_home;
    // The path grows with each turn. The empty first part makes the home folder itself, the next
    // two its subfolders, so each parent exists in time and folder ends as the data folder.
    for (const char *part : {"", "/Documents", "/Velnor"})
        QCOMPARE(::mkdir((folder += part).constData(), 0700), 0);
    const QByteArray file = folder + "/questions.tsv";
    // Plain system calls again, since this path cannot pass through QString unharmed. O_EXCL
    // insists that the file is new.
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    QVERIFY(fd >= 0);
    const QByteArray bytes = header + "From the file\ta\tb\tc\td\t2\n";
    QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);

    QCOMPARE(home_directory(), user_home);
    QCOMPARE(questions_file(), file);
    QCOMPARE(rows(load_silently()), QStringList{"From the file|a|b|c|d|1"});
    // One entry only: a home path decoded and encoded again on the way would have produced a
    // second folder beside this one.
    QCOMPARE(entries(root), QByteArrayList{"jos\xE9"});
    QCOMPARE(entries(folder), QByteArrayList{"questions.tsv"});

    // Without the folders, they are made where HOME says.
    QCOMPARE(::unlink(file.constData()), 0);
    // Removed from the inside out, because rmdir() takes only empty folders. Success thus also
    // shows that nothing else was left in them. The home folder itself stays.
    QCOMPARE(::rmdir(folder.constData()), 0);
    QCOMPARE(::rmdir((user_home + "/Documents").constData()), 0);
    QCOMPARE(rows(load_silently()), rows(default_questions()));
    QCOMPARE(entries(root), QByteArrayList{"jos\xE9"});
    QCOMPARE(entries(user_home + "/Documents"), QByteArrayList{"Velnor"});
#endif
}

#ifndef _WIN32
// How many descriptors the test process has open.
static int open_descriptors()
{
    // The listing may include the descriptor it opens for itself, but does so alike each time.
    // Only the difference between two counts means anything.
    return int(QDir(u"/proc/self/fd"_s).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}
#endif

// The file is closed however the reading ends. The folder and the FIFO are
// swapped in after the existence test, so that the open succeeds and the
// kind of file is found only then.
void TestQuestionFile::closed_on_every_path_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<FileReading::Status>("status");
    QTest::newRow("a file that loads") << "valid" << FileReading::Status::Read;
    // The file for this row ends in a line with the byte 92, a UTF-8 continuation byte with no
    // lead byte before it.
    QTest::newRow("not UTF-8") << "not utf-8" << FileReading::Status::NotUtf8;
    QTest::newRow("read error") << "read error" << FileReading::Status::CannotRead;
    QTest::newRow("a folder found after the open") << "folder" << FileReading::Status::Folder;
    QTest::newRow("a FIFO found after the open") << "fifo" << FileReading::Status::NotARegularFile;
}

void TestQuestionFile::closed_on_every_path()
{
#ifdef _WIN32
    QSKIP("open descriptors are counted in /proc, and a FIFO swapped in is POSIX's");
#else
    QFETCH(QString, setup);
    QFETCH(FileReading::Status, status);
    QVERIFY(QDir().mkpath(folder()));
    if (setup == "read error")
        // A regular file to stat, whose read at offset 0 fails with EIO.
        QVERIFY(QFile::link(u"/proc/self/mem"_s, path()));
    else
        write(path(), header + "Q\ta\tb\tc\td\t1\n" + (setup == "not utf-8" ? "\x92\n" : ""));

    static QString swap_path, swap_to;
    swap_path = path();
    swap_to = setup;
    velnor_hooks::after_existence_test = [] {
        // The other rows need the file just as it was set up, so the hook leaves it alone.
        if (swap_to != "folder" && swap_to != "fifo")
            return;
        QFile::remove(swap_path);
        if (swap_to == "folder")
            QDir().mkdir(swap_path);
        else
            mkfifo(QFile::encodeName(swap_path).constData(), 0600);
    };
    // The two counts stand directly around the reading, and no check that could return early comes
    // between them and the removal of the hook.
    const int before = open_descriptors();
    QuestionParser parser;
    const FileReading reading = read_question_file(QFile::encodeName(path()), parser);
    const int after = open_descriptors();
    velnor_hooks::after_existence_test = nullptr;
    QCOMPARE(reading.status, status);
    QCOMPARE(after, before);
#endif
}

#ifndef _WIN32
// Every file and folder below `root` with its size and modification time.
static QStringList snapshot(const QString &root)
{
    QStringList out;
    // Hidden and System entries are included so that dot files, dangling links and special files
    // cannot appear unnoticed.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        out << info.filePath() + " " + QString::number(info.size()) + " "
                   + info.lastModified().toString(Qt::ISODateWithMs);
    }
    // The iterator promises no order, and two snapshots are compared entry by entry.
    out.sort();
    return out;
}
#endif

void TestQuestionFile::without_permission_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("from_file");

    QTest::newRow("file not readable") << "unreadable file" << false;
    QTest::newRow("Documents not creatable") << "read-only home" << false;
    QTest::newRow("data folder not creatable") << "read-only Documents" << false;
    // The one row that loads from the file: with the folder in place and the file readable, no
    // write permission is needed anywhere.
    QTest::newRow("folder there, parent read-only") << "existing folder" << true;
    QTest::newRow("HOME unset, home in the user database") << "no HOME" << false;
}

// Run as an unprivileged user: root would walk through every permission.
void TestQuestionFile::without_permission()
{
#ifdef _WIN32
    QSKIP("permission bits, and a user other than root, are POSIX's");
#else
    QFETCH(QString, situation);
    QFETCH(bool, from_file);

    // Stays empty for an ordinary user, who can run the probe directly. For root it becomes the
    // setpriv call that the probe's path is appended to.
    QStringList command;
    if (geteuid() == 0) {
        VELNOR_NEEDS_TOOL(setpriv, "setpriv", "util-linux");
        if (!getpwnam("nobody"))
            QSKIP("running as root without the user nobody: cannot drop privileges");
        command << setpriv << "--reuid=nobody"
                << "--regid=nogroup"
                << "--clear-groups"
                << "--";
        // Where root cannot become nobody (a container without the right to
        // change its user), permissions cannot be tested. That is the only
        // reason to skip: the probe itself must then run and succeed.
        QProcess drop;
        // The same prefix is tried on a program that does nothing, so a failure here speaks of
        // setpriv alone and not of the probe.
        drop.start(command.first(), command.mid(1) + QStringList{"/bin/true"});
        QVERIFY(drop.waitForFinished(60000));
        if (drop.exitStatus() != QProcess::NormalExit || drop.exitCode() != 0)
            QSKIP(qPrintable("running as root, and setpriv cannot become nobody here: "
                             + QString::fromLocal8Bit(drop.readAllStandardError())));
    }
    command << LOADER_PROBE;

    const QString root = home->path();
    // The user nobody has to pass through this folder to reach the home below it. The owner keeps
    // write access, which the setup and the later removal rely on.
    QVERIFY(QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                            | QFile::ReadOther | QFile::ExeOther));
    const QString user_home = root + "/home";
    // Reading and entering are granted to the owner and to others alike, because the probe may run
    // as either: the owner in an ordinary run, nobody in a run as root.
    const QFileDevice::Permissions read_only =
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QDir().mkpath(user_home));
    const QByteArray valid = header + "From the file\ta\tb\tc\td\t2\n";
    const QString docs = user_home + "/Documents";
    // The read-only home and the unset HOME match neither branch, so their home folder stays
    // empty.
    if (situation == "unreadable file" || situation == "existing folder") {
        QVERIFY(QDir().mkpath(docs + "/Velnor"));
        write(docs + "/Velnor/questions.tsv", valid);
        QVERIFY(QFile::setPermissions(docs + "/Velnor", read_only));
        QVERIFY(QFile::setPermissions(docs, read_only));
        QVERIFY(QFile::setPermissions(docs + "/Velnor/questions.tsv",
                                      situation == "unreadable file"
                                          ? QFileDevice::Permissions()
                                          : QFile::ReadOwner | QFile::ReadOther));
    } else if (situation == "read-only Documents") {
        QVERIFY(QDir().mkpath(docs));
        QVERIFY(QFile::setPermissions(docs, read_only));
    }
    // Made read-only last: only root could fill it afterwards.
    QVERIFY(QFile::setPermissions(user_home, read_only));

    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (situation == "no HOME")
        environment.remove("HOME");
    else
        environment.insert("HOME", user_home);
    probe.setProcessEnvironment(environment);
    // An ordinary user running the tests owns this folder, so even a file written under a relative
    // path would land in it and show in the snapshot.
    probe.setWorkingDirectory(root);
    const QStringList before = snapshot(root);
    // The arguments are passed by reference. Whichever is evaluated first, the list has lost the
    // program's name by the time start() reads it.
    probe.start(command.takeFirst(), command);
    QVERIFY(probe.waitForFinished(60000));
    // The loader has to stay silent about the missing permission; the questions it returns are all
    // there is to see.
    QCOMPARE(QString::fromUtf8(probe.readAllStandardError()), QString());
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);

    // The probe prints the home folder first, the path of the question file second, then the
    // count, and the questions after that.
    const QStringList out = QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n');
    const QStringList expected =
        from_file ? QStringList{"question=From the file"}
                  : QStringList{"question=What is 2 + 2?", u"question=Python is\u2026"_s,
                                "question=Which is a loop keyword in Python?"};
    // The filter looks anywhere in a line, but the path is not caught by it: in "questions.tsv" an
    // s stands where the equals sign would have to be.
    QCOMPARE(out.filter("question="), expected);
    if (situation == "no HOME") {
        // The entry must be that of the user the probe ran as, not the one running the tests. The
        // path of the question file is not compared here, as it depends on that user's real home.
        const passwd *nobody = geteuid() == 0 ? getpwnam("nobody") : getpwuid(getuid());
        QCOMPARE(out.first(), "home=" + QFile::decodeName(nobody->pw_dir));
    } else {
        QCOMPARE(out.first(), "home=" + user_home);
        // The path is reported whenever the folder exists, even if the file in it cannot be read.
        // It is empty only where the folder could not be made.
        const bool folder_there = QFileInfo(docs + "/Velnor").isDir();
        QCOMPARE(out.at(1), folder_there ? "file=" + docs + "/Velnor/questions.tsv" : "file=");
    }
    QCOMPARE(snapshot(root), before);
#endif
}

// The loader under a limit on its address space, so that building the list
// runs out of memory part-way: the built-in list, never a crash or a mixture.
void TestQuestionFile::memory_runs_out()
{
#ifdef _WIN32
    QSKIP("a limit on the address space is set with POSIX's setrlimit");
#else
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer needs more address space than the limit leaves");
#endif
    VELNOR_NEEDS_TOOL(prlimit, "prlimit", "util-linux");
    QVERIFY(QDir().mkpath(folder()));
    QFile out(path());
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(header);
    // Each row has a little over 1000 characters, so the file comes to about 150 MB. As UTF-16 the
    // question texts alone need about 300 MB, which fits under the larger limit below but not
    // under the smaller.
    const QByteArray padding(1000, 'x');
    for (int i = 0; i < 150000; ++i)
        out.write("Q" + QByteArray::number(i) + " " + padding + "\ta\tb\tc\td\t1\n");
    out.close();

    // Gives the exit code, the error output and the third line of the standard output, which is
    // the count, so one comparison covers a crash, a message and a wrong list.
    auto run = [&](int megabytes) {
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home->path());
        probe.setProcessEnvironment(environment);
        // The limit is in bytes and computed as int: 2000 gives 2,000,000,000, which still fits,
        // while anything above 2147 would overflow.
        probe.start(prlimit, {"--as=" + QString::number(megabytes * 1000000), LOADER_PROBE});
        probe.waitForFinished(60000);
        return QStringList{QString::number(probe.exitCode()),
                           QString::fromUtf8(probe.readAllStandardError()),
                           QString::fromUtf8(probe.readAllStandardOutput()).section(u'\n', 2, 2)};
    };
    // With room to spare the file loads; with too little the built-in list comes.
    QCOMPARE(run(2000), (QStringList{"0", "", "count=150000"}));
    // Three is the length of the built-in list. Any number between that and 150000 would be a list
    // broken off part-way.
    QCOMPARE(run(250), (QStringList{"0", "", "count=3"}));
#endif
}

// The test needs no window system. The class is defined in a source file, so the output of moc has
// to be included below it.
QTEST_GUILESS_MAIN(TestQuestionFile)
#include "tst_question_file.moc"
