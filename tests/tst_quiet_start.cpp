// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/quiet_start.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// What stands at a path in the fixture.
enum class Entry { Nothing, Socket, LinkToSocket, File, Folder, OthersSocket };
// Lets an Entry travel through QVariant, which is how addColumn and QFETCH carry it from a data
// row to its test.
Q_DECLARE_METATYPE(Entry)

namespace {

// The user nobody, who owns what is another user's here.
constexpr uid_t nobody = 65534;

// Leaves a socket file at path, as a bus that has bound it does.
bool make_socket(const QByteArray &path)
{
    // The zeroed struct leaves the path NUL-terminated, which matters because bind gets the full
    // size of the struct rather than the length of the name.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path as long as the array would leave no byte for the terminator, so with a 108-byte
    // sun_path the longest accepted path has 107 characters.
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    qstrcpy(address.sun_path, path.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    // Closing the descriptor does not unlink the name, so the socket file stays behind with
    // nothing listening on it.
    if (fd >= 0)
        ::close(fd);
    return bound;
}

// Returns false when any step fails, so callers wrap it in QVERIFY. Only LinkToSocket reads
// elsewhere; a test without that kind may pass an empty one.
bool make_entry(Entry entry, const QByteArray &path, const QByteArray &elsewhere)
{
    switch (entry) {
    case Entry::Nothing:
        return true;
    case Entry::Socket:
        return make_socket(path);
    case Entry::LinkToSocket:
        return make_socket(elsewhere) && ::symlink(elsewhere.constData(), path.constData()) == 0;
    case Entry::File:
        // The temporary QFile closes at the end of the statement and leaves an empty file, whose
        // mode depends on the umask until the caller sets it.
        return QFile(QFile::decodeName(path)).open(QIODevice::WriteOnly);
    case Entry::Folder:
        return ::mkdir(path.constData(), 0700) == 0;
    case Entry::OthersSocket:
        // Changing the owner needs root, so tests with this kind skip beforehand when run as
        // another user.
        return make_socket(path) && ::chown(path.constData(), nobody, nobody) == 0;
    }
    return false;
}

// An environment variable's value as the test shows it.
QByteArray environment_variable(const char *name)
{
    // Keeps a missing variable apart from an empty one: the first reads as "(unset)", the second
    // as an empty array.
    const char *value = std::getenv(name);
    return value ? QByteArray(value) : QByteArray("(unset)");
}

// The inverse of environment_variable: passing back what that function returned restores the
// earlier state, including a variable that was not there.
void set_environment_variable(const char *name, const QByteArray &value)
{
    if (value == "(unset)")
        qunsetenv(name);
    else
        qputenv(name, value);
}

// Everything under root, as relative paths with their modes.
QStringList contents(const QString &root)
{
    QStringList found;
    // Hidden takes in dot files and System takes in sockets and broken links, so a stray entry of
    // those kinds cannot escape the comparison.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // lstat describes a link itself, not what it points to.
        struct stat info;
        ::lstat(QFile::encodeName(path).constData(), &info);
        // The mask drops the file type and keeps the permission, set-id and sticky bits, so a
        // folder run with mode 0700 is listed as "run 700".
        found << QDir(root).relativeFilePath(path) + u' '
                     + QString::number(info.st_mode & 07777, 8);
    }
    // Directory order is not defined, so two listings of the same tree compare equal only once
    // sorted.
    found.sort();
    return found;
}

} // namespace

// Qt Test finds the private slots by name: each test takes its rows from the slot with the _data
// suffix, and init and cleanup run around every row. The data slots run before init, so rows can't
// contain fixture paths; they use placeholders that the tests resolve.
class TestQuietStart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void session_bus_address_data();
    void session_bus_address();
    void is_runtime_folder_data();
    void is_runtime_folder();
    void start_environment_data();
    void start_environment();
    void x_server_listens_data();
    void x_server_listens();
    void caller_environment_data();
    void caller_environment();

