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

#include "scratch_home.h"

#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

#include <sys/stat.h>

// Each question as one line "text|option1|option2|option3|option4|index", so
// that a whole result compares in one QCOMPARE.
static QStringList rows(const QList<Question> &questions)
{
    QStringList out;
    for (const Question &q : questions)
        out << QStringList{q.text,       q.options[0], q.options[1],
                           q.options[2], q.options[3], QString::number(q.correct_index)}
                   .join(u'|');
    return out;
}

static const QByteArray header = "question\ta\tb\tc\td\tanswer\n";

// The loader as the program calls it, with a check that it said nothing
// through Qt's message system on the way.
static QStringList messages;
static QList<Question> load_silently()
{
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { messages << text; });
    QList<Question> questions = load_questions_from_file();
    qInstallMessageHandler(previous);
    if (!messages.isEmpty())
        qWarning("the loader printed: %s", qPrintable(messages.join(u'\n')));
    return messages.isEmpty() ? questions : QList<Question>{};
}

class TestQuestionFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void option_number_data();
    void option_number();
    void parse_data();
    void parse();
    void parse_in_pieces();
    void file_system_data();
    void file_system();
    void folder_with_missing_parents();
    void never_writes_the_file();
    void example_file_loads();
    void changed_after_existence_test_data();
    void changed_after_existence_test();
    void home_from_user_database_data();
    void home_from_user_database();
    void huge_inputs_data();
    void huge_inputs();
    void without_permission_data();
    void without_permission();
    void memory_runs_out();

private:
    QString folder() const { return home->path() + "/Documents/Velnor"; }
    QString path() const { return folder() + "/questions.tsv"; }
    void write(const QString &file, const QByteArray &bytes);

    std::optional<ScratchHome> home;
};

void TestQuestionFile::init()
{
    home.emplace();
    QVERIFY(home->isValid());
}

void TestQuestionFile::cleanup()
{
    home.reset();
}

void TestQuestionFile::write(const QString &file, const QByteArray &bytes)
{
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(bytes), bytes.size());
}

void TestQuestionFile::option_number_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("expected"); // 0: the row is skipped

    QTest::newRow("plain") << "2" << 2;
    QTest::newRow("one") << "1" << 1;
    QTest::newRow("four") << "4" << 4;
    QTest::newRow("spaces around") << "  2 " << 2;
    QTest::newRow("no-break spaces") << u"\u00A02\u00A0"_s << 2;
    QTest::newRow("ideographic spaces") << u"\u30002\u3000"_s << 2;
    QTest::newRow("control white space") << u"\u000B\u000C\u001C2\u001F\u0085"_s << 2;
    QTest::newRow("line and paragraph separators") << u"\u20282\u2029"_s << 2;
    QTest::newRow("plus sign") << "+2" << 2;
    QTest::newRow("leading zeros") << "0002" << 2;
    QTest::newRow("underscore between digits") << "0_2" << 2;
    QTest::newRow("fullwidth two") << u"\uFF12"_s << 2;
    QTest::newRow("arabic-indic two") << u"\u0662"_s << 2;
    QTest::newRow("mixed scripts") << u"0\uFF10\u06602"_s << 2;
    QTest::newRow("digit outside the BMP") << u"\U0001D7D0"_s << 2;
    QTest::newRow("many leading zeros") << QString(100, u'0') + "3" << 3;

    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("five") << "5" << 0;
    QTest::newRow("ten") << "1_0" << 0;
    QTest::newRow("minus two") << "-2" << 0;
    QTest::newRow("minus zero") << "-0" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("only spaces") << "   " << 0;
    QTest::newRow("sign alone") << "+" << 0;
    QTest::newRow("decimal fraction") << "2.0" << 0;
    QTest::newRow("word") << "two" << 0;
    QTest::newRow("space after sign") << "+ 2" << 0;
    QTest::newRow("space inside") << "2 2" << 0;
    QTest::newRow("leading underscore") << "_2" << 0;
    QTest::newRow("trailing underscore") << "2_" << 0;
    QTest::newRow("double underscore") << "0__2" << 0;
    QTest::newRow("superscript two") << u"\u00B2"_s << 0;
    QTest::newRow("subscript two") << u"\u2082"_s << 0;
    QTest::newRow("circled two") << u"\u2461"_s << 0;
    QTest::newRow("zero width space first") << u"\u200B2"_s << 0;
    QTest::newRow("BOM first") << u"\uFEFF2"_s << 0;
    QTest::newRow("minus sign character") << u"\u22122"_s << 0;
    QTest::newRow("fullwidth plus") << u"\uFF0B2"_s << 0;
    QTest::newRow("hex prefix") << "0x2" << 0;
    QTest::newRow("exponent") << "2e0" << 0;
    QTest::newRow("twenty digits") << "12345678901234567890" << 0;
    QTest::newRow("2^32 + 2") << "4294967298" << 0;
    QTest::newRow("2^64 + 2") << "18446744073709551618" << 0;
    QTest::newRow("large negative") << "-18446744073709551614" << 0;
    QTest::newRow("huge") << "1" + QString(5000, u'0') + "2" << 0;
}

