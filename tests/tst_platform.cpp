// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/platform.h"
#include "core/question_file.h"
#include "core/quiz.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <map>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The variables the home folder is found by on this system, set as asked for
// as long as it lives, and put back afterwards.
class HomeVariables {
public:
    explicit HomeVariables(const std::map<QByteArray, QString> &values)
    {
        for (const char *name : names) {
            saved[name] = qEnvironmentVariableIsSet(name)
                              ? std::optional<QString>(qEnvironmentVariable(name))
                              : std::nullopt;
            if (const auto value = values.find(name); value != values.end())
                qputenv(name, value->second.toUtf8());
            else
                qunsetenv(name);
        }
#ifdef _WIN32
        // Windows takes the environment as UTF-16; Qt's putenv passes the
        // bytes through the ANSI code page.
        for (const auto &[name, value] : values)
            _wputenv_s(QString::fromLatin1(name).toStdWString().c_str(),
                       value.toStdWString().c_str());
#endif
    }
    ~HomeVariables()
    {
        for (const auto &[name, value] : saved) {
            if (value)
                qputenv(name.constData(), value->toUtf8());
            else
                qunsetenv(name.constData());
        }
    }
    HomeVariables(const HomeVariables &) = delete;
    HomeVariables &operator=(const HomeVariables &) = delete;

#ifdef _WIN32
    static constexpr const char *names[] = {"USERPROFILE", "HOMEDRIVE", "HOMEPATH"};
    static constexpr const char *home = "USERPROFILE";
#else
    static constexpr const char *names[] = {"HOME"};
    static constexpr const char *home = "HOME";
#endif

private:
    std::map<QByteArray, std::optional<QString>> saved;
};

} // namespace

class TestPlatform : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windows_home_data();
    void windows_home();
    void home_outside_the_code_page_data();
    void home_outside_the_code_page();
    void no_home_on_windows();
    void bytes_as_they_are();
    void saved_over_while_read_data();
    void saved_over_while_read();
    void command_line_data();
    void command_line();
    void hand_over_data();
    void hand_over();
};

void TestPlatform::windows_home_data()
{
    QTest::addColumn<QByteArrayList>("environment"); // name=value pairs
    QTest::addColumn<QByteArray>("home");

    QTest::newRow("USERPROFILE") << QByteArrayList{"USERPROFILE=C:\\Users\\ana"}
                                 << QByteArray("C:\\Users\\ana");
    QTest::newRow("USERPROFILE before HOMEDRIVE and HOMEPATH")
        << QByteArrayList{"USERPROFILE=C:\\Users\\ana", "HOMEDRIVE=D:", "HOMEPATH=\\Home\\ana"}
        << QByteArray("C:\\Users\\ana");
    QTest::newRow("HOMEDRIVE followed by HOMEPATH")
        << QByteArrayList{"HOMEDRIVE=D:", "HOMEPATH=\\Home\\ana"} << QByteArray("D:\\Home\\ana");
    QTest::newRow("an empty USERPROFILE is unset")
        << QByteArrayList{"USERPROFILE=", "HOMEDRIVE=D:", "HOMEPATH=\\Home\\ana"}
        << QByteArray("D:\\Home\\ana");
    QTest::newRow("neither") << QByteArrayList{} << QByteArray();
    QTest::newRow("HOMEDRIVE alone") << QByteArrayList{"HOMEDRIVE=D:"} << QByteArray();
    QTest::newRow("HOMEPATH alone") << QByteArrayList{"HOMEPATH=\\Home\\ana"} << QByteArray();
    QTest::newRow("a name outside the ANSI code page")
        << QByteArrayList{u"USERPROFILE=C:\\Users\\Ζωή 김"_s.toUtf8()}
        << u"C:\\Users\\Ζωή 김"_s.toUtf8();
}

void TestPlatform::windows_home()
{
    QFETCH(QByteArrayList, environment);
    QFETCH(QByteArray, home);
    const auto lookup = [&environment](const char *name) {
        for (const QByteArray &pair : environment)
            if (pair.startsWith(QByteArray(name) + '='))
                return pair.sliced(qstrlen(name) + 1);
        return QByteArray();
    };
    QCOMPARE(platform::windows_home(lookup), home);
}

void TestPlatform::home_outside_the_code_page_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Greek") << u"Ζωή"_s;
    QTest::newRow("Korean, with a space") << u"김 민준"_s;
}

// The home folder of a user whose name the ANSI code page cannot spell: its
// data folder is made, and its question file read.
void TestPlatform::home_outside_the_code_page()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString home = dir.filePath(name);
    QVERIFY(QDir().mkdir(home));
    HomeVariables variables({{HomeVariables::home, QDir::toNativeSeparators(home)}});

    const QByteArray file = questions_file();
    QCOMPARE(platform::to_qstring(file),
             QDir::toNativeSeparators(home + u"/Documents/Velnor/questions.tsv"_s));
    QVERIFY(QFileInfo(home + u"/Documents/Velnor"_s).isDir());
    QFile questions(platform::to_qstring(file));
    QVERIFY(questions.open(QIODevice::WriteOnly));
    questions.write(u"q\ta\tb\tc\td\tn\nWer ist %1?\tich\tdu\ter\tsie\t1\n"_s.arg(name).toUtf8());
    questions.close();
    const QList<Question> loaded = load_questions_from_file();
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(loaded.front().text, u"Wer ist %1?"_s.arg(name));
}