private:
    // Optional so that init can replace it for each row; emplacing a new folder destroys the
    // previous object, which removes its folder.
    std::optional<QTemporaryDir> dir;
    // The path of dir in the file system's encoding, ready for system calls.
    QByteArray root;
    QString saved_current;
};

void TestQuietStart::init()
{
    // A space and a tilde, which a bus address cannot hold as they are.
    dir.emplace(QDir::tempPath() + QStringLiteral("/quiet start~XXXXXX"));
    QVERIFY(dir->isValid());
    root = QFile::encodeName(dir->path());
    // Some tests move into the fixture, so the starting folder is remembered here for cleanup.
    saved_current = QDir::currentPath();
}

void TestQuietStart::cleanup()
{
    // Moves out of the fixture before the next init or the destructor removes it, so the process
    // is not left in a deleted folder.
    QDir::setCurrent(saved_current);
}

void TestQuietStart::session_bus_address_data()
{
    QTest::addColumn<QByteArray>("address"); // null: unset
    QTest::addColumn<bool>("runtime_dir_set");
    QTest::addColumn<Entry>("bus");
    QTest::addColumn<QByteArray>("expected"); // "socket": the one made at bus

    // Both are empty, but only the first is null. The test turns null into a null pointer and
    // passes the other as an empty C string.
    const QByteArray unset;
    const QByteArray empty("");
    // The empty expectation means that no replacement address is returned. QCOMPARE treats null
    // and empty arrays as equal, so this row does not tell them apart.
    QTest::newRow("an address given stands")
        << QByteArray("unix:path=/run/elsewhere") << true << Entry::Socket << QByteArray();
    QTest::newRow("the user's socket") << unset << true << Entry::Socket << QByteArray("socket");
    QTest::newRow("the user's socket, an empty address")
        << empty << true << Entry::Socket << QByteArray("socket");
    QTest::newRow("nothing at bus, an empty address")
        << empty << true << Entry::Nothing << QByteArray("disabled:");
    QTest::newRow("nothing at bus") << unset << true << Entry::Nothing << QByteArray("disabled:");
    // The socket does exist here, but the function is given no folder to look for it in.
    QTest::newRow("no runtime folder")
        << unset << false << Entry::Socket << QByteArray("disabled:");
    // The link's target is the user's own socket, so the refusal is due to the link alone.
    QTest::newRow("a link to the user's socket")
        << unset << true << Entry::LinkToSocket << QByteArray("disabled:");
    QTest::newRow("a file at bus") << unset << true << Entry::File << QByteArray("disabled:");
    QTest::newRow("a folder at bus") << unset << true << Entry::Folder << QByteArray("disabled:");
    QTest::newRow("another user's socket")
        << unset << true << Entry::OthersSocket << QByteArray("disabled:");
}

void TestQuietStart::session_bus_address()
{
    QFETCH(QByteArray, address);
    QFETCH(bool, runtime_dir_set);
    QFETCH(Entry, bus);
    QFETCH(QByteArray, expected);
    // Must come before make_entry, whose chown would otherwise fail the row instead of skipping
    // it.
    if (bus == Entry::OthersSocket && ::geteuid() != 0)
        QSKIP("giving a socket to another user needs root");

    const QByteArray bus_path = root + "/bus";
    QVERIFY(make_entry(bus, bus_path, root + "/elsewhere"));
    // The copy keeps bus_path intact. A fixture at "/tmp/quiet start~ab" gives
    // "unix:path=/tmp/quiet%20start%7Eab/bus". Only these two characters are escaped, so the
    // temporary folder's own path must not hold others that need it.
    if (expected == "socket")
        expected = "unix:path=" + QByteArray(bus_path).replace(' ', "%20").replace('~', "%7E");
    // The leading colons pick the global function; without them the name would mean this test
    // slot.
    QCOMPARE(::session_bus_address(address.isNull() ? nullptr : address.constData(),
                                   runtime_dir_set ? root.constData() : nullptr),
             expected);
}