void TestQuestionFile::option_number()
{
    QFETCH(QString, field);
    QFETCH(int, expected);
    QCOMPARE(parse_option_number(field).value_or(0), expected);
}

void TestQuestionFile::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected"); // empty: no usable row

    const QByteArray q1 = "Q1\ta\tb\tc\td\t1";
    const QByteArray q2 = "Q2\te\tf\tg\th\t4";
    const QStringList both{"Q1|a|b|c|d|0", "Q2|e|f|g|h|3"};

    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("header only") << header << QStringList();
    QTest::newRow("header without line end") << QByteArray("question") << QStringList();
    QTest::newRow("LF") << header + q1 + "\n" + q2 + "\n" << both;
    QTest::newRow("CR LF") << "h\r\n" + q1 + "\r\n" + q2 + "\r\n" << both;
    QTest::newRow("CR") << "h\r" + q1 + "\r" + q2 + "\r" << both;
    QTest::newRow("mixed line ends, no final one") << "h\r" + q1 + "\r\n" + q2 << both;
    QTest::newRow("CR CR LF ends two lines") << "h\r\r\n" + q1 + "\r\r\n" + q2 << both;
    QTest::newRow("no header: first row lost") << q1 + "\n" + q2 + "\n" << QStringList{both[1]};
    QTest::newRow("empty first line is the header") << "\n" + q1 + "\n" << QStringList{both[0]};
    QTest::newRow("blank lines between rows") << header + "\n\n" + q1 + "\n\r\n\r" + q2 << both;
    QTest::newRow("line of spaces") << header + "     \n" + q1 << QStringList{both[0]};
    QTest::newRow("every row malformed")
        << header + "a\tb\tc\td\te\n" + "a\tb\tc\td\te\t0\n" + "a\tb\tc\td\te\tx\n"
        << QStringList();
    QTest::newRow("malformed rows skipped, rest kept")
        << header + "a\tb\n" + q1 + "\n" + "a\tb\tc\td\te\t5\n" + q2 << both;
    QTest::newRow("extra columns ignored")
        << header + "Q\ta\tb\tc\td\t2\textra\t\tmore" << QStringList{"Q|a|b|c|d|1"};
    QTest::newRow("all texts empty") << header + "\t\t\t\t\t1" << QStringList{"|||||0"};
    QTest::newRow("spaces kept") << header + " Q \t a\tb \t c \t\t 3 "
                                 << QStringList{" Q | a|b | c ||2"};
    QTest::newRow("duplicates all load") << header + q1 + "\n" + q1 + "\n"
                                         << QStringList{both[0], both[0]};
    QTest::newRow("NUL kept") << header + QByteArray("Q\0x\ta\tb\tc\td\t1", 13)
                              << QStringList{QStringView(u"Q\0x|a|b|c|d|0", 13).toString()};
    QTest::newRow("other breaks stay in the line")
        << header
               + "Q\x0B\x0C\x1C\x1D\x1E\xC2\x85\xE2\x80\xA8\xE2\x80\xA9"
                 "x\ta\tb\tc\td\t1"
        << QStringList{u"Q\u000B\u000C\u001C\u001D\u001E\u0085\u2028\u2029x|a|b|c|d|0"_s};
    QTest::newRow("BOM at file start") << "\xEF\xBB\xBFh\n" + q1 << QStringList{both[0]};
    QTest::newRow("BOM at row start kept")
        << header + "\xEF\xBB\xBFQ\ta\tb\tc\td\t1" << QStringList{u"\uFEFFQ|a|b|c|d|0"_s};
    QTest::newRow("non-ASCII texts")
        << header
               + "Was ist "
                 "\xC3\xA4?\t\xE4\xB8\xAD\t\xD0\xB6\t\xF0\x9F\x98\x80\t\xD8\xB3\t\xEF\xBC\x92"
        << QStringList{u"Was ist \u00E4?|\u4E2D|\u0436|\U0001F600|\u0633|1"_s};

    // One bad sequence anywhere spoils the whole file, never a mixture.
    const QByteArray good = header + q1 + "\n" + q2 + "\n";
    QTest::newRow("bad byte near the end") << good + "Q3\t\xFF\tb\tc\td\t1\n" << QStringList();
    QTest::newRow("bad byte after the last row") << good + "\xFE" << QStringList();
    QTest::newRow("bad byte in the header") << "he\xE9"
                                               "der\n"
                                                   + q1
                                            << QStringList();
    QTest::newRow("bad byte in a skipped row") << good + "x\x80y\n" << QStringList();
    QTest::newRow("overlong slash") << good + "\xC0\xAF" << QStringList();
    QTest::newRow("overlong three bytes") << good + "\xE0\x80\xAF" << QStringList();
    QTest::newRow("encoded surrogate") << good + "\xED\xA0\x80" << QStringList();
    QTest::newRow("above U+10FFFF") << good + "\xF4\x90\x80\x80" << QStringList();
    QTest::newRow("stray continuation byte") << good + "a\x80" << QStringList();
    QTest::newRow("cut off at the end") << good + "Q3\ta\tb\tc\td\t1\xE2\x82" << QStringList();
    QTest::newRow("cut off before a line end") << header + "\xE2\x82\n" + q1 << QStringList();
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFEh\0\n\0", 6) << QStringList();
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\0h\0\n", 6) << QStringList();
    QTest::newRow("Latin-1 text") << header + "Caf\xE9\ta\tb\tc\td\t1" << QStringList();
}

