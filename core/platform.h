// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What differs between Linux and Windows, each in one place: the home folder,
// making folders, what stands at a path, reading a file as it is, the program's
// own arguments and folder, starting another program, and writing to the
// standard streams. core/platform_posix.cpp and core/platform_windows.cpp
// hold the two ways; CMake builds the one the system needs.
//
// A path is bytes. On Linux they are the bytes the system gives, whatever the
// locale makes of them. On Windows they are UTF-8, turned into UTF-16 only at
// the system's wide calls, so that a name outside the ANSI code page (Ζωή, 김)
// is a name like any other.

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdio>
#include <functional>
#include <system_error>

namespace platform {

#ifdef _WIN32
constexpr char separator = '\\';
#else
constexpr char separator = '/';
#endif

// The value of an environment variable, empty where unset.
using EnvironmentLookup = std::function<QByteArray(const char *name)>;

// The home folder as Windows names it: USERPROFILE, or else HOMEDRIVE followed
// by HOMEPATH. An empty value counts as unset, and HOMEDRIVE or HOMEPATH alone
// is no home: a drive alone is its current folder, a path alone is on whatever
// drive is current. Empty when neither gives one.
QByteArray windows_home(const EnvironmentLookup &lookup);

// The current user's home folder by this system's rule, empty when it cannot
// be determined.
QByteArray home_directory();

// Why home_directory() is empty, in the words velnor-check uses.
QString home_unknown_reason();

// The folder and those above it that are missing, as mkdir -p makes them; a
// folder already there is enough, even where its parent is read-only. `why`
// is what went wrong when it could not be done.
bool make_folders(const QByteArray &path, std::error_code *why = nullptr);

// The folder a path is in: "." for a bare name, the root for one at the root.
QByteArray parent_folder(const QByteArray &path);

// The last part of a path: the name of the file or folder it leads to.
QByteArray file_name(const QByteArray &path);

// The names of what is in a folder, "." and ".." left out; empty when it
// cannot be read.
QByteArrayList folder_entries(const QByteArray &folder);

bool is_absolute(const QByteArray &path);

// The working folder as the system names it; empty when it cannot be told.
QByteArray current_folder();

// The file a file: URL names, byte for byte: on Linux a name that is not UTF-8
// comes percent-encoded, which QUrl::toLocalFile() would decode as UTF-8.
QByteArray local_file(const QUrl &url);

// Makes a new file holding `bytes`, only where nothing is, not even a link,
// and never over a file that appeared meanwhile. 0, or the errno of the
// failure (EEXIST when something is there); a file half written is removed.
int create_new_file(const QByteArray &path, QByteArrayView bytes);

// A path as Qt's file classes take it, and back.
QString to_qstring(const QByteArray &path);
QByteArray from_qstring(const QString &path);

enum class Kind { Missing, Folder, Regular, Other };

class PathInfo {
public:
    Kind kind = Kind::Missing;
    int error = 0; // errno, for Missing
};

// What stands at the path, links followed.
PathInfo stat_path(const QByteArray &path);

// Whether anything at all stands at the path, a link to nowhere included;
// `error` is the errno when nothing does.
bool anything_at(const QByteArray &path, int *error = nullptr);

bool is_writable(const QByteArray &path);

// What tells one look at a path from another: which file stands there, its
// size, times and type, and who may do what with it; or, where nothing is,
// why (`error`, an errno). Two looks alike mean, as far as the system can
// tell, the same file unchanged, though a change within one tick of the file
// system's clock may leave its times as they were.
class Stamp {
public:
    int error = 0;
    quint64 device = 0;
    quint64 file = 0;
    qint64 size = 0;
    qint64 modified = 0; // ns since 1970
    qint64 changed = 0;  // ns
    quint32 type = 0;
    quint32 permissions = 0;
    quint32 owner = 0;
    quint32 group = 0;
    bool operator==(const Stamp &) const = default;
};

// The stamp of what stands at the path, links followed.
Stamp stamp_of(const QByteArray &path);

// The path a symbolic link holds, as it holds it; empty where the path is
// no link.
QByteArray link_target(const QByteArray &path);

// The time now, in ns since 1970, as the file system's times count it.
qint64 clock_now();

// A file opened to read its bytes as they are on disk: read-only, in binary
// (no CR LF or Ctrl-Z is changed), never inherited by another program, and
// closed on every path.
class InputFile {
public:
    explicit InputFile() = default;
    ~InputFile();
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    // 0, or the errno of the failure.
    int open(const QByteArray &path);
    // What the open file is; `error` is the errno when that cannot be told.
    Kind kind(int *error);
    // The bytes read, 0 at the end, or -1 with `error` set.
    qint64 read(char *data, qint64 size, int *error);
    // 0, or the errno of the failure; the file is closed either way.
    int close();

private:
    int fd = -1;
};

// The program's arguments after its name, as paths are.
QByteArrayList arguments(int argc, char *argv[]);

// The folder the running program is in, ending in a separator; empty when it
// cannot be told.
QByteArray program_folder();

// Runs `program` with `arguments` in place of this program (on Linux) or as
// its child, waited for (on Windows), and gives its exit status. When it
// cannot be started, `error` is set to the errno of why, and 0 otherwise.
int run_instead(const QByteArray &program, const QByteArrayList &arguments, int *error);

// The command line Windows gives a program so that it reads back exactly
// `arguments`, as the C runtime splits a command line.
QString windows_command_line(const QStringList &arguments);

// Writes the bytes, UTF-8, to the stream as they are; on a Windows console,
// as the characters they are. False when the write fails, with errno set.
bool write_bytes(std::FILE *stream, QByteArrayView bytes);

// Makes the standard streams carry bytes as they are written: on Windows, LF
// stays LF.
void binary_standard_streams();

} // namespace platform