void TestQuietStart::is_runtime_folder_data()
{
    QTest::addColumn<QByteArray>("name"); // null: unset; else under the fixture
    QTest::addColumn<Entry>("entry");
    // A mode of -1 asks for 0700 and a change of owner; it is not read when the entry is Nothing.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("absolute");
    QTest::addColumn<bool>("expected");

    QTest::newRow("the user's, 0700") << QByteArray("run") << Entry::Folder << 0700 << true << true;
    QTest::newRow("unset") << QByteArray() << Entry::Nothing << 0 << true << false;
    QTest::newRow("empty") << QByteArray("") << Entry::Nothing << 0 << false << false;
    QTest::newRow("missing") << QByteArray("run") << Entry::Nothing << 0 << true << false;
    // The test runs inside the fixture, so "run" does resolve to a suitable folder, and only its
    // being relative can make the answer false.
    QTest::newRow("relative") << QByteArray("run") << Entry::Folder << 0700 << false << false;
    QTest::newRow("open to others") << QByteArray("run") << Entry::Folder << 0755 << true << false;
    // The bits for group and others are clear here, yet the extra sticky bit is enough for a
    // refusal.
    QTest::newRow("sticky") << QByteArray("run") << Entry::Folder << 01700 << true << false;
    QTest::newRow("a file") << QByteArray("run") << Entry::File << 0700 << true << false;
    QTest::newRow("a link to a folder")
        << QByteArray("link") << Entry::Folder << 0700 << true << false;
    QTest::newRow("another user's") << QByteArray("run") << Entry::Folder << -1 << true << false;
}

void TestQuietStart::is_runtime_folder()
{
    QFETCH(QByteArray, name);
    QFETCH(Entry, entry);
    QFETCH(int, mode);
    QFETCH(bool, absolute);
    QFETCH(bool, expected);
    if (mode < 0 && ::geteuid() != 0)
        QSKIP("giving a folder to another user needs root");

    // The entry is made at run whatever the row's name; a row named "link" reaches it through a
    // link.
    const QByteArray target = root + "/run";
    QVERIFY(make_entry(entry, target, {}));
    if (entry != Entry::Nothing) {
        // mkdir's mode is cut by the umask and a file's is left to the default, so the exact mode
        // is set explicitly.
        QCOMPARE(::chmod(target.constData(), mode < 0 ? 0700 : mode_t(mode)), 0);
        if (mode < 0)
            QCOMPARE(::chown(target.constData(), nobody, nobody), 0);
    }
    if (name == "link")
        QCOMPARE(::symlink(target.constData(), (root + "/link").constData()), 0);
    QVERIFY(QDir::setCurrent(dir->path()));
    // isEmpty is true for null as well, and both pass through unchanged, so the next line can
    // still tell unset from empty. Otherwise "run" becomes the fixture's run folder, or stays as
    // it is for the relative row.
    const QByteArray runtime_dir = name.isEmpty() ? name : (absolute ? root + '/' + name : name);
    QCOMPARE(::is_runtime_folder(runtime_dir.isNull() ? nullptr : runtime_dir.constData()),
             expected);
}

void TestQuietStart::start_environment_data()
{
    QTest::addColumn<QByteArray>("runtime_dir"); // null: unset; relative to the fixture
    QTest::addColumn<int>("mode");               // of a folder made there; 0: none
    QTest::addColumn<bool>("found");             // Qt finds it as its runtime folder

    QTest::newRow("the user's") << QByteArray("run") << 0700 << true;
    QTest::newRow("unset") << QByteArray() << 0 << false;
    QTest::newRow("missing") << QByteArray("run") << 0 << false;
    // The leading dot keeps the test from putting the fixture's path in front of it.
    QTest::newRow("missing, relative") << QByteArray("./run") << 0 << false;
    QTest::newRow("open to others") << QByteArray("run") << 0755 << false;
}