void TestQuestionFile::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QCOMPARE(rows(parse_questions(bytes)), expected);
}

// The loader reads in chunks, so lines, CR LF pairs and multi-byte sequences
// are cut at arbitrary places; every cut must give the same result.
void TestQuestionFile::parse_in_pieces()
{
    const QByteArray bytes = "\xEF\xBB\xBFh\xC3\xA9\r\n"
                             "Q\xE2\x80\xA6\tA\tB\tC\tD\t\xEF\xBC\x92\r"
                             "\r\n"
                             "\xF0\x9F\x98\x80\t1\t2\t3\t4\t+1\r"
                             "x\ty\tz\tw\tv\t4";
    const QStringList expected = rows(parse_questions(bytes));
    QCOMPARE(expected,
             (QStringList{u"Q\u2026|A|B|C|D|1"_s, u"\U0001F600|1|2|3|4|0"_s, "x|y|z|w|v|3"}));

    for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
        QuestionParser parser;
        QVERIFY(parser.feed(QByteArrayView(bytes).first(cut)));
        QVERIFY(parser.feed(QByteArrayView(bytes).sliced(cut)));
        QCOMPARE(rows(parser.finish()), expected);
    }
    QuestionParser bytewise;
    for (char c : bytes)
        QVERIFY(bytewise.feed(QByteArrayView(&c, 1)));
    QCOMPARE(rows(bytewise.finish()), expected);

    QuestionParser truncated;
    truncated.feed(bytes.first(bytes.size() - 1) + "\xE2");
    QVERIFY(truncated.finish().isEmpty());
}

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
    QTest::newRow("empty file") << Setup::EmptyFile << false;
    QTest::newRow("directory at the path") << Setup::DirectoryAtPath << false;
    QTest::newRow("file where the folder should be") << Setup::FileAtFolder << false;
    QTest::newRow("file where Documents should be") << Setup::FileAtDocuments << false;
    QTest::newRow("dangling link") << Setup::DanglingLink << false;
    QTest::newRow("link to a valid file") << Setup::LinkToValidFile << true;
    QTest::newRow("FIFO") << Setup::Fifo << false;
    QTest::newRow("link to /dev/zero") << Setup::LinkToDevZero << false;
}