// With none of the three variables the home folder cannot be determined: the
// built-in questions, and nothing made anywhere.
void TestPlatform::no_home_on_windows()
{
#ifndef _WIN32
    QSKIP("Windows alone finds the home folder by its variables alone; on Linux the user "
          "database stands behind HOME");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString was = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    HomeVariables variables({});
    QCOMPARE(home_directory(), QByteArray());
    QCOMPARE(questions_file(), QByteArray());
    QCOMPARE(load_questions_from_file().size(), default_questions().size());
    QVERIFY(QDir::setCurrent(was));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    QProcess check;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : HomeVariables::names)
        environment.remove(QString::fromLatin1(name));
    check.setProcessEnvironment(environment);
    check.start(QStringLiteral(VELNOR_CHECK), {});
    QVERIFY(check.waitForFinished(60000));
    QCOMPARE(check.readAllStandardError(), QByteArray());
    QCOMPARE(check.readAllStandardOutput(),
             QByteArray("velnor-check: cannot find the home folder: USERPROFILE is not set, nor "
                        "are HOMEDRIVE and HOMEPATH\nVelnor will show its three built-in "
                        "questions: Velnor cannot find the home folder.\n"));
    QCOMPARE(check.exitCode(), 1);
#endif
}

// CR LF and Ctrl-Z reach the parser as the bytes on disk: Windows' text mode
// would make CR LF one LF and end the file at the Ctrl-Z.
void TestPlatform::bytes_as_they_are()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray bytes("q\r\nA\ta\tb\tc\td\t1\r\n\x1A"
                           "B\tb\tc\td\te\t2\r\n\r\n",
                           32);
    const QString path = dir.filePath(u"q.tsv"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    QByteArray read;
    const FileReading reading =
        read_question_file(platform::from_qstring(path), [&read](QByteArrayView piece) {
            read += piece;
            return true;
        });
    QCOMPARE(reading.status, FileReading::Status::Read);
    QCOMPARE(read, bytes);
}

void TestPlatform::saved_over_while_read_data()
{
    QTest::addColumn<bool>("removed");
    QTest::newRow("a new file renamed over it") << false;
    QTest::newRow("removed") << true;
}

// A spreadsheet or editor that saves while the file is being read, by
// renaming a new file over it or by removing it first, is not refused: on
// Windows a file open without sharing for deletion cannot be removed.
void TestPlatform::saved_over_while_read()
{
    QFETCH(bool, removed);
#ifdef _WIN32
    if (!removed)
        QSKIP("Windows renames over no file that is open, however it is shared: an editor "
              "saving so tries again once the file is closed");
#endif
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"q.tsv"_s);
    const QByteArray before("q\nA\ta\tb\tc\td\t1\n");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(before), before.size());
    }
    bool saved = false;
    QByteArray read;
    const FileReading reading =
        read_question_file(platform::from_qstring(path), [&](QByteArrayView piece) {
            if (read.isEmpty()) {
                if (removed) {
                    saved = QFile::remove(path);
                } else {
                    QSaveFile file(path);
                    saved =
                        file.open(QIODevice::WriteOnly) && file.write("q\n") == 2 && file.commit();
                }
            }
            read += piece;
            return true;
        });
    QVERIFY2(saved, removed ? "not removed" : "not renamed over");
    QCOMPARE(reading.status, FileReading::Status::Read);
    QCOMPARE(read, before);
}

void TestPlatform::command_line_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("line");

    QTest::newRow("plain") << QStringList{"a.exe", "--", "q.tsv"} << u"a.exe -- q.tsv"_s;
    QTest::newRow("spaces") << QStringList{"C:\\Program Files\\V\\w.exe", "C:\\my files\\q.tsv"}
                            << u"\"C:\\Program Files\\V\\w.exe\" \"C:\\my files\\q.tsv\""_s;
    QTest::newRow("empty") << QStringList{"a", ""} << u"a \"\""_s;
    QTest::newRow("backslashes not before a quote stay single")
        << QStringList{"C:\\a\\b"} << u"C:\\a\\b"_s;
    QTest::newRow("a trailing backslash in quotes is doubled")
        << QStringList{"C:\\my files\\"} << u"\"C:\\my files\\\\\""_s;
    QTest::newRow("a quote, and backslashes before it")
        << QStringList{"say \"hi\"", "a\\\"b"} << u"\"say \\\"hi\\\"\" \"a\\\\\\\"b\""_s;
}

void TestPlatform::command_line()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, line);
    QCOMPARE(platform::windows_command_line(arguments), line);
}

void TestPlatform::hand_over_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("a path with spaces") << QStringList{"--", "C:\\my files\\Velnor quiz.tsv"};
    QTest::newRow("quotes, backslashes and no-ANSI letters")
        << QStringList{"--", u"a \"b\" c\\\\"_s, u"Ζωή\\김"_s, u""_s};
}

// The program handed over to, itself in a folder with spaces, gets every
// argument as it was given, and its exit status is the one returned.
void TestPlatform::hand_over()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(u"Program Files/Velnor 1"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString probe = QStringLiteral(HANDOVER_PROBE);
    const QString copy = folder + u'/' + QFileInfo(probe).fileName();
    QVERIFY(QFile::copy(probe, copy));

    QProcess process;
    process.start(probe, QStringList{QDir::toNativeSeparators(copy), u"--echo"_s} + arguments);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QByteArray expected;
    for (const QString &argument : arguments)
        expected += argument.toUtf8() + '\0';
    QCOMPARE(process.readAllStandardOutput(), expected);
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 3);
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