// Qt, asked for its runtime folder while the program's start environment
// lives, makes and changes nothing; the environment is as it was afterwards.
void TestQuietStart::start_environment()
{
    QFETCH(QByteArray, runtime_dir);
    QFETCH(int, mode);
    QFETCH(bool, found);

    const QByteArray folder = root + "/run";
    if (mode) {
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        // Needed for the 0755 row, since mkdir was given 0700 and a umask could cut a wider mode.
        QCOMPARE(::chmod(folder.constData(), mode_t(mode)), 0);
    }
    // Qt's fallback for a missing runtime folder is one it makes under the temporary folder.
    // Pointing TMPDIR here brings such a folder into the compared listing.
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("tmp")));
    QVERIFY(QDir::setCurrent(dir->path()));
    if (!runtime_dir.isNull() && !runtime_dir.startsWith('.'))
        runtime_dir = root + '/' + runtime_dir;

    const QByteArray runtime_before = environment_variable("XDG_RUNTIME_DIR");
    const QByteArray tmpdir_before = environment_variable("TMPDIR");
    // From here on the marker stands for unset, both for the setter and for the comparison with
    // the value read afterwards.
    if (runtime_dir.isNull())
        runtime_dir = "(unset)";
    set_environment_variable("XDG_RUNTIME_DIR", runtime_dir);
    qputenv("TMPDIR", root + "/tmp");
    // Taken after the fixture's own folders exist, so any difference later comes from the block
    // below.
    const QStringList before = contents(dir->path());

    QString location;
    {
        // The inner scope ends this object's life before the variables are read again, which is
        // what lets the test check that they are back.
        const StartEnvironment environment;
        // Qt's reasons for finding none are no concern here.
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        location = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        qInstallMessageHandler(previous);
    }
    const QByteArray runtime_after = environment_variable("XDG_RUNTIME_DIR");
    const QByteArray tmpdir_after = environment_variable("TMPDIR");
    // Restored before the comparisons, because a failing QCOMPARE returns at once and would leave
    // later tests with the fixture's values.
    set_environment_variable("XDG_RUNTIME_DIR", runtime_before);
    set_environment_variable("TMPDIR", tmpdir_before);

    QCOMPARE(contents(dir->path()), before);
    // Where no folder should be found, the location must be empty, not a substitute.
    QCOMPARE(location, found ? QFile::decodeName(folder) : QString());
    QCOMPARE(runtime_after, runtime_dir);
    QCOMPARE(tmpdir_after, root + "/tmp");
}

void TestQuietStart::x_server_listens_data()
{
    // Capital letters serve as placeholders because the hosts and protocols in the rows are lower
    // case, so the n in "unix" or "inet6" is not replaced.
    QTest::addColumn<QByteArray>("display"); // N: a display that listens, M: one that does not
    QTest::addColumn<bool>("expected");

    QTest::newRow("local") << QByteArray(":N") << true;
    QTest::newRow("local, with a screen") << QByteArray(":N.0") << true;
    QTest::newRow("unix host") << QByteArray("unix:N") << true;
    QTest::newRow("unix protocol") << QByteArray("unix/:N") << true;
    // By address: a fresh root may have no /etc/hosts to find localhost in.
    QTest::newRow("TCP") << QByteArray("127.0.0.1:N.0") << true;
    QTest::newRow("TCP protocol") << QByteArray("tcp/127.0.0.1:N") << true;
    QTest::newRow("IPv6") << QByteArray("inet6/[::1]:N") << true;
    QTest::newRow("local, none there") << QByteArray(":M") << false;
    QTest::newRow("TCP, none there") << QByteArray("127.0.0.1:M") << false;
    QTest::newRow("unset") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray("") << false;
    QTest::newRow("no number") << QByteArray("localhost") << false;
    QTest::newRow("not a number") << QByteArray(":x") << false;
    // libxcb reads the number with its own digits alone.
    QTest::newRow("a number with a sign") << QByteArray(":+N") << false;
}