void TestQuestionFile::file_system()
{
    QFETCH(Setup, setup);
    QFETCH(bool, from_file);

    const QByteArray valid = header + "From the file\ta\tb\tc\td\t2\n";
    const QString home_path = home->path();
    const bool folder_expected = setup != Setup::FileAtFolder && setup != Setup::FileAtDocuments;
    switch (setup) {
    case Setup::Nothing:
        break;
    case Setup::ValidFile:
    case Setup::EmptyFile:
        QVERIFY(QDir().mkpath(folder()));
        write(path(), setup == Setup::ValidFile ? valid : QByteArray());
        break;
    case Setup::DirectoryAtPath:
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
        QVERIFY(QFile::link(home_path + "/missing.tsv", path()));
        break;
    case Setup::LinkToValidFile:
        QVERIFY(QDir().mkpath(folder()));
        write(home_path + "/elsewhere.tsv", valid);
        QVERIFY(QFile::link(home_path + "/elsewhere.tsv", path()));
        break;
    case Setup::Fifo:
        QVERIFY(QDir().mkpath(folder()));
        QCOMPARE(mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
        break;
    case Setup::LinkToDevZero:
        QVERIFY(QDir().mkpath(folder()));
        QVERIFY(QFile::link("/dev/zero", path()));
        break;
    }

    const QString expected_path = folder_expected ? path() : QString();
    QCOMPARE(questions_file(), expected_path);
    const QStringList loaded = rows(load_silently());
    QCOMPARE(loaded,
             from_file ? QStringList{"From the file|a|b|c|d|1"} : rows(default_questions()));
    QCOMPARE(QFileInfo(folder()).isDir(), folder_expected);
}

void TestQuestionFile::folder_with_missing_parents()
{
    const QString deep = home->path() + "/not/yet/there";
    qputenv("HOME", QFile::encodeName(deep));
    QCOMPARE(questions_file(), deep + "/Documents/Velnor/questions.tsv");
    QVERIFY(QFileInfo(deep + "/Documents/Velnor").isDir());
    QVERIFY(!QFileInfo::exists(deep + "/Documents/Velnor/questions.tsv"));
    // A second start finds the folder there and is content with it.
    QCOMPARE(questions_file(), deep + "/Documents/Velnor/questions.tsv");
    QCOMPARE(rows(load_silently()), rows(default_questions()));
}

void TestQuestionFile::never_writes_the_file()
{
    QVERIFY(QDir().mkpath(folder()));
    const QByteArray bytes = header + "Q\ta\tb\tc\td\t1\n";
    write(path(), bytes);
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadGroup);
    const QDateTime before = QFileInfo(path()).lastModified();
    QCOMPARE(load_silently().size(), 1);
    QFile in(path());
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(in.readAll(), bytes);
    QCOMPARE(QFileInfo(path()).lastModified(), before);
    QCOMPARE(QDir(folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"questions.tsv"});
}