// A display number whose local (abstract) socket and TCP port this test can
// take, listening on both for as long as the test runs, and another that
// nothing listens on.
void TestQuietStart::x_server_listens()
{
    QFETCH(QByteArray, display);
    QFETCH(bool, expected);

    int listening = -1, unused = -1;
    // Each call of take adds three descriptors in a fixed order: local, IPv4, IPv6. A failed
    // socket call adds -1, on which close merely fails.
    std::vector<int> sockets;
    // Why nothing listens on [::1], where nothing can.
    QByteArray ipv6_error;
    // Runs on every way out, including the early returns inside QCOMPARE, QVERIFY2 and QSKIP.
    const auto close_all = qScopeGuard([&] {
        for (const int fd : sockets)
            ::close(fd);
    });
    // Binds display n's addresses without listening. False means the number is not usable; its
    // descriptors stay in sockets until the test ends.
    const auto take = [&](int n) {
        const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(n);
        sockaddr_un local{};
        local.sun_family = AF_UNIX;
        // The first byte of sun_path stays zero, which on Linux marks an abstract name, one with
        // no file behind it.
        std::memcpy(local.sun_path + 1, path.constData(), size_t(path.size()));
        const int unix_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in tcp{};
        tcp.sin_family = AF_INET;
        // Display n maps to TCP port 6000 + n, so 4700 uses port 10700.
        tcp.sin_port = htons(uint16_t(6000 + n));
        tcp.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int tcp_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in6 tcp6{};
        tcp6.sin6_family = AF_INET6;
        tcp6.sin6_port = htons(uint16_t(6000 + n));
        tcp6.sin6_addr = in6addr_loopback;
        const int tcp6_fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Stored before the first bind, so that the early returns below leave no descriptor
        // unclosed.
        sockets.push_back(unix_fd);
        sockets.push_back(tcp_fd);
        sockets.push_back(tcp6_fd);
        // An abstract name is exactly as long as the length given, so passing the whole struct
        // would add trailing zeros and make a different name. For "/tmp/.X11-unix/X4700" the name
        // is the zero byte plus 20 characters.
        if (::bind(unix_fd, reinterpret_cast<sockaddr *>(&local),
                   socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(path.size())))
                != 0
            || ::bind(tcp_fd, reinterpret_cast<sockaddr *>(&tcp), sizeof tcp) != 0)
            return false;
        // Where the system has no IPv6 loopback, only the IPv6 row skips.
        const bool bound6 =
            tcp6_fd >= 0 && ::bind(tcp6_fd, reinterpret_cast<sockaddr *>(&tcp6), sizeof tcp6) == 0;
        // Other errors, such as a port already in use, rule out this number; the two named here
        // mean that the system has no IPv6 loopback, which another number would not change.
        if (!bound6 && tcp6_fd >= 0 && errno != EADDRNOTAVAIL && errno != EAFNOSUPPORT)
            return false;
        if (!bound6)
            ipv6_error = std::strerror(tcp6_fd < 0 ? EAFNOSUPPORT : errno);
        return true;
    };
    // take binds only the abstract name and would not notice a socket file, through which a client
    // might still reach a server with this number.
    const auto free_path = [](int n) {
        return !QFile::exists("/tmp/.X11-unix/X" + QString::number(n));
    };
    // The first usable number becomes the listening one and the next usable one the unused one: if
    // 4700 is taken, they may be 4701 and 4702.
    for (int n = 4700; n < 4800 && (listening < 0 || unused < 0); ++n) {
        if (!free_path(n) || !take(n))
            continue;
        if (listening < 0) {
            // Counting from the end picks the three sockets of the take call just made, even after
            // failed attempts. Nothing accepts; the kernel completes connections into the backlog,
            // which is enough for a client to connect.
            QCOMPARE(::listen(sockets.end()[-3], 4), 0);
            QCOMPARE(::listen(sockets.end()[-2], 4), 0);
            if (ipv6_error.isEmpty())
                QCOMPARE(::listen(sockets.end()[-1], 4), 0);
            listening = n;
        } else {
            // Held, so that no other program listens there meanwhile.
            unused = n;
        }
    }
    QVERIFY2(listening >= 0 && unused >= 0, "no free display numbers from 4700 to 4799");
    // Only rows that name the IPv6 loopback depend on it, so the others still run without it.
    if (display.contains("[::1]") && !ipv6_error.isEmpty())
        QSKIP("no IPv6 loopback to listen on: " + ipv6_error);

    // With 4700 listening, ":N.0" becomes ":4700.0" and ":+N" becomes ":+4700".
    display.replace('N', QByteArray::number(listening)).replace('M', QByteArray::number(unused));
    QCOMPARE(::x_server_listens(display.isNull() ? nullptr : display.constData()), expected);
}