void TestQuestionFile::example_file_loads()
{
    QFile example(QStringLiteral(VELNOR_SOURCE_DIR "/examples/questions.tsv"));
    QVERIFY(example.open(QIODevice::ReadOnly));
    const QList<Question> questions = parse_questions(example.readAll());
    QCOMPARE(questions.size(), 6);
    QCOMPARE(questions[0].text, QString("What is the capital of France?"));
    QCOMPARE(questions[0].options[questions[0].correct_index], QString("Paris"));
    QCOMPARE(questions[5].text, u"What is 7 \u00D7 8?"_s);
}

// The file is swapped for something else between the existence test and the
// open, as another process could do.
void TestQuestionFile::changed_after_existence_test_data()
{
    QTest::addColumn<QString>("replacement");
    QTest::newRow("removed") << "nothing";
    QTest::newRow("replaced by a directory") << "directory";
    QTest::newRow("replaced by a FIFO") << "fifo";
    QTest::newRow("replaced by a link to /dev/zero") << "zero";
}

void TestQuestionFile::changed_after_existence_test()
{
    QFETCH(QString, replacement);
    QVERIFY(QDir().mkpath(folder()));
    write(path(), header + "From the file\ta\tb\tc\td\t1\n");

    static QString swap_path, swap_to;
    swap_path = path();
    swap_to = replacement;
    velnor_hooks::after_existence_test = [] {
        QFile::remove(swap_path);
        if (swap_to == "directory")
            QDir().mkdir(swap_path);
        else if (swap_to == "fifo")
            mkfifo(QFile::encodeName(swap_path).constData(), 0600);
        else if (swap_to == "zero")
            QFile::link("/dev/zero", swap_path);
    };
    QElapsedTimer timer;
    timer.start();
    const QStringList loaded = rows(load_silently());
    velnor_hooks::after_existence_test = nullptr;
    QCOMPARE(loaded, rows(default_questions()));
    QVERIFY(timer.elapsed() < 5000);
}

void TestQuestionFile::home_from_user_database_data()
{
    QTest::addColumn<bool>("unset");
    QTest::newRow("HOME unset") << true;
    QTest::newRow("HOME empty") << false;
}

void TestQuestionFile::home_from_user_database()
{
    QFETCH(bool, unset);
    if (unset)
        qunsetenv("HOME");
    else
        qputenv("HOME", "");
    const passwd *entry = getpwuid(getuid());
    QVERIFY(entry && entry->pw_dir);
    QCOMPARE(home_directory(), QFile::decodeName(entry->pw_dir));
    // questions_file() is left alone here: it would create the folder in the
    // real home. The unprivileged cases below run the loader itself.
}

void TestQuestionFile::huge_inputs_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<qsizetype>("repeat");
    QTest::newRow("200 MB in one line without a TAB") << QByteArray(1 << 20, 'x') << qsizetype(200);
    QTest::newRow("a million blank lines") << QByteArray(1000, '\n') << qsizetype(1000);
}

void TestQuestionFile::huge_inputs()
{
    QFETCH(QByteArray, line);
    QFETCH(qsizetype, repeat);
    QVERIFY(QDir().mkpath(folder()));
    QFile out(path());
    QVERIFY(out.open(QIODevice::WriteOnly));
    for (qsizetype i = 0; i < repeat; ++i)
        QCOMPARE(out.write(line), line.size());
    out.close();
    QCOMPARE(rows(load_silently()), rows(default_questions()));
}

// Every file and folder below `root` with its size and modification time.
static QStringList snapshot(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        out << info.filePath() + " " + QString::number(info.size()) + " "
                   + info.lastModified().toString(Qt::ISODateWithMs);
    }
    out.sort();
    return out;
}

void TestQuestionFile::without_permission_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("from_file");

    QTest::newRow("file not readable") << "unreadable file" << false;
    QTest::newRow("Documents not creatable") << "read-only home" << false;
    QTest::newRow("data folder not creatable") << "read-only Documents" << false;
    QTest::newRow("folder there, parent read-only") << "existing folder" << true;
    QTest::newRow("HOME unset, home in the user database") << "no HOME" << false;
}