void TestQuietStart::caller_environment_data()
{
    QTest::addColumn<QByteArray>("address"); // null: unset
    QTest::addColumn<QByteArray>("settled"); // what the program itself uses

    // Unset and empty settle alike, as the fixture used for the runtime folder holds no bus; they
    // differ in what the caller's environment must show.
    QTest::newRow("none") << QByteArray() << QByteArray("disabled:");
    QTest::newRow("empty") << QByteArray("") << QByteArray("disabled:");
    QTest::newRow("given") << QByteArray("unix:path=/run/elsewhere")
                           << QByteArray("unix:path=/run/elsewhere");
}

// The session bus settled for the program stays for its whole life; the
// programs it starts get the caller's.
void TestQuietStart::caller_environment()
{
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, settled);

    const QByteArray address_before = environment_variable("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime_before = environment_variable("XDG_RUNTIME_DIR");
    // A guard, since a failing comparison returns early and the variables belong to the whole
    // process.
    const auto restore = qScopeGuard([&] {
        set_environment_variable("DBUS_SESSION_BUS_ADDRESS", address_before);
        set_environment_variable("XDG_RUNTIME_DIR", runtime_before);
    });
    set_environment_variable("DBUS_SESSION_BUS_ADDRESS", address.isNull() ? "(unset)" : address);
    // A runtime folder without a bus in it.
    qputenv("XDG_RUNTIME_DIR", root);
    QByteArray during;
    QProcessEnvironment caller;
    // Puts Qt's default message handler in place while the object below lives, and keeps Qt Test's
    // own to set again afterwards.
    const QtMessageHandler test_handler = qInstallMessageHandler(nullptr);
    {
        QuietStart quiet_start("tst_quiet_start");
        quiet_start.qt_started();
        quiet_start.window_shown();
        // Read while quiet_start is alive and after both later stages have been called, so the
        // value checked is the one still in force once the window is shown.
        during = environment_variable("DBUS_SESSION_BUS_ADDRESS");
        caller = quiet_start.caller_environment();
    }
    qInstallMessageHandler(test_handler);
    QCOMPARE(during, settled);
    const QString name = QStringLiteral("DBUS_SESSION_BUS_ADDRESS");
    // value alone gives an empty string both for an empty variable and for a missing one; contains
    // is what tells the "none" row from the "empty" row.
    QCOMPARE(caller.contains(name), !address.isNull());
    QCOMPARE(caller.value(name).toLocal8Bit(), address.isNull() ? QByteArray() : address);
    QCOMPARE(caller.value(QStringLiteral("XDG_RUNTIME_DIR")), QFile::decodeName(root));
}

// Runs the tests under a QCoreApplication, so the test program itself needs no display.
QTEST_GUILESS_MAIN(TestQuietStart)
#include "tst_quiet_start.moc"