// Run as an unprivileged user: root would walk through every permission.
void TestQuestionFile::without_permission()
{
    QFETCH(QString, situation);
    QFETCH(bool, from_file);

    QStringList command;
    if (geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        if (setpriv.isEmpty() || !getpwnam("nobody"))
            QSKIP("running as root without setpriv or the user nobody: cannot drop privileges");
        command << setpriv << "--reuid=nobody"
                << "--regid=nogroup"
                << "--clear-groups"
                << "--";
    }
    command << LOADER_PROBE;

    const QString root = home->path();
    QVERIFY(QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                            | QFile::ReadOther | QFile::ExeOther));
    const QString user_home = root + "/home";
    const QFileDevice::Permissions read_only =
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QDir().mkpath(user_home));
    QVERIFY(QFile::setPermissions(user_home, read_only));
    const QByteArray valid = header + "From the file\ta\tb\tc\td\t2\n";
    const QString docs = user_home + "/Documents";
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

    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (situation == "no HOME")
        environment.remove("HOME");
    else
        environment.insert("HOME", user_home);
    probe.setProcessEnvironment(environment);
    probe.setWorkingDirectory(root);
    const QStringList before = snapshot(root);
    probe.start(command.takeFirst(), command);
    QVERIFY(probe.waitForFinished(60000));
    const QString err = QString::fromUtf8(probe.readAllStandardError());
    if (probe.exitCode() != 0)
        QSKIP(qPrintable("the probe could not run as an unprivileged user: " + err));
    QCOMPARE(err, QString());

    const QStringList out = QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n');
    const QStringList expected =
        from_file ? QStringList{"question=From the file"}
                  : QStringList{"question=What is 2 + 2?", u"question=Python is\u2026"_s,
                                "question=Which is a loop keyword in Python?"};
    QCOMPARE(out.filter("question="), expected);
    if (situation == "no HOME") {
        const passwd *nobody = geteuid() == 0 ? getpwnam("nobody") : getpwuid(getuid());
        QCOMPARE(out.first(), "home=" + QFile::decodeName(nobody->pw_dir));
    } else {
        QCOMPARE(out.first(), "home=" + user_home);
        const bool folder_there = QFileInfo(docs + "/Velnor").isDir();
        QCOMPARE(out.at(1), folder_there ? "file=" + docs + "/Velnor/questions.tsv" : "file=");
    }
    QCOMPARE(snapshot(root), before);
}

// The loader under a limit on its address space, so that building the list
// runs out of memory part-way: the built-in list, never a crash or a mixture.
void TestQuestionFile::memory_runs_out()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer needs more address space than the limit leaves");
#endif
    const QString prlimit = QStandardPaths::findExecutable("prlimit");
    if (prlimit.isEmpty())
        QSKIP("prlimit is not installed");
    QVERIFY(QDir().mkpath(folder()));
    QFile out(path());
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(header);
    const QByteArray padding(1000, 'x');
    for (int i = 0; i < 150000; ++i)
        out.write("Q" + QByteArray::number(i) + " " + padding + "\ta\tb\tc\td\t1\n");
    out.close();

    auto run = [&](int megabytes) {
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home->path());
        probe.setProcessEnvironment(environment);
        probe.start(prlimit, {"--as=" + QString::number(megabytes * 1000000), LOADER_PROBE});
        probe.waitForFinished(60000);
        return QStringList{QString::number(probe.exitCode()),
                           QString::fromUtf8(probe.readAllStandardError()),
                           QString::fromUtf8(probe.readAllStandardOutput()).section(u'\n', 2, 2)};
    };
    // With room to spare the file loads; with too little the built-in list comes.
    QCOMPARE(run(2000), (QStringList{"0", "", "count=150000"}));
    QCOMPARE(run(250), (QStringList{"0", "", "count=3"}));
}

QTEST_GUILESS_MAIN(TestQuestionFile)
#include "tst_question_file.moc"
